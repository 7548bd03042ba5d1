#!/usr/bin/env bash
# Every world as a player sees it: load time and peak memory, and the frames of an autopilot
# flight at 1280x720 at each quality level (median, 99th percentile and longest frame, draw
# calls, triangles), rendered offscreen, with each world's median and p99 beside Mountains'
# at the same quality. The worlds take turns (Mountains, the next world, ... at one quality,
# then the next quality), so a busy spell of the machine falls on all of them; with REPS=n the
# whole round runs n times and each figure is the median of its n runs, the spread of the
# median frame shown beside it; QUALITIES="Medium High" measures only those. Run from the
# repository root after a build:
#   [REPS=n] [QUALITIES=...] bench/world/worlds.sh [seconds] [world ...]
#   (default: 40 s, all six worlds, Low Medium High)
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/game/wingsuit
secs=${1:-40}
shift || true
worlds=("$@")
[ ${#worlds[@]} -eq 0 ] && worlds=(Mountains Winter Skylands Forest Desert Cave)
reps=${REPS:-1}
read -r -a qualities <<<"${QUALITIES:-Low Medium High}"
out=$(mktemp -d)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
for ((rep = 1; rep <= reps; ++rep)); do
  for q in "${qualities[@]}"; do
    for w in "${worlds[@]}"; do
      /usr/bin/time -f "%M" -o "$out/mem" "$bin" --headless --autopilot --scene "$w" \
        --size 1280x720 --quality $q --fixed-frame 20 --seconds "$secs" --data-dir "$out/data-$w" \
        --report "$out/$w-$q-$rep.json" >/dev/null 2>&1
      cp "$out/mem" "$out/$w-$q-$rep.mem"
    done
  done
done
python3 - "$out" "$reps" "${qualities[*]}" "${worlds[@]}" <<'PY'
import json, sys, os, statistics
out, reps, qualities, worlds = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), sys.argv[4:]
rows = {}
for q in qualities:
    for w in worlds:
        runs = []
        for rep in range(1, reps + 1):
            r = json.load(open(os.path.join(out, f"{w}-{q}-{rep}.json")))
            mem = int(open(os.path.join(out, f"{w}-{q}-{rep}.mem")).read().split()[-1]) / 1024
            runs.append((r, mem))
        med = lambda f: statistics.median(f(r, m) for r, m in runs)
        rows[(w, q)] = {
            "load": med(lambda r, m: r["loads"][0]["ms"]),
            "median": med(lambda r, m: r["frameMs"]["median"]),
            "p99": med(lambda r, m: r["frameMs"]["p99"]),
            "max": med(lambda r, m: r["frameMs"]["max"]),
            "draws": med(lambda r, m: r["render"]["drawCalls"]),
            "tris": med(lambda r, m: r["render"]["triangles"]),
            "mem": med(lambda r, m: m),
            "flight": med(lambda r, m: r.get("flight", {}).get("time", 0)),
            "spread": (min(r["frameMs"]["median"] for r, _ in runs),
                       max(r["frameMs"]["median"] for r, _ in runs)),
        }
print(f"{'world':<10} {'quality':<7} {'loadMs':>7} {'median':>7} {'p99':>7} {'max':>7} {'draws':>6} "
      f"{'tris':>8} {'peakMB':>7} {'flight':>6} {'vsMountains':>12} {'medianSpread':>13}")
for w in worlds:
    for q in qualities:
        x = rows[(w, q)]
        ref = rows.get(("Mountains", q))
        rel = ""
        if ref:
            rel = f"{x['median'] / ref['median'] * 100 - 100:+.0f}%/{x['p99'] / ref['p99'] * 100 - 100:+.0f}%"
        spread = f"{x['spread'][0]:.2f}-{x['spread'][1]:.2f}"
        print(f"{w:<10} {q:<7} {x['load']:7.0f} {x['median']:7.2f} {x['p99']:7.2f} {x['max']:7.2f} "
              f"{x['draws']:6.0f} {x['tris']:8.0f} {x['mem']:7.0f} {x['flight']:6.1f} {rel:>12} {spread:>13}")
PY
rm -rf "$out"
