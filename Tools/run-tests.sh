#!/usr/bin/env bash
# Sets up the machine, builds everything and runs all tests.
#   Tools/run-tests.sh [--sanitize | --thread-sanitize] [--filter PATTERN] (and Tools/build.sh's options)
# The test programs run as a few shards each, in shuffled order: VELTO_TEST_SEED repeats an
# order (the run prints its seed). --filter runs only the test cases matching a GoogleTest
# pattern ('Suite.Case', 'Transform*:*Hierarchy*'), each program in one process.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

filter=""
build_options=()
while [ $# -gt 0 ]; do
    case "$1" in
        --filter) shift; filter="$1" ;;
        *) build_options+=("$1") ;;
    esac
    shift
done

phases=()
phase_start=$SECONDS
end_phase() {
    phases+=("$1 $((SECONDS - phase_start))s")
    phase_start=$SECONDS
    current_phase="$2"
}
test_processes=0
current_phase=set-up
# CI shows only the last line of a run, so it names the phase a failure stopped in and the
# free disk space, the usual cause of a build that fails on one machine only.
report() {
    local status=$?
    local line="Phases: ${phases[*]+"${phases[*]}"}; test processes started: $test_processes"
    if [ $status -ne 0 ]; then
        line="$line; failed in $current_phase (exit $status), $(df -h --output=avail "$root" | tail -n 1 | tr -d ' ') free"
        if [ "$current_phase" = build ] && [ -s "${build_log:-}" ]; then
            cat "$build_log"
            local first_error
            first_error="$(grep -m 1 -E 'error:|No space' "$build_log" || grep -m 1 'FAILED' "$build_log" || tail -n 1 "$build_log")"
            line="$line; first error: ${first_error:0:300}"
            rm -f "$build_log"
        fi
    fi
    echo "$line"
}
trap report EXIT

bash "$root/Tools/setup.sh"
end_phase set-up checks
python3 "$root/Tools/check-layers.py"
python3 "$root/Tools/check-estimates.py"
bash "$root/Tools/check-format.sh"
end_phase checks build
build_log="$(mktemp)"
build_dir="$(bash "$root/Tools/build.sh" "${build_options[@]+"${build_options[@]}"}" 2>&1 | tee "$build_log" | tail -n 1)"
rm -f "$build_log"
end_phase build tests

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
seed="${VELTO_TEST_SEED:-$((RANDOM % 99999 + 1))}"
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED="$seed"
echo "Test order: shuffled with seed $seed (VELTO_TEST_SEED=$seed repeats it)"

if [ -n "$filter" ]; then
    status=0
    while read -r program environment; do
        [ -n "$program" ] || continue
        echo "== $(basename "$program")"
        test_processes=$((test_processes + 1))
        # shellcheck disable=SC2086 # the environment is a list of VAR=value words
        env $environment "$program" --gtest_filter="$filter" || status=1
    done < "$build_dir/TestPrograms.txt"
    end_phase tests done
    exit $status
fi

log="$build_dir/ctest.log"
status=0
ctest --test-dir "$build_dir" --output-on-failure --parallel "${VELTO_JOBS:-$(nproc)}" --timeout 300 2>&1 \
    | tee "$log" || status=1
test_processes=$(grep -cE '^ *[0-9]+/[0-9]+ Test +#' "$log" || true)
end_phase tests arm
# The engine on the TV's processor, built with the armhf cross compiler and run under emulation,
# where Tools/setup.sh could install both: the math and kernel tests everywhere, the whole player
# and its test programs where the cores allow a third build (Tools/run-arm-tests.sh says which).
if command -v arm-linux-gnueabihf-g++ >/dev/null && command -v qemu-arm >/dev/null; then
    arm_log="$build_dir/arm.log"
    test_processes=$((test_processes + 1))
    if bash "$root/Tools/run-arm-tests.sh" --x86-build "$build_dir" >"$arm_log" 2>&1; then
        grep -E '^ARM' "$arm_log"
    else
        cat "$arm_log"
        echo "ARM tests failed (NEON form, under qemu-arm)"
        status=1
    fi
else
    echo "ARM tests: skipped, no armhf cross compiler or qemu-arm"
fi
end_phase arm done
if grep -q '^FAILED TEST ' "$log"; then
    echo "Failed test cases (seed $seed):"
    grep '^FAILED TEST ' "$log" | sort -u
fi
exit $status
