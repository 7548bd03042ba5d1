#!/usr/bin/env bash
# Kill test for the settings store: runs the game again and again on one data folder with an
# input script that changes settings, records a flight in its result list and banks the score
# (tests/scripts/kill-test-run.txt), SIGKILLs each run at a random
# moment, and after every kill checks that the store passes PRAGMA integrity_check and that
# nothing flushed before the kill is lost: no key gone, the score sum never lower, every result
# list still starting with the entries it had, settings unchanged.
#
#   scripts/kill-test.sh                 # 1000 kills (the long form)
#   scripts/kill-test.sh --kills 25      # the short form CI runs
#   scripts/kill-test.sh --binary build-asan/game/wingsuit --kills 10
set -euo pipefail
cd "$(dirname "$0")/.."
kills=1000
binary=build/game/wingsuit
seed=${KILL_TEST_SEED:-$RANDOM}
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills="$2"; shift 2 ;;
    --binary) binary="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "usage: $0 [--kills N] [--binary PATH] [--seed N]" >&2; exit 2 ;;
  esac
done
[ -x "$binary" ] || { echo "kill test: no binary at $binary (build first)" >&2; exit 2; }
unset DISPLAY WAYLAND_DISPLAY
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
exec python3 - "$binary" "$kills" "$seed" <<'PY'
import json, os, random, shutil, signal, sqlite3, subprocess, sys, tempfile, time

binary, kills, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rng = random.Random(seed)
data = tempfile.mkdtemp(prefix="wingsuit-kill-")
store = os.path.join(data, "settings.sqlite3")
cmd = [binary, "--no-render", "--scene", "Menu", "--fixed-frame", "20", "--seconds", "42", "--input-script", "tests/scripts/kill-test-run.txt",
       "--data-dir", data]
LISTS = {"HighScoreTable", "MountainScores", "avatarScores", "winterScores", "desertScores",
         "caveScores"}
# The countdown counts down, and every run changes the settings again (a mute toggles, a slider
# lands a step off): these must stay present with their type, not keep their value.
CHANGING = {"Time", "quality", "sensitivity", "music", "music_state", "sound", "sound_state",
            "volume", "volume_state", "control_type"}

def snapshot():
    if not os.path.exists(store):
        return {}
    c = sqlite3.connect(f"file:{store}?mode=ro", uri=True)
    try:
        ok = c.execute("PRAGMA integrity_check").fetchone()[0]
        if ok != "ok":
            sys.exit(f"kill test: integrity_check says {ok!r} (seed {seed})")
        return {k: (t, v) for k, t, v in c.execute("SELECT key, type, value FROM settings")}
    finally:
        c.close()

def lost(before, after):
    """What `after` lost of `before`: a list of reasons (empty when nothing)."""
    why = []
    for key, (t, v) in before.items():
        if key not in after:
            why.append(f"{key} is gone")
            continue
        t2, v2 = after[key]
        if key in LISTS:
            field = next(iter(json.loads(v)))
            old, new = json.loads(v)[field], json.loads(v2).get(field, [])
            if new[:len(old)] != old:
                why.append(f"{key} lost entries: {len(old)} -> {len(new)}")
        elif key == "Scores":
            if v2 < v:
                why.append(f"Scores went down: {v} -> {v2}")
        elif key in CHANGING:
            if t2 != t:
                why.append(f"{key} changed type: {t} -> {t2}")
        elif (t, v) != (t2, v2):
            why.append(f"{key} changed: {v!r} -> {v2!r}")
    return why

# The length of a whole run, to spread the kills over all of it.
t0 = time.monotonic()
subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
full = time.monotonic() - t0
state = snapshot()
print(f"kill test: {kills} kills, seed {seed}, a whole run takes {full:.2f} s, data in {data}",
      flush=True)
completed = killed = 0
while killed < kills:
    # A moment anywhere in a run: runs that end first (the machine got faster) only make the
    # next moments come sooner.
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(rng.uniform(0.0, full))
    if p.poll() is None:
        p.send_signal(signal.SIGKILL)
        killed += 1
    else:
        completed += 1
        full = 0.8 * full + 0.2 * (time.monotonic() - t0) * 0.95
    p.wait()
    after = snapshot()
    why = lost(state, after)
    broken = [f for f in os.listdir(data) if ".broken-" in f]
    if why or broken:
        sys.exit(f"kill test: after kill {killed} (seed {seed}): " + "; ".join(why + broken))
    state = after
    if killed % 100 == 0 and p.returncode == -signal.SIGKILL:
        print(f"  {killed} kills, all sound", flush=True)
n = len(json.loads(state.get("MountainScores", (2, '{"x":[]}'))[1]).popitem()[1]) if state else 0
print(f"kill test: {kills} kills (and {completed} runs that ended first): integrity ok after "
      f"every one, nothing flushed was lost; {n - 1} flights recorded, score sum "
      f"{state.get('Scores', (0, 0))[1]}")
shutil.rmtree(data)
PY
