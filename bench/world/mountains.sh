#!/usr/bin/env bash
# The Mountains world as a player sees it: load time and peak memory, and the frames of a whole
# autopilot flight at 1280x720 at each quality level (median, 99th percentile and longest frame,
# draw calls, triangles), rendered offscreen. Run from the repository root after a build:
#   bench/world/mountains.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=build/game/wingsuit
secs=${1:-40}
out=$(mktemp -d)
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
printf "%-8s %9s %9s %9s %9s %7s %9s %9s %8s\n" quality loadMs medianMs p99Ms maxMs draws triangles peakMB crashAt
for q in Low Medium High; do
  /usr/bin/time -f "%M" -o "$out/mem" "$bin" --headless --autopilot --scene Mountains --size 1280x720 \
    --quality $q --fixed-frame 20 --seconds "$secs" --data-dir "$out/data" --report "$out/r.json" \
    >/dev/null 2>&1
  python3 - "$q" "$out/r.json" "$out/mem" <<'PY'
import json, sys
q, path, mem = sys.argv[1:4]
r = json.load(open(path))
f = r.get("flight", {})
print(f"{q:<8} {r['loads'][0]['ms']:9.1f} {r['frameMs']['median']:9.2f} {r['frameMs']['p99']:9.2f} "
      f"{r['frameMs']['max']:9.2f} {r['render']['drawCalls']:7d} {r['render']['triangles']:9d} "
      f"{int(open(mem).read().split()[-1]) / 1024:9.1f} {f.get('time', 0):8.1f}")
PY
done
rm -rf "$out"
