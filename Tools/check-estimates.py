#!/usr/bin/env python3
"""Fails when code uses a processor's reciprocal or square-root estimate outside the allowed list.

The estimate instructions (SSE's rsqrt and rcp, NEON's vrsqrte and vrecpe) are not specified bit for
bit: processors of different makers return different estimates, so a result built on one differs
between machines, and a test that passes on one fails on another. The engine uses the correctly
rounded operations instead. A file that must keep an estimate is listed in ALLOWED with the reason.

    check-estimates.py [--root DIR]

--root scans another tree laid out like this one (the check's own tests use it).
"""
import argparse
import pathlib
import re
import sys

ESTIMATE = re.compile(r"\b(_mm(?:256|512)?_rsqrt\w*|_mm(?:256|512)?_rcp\w*|vrsqrte\w*|vrecpe\w*)\b")

# Folders whose C and C++ files are checked: the engine's own and the vendored sources compiled
# into it (third_party), whose results reach the engine's just the same.
SCANNED = ("Runtime", "Modules", "Platform", "Tools", "Tests", "Benchmarks", "Fuzz", "third_party")

# path relative to the root -> why the estimate stays there
ALLOWED = {
    "Benchmarks/MathBenchmark.cpp": "the estimate-and-Newton form is the reference the exact "
    "normalisation is measured against; nothing uses its results",
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=pathlib.Path(__file__).resolve().parents[1], type=pathlib.Path)
    root = parser.parse_args().root

    faults = []
    for folder in SCANNED:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".c", ".cc", ".cpp", ".h", ".hpp") or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            if relative in ALLOWED:
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                found = ESTIMATE.search(line)
                if found:
                    faults.append(f"{relative}:{number}: uses the processor-dependent estimate {found.group(1)}; "
                                  "use the correctly rounded operation (or list the file in ALLOWED with why)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
