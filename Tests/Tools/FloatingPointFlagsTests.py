#!/usr/bin/env python3
"""The floating-point flags stand in cmake/FloatingPoint.cmake: a build asking for processor- or
speed-dependent floating point stops when it is configured, and no other build file of the tree asks
for such flags."""
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
FLAGS_FILE = ROOT / "cmake" / "FloatingPoint.cmake"

# Each would give a build whose results depend on the machine that compiled or runs it.
REFUSED = ["-ffast-math", "-Ofast", "-march=native", "-mtune=native", "-ffp-contract=fast"]
REFUSED_PATTERN = re.compile("|".join(re.escape(flag) for flag in REFUSED))


def configure(folder, variable, flags):
    project = pathlib.Path(folder) / "project"
    project.mkdir()
    (project / "CMakeLists.txt").write_text(
        "cmake_minimum_required(VERSION 3.20)\nproject(FlagsCheck NONE)\n" f"include({FLAGS_FILE.as_posix()})\n")
    return subprocess.run(["cmake", "-S", str(project), "-B", str(pathlib.Path(folder) / "build"),
                           f"-D{variable}={flags}"], capture_output=True, text=True)


@unittest.skipIf(shutil.which("cmake") is None, "no cmake")
class FloatingPointFlagsTest(unittest.TestCase):
    def test_machine_dependent_flags_stop_the_configuration(self):
        for variable in ("CMAKE_CXX_FLAGS", "CMAKE_C_FLAGS_RELEASE", "CMAKE_CXX_FLAGS_RELWITHDEBINFO"):
            for flag in REFUSED:
                with self.subTest(variable=variable, flag=flag), tempfile.TemporaryDirectory() as folder:
                    result = configure(folder, variable, f"-O2 {flag}")
                    self.assertNotEqual(0, result.returncode, result.stdout)
                    # CMake wraps the message; its words are compared.
                    self.assertIn("results would differ between machines", " ".join(result.stderr.split()))

    def test_ordinary_flags_configure(self):
        with tempfile.TemporaryDirectory() as folder:
            result = configure(folder, "CMAKE_CXX_FLAGS", "-O2 -g")
            self.assertEqual(0, result.returncode, result.stderr)

    def test_no_other_build_file_asks_for_them(self):
        found = []
        for folder, subfolders, files in os.walk(ROOT):
            # Build folders and hidden ones hold no build files of the tree.
            subfolders[:] = sorted(name for name in subfolders
                                   if not name.startswith("build") and not name.startswith("."))
            for name in sorted(files):
                path = pathlib.Path(folder) / name
                if path == FLAGS_FILE or (name != "CMakeLists.txt" and path.suffix not in (".cmake", ".sh")):
                    continue
                for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                    if REFUSED_PATTERN.search(line):
                        found.append(f"{path.relative_to(ROOT)}:{number}: {line.strip()}")
        self.assertEqual([], found)


if __name__ == "__main__":
    unittest.main()
