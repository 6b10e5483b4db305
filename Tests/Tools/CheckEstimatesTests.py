#!/usr/bin/env python3
"""The estimate check against small trees, and against this tree."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "Tools" / "check-estimates.py"

# (file, a line of it, what the check must print, or None when it must pass)
CASES = [
    ("Runtime/Core/Math/A.h", "    __m128 r = _mm_rsqrt_ps(a);", "uses the processor-dependent estimate _mm_rsqrt_ps"),
    ("Modules/Animation/A.cpp", "    r = _mm_rcp_ss(a);", "uses the processor-dependent estimate _mm_rcp_ss"),
    ("Runtime/Core/Math/A.h", "    r = vrsqrteq_f32(a);", "uses the processor-dependent estimate vrsqrteq_f32"),
    ("Platform/AudioKit/A.cpp", "    r = vrecpeq_f32(a);", "uses the processor-dependent estimate vrecpeq_f32"),
    ("Tests/Runtime/A.cpp", "    r = _mm256_rsqrt_ps(a);", "uses the processor-dependent estimate _mm256_rsqrt_ps"),
    ("third_party/box2d/src/A.cpp", "    r = _mm_rsqrt_ss(a);", "uses the processor-dependent estimate _mm_rsqrt_ss"),
    ("Runtime/Core/Math/A.h", "    __m128 r = _mm_sqrt_ps(a);", None),
    ("Runtime/Core/Math/A.h", "    __m128 r = _mm_div_ps(one, a);", None),
    ("Runtime/Core/Math/A.h", "    float rcp = 1.0f / a; // rsqrt(x), rcp", None),
    ("Benchmarks/MathBenchmark.cpp", "    __m128 r = _mm_rsqrt_ps(a);", None),
    ("Runtime/Core/Math/A.txt", "    __m128 r = _mm_rsqrt_ps(a);", None),
    # The NEON forms are read too, though x86-64 never compiles them; Newton steps belong to estimates.
    ("Runtime/Meshes/Skinning/SkinningNEON.cpp", "    r = vrsqrteq_f32(a);",
     "uses the processor-dependent estimate vrsqrteq_f32"),
    ("Runtime/GfxDevice/TransformVerticesStridedNEON.cpp", "    r = vmulq_f32(vrecpsq_f32(a, r), r);",
     "uses the processor-dependent estimate vrecpsq_f32"),
    # Intrinsics headers: only the one place that chooses the form includes them.
    ("Runtime/Meshes/Skinning/SkinningSSE2.cpp", "#include <emmintrin.h>", "includes <emmintrin.h> itself"),
    ("Runtime/Camera/Scene/A.h", "#include <xmmintrin.h>", "includes <xmmintrin.h> itself"),
    ("Modules/ParticleSystem/A.cpp", "#  include <arm_neon.h>", "includes <arm_neon.h> itself"),
    ("Runtime/Core/Math/Simd/Form.h", "#include <arm_neon.h>", None),
    ("Runtime/Core/Threads/AtomicList.cpp", "#include <immintrin.h>", None),
    ("Runtime/Core/Math/A.h", '#include "Runtime/Core/Math/Simd/Form.h"', None),
]


def run_check(root):
    return subprocess.run([sys.executable, str(SCRIPT), "--root", str(root)], capture_output=True, text=True)


class CheckEstimatesTest(unittest.TestCase):
    def test_each_planted_line(self):
        for path, line, expected in CASES:
            with self.subTest(path=path, line=line), tempfile.TemporaryDirectory() as folder:
                planted = pathlib.Path(folder) / path
                planted.parent.mkdir(parents=True)
                planted.write_text(line + "\n")
                result = run_check(folder)
                if expected is None:
                    self.assertEqual(0, result.returncode, result.stdout)
                else:
                    self.assertEqual(1, result.returncode)
                    self.assertIn(f"{path}:1: {expected}", result.stdout)

    def test_the_tree_passes(self):
        result = run_check(ROOT)
        self.assertEqual(0, result.returncode, result.stdout)


if __name__ == "__main__":
    unittest.main()
