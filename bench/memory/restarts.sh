#!/usr/bin/env bash
# Memory over restarted flights: the autopilot flies Mountains N times back to back without
# rendering (each flight restarted from its end page), for two values of N; the run reports
# give the heap in use and the resident set at the end. Memory is flat when the difference per
# flight is close to nothing (the one thing that grows by design is the world's result list:
# about 70 bytes of JSON per flight).
#
#   bench/memory/restarts.sh [FEW MANY]      # default 50 and 350 flights
set -euo pipefail
cd "$(dirname "$0")/../.."
few=${1:-50}
many=${2:-350}
binary=${WINGSUIT_BINARY:-build/game/wingsuit}
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for n in "$few" "$many"; do
  "$binary" --no-render --autopilot --flights "$n" --scene Mountains --fixed-frame 20 \
    --data-dir "$work/data$n" --report "$work/r$n.json" >/dev/null 2>&1
done
python3 - "$work/r$few.json" "$work/r$many.json" "$few" "$many" <<'PY'
import json, sys
a, b = json.load(open(sys.argv[1])), json.load(open(sys.argv[2]))
few, many = int(sys.argv[3]), int(sys.argv[4])
for name, key in (("heap in use", "heapKB"), ("resident", "rssKB")):
    x, y = a["memory"][key], b["memory"][key]
    print(f"{name:12s} {few:4d} flights {x:10.1f} KB   {many:4d} flights {y:10.1f} KB   "
          f"{(y - x) * 1024 / (many - few):8.1f} bytes per flight")
PY
