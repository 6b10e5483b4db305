#!/usr/bin/env python3
"""Runs every benchmark program of an optimised build and writes what each printed after its
benchmarks (its pairs, their spreads and bounds) into one Markdown file.

    python3 Benchmarks/run-every-program.py --build-dir build-release [--repetitions 3]
        [--cores 11,12 --cores 13,14] [--out Benchmarks/LastRun.md]

Each --cores gives one stream: its programs run one after another pinned to those cores, the
streams side by side. Every repetition of a row is interleaved with its reference's, so a ratio
is the median of pairs taken close together. The file lists at its top every bounded line over its
bound and every program that did not exit 0; the run's conditions (machine, what else ran) are
for the person who ran it to add.
"""

import argparse
import os
import re
import subprocess
import sys
import threading
import time

ANSI = re.compile(r"\x1b\[[0-9;]*m")
# A row of the benchmark library's own table (a name, its wall and CPU times with units, or their
# spreads in per cent), and its heading.
TABLE_ROW = re.compile(r"^\S+\s+[0-9.]+ (ns|us|ms|s|%)\s+[0-9.]+ (ns|us|ms|s|%)\s")
TABLE_HEADING = re.compile(r"^Benchmark\s+Time\s+CPU\s+Iterations")
BOUND = re.compile(r"bound ([0-9]+(?:\.[0-9]+)?)")
# The ratio of a line, in the forms the programs print it: the median before its spread, the
# figure after "(…):", or the figure before "of" and the reference's name.
RATIOS = [re.compile(r"\s([0-9]+\.[0-9]+) \["), re.compile(r"\): ([0-9]+\.[0-9]+)"),
          re.compile(r"\s([0-9]+\.[0-9]+) of (?!bound)\S")]


def printed_after_benchmarks(output):
    """The lines a program printed after the last row of its table: what the engine logged while the
    benchmarks ran stands among the rows."""
    lines = [ANSI.sub("", line).rstrip() for line in output.splitlines()]
    last = max((i for i, line in enumerate(lines) if TABLE_ROW.match(line)), default=len(lines))
    return [line for line in lines[last + 1:]
            if line.strip() and not TABLE_HEADING.match(line) and not line.startswith("---")]


def over_bound(line):
    """(ratio, bound) when the line's ratio passes its bound, else None."""
    bound = BOUND.search(line)
    ratio = next((found for found in (pattern.search(line) for pattern in RATIOS) if found), None)
    if not bound or not ratio:
        return None
    value = float(ratio.group(1))
    limit = float(bound.group(1))
    return (value, limit) if value > limit else None


def run_program(path, cores, repetitions):
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", EGL_PLATFORM="surfaceless")
    command = ["taskset", "-c", cores, path, f"--benchmark_repetitions={repetitions}",
               "--benchmark_enable_random_interleaving=true"]
    start = time.monotonic()
    done = subprocess.run(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, errors="replace")
    seconds = time.monotonic() - start
    with open("/proc/loadavg") as loadavg:
        load = loadavg.read().split()[0]
    return {"exit": done.returncode, "load": load, "seconds": seconds,
            "lines": printed_after_benchmarks(done.stdout)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", default="build-release")
    parser.add_argument("--repetitions", type=int, default=3)
    parser.add_argument("--cores", action="append", help="one stream's cores, as taskset takes them")
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "LastRun.md"))
    parser.add_argument("--only", nargs="*", help="program names to run (all by default)")
    arguments = parser.parse_args()
    streams = arguments.cores or ["0,1"]

    folder = os.path.join(arguments.build_dir, "Benchmarks")
    programs = sorted(name for name in os.listdir(folder)
                      if name.endswith("Benchmark") and os.access(os.path.join(folder, name), os.X_OK))
    if arguments.only:
        programs = [name for name in programs if name in arguments.only]
    if not programs:
        sys.exit(f"no benchmark program in {folder}")

    results = {}
    pending = list(programs)
    lock = threading.Lock()

    def stream(cores):
        while True:
            with lock:
                if not pending:
                    return
                name = pending.pop(0)
            result = run_program(os.path.join(folder, name), cores, arguments.repetitions)
            with lock:
                results[name] = result
                print(f"{name}: exit {result['exit']} in {result['seconds']:.0f}s on cores {cores}, "
                      f"load {result['load']}", flush=True)

    threads = [threading.Thread(target=stream, args=(cores,)) for cores in streams]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    over = []
    failed = []
    for name in programs:
        result = results[name]
        if result["exit"] != 0:
            failed.append(f"{name} (exit {result['exit']})")
        for line in result["lines"]:
            found = over_bound(line)
            if found:
                over.append(f"{name}: `{' '.join(line.split())}`")

    commit = subprocess.run(["git", "-C", os.path.dirname(os.path.abspath(__file__)), "rev-parse", "--short", "HEAD"],
                            stdout=subprocess.PIPE, text=True).stdout.strip()
    with open(arguments.out, "w") as out:
        out.write("# The last run of every benchmark program\n\n")
        out.write(f"Made on {time.strftime('%Y-%m-%d')} from commit {commit}, {arguments.repetitions} interleaved "
                  f"pairs a row, in {len(streams)} stream(s) pinned to cores {' and '.join(streams)}:\n\n")
        out.write(f"    python3 Benchmarks/run-every-program.py --build-dir {arguments.build_dir} "
                  f"--repetitions {arguments.repetitions}"
                  + "".join(f" --cores {cores}" for cores in streams) + "\n\n")
        out.write("Each program's lines are what it printed after its benchmarks; the load average is the "
                  "machine's (1 minute) as the program ended.\n\n")
        out.write("Programs that did not exit 0: " + (", ".join(failed) if failed else "none") + ".\n\n")
        out.write("Bounded lines over their bound:" + ("\n\n" + "\n".join(f"- {line}" for line in over)
                                                     if over else " none.") + "\n")
        for name in programs:
            result = results[name]
            out.write(f"\n### {name}\n\nExit {result['exit']}; load average {result['load']} (1 minute) as it "
                      f"ended; {result['seconds']:.0f} s.\n")
            if result["lines"]:
                out.write("\n" + "\n".join("    " + line for line in result["lines"]) + "\n")
    print(f"{len(programs)} programs, {len(failed)} not exiting 0, {len(over)} lines over their bound: {arguments.out}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
