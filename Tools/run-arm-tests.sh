#!/usr/bin/env bash
# The engine on the TV's processor: 32-bit ARMv7 with NEON, built with Debian's armhf cross compiler
# and run here under qemu-arm.
#   Tools/run-arm-tests.sh [--math-only | --build | --whole] [--x86-build DIR]
#
# Always: the math layer's and the vertex kernels' tests (Tests/ArmMath: the four-lane math, the
# NEON skinning, strided, sprite and matrix kernels against their references), built in
# build-arm-math with the cross compiler's own libraries alone, and run under qemu-arm.
#
# --build adds the whole player's cross build: Tools/setup-armhf-root.sh lays out Debian's armhf
# libraries, then libVeltoPlayer.so, the host stand-in, the game-data builder and the native test
# programs are built in build-arm. No warning may appear (the engine's own code builds with -Werror;
# any other is listed and fails the run), and readelf must show the library's NEON attribute.
#
# --whole also runs, under qemu-arm, the test programs that need no GL context (one shard a core) and
# the demo game made by the x86-64 build's game-data builder (in DIR, build by default), played by
# the armhf player and host stand-in on the null device to its script's second report; its cube's
# fall and where its camera sees each object must be those of the x86-64 player. Death tests fork
# their child here (the host starts no armhf program afresh), so a case whose child must hold the
# process's first state skips in its shard and then runs in a process of its own. The GL programs
# are left out: they run under the emulator on the armhf Mesa, in minutes, but llvmpipe's armhf
# code under emulation misdraws (the skinning shader's normals come back not unit length) and
# softpipe has no multisampling, so some of their cases fail on one driver or the other.
#
# The cross build is a third build of the engine beside the x86-64 ones, so without an option
# --whole runs only where the machine has VELTO_ARM_MIN_CORES cores (8, as the fuzz build decides),
# and the math and kernel tests alone elsewhere; the run says which it did.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

mode=auto
x86_build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --math-only) mode=math ;;
        --build) mode=build ;;
        --whole) mode=whole ;;
        --x86-build) shift; x86_build="$1" ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done
cores="$(nproc)"
min_cores="${VELTO_ARM_MIN_CORES:-8}"
if [ "$mode" = auto ]; then
    if [ "$cores" -ge "$min_cores" ]; then
        mode=whole
        echo "ARM: the math and kernel tests, the whole player's cross build and its tests, $cores cores (the build needs $min_cores)"
    else
        mode=math
        echo "ARM: the math and kernel tests only, $cores cores (the whole player's cross build needs $min_cores)"
    fi
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velto-ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
jobs="${VELTO_JOBS:-$cores}"
toolchain="$root/cmake/ArmhfToolchain.cmake"

# The math and kernel tests.
math_dir="$root/build-arm-math"
cmake -S "$root/Tests/ArmMath" -B "$math_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" >/dev/null
cmake --build "$math_dir" --parallel "$jobs" >/dev/null
math_log="$math_dir/tests.log"
if ! qemu-arm -L /usr/arm-linux-gnueabihf "$math_dir/VeltoArmMathTests" --gtest_shuffle --gtest_brief=1 \
    >"$math_log" 2>&1; then
    cat "$math_log"
    echo "ARM math and kernel tests: failed (NEON form, under qemu-arm)"
    exit 1
fi
echo "ARM math and kernel tests: $(grep -E '^\[  PASSED  \]' "$math_log" | tail -n 1)" \
    "($(grep -m 1 'vertex kernels:' "$math_log" || echo 'vertex kernels: ?') form, under qemu-arm)"
[ "$mode" != math ] || exit 0

# The whole player.
sysroot="$(bash "$root/Tools/setup-armhf-root.sh")"
build_dir="$root/build-arm"
# The optimisation of the x86-64 test build (RelWithDebInfo), without its debug information, which
# would only slow the cross build.
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELTO_ARMHF_ROOT="$sysroot" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" -DVELTO_BUILD_BENCHMARKS=OFF >/dev/null
build_log="$build_dir/build.log"
if ! cmake --build "$build_dir" --parallel "$jobs" >"$build_log" 2>&1; then
    grep -E 'error|FAILED' "$build_log" | head -n 40
    echo "ARM player build: failed: $(grep -m 1 -E 'error:|FAILED' "$build_log" || tail -n 1 "$build_log")"
    exit 1
fi
if grep -q 'warning:' "$build_log"; then
    grep 'warning:' "$build_log" | sort -u
    echo "ARM player build: warnings the x86-64 build does not have"
    exit 1
fi
if ! readelf -A "$build_dir/libVeltoPlayer.so" | grep -q 'Tag_Advanced_SIMD_arch: NEON'; then
    readelf -A "$build_dir/libVeltoPlayer.so"
    echo "ARM player build: libVeltoPlayer.so lacks the NEON attribute"
    exit 1
fi
echo "ARM player build: libVeltoPlayer.so for armhf, $(readelf -A "$build_dir/libVeltoPlayer.so" \
    | grep -E 'Tag_CPU_arch:|Tag_Advanced_SIMD_arch' | sed 's/^ *//' | paste -sd ',' | sed 's/,/, /')"

[ "$mode" = whole ] || exit 0

