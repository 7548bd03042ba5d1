#!/usr/bin/env bash
# Soak: the autopilot flies Mountains back to back (each flight restarted from its end page,
# frames unpaced at 20 ms of game time) for a set wall-clock time without rendering; the
# resident set size is sampled every few seconds. At the end the run is stopped with SIGTERM
# (which must end it cleanly, with its report) and the growth per hour is printed, fitted over
# the samples after the first tenth of the run (the warm-up: first loads, caches filling).
#
#   scripts/soak.sh --minutes 30
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=30
binary=build/game/wingsuit
interval=5
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --interval) interval="$2"; shift 2 ;;
    *) echo "usage: $0 [--minutes M] [--binary PATH] [--interval S]" >&2; exit 2 ;;
  esac
done
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
exec python3 - "$binary" "$minutes" "$interval" <<'PY'
import json, os, shutil, signal, subprocess, sys, tempfile, time

binary, minutes, interval = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
work = tempfile.mkdtemp(prefix="wingsuit-soak-")
report = os.path.join(work, "r.json")
p = subprocess.Popen([binary, "--no-render", "--autopilot", "--flights", "100000000",
                      "--scene", "Mountains", "--fixed-frame", "20", "--data-dir",
                      os.path.join(work, "data"), "--report", report],
                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
samples = []  # (seconds, rss KB)
start = time.monotonic()
end = start + minutes * 60
while time.monotonic() < end and p.poll() is None:
    with open(f"/proc/{p.pid}/status") as f:
        rss = next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))
    samples.append((time.monotonic() - start, rss))
    time.sleep(interval)
if p.poll() is not None:
    sys.exit(f"soak: the game ended by itself after {time.monotonic() - start:.0f} s "
             f"(status {p.returncode})")
p.send_signal(signal.SIGTERM)
status = p.wait(timeout=30)
r = json.load(open(report))
flights = r["loadCount"]
use = [s for s in samples if s[0] >= samples[-1][0] * 0.1]
n = len(use)
mx = sum(t for t, _ in use) / n
my = sum(v for _, v in use) / n
slope = sum((t - mx) * (v - my) for t, v in use) / max(1e-9, sum((t - mx) ** 2 for t, _ in use))
hours = samples[-1][0] / 3600
print(f"soak: {samples[-1][0] / 60:.1f} min, {flights} flights ({flights / hours:.0f} an hour), "
      f"{r['frames']} frames; RSS {samples[0][1]} KB at start, {use[0][1]} KB after warm-up, "
      f"{samples[-1][1]} KB at the end (max {max(v for _, v in samples)} KB)")
print(f"soak: growth {slope * 3600:.0f} KB per hour after warm-up "
      f"({slope * 3600 / max(1, flights / hours):.2f} KB per flight); heap at the end "
      f"{r['memory'].get('heapKB', 0):.0f} KB; SIGTERM ended it with status {status}")
shutil.rmtree(work)
PY
