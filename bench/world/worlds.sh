#!/usr/bin/env bash
# Every world as a player sees it: load time and peak memory, and the frames of an autopilot
# flight at 1280x720 at each quality level (median, 99th percentile and longest frame, draw
# calls, triangles), rendered offscreen, with each world's median and p99 beside Mountains'
# at the same quality. Run from the repository root after a build:
#   bench/world/worlds.sh [seconds] [world ...]      (default: 40 s, all six worlds)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/game/wingsuit
secs=${1:-40}
shift || true
worlds=("$@")
[ ${#worlds[@]} -eq 0 ] && worlds=(Mountains Winter Skylands Forest Desert Cave)
out=$(mktemp -d)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
for w in "${worlds[@]}"; do
  for q in Low Medium High; do
    /usr/bin/time -f "%M" -o "$out/mem" "$bin" --headless --autopilot --scene "$w" --size 1280x720 \
      --quality $q --fixed-frame 20 --seconds "$secs" --data-dir "$out/data-$w" \
      --report "$out/$w-$q.json" >/dev/null 2>&1
    echo "$(cat "$out/mem")" > "$out/$w-$q.mem"
  done
done
python3 - "$out" "${worlds[@]}" <<'PY'
import json, sys, os
out, worlds = sys.argv[1], sys.argv[2:]
rows = {}
for w in worlds:
    for q in ("Low", "Medium", "High"):
        r = json.load(open(os.path.join(out, f"{w}-{q}.json")))
        mem = int(open(os.path.join(out, f"{w}-{q}.mem")).read().split()[-1]) / 1024
        rows[(w, q)] = (r, mem)
print(f"{'world':<10} {'quality':<7} {'loadMs':>7} {'median':>7} {'p99':>7} {'max':>7} {'draws':>6} "
      f"{'tris':>8} {'peakMB':>7} {'flight':>6} {'vsMountains':>12}")
for (w, q), (r, mem) in rows.items():
    f, fm = r.get("flight", {}), r["frameMs"]
    ref = rows.get(("Mountains", q))
    rel = ""
    if ref:
        m = ref[0]["frameMs"]
        rel = f"{fm['median'] / m['median'] * 100 - 100:+.0f}%/{fm['p99'] / m['p99'] * 100 - 100:+.0f}%"
    print(f"{w:<10} {q:<7} {r['loads'][0]['ms']:7.0f} {fm['median']:7.2f} {fm['p99']:7.2f} "
          f"{fm['max']:7.2f} {r['render']['drawCalls']:6d} {r['render']['triangles']:8d} "
          f"{mem:7.0f} {f.get('time', 0):6.1f} {rel:>12}")
PY
rm -rf "$out"
