#!/usr/bin/env bash
# Builds the math layer's tests for the TV's ARMv7 processor (NEON form) with Debian's armhf cross
# compiler and runs them under qemu-arm. Tools/run-tests.sh calls it when the cross compiler is
# there; Tools/setup.sh installs both.
#   Tools/run-arm-math-tests.sh [--build-dir DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$root/build-arm-math"
while [ $# -gt 0 ]; do
    case "$1" in
        --build-dir) shift; build_dir="$1" ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velto-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

cmake -S "$root/Tests/ArmMath" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/ArmhfToolchain.cmake" >/dev/null
cmake --build "$build_dir" --parallel "${VELTO_JOBS:-$(nproc)}" >/dev/null
qemu-arm -L /usr/arm-linux-gnueabihf "$build_dir/VeltoArmMathTests" --gtest_shuffle --gtest_brief=1
