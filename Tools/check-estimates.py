#!/usr/bin/env python3
"""Fails when code uses a processor's reciprocal or square-root estimate outside the allowed list,
or includes a processor's intrinsics header anywhere but the one place that chooses the form.

The estimate instructions (SSE's rsqrt and rcp, NEON's vrsqrte and vrecpe) are not specified bit for
bit: processors of different makers return different estimates, so a result built on one differs
between machines, and a test that passes on one fails on another. The engine uses the correctly
rounded operations instead. A file that must keep an estimate is listed in ALLOWED with the reason.
Every file is read, the SSE2 and the NEON forms alike (the NEON ones are not compiled on x86-64, so
only this check sees them there).

Runtime/Core/Math/Simd/Form.h chooses SSE2, NEON or the plain form for the whole build and is the
only file that includes <emmintrin.h> or <arm_neon.h>; code with a processor's form tests its
VELTO_SIMD_* macros, so every file compiles on x86-64, on the TV's ARMv7 and in the plain form. A file
that must include another intrinsics header is listed in OTHER_INTRINSICS with the reason.

    check-estimates.py [--root DIR]

--root scans another tree laid out like this one (the check's own tests use it).
"""
import argparse
import pathlib
import re
import sys

ESTIMATE = re.compile(
    r"\b(_mm(?:256|512)?_rsqrt\w*|_mm(?:256|512)?_rcp\w*|vrsqrte\w*|vrecpe\w*|vrsqrts\w*|vrecps\w*)\b")
INTRINSICS = re.compile(r"^\s*#\s*include\s*<((?:\w*mmintrin|arm_neon|arm_acle)\.h)>")
FORM_HEADER = "Runtime/Core/Math/Simd/Form.h"

# Folders whose C and C++ files are checked: the engine's own and the vendored sources compiled
# into it (third_party), whose results reach the engine's just the same.
SCANNED = ("Runtime", "Modules", "Platform", "Tools", "Tests", "Benchmarks", "Fuzz", "third_party")

# path relative to the root -> why the estimate stays there
ALLOWED = {
    "Benchmarks/MathBenchmark.cpp": "the estimate-and-Newton form is the reference the exact "
    "normalisation is measured against; nothing uses its results",
}


# path relative to the root -> why it includes an intrinsics header of its own
OTHER_INTRINSICS = {
    "Runtime/Core/Threads/AtomicList.cpp": "the x86 pause instruction of a spin wait, behind its own "
    "processor test (ARM yields instead); no arithmetic",
    "Runtime/Serialization/SwapEndianBytes.cpp": "AVX2 byte shuffles chosen at run time by the processor's "
    "features, behind its own x86 test; a byte swap gives the same bytes in every form",
    "Benchmarks/MathBenchmark.cpp": "an x86-64 benchmark of the SSE2 forms against their references; never "
    "built for ARM",
    "Benchmarks/SerializationBenchmark.cpp": "an x86-64 benchmark of SSE2 byte swaps; never built for ARM",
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
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                included = INTRINSICS.search(line)
                if included and relative != FORM_HEADER and relative not in OTHER_INTRINSICS:
                    faults.append(f"{relative}:{number}: includes <{included.group(1)}> itself; include "
                                  f"{FORM_HEADER} and test VELTO_SIMD_SSE2 / VELTO_SIMD_NEON (or list the file in "
                                  "OTHER_INTRINSICS with why)")
                if relative in ALLOWED:
                    continue
                found = ESTIMATE.search(line)
                if found:
                    faults.append(f"{relative}:{number}: uses the processor-dependent estimate {found.group(1)}; "
                                  "use the correctly rounded operation (or list the file in ALLOWED with why)")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
