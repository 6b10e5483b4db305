#!/usr/bin/env bash
# Sets up the machine, builds the player, makes the demo game and plays it headless through the
# host stand-in: the splash, the showcase scene, a screenshot into the storage folder, then a quit.
# The host waits for the demo script's report at 1.5 s of game time, when the yellow cube has landed
# and the particle stream has risen, sends it its message, waits for its answer and then asks for
# the screenshot. Exits 0 when the player ended normally, every report waited for came and the
# screenshot was written.
#
#   Tools/run-player.sh [game-data builder options]
#
# Options are handed to velto-make-game after the demo's own, so --scripts, --script-class and
# --field put a script of your own on the demo's game object (see the README); a --scripts of
# yours takes the demo's assembly's place. A script of your own prints no report of the demo's: the
# host then waits for the first frame after the splash and gives it a second. Nor is it sent the
# demo's message, whose receiver (OnMsg) is the demo script's: your script need not have one, and a
# message no script receives is an error in the log.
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

scripts=(--scripts "$build_dir/Demo/Assembly-CSharp.dll")
# What the closing line says played: the demo, or the script class put in its script's place.
played="The demo played"
steps=(--wait-for "DemoBehaviour: at 1500 ms" --send Canvas OnMsg "hello from the host"
    --wait-for "DemoBehaviour: recoloured" --screenshot --wait 0.5 --quit)
previous=""
for option in "$@"; do
    case "$option" in
    --scripts) scripts=() ;;
    --script-class)
        steps=(--wait-for "Start-up: first frame" --wait 1 --screenshot --wait 0.5 --quit)
        ;;
    esac
    if [ "$previous" = "--script-class" ]; then
        played="The script $option played in the demo's scene in place of DemoBehaviour"
    fi
    previous="$option"
done

demo="$build_dir/demo"
rm -rf "$demo"
mkdir -p "$demo/storage"
"$build_dir/velto-make-game" "$demo/app" --engine "$build_dir/Managed/VeltoEngine.dll" \
    ${scripts[@]+"${scripts[@]}"} --showcase "$@"

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The gamepad client library is opened by name, as on the TV, where it sits on the library path.
export LD_LIBRARY_PATH="$build_dir${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
# Without a display server the video mode's surface is an EGL pbuffer.
if [ -z "${DISPLAY:-}" ]; then
    export EGL_PLATFORM="${EGL_PLATFORM:-surfaceless}"
fi
status=0
"$build_dir/velto-host" "$build_dir/libVeltoPlayer.so" "$demo/app" "$demo/storage" "${steps[@]}" \
    | tee "$demo/player.log" || status=$?

if [ "$status" -ne 0 ]; then
    echo "The player ended with $status." >&2
    exit "$status"
fi
if grep -m 1 '^velto-host: gave up waiting' "$demo/player.log" >&2; then
    exit 1
fi
if [ ! -s "$demo/storage/screenshot.png" ]; then
    echo "No screenshot was written." >&2
    exit 1
fi
echo "$played; its screenshot is $demo/storage/screenshot.png"
