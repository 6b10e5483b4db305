#!/usr/bin/env bash
# Configures and builds the player into a build folder.
#   Tools/build.sh [--sanitize | --thread-sanitize | --fuzz] [--build-dir DIR] [--release] [--player-only]
# --sanitize builds with AddressSanitizer and UndefinedBehaviorSanitizer (in build-sanitize),
# --thread-sanitize with ThreadSanitizer (in build-tsan); both are debug builds. --fuzz builds the
# libFuzzer programs with clang (in build-fuzz; Fuzz/README.md). --player-only leaves out the tests
# and benchmarks: the library, the demo's tools and the engine's assembly.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

build_dir="$root/build"
build_type="RelWithDebInfo"
sanitize="OFF"
thread_sanitize="OFF"
with_tests="ON"
fuzz="OFF"
while [ $# -gt 0 ]; do
    case "$1" in
        --sanitize) sanitize="ON"; build_dir="$root/build-sanitize"; build_type="Debug" ;;
        --thread-sanitize) thread_sanitize="ON"; build_dir="$root/build-tsan"; build_type="Debug" ;;
        --fuzz) fuzz="ON"; build_dir="$root/build-fuzz"; with_tests="OFF" ;;
        --build-dir) shift; build_dir="$1" ;;
        --release) build_type="Release" ;;
        --player-only) with_tests="OFF" ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done

# The compiler cache lives outside the clone so a fresh clone still hits it.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velto-ccache}"
# Paths inside the clone are hashed relative to it, so clones and worktrees elsewhere share hits.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Precompiled headers are cached too when the cache may ignore their time stamps.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"

configure=(-DCMAKE_BUILD_TYPE="$build_type" -DVELTO_SANITIZE="$sanitize" -DVELTO_THREAD_SANITIZE="$thread_sanitize"
    -DVELTO_BUILD_TESTS="$with_tests" -DVELTO_BUILD_BENCHMARKS="$with_tests")
targets=()
if [ "$fuzz" = ON ]; then
    # libFuzzer comes with clang only; the instrumented engine and every target's program.
    export CC=clang CXX=clang++
    configure+=(-DVELTO_FUZZ=ON)
    targets=(--target VeltoFuzzers)
fi
# A folder configured with the same options is left to ninja, which configures again by itself when
# a build file or a globbed folder changed: configuring on every call would cost its own time.
configured="$build_dir/VeltoConfigure.txt"
wanted="$(printf '%s\n' "${CC:-}" "${CXX:-}" "${configure[@]}")"
if [ ! -f "$build_dir/build.ninja" ] || [ ! -f "$configured" ] || [ "$(cat "$configured")" != "$wanted" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja "${configure[@]}" >/dev/null
    printf '%s\n' "$wanted" > "$configured"
fi
# VELTO_JOBS caps the build jobs on a machine shared with other work.
cmake --build "$build_dir" --parallel "${VELTO_JOBS:-$(nproc)}" "${targets[@]+"${targets[@]}"}"
echo "$build_dir"