# The native test programs that need no GL context, under emulation, each as one shard a core with
# the environment their x86-64 shards get. GL programs (their names hold GLES) are left out: Mesa's
# llvmpipe would have to run under the emulator too.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export QEMU_LD_PREFIX="$sysroot"
status=0
shards="$jobs"
while read -r program environment; do
    [ -n "$program" ] || continue
    name="$(basename "$program")"
    case "$name" in
        *GLES*) echo "ARM $name: left out, its GL context would be the armhf llvmpipe under emulation"; continue ;;
    esac
    start=$SECONDS
    rm -f "$build_dir/$name".*.log
    pids=()
    for ((shard = 0; shard < shards; shard++)); do
        # shellcheck disable=SC2086 # the environment is a list of VAR=value words
        # Death tests fork without a new exec: the host runs no armhf program but through qemu-arm.
        # The environment chooses it, so that the cases that ask for a fresh child follow it too.
        env $environment GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$shard" GTEST_DEATH_TEST_STYLE=fast timeout 3600 \
            qemu-arm "$program" --gtest_brief=1 >"$build_dir/$name.$shard.log" 2>&1 &
        pids+=($!)
    done
    failed=0
    for ((shard = 0; shard < shards; shard++)); do
        if ! wait "${pids[$shard]}"; then
            failed=1
            grep -E '^\[  FAILED  \]|Failure' "$build_dir/$name.$shard.log" | head -n 20
            tail -n 5 "$build_dir/$name.$shard.log"
        fi
    done
    # The cases that skipped for want of a fresh death-test child, each alone in a process.
    alone=()
    mapfile -t alone < <(cat "$build_dir/$name".*.log | sed -nE 's/^needs a fresh death-test child: run ([A-Za-z0-9_]+\.[A-Za-z0-9_]+) alone$/\1/p' | sort -u)
    for one in "${alone[@]}"; do
        # shellcheck disable=SC2086 # the environment is a list of VAR=value words
        if ! env $environment GTEST_DEATH_TEST_STYLE=fast timeout 600 qemu-arm "$program" --gtest_brief=1 \
            --gtest_filter="$one" >"$build_dir/$name.alone.$one.log" 2>&1; then
            failed=1
            tail -n 20 "$build_dir/$name.alone.$one.log"
        fi
    done
    passed="$(cat "$build_dir/$name".*.log | grep -E '^\[  PASSED  \] [0-9]+' | awk '{ n += $4 } END { print n + 0 }')"
    if [ $failed -eq 0 ]; then
        echo "ARM $name: $passed tests passed in $((SECONDS - start))s, $shards shards under qemu-arm" \
            "(${#alone[@]} that skipped in their shard run alone)"
    else
        echo "ARM $name: failed under qemu-arm ($passed passed; logs: $build_dir/$name.*.log)"
        status=1
    fi
done <"$build_dir/TestPrograms.txt"

# The demo game of the x86-64 build, played by the armhf player.
if [ ! -x "$x86_build/velto-make-game" ]; then
    echo "ARM demo: left out, no x86-64 game-data builder in $x86_build"
    exit $status
fi
demo="$build_dir/demo"
rm -rf "$demo"
mkdir -p "$demo/storage-arm" "$demo/storage-x86"
if ! "$x86_build/velto-make-game" "$demo/app" --engine "$x86_build/Managed/VeltoEngine.dll" \
    --scripts "$x86_build/Demo/Assembly-CSharp.dll" --showcase >"$demo/make.log" 2>&1; then
    tail -n 20 "$demo/make.log"
    echo "ARM demo: the x86-64 game-data builder did not make the demo"
    exit 1
fi
steps=(--no-graphics --wait-for "DemoBehaviour: at 1500 ms" --wait 0.2 --quit)
report='DemoBehaviour: at [0-9]+ ms the yellow cube'
start=$SECONDS
# The gamepad client library beside the player, as the x86-64 run finds it.
if ! qemu-arm -E LD_LIBRARY_PATH="$build_dir" "$build_dir/velto-host" "$build_dir/libVeltoPlayer.so" "$demo/app" "$demo/storage-arm" "${steps[@]}" \
    >"$demo/arm.log" 2>&1 || [ "$(grep -cE "$report" "$demo/arm.log")" -ne 2 ]; then
    tail -n 40 "$demo/arm.log"
    echo "ARM demo: the armhf player did not play the x86-64 build's demo to its script's report"
    exit 1
fi
arm_seconds=$((SECONDS - start))
LD_LIBRARY_PATH="$x86_build${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}" "$x86_build/velto-host" "$x86_build/libVeltoPlayer.so" \
    "$demo/app" "$demo/storage-x86" "${steps[@]}" >"$demo/x86.log" 2>&1 || true
arm_reports="$(grep -E "$report" "$demo/arm.log")"
x86_reports="$(grep -E "$report" "$demo/x86.log" || true)"
# The clip and the sound follow the frames, whose lengths differ from run to run; the fixed step's
# physics does not.
cube() { sed -E 's/.*ms the yellow cube is at (y -?[0-9]+ mm).*/\1/' <<<"$1" | paste -sd ' '; }
echo "ARM demo: the x86-64 build's demo played by the armhf player under qemu-arm in ${arm_seconds}s:" \
    "$(tail -n 1 <<<"$arm_reports")"
if [ -n "$x86_reports" ] && [ "$(cube "$arm_reports")" != "$(cube "$x86_reports")" ]; then
    echo "$x86_reports"
    echo "ARM demo: the yellow cube falls otherwise on ARM than on x86-64"
    exit 1
fi
# Where the camera sees each object depends on no frame's length either.
points() { grep -E 'DemoBehaviour: point ' "$1" || true; }
if [ -n "$x86_reports" ] && ! diff <(points "$demo/x86.log") <(points "$demo/arm.log") >"$demo/points.diff"; then
    cat "$demo/points.diff"
    echo "ARM demo: the camera sees the scene otherwise on ARM than on x86-64"
    exit 1
fi
exit $status
