#!/usr/bin/env bash
# What a player waits for when a world loads, for every world at each quality level, rendered
# offscreen at 1280x720 in real time (no fixed frame):
#   scene  the world started with --scene: from the load being asked for to its first frame
#   play   the menu's PLAY with the world selected (a second on the menu first, as a player
#          looks at it): from the press to the world's first frame, the loading page between
#   retry  the pause page's restart (R): from the press to the reloaded world's first frame
#   toFly  the same press to the aviator flying, less the 1.25 s stand jump
#   shown  the --scene run's first frame, in ms since the program started (exec to flying)
# and, for the scene load, where its time went (the loader's stages: ground = waiting for the
# world's terrain, terrain = its meshes and collider, sceneLoaded = the renderer's warm-up, ...)
# Each figure is the median of REPS runs
# (default 3). Run from the repository root after a build:
#   [REPS=n] [QUALITIES="Low Medium High"] [BIN=path] [ARGS="--content DIR"] \
#     bench/world/loads.sh [world ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin=${BIN:-build/game/wingsuit}
worlds=("$@")
[ ${#worlds[@]} -eq 0 ] && worlds=(Mountains Winter Skylands Forest Desert Cave)
reps=${REPS:-3}
read -r -a qualities <<<"${QUALITIES:-Low Medium High}"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
unset DISPLAY WAYLAND_DISPLAY
# PLAY sits at (260, 207) from the bottom left at 1280x720; the pause page's R restarts.
printf '1.0 pointer down 260 207\n1.1 pointer up 260 207\n' >"$out/play.txt"
printf '2.0 key down Escape\n2.05 key up Escape\n2.3 key down R\n2.35 key up R\n' >"$out/retry.txt"
index() { case $1 in Mountains) echo 0 ;; Winter) echo 1 ;; Skylands) echo 2 ;; Forest) echo 3 ;;
  Desert) echo 4 ;; Cave) echo 5 ;; esac; }
for ((rep = 1; rep <= reps; ++rep)); do
  for q in "${qualities[@]}"; do
    for w in "${worlds[@]}"; do
      tag="$w-$q-$rep"
      rm -rf "$out/data"
      mkdir -p "$out/data"
      # shellcheck disable=SC2086
      "$bin" ${ARGS:-} --headless --scene "$w" --size 1280x720 --quality "$q" --seconds 4.5 \
        --input-script "$out/retry.txt" --data-dir "$out/data" --report "$out/$tag-scene.json" \
        >/dev/null 2>&1
      python3 -c "import sqlite3, sys; c = sqlite3.connect(sys.argv[1]); c.execute(\"insert or replace into settings values ('current_world_type', 0, ?)\", (int(sys.argv[2]),)); c.commit()" \
        "$out/data/settings.sqlite3" "$(index "$w")"
      # shellcheck disable=SC2086
      "$bin" ${ARGS:-} --headless --scene Menu --size 1280x720 --quality "$q" --seconds 3 \
        --input-script "$out/play.txt" --data-dir "$out/data" --report "$out/$tag-play.json" \
        >/dev/null 2>&1
    done
  done
done
python3 - "$out" "$reps" "${qualities[*]}" "${worlds[@]}" <<'PY'
import json, sys, os, statistics
out, reps, qualities, worlds = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), sys.argv[4:]
def world_loads(r, w):
    return [l for l in r["loads"] if l["scene"] == w]
stage_names = ["read", "build", "ground", "terrain", "coins", "parts", "activate", "sceneLoaded"]
print(f"{'world':<10} {'quality':<7} {'scene':>6} {'play':>6} {'retry':>6} {'toFly':>6} {'shown':>6} {'first':>6}  "
      + " ".join(f"{s[:8]:>8}" for s in stage_names))
worst = {}
for w in worlds:
    for q in qualities:
        scene, play, retry, tofly, first, shown = [], [], [], [], [], []
        stages = {s: [] for s in stage_names}
        for rep in range(1, reps + 1):
            tag = f"{w}-{q}-{rep}"
            r = json.load(open(os.path.join(out, f"{tag}-scene.json")))
            loads = world_loads(r, w)
            scene.append(loads[0]["waitMs"])
            first.append(loads[0]["firstFrameMs"])
            shown.append(loads[0].get("shownAtMs", float("nan")))
            for s in stage_names:
                stages[s].append(loads[0]["stages"].get(s, 0))
            if len(loads) > 1:
                retry.append(loads[1]["waitMs"])
            fl = r.get("flight", {}).get("retry", {}).get("retryToFlightWall", [])
            if fl and fl[0] is not None:
                tofly.append(fl[0] * 1000 - 1250)
            p = json.load(open(os.path.join(out, f"{tag}-play.json")))
            pl = world_loads(p, w)
            if pl:
                play.append(pl[0]["waitMs"])
        med = lambda v: statistics.median(v) if v else float("nan")
        row = {"scene": med(scene), "play": med(play), "retry": med(retry), "toFly": med(tofly)}
        for k, v in row.items():
            worst[k] = max(worst.get(k, 0), v)
        print(f"{w:<10} {q:<7} {row['scene']:6.0f} {row['play']:6.0f} {row['retry']:6.0f} "
              f"{row['toFly']:6.0f} {med(shown):6.0f} {med(first):6.0f}  "
              + " ".join(f"{med(stages[s]):8.1f}" for s in stage_names))
print("worst: " + ", ".join(f"{k} {v:.0f} ms" for k, v in worst.items()))
PY
