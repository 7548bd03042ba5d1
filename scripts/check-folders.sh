#!/usr/bin/env bash
# The game's folders in dependency order, lowest first: a file in one of them includes game/
# headers only from its own folder and the folders before it. This list is the one place the
# order is written; tests run this check (ctest -L layers) and docs/architecture.md explains it.
#
# The hub: the game manager record (game/state/GameManager.h) may be included from every
# folder, and its operations (game/state/GameManager.cpp, GameManagerOps.cpp) forward to the
# components registered with it, whatever their folder. game/*.cpp (the binary's set-up) sees all.
#
# Also checked: engine/ includes nothing of game/, and game/ includes no SDL, GL, Bullet or
# SQLite header.
set -euo pipefail
cd "$(dirname "$0")/.."

order=(common sandbox settings services scenes input flight world cameras state ui)
hub_header="game/state/GameManager.h"
hub_sources="game/state/GameManager.cpp game/state/GameManagerOps.cpp"

rank() {
    local i
    for i in "${!order[@]}"; do [ "${order[$i]}" = "$1" ] && { echo "$i"; return; }; done
    echo -1
}

bad=0
for dir in game/*/; do
    d=$(basename "$dir")
    r=$(rank "$d")
    if [ "$r" -lt 0 ]; then
        echo "game/$d: not in the folder order (scripts/check-folders.sh)"
        bad=1
        continue
    fi
    while IFS=: read -r file line inc; do
        target=$(sed -E 's/.*#include "(game\/[^"]+)".*/\1/' <<<"$inc")
        t=$(cut -d/ -f2 <<<"$target")
        [ "$t" = "$d" ] && continue
        [ "$target" = "$hub_header" ] && continue
        case " $hub_sources " in *" $file "*) continue ;; esac
        tr=$(rank "$t")
        if [ "$tr" -lt 0 ] || [ "$tr" -gt "$r" ]; then
            echo "$file:$line: $d includes $target (game/$t comes after game/$d)"
            bad=1
        fi
    done < <(grep -rnE '^#include "game/[a-z]+/' "$dir" --include='*.h' --include='*.cpp' || true)
done

if grep -rnE '^#include "game/' engine --include='*.h' --include='*.cpp'; then
    echo "engine/ includes game/ headers (above)"
    bad=1
fi
if grep -rnE '^#include [<"](SDL|GL/|GLES|EGL/|epoxy/|btBullet|Bullet|BulletCollision|BulletDynamics|LinearMath|sqlite3)' game --include='*.h' --include='*.cpp'; then
    echo "game/ includes platform headers (above)"
    bad=1
fi
[ "$bad" = 0 ] && echo "folder order holds: ${order[*]}"
exit "$bad"
