#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (Tools/build.sh --fuzz, in build-fuzz) and runs them.
#   Tools/run-fuzz.sh [--ci] [--seconds N] [--jobs J] [--targets "A B ..."] [--no-build]
# By default each target runs once over every input of its seeds (Fuzz/Corpus/<Target>) and
# regressions (Fuzz/Regressions/<Target>) in one process, as the fuzzer would, with a line per
# target; any sanitizer report, crash, timeout or allocation over the limit fails the run.
# --ci does that only on a machine of at least VELTO_FUZZ_MIN_CORES cores (8): the second whole
# build of the engine does not fit a small machine's time, and the run says it skipped.
# --seconds N fuzzes each target for N seconds from its seeds instead (J targets at a time, 2 by
# default), going past reports, and prints a table of the runs, the coverage reached (libFuzzer's
# edges and features at the end) and the reports; the artifacts stay in
# build-fuzz/fuzz-runs/<Target>/.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

ci=0
seconds=0
jobs=2
only=""
build=1
while [ $# -gt 0 ]; do
    case "$1" in
        --ci) ci=1 ;;
        --seconds) shift; seconds="$1" ;;
        --jobs) shift; jobs="$1" ;;
        --targets) shift; only="$1" ;;
        --no-build) build=0 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
    shift
done

cores="$(nproc)"
if [ $ci -eq 1 ] && [ "$cores" -lt "${VELTO_FUZZ_MIN_CORES:-8}" ]; then
    echo "Fuzz build: skipped, $cores cores (needs ${VELTO_FUZZ_MIN_CORES:-8})"
    exit 0
fi

build_dir="$root/build-fuzz"
if [ $build -eq 1 ]; then
    bash "$root/Tools/setup.sh" --fuzz
    build_log="$(mktemp)"
    start=$SECONDS
    if ! bash "$root/Tools/build.sh" --fuzz > "$build_log" 2>&1; then
        cat "$build_log"
        echo "Fuzz build: failed: $(grep -m 1 -E 'error:|FAILED' "$build_log" || tail -n 1 "$build_log")"
        rm -f "$build_log"
        exit 1
    fi
    rm -f "$build_log"
    echo "Fuzz build: built with clang in $((SECONDS - start))s"
fi

# The targets and their sanitizer options, as the build lists them.
names=()
environments=()
while read -r name environment; do
    [ -n "$name" ] || continue
    if [ -n "$only" ] && [[ " $only " != *" $name "* ]]; then
        continue
    fi
    names+=("$name")
    environments+=("${environment:-}")
done < "$build_dir/FuzzTargets.txt"
if [ ${#names[@]} -eq 0 ]; then
    echo "Fuzz: no target to run" >&2
    exit 2
fi

# Every run stops at its first report, with a stack, and counts a program over 2 GiB as a report.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
limits=(-rss_limit_mb=2048 -timeout=60)

# The first line that says what a report was, from a run's log.
first_report() {
    grep -m 1 -E 'SUMMARY: |ERROR: libFuzzer|runtime error:|==ERROR|fuzz: ' "$1" | cut -c 1-200 || true
}

if [ "$seconds" -eq 0 ]; then
    passed=0
    failed=0
    for i in "${!names[@]}"; do
        name="${names[$i]}"
        inputs=()
        for folder in "$root/Fuzz/Corpus/$name" "$root/Fuzz/Regressions/$name"; do
            [ -d "$folder" ] || continue
            while IFS= read -r -d '' file; do
                inputs+=("$file")
            done < <(find "$folder" -maxdepth 1 -type f ! -name '.*' -print0 | sort -z)
        done
        if [ ${#inputs[@]} -eq 0 ]; then
            # Given no input, the program would fuzz until stopped.
            echo "Fuzz $name: no seed and no regression"
            failed=$((failed + 1))
            continue
        fi
        log="$(mktemp)"
        start=$SECONDS
        # shellcheck disable=SC2086 # the environment is a list of VAR=value words
        if env ${environments[$i]} "$build_dir/Fuzz/Fuzz$name" "${limits[@]}" "${inputs[@]}" > "$log" 2>&1; then
            echo "Fuzz $name: ${#inputs[@]} inputs, no report ($((SECONDS - start))s)"
            passed=$((passed + 1))
        else
            cat "$log"
            echo "Fuzz $name: ${#inputs[@]} inputs, REPORT: $(first_report "$log")"
            failed=$((failed + 1))
        fi
        rm -f "$log"
    done
    echo "Fuzz smoke: $passed passed, $failed failed"
    [ $failed -eq 0 ]
    exit
fi

# Timed runs: libFuzzer's fork mode goes on past a crash, a timeout or an out-of-memory and
# counts each; its last status line holds the runs and the counts.
runs_dir="$build_dir/fuzz-runs"
rm -rf "$runs_dir"
mkdir -p "$runs_dir"
run_one() {
    local name="$1" environment="$2" out="$runs_dir/$1"
    mkdir -p "$out/corpus" "$out/artifacts"
    # shellcheck disable=SC2086 # the environment is a list of VAR=value words
    env $environment "$build_dir/Fuzz/Fuzz$name" "${limits[@]}" -max_total_time="$seconds" -fork=1 \
        -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$out/artifacts/" \
        "$out/corpus" "$root/Fuzz/Corpus/$name" "$root/Fuzz/Regressions/$name" > "$out/log" 2>&1 || true
}
running=0
for i in "${!names[@]}"; do
    run_one "${names[$i]}" "${environments[$i]}" &
    running=$((running + 1))
    if [ $running -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

printf '%-22s %7s %10s %8s %8s %8s  %s\n' target seconds runs coverage features reports "first report"
total_reports=0
for name in "${names[@]}"; do
    out="$runs_dir/$name"
    status="$(grep -E '^#[0-9]+: ' "$out/log" | tail -n 1 || true)"
    runs="$(sed -E 's/^#([0-9]+):.*/\1/' <<< "$status")"
    # libFuzzer's coverage at the end: the edges ("cov:") and the features ("ft:") reached.
    coverage="$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<< "$status")"
    features="$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<< "$status")"
    # The seconds it ran, which the last job can take past the limit.
    ran="$(sed -nE 's/.* time: ([0-9]+)s.*/\1/p' <<< "$status")"
    reports=$(find "$out/artifacts" -type f | wc -l)
    if [ -z "$status" ]; then
        # The program stopped before its first status line: on its seeds.
        runs=0
        reports=$((reports > 0 ? reports : 1))
    fi
    first=""
    if [ "$reports" -gt 0 ]; then
        first="$(first_report "$out/log")"
        [ -n "$first" ] || first="$(find "$out/artifacts" -type f -printf '%f\n' | head -n 1)"
    fi
    total_reports=$((total_reports + reports))
    printf '%-22s %7s %10s %8s %8s %8s  %s\n' "$name" "${ran:-0}" "${runs:-0}" "${coverage:-0}" "${features:-0}" \
        "$reports" "$first"
done
echo "Fuzz: ${#names[@]} targets for ${seconds}s each, $total_reports reports (logs and artifacts in $runs_dir)"
[ $total_reports -eq 0 ]
