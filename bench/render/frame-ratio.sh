#!/usr/bin/env bash
# The game's frame set against the bare loop (clear, blit, swap) on the same driver, in one
# run: Mountains flown by the autopilot at 1280x720 in a real window at each quality, each
# measured `rounds` times, alternating with the bare loop; medians of the runs' medians.
# Needs a display (an X server or Xvfb: `Xvfb :17 -screen 0 1280x720x24 &`, DISPLAY=:17).
# With BEFORE=<another checkout, built>, its game takes turns with this one in every round
# and its rows are printed too: the only fair before-and-after, since the bare loop (all memory
# traffic) and the game (mostly arithmetic) slow down differently when the machine is busy.
#   [BEFORE=dir] bench/render/frame-ratio.sh [seconds] [rounds]
set -euo pipefail
cd "$(dirname "$0")/../.."
: "${DISPLAY:?frame-ratio.sh needs a display (DISPLAY=:N with an X server or Xvfb)}"
secs=${1:-20}
rounds=${2:-3}
out=$(mktemp -d)
export SDL_AUDIODRIVER=dummy
for r in $(seq "$rounds"); do
  build/bench/render/bench_bare_loop --frames 600 > "$out/bare$r.json" 2>/dev/null
  for q in Low Medium High; do
    build/game/wingsuit --autopilot --scene Mountains --size 1280x720 --quality $q \
      --fixed-frame 16.667 --seconds "$secs" --data-dir "$out/data" \
      --report "$out/$q$r.json" >/dev/null 2>&1
    if [ -n "${BEFORE:-}" ]; then
      "$BEFORE/build/game/wingsuit" --autopilot --scene Mountains --size 1280x720 --quality $q \
        --fixed-frame 16.667 --seconds "$secs" --data-dir "$out/data-before" \
        --report "$out/before-$q$r.json" >/dev/null 2>&1
    fi
  done
done
python3 - "$out" "$rounds" "${BEFORE:+before}" <<'PY'
import json, os, statistics, sys
out, rounds = sys.argv[1], int(sys.argv[2])
rows = [("", "")] + ([("before-", " (before)")] if len(sys.argv) > 3 and sys.argv[3] else [])
bare = statistics.median(json.load(open(f"{out}/bare{r}.json"))["medianMs"] for r in range(1, rounds + 1))
print(f"bare loop (clear+blit+swap): {bare:.2f} ms median")
print(f"{'quality':<8} {'medianMs':>9} {'ratio':>6} {'p99Ms':>8} {'draws':>6} {'triangles':>9}  stages (median ms)")
for prefix, label in rows:
  for q in ["Low", "Medium", "High"]:
    runs = [json.load(open(f"{out}/{prefix}{q}{r}.json")) for r in range(1, rounds + 1)]
    med = statistics.median(x["frameMs"]["median"] for x in runs)
    p99 = statistics.median(x["frameMs"]["p99"] for x in runs)
    st = {k: round(statistics.median(x["stages"][k]["median"] for x in runs), 2) for k in runs[0]["stages"]}
    print(f"{q + label:<8} {med:9.2f} {med / bare:6.2f} {p99:8.2f} {runs[0]['render']['drawCalls']:6d} "
          f"{runs[0]['render']['triangles']:9d}  {st}")
if len(rows) > 1:
  # The machine's speed drifts over minutes; the two games of a round ran seconds apart, so the
  # change within each round, its median over the rounds, is the steadiest comparison.
  print("change in the same round (median over rounds, with the rounds' spread):")
  for q in ["Low", "Medium", "High"]:
    ch = sorted(json.load(open(f"{out}/{q}{r}.json"))["frameMs"]["median"] /
                json.load(open(f"{out}/before-{q}{r}.json"))["frameMs"]["median"] - 1
                for r in range(1, rounds + 1))
    print(f"  {q:<8} {statistics.median(ch) * 100:+6.1f}%   ({ch[0] * 100:+.0f}% .. {ch[-1] * 100:+.0f}%)")
PY
rm -rf "$out"
