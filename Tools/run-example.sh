#!/usr/bin/env bash
# Sets up the machine, builds the player and plays the Courtyard example headless: its asset files
# are made by the example's generator, its game.json and scripts are built into a game by
# velto-make-game, and the host stand-in plays it, sends the script a message, takes a screenshot
# (build-release/courtyard/storage/screenshot.png) and quits.
#
#   Tools/run-example.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/Tools/setup.sh"
build_log="$(mktemp)"
if ! bash "$root/Tools/build.sh" --release --player-only --build-dir "$root/build-release" > "$build_log" 2>&1; then
    cat "$build_log"
    echo "The player's build failed: $(grep -m 1 -E 'error:|FAILED' "$build_log" || tail -n 1 "$build_log")" >&2
    rm -f "$build_log"
    exit 1
fi
build_dir="$(tail -n 1 "$build_log")"
rm -f "$build_log"

# The project as a developer keeps it: the description and scripts from Examples/, the asset files
# their tools made beside them.
work="$build_dir/courtyard"
rm -rf "$work"
mkdir -p "$work/storage"
cp -r "$root/Examples/Courtyard/game.json" "$root/Examples/Courtyard/Scripts" "$work/"
"$build_dir/velto-make-courtyard-assets" "$work"
"$build_dir/velto-make-game" "$work/app" --engine "$build_dir/Managed/VeltoEngine.dll" --description "$work/game.json"

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LD_LIBRARY_PATH="$build_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
if [ -z "${DISPLAY:-}" ]; then
    export EGL_PLATFORM="${EGL_PLATFORM:-surfaceless}"
fi
"$build_dir/velto-host" "$build_dir/libVeltoPlayer.so" "$work/app" "$work/storage" \
    --wait-for "Courtyard: ready" --send Game OnMsg "hello from the host" \
    --wait-for "Courtyard: the character waves" --screenshot --wait 0.5 --quit
if [ ! -s "$work/storage/screenshot.png" ]; then
    echo "No screenshot was written." >&2
    exit 1
fi
echo "The Courtyard example played; its screenshot is $work/storage/screenshot.png"
