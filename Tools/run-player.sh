#!/usr/bin/env bash
# Sets up the machine, builds the player, makes the demo game and plays it headless through the
# host stand-in: the splash, the showcase scene, a screenshot into the storage folder, then a quit.
# Exits 0 when the player ended normally and the screenshot was written.
#
#   Tools/run-player.sh [game-data builder options]
#
# Options are handed to velto-make-game after the demo's own, so --scripts, --script-class and
# --field put a script of your own on the demo's game object (see the README).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/Tools/setup.sh"
# The build's output is shown only when it fails, with its first error last.
build_log="$(mktemp)"
if ! bash "$root/Tools/build.sh" --release --player-only --build-dir "$root/build-release" > "$build_log" 2>&1; then
    cat "$build_log"
    echo "The player's build failed: $(grep -m 1 -E 'error:|FAILED' "$build_log" || tail -n 1 "$build_log")" >&2
    rm -f "$build_log"
    exit 1
fi
build_dir="$(tail -n 1 "$build_log")"
rm -f "$build_log"

demo="$build_dir/demo"
rm -rf "$demo"
mkdir -p "$demo/storage"
"$build_dir/velto-make-game" "$demo/app" --engine "$build_dir/Managed/VeltoEngine.dll" \
    --scripts "$build_dir/Demo/Assembly-CSharp.dll" --showcase "$@"

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The gamepad client library is opened by name, as on the TV, where it sits on the library path.
export LD_LIBRARY_PATH="$build_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# Without a display server the video mode's surface is an EGL pbuffer.
if [ -z "${DISPLAY:-}" ]; then
    export EGL_PLATFORM="${EGL_PLATFORM:-surfaceless}"
fi
status=0
"$build_dir/velto-host" "$build_dir/libVeltoPlayer.so" "$demo/app" "$demo/storage" \
    --wait 1 --send Canvas OnMsg "hello from the host" --screenshot --wait 0.5 --quit || status=$?

if [ "$status" -ne 0 ]; then
    echo "The player ended with $status." >&2
    exit "$status"
fi
if [ ! -s "$demo/storage/screenshot.png" ]; then
    echo "No screenshot was written." >&2
    exit 1
fi
echo "The demo played; its screenshot is $demo/storage/screenshot.png"
