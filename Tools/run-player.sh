#!/usr/bin/env bash
# Sets up the machine and builds the player library. The player cannot run a game yet, so this
# builds libVeltoPlayer.so and tells where it is.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/Tools/setup.sh"
build_dir="$(bash "$root/Tools/build.sh" --release | tail -n 1)"
echo "Built $build_dir/libVeltoPlayer.so (the player cannot run a game yet)."
