#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
#   Tools/run-tests.sh [--sanitize | --thread-sanitize] (the options of Tools/build.sh)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

bash "$root/Tools/setup.sh"
python3 "$root/Tools/check-layers.py"
bash "$root/Tools/check-format.sh"
build_dir="$(bash "$root/Tools/build.sh" "$@" | tail -n 1)"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$build_dir" --output-on-failure --parallel "${VELTO_JOBS:-$(nproc)}" --timeout 300
