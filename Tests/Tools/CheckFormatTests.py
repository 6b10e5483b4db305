#!/usr/bin/env python3
"""The format check over a small repository of its own: it checks again only what changed since a
passing check, and still gives the answer of a check of every file."""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "Tools" / "check-format.py"

STYLE = "BasedOnStyle: LLVM\nIndentWidth: 4\nColumnLimit: 80\n"
LAID_OUT = "int Add(int a, int b) {\n    if (a)\n        return b;\n    return a + b;\n}\n"
BADLY_LAID_OUT = "int   Add( int a,int b ){return a+b;}\n"


def run(*command, cwd):
    subprocess.run(command, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


class IncrementalFormatCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="check-format-")
        self.root = os.path.join(self.folder, "tree")
        self.cache = os.path.join(self.folder, "cache", "record")
        os.makedirs(os.path.join(self.root, "Runtime"))
        os.makedirs(os.path.join(self.root, "third_party"))
        self.write(".clang-format", STYLE)
        for name in ("Runtime/A.cpp", "Runtime/B.h", "Runtime/C.cpp"):
            self.write(name, LAID_OUT)
        # Vendored code keeps its own layout.
        self.write("third_party/Vendored.cpp", BADLY_LAID_OUT)
        run("git", "init", "-q", cwd=self.root)
        run("git", "add", ".", cwd=self.root)
        self.path = os.environ["PATH"]

    def tearDown(self):
        shutil.rmtree(self.folder, ignore_errors=True)

    def write(self, name, text):
        with open(os.path.join(self.root, name), "w") as file:
            file.write(text)

    def check(self, *options):
        """The exit code, how many files clang-format was given of how many, and the complaints."""
        result = subprocess.run([sys.executable, str(SCRIPT), "--root", self.root, "--cache", self.cache, *options],
                                env=dict(os.environ, PATH=self.path), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        output = result.stdout.decode()
        counted = re.search(r"checked (\d+) of (\d+) files", output)
        self.assertIsNotNone(counted, output)
        return result.returncode, int(counted.group(1)), int(counted.group(2)), result.stderr.decode()

    def test_a_fresh_record_checks_every_file_and_a_second_run_none(self):
        self.assertEqual((0, 3, 3), self.check()[:3])
        self.assertEqual((0, 0, 3), self.check()[:3])

    def test_a_changed_file_is_checked_again_and_its_bad_layout_caught_until_it_is_mended(self):
        self.check()
        self.write("Runtime/B.h", BADLY_LAID_OUT)
        code, checked, total, complaints = self.check()
        self.assertEqual((1, 1, 3), (code, checked, total))
        self.assertIn("Runtime/B.h", complaints)
        # A failing file is not recorded as passing: the next run fails on it again.
        code, checked, _, complaints = self.check()
        self.assertEqual((1, 1), (code, checked))
        self.assertIn("Runtime/B.h", complaints)
        self.write("Runtime/B.h", LAID_OUT + "\nint Sub(int a, int b) { return a - b; }\n")
        self.assertEqual((0, 1), self.check()[:2])
        self.assertEqual((0, 0), self.check()[:2])

    def test_a_bad_file_among_many_fails_alone_and_its_neighbours_stay_recorded(self):
        self.write("Runtime/C.cpp", BADLY_LAID_OUT)
        code, checked, _, complaints = self.check()
        self.assertEqual((1, 3), (code, checked))
        self.assertIn("Runtime/C.cpp", complaints)
        self.assertNotIn("Runtime/A.cpp", complaints)
        self.assertEqual((1, 1), self.check()[:2])

    def test_new_untracked_and_removed_files_are_followed(self):
        self.check()
        self.write("Runtime/D.inl", BADLY_LAID_OUT)
        code, checked, total, complaints = self.check()
        self.assertEqual((1, 1, 4), (code, checked, total))
        self.assertIn("Runtime/D.inl", complaints)
        os.remove(os.path.join(self.root, "Runtime/D.inl"))
        self.assertEqual((0, 0, 3), self.check()[:3])

    def test_a_changed_style_or_clang_format_checks_every_file_again(self):
        self.check()
        # A style under which the recorded files are no longer laid out: the old record must not hide it.
        self.write(".clang-format", STYLE.replace("IndentWidth: 4", "IndentWidth: 2"))
        code, checked, _, complaints = self.check()
        self.assertEqual((1, 3), (code, checked))
        self.assertIn("Runtime/A.cpp", complaints)
        self.write(".clang-format", STYLE)
        self.assertEqual((0, 3), self.check()[:2])
        self.assertEqual((0, 0), self.check()[:2])
        # Another clang-format build: the same files, checked again.
        tools = os.path.join(self.folder, "tools")
        os.makedirs(tools)
        real = shutil.which("clang-format")
        wrapper = os.path.join(tools, "clang-format")
        with open(wrapper, "w") as file:
            file.write('#!/bin/sh\nif [ "$1" = --version ]; then echo "clang-format version 99"; exit 0; fi\n'
                       'exec %s "$@"\n' % real)
        os.chmod(wrapper, 0o755)
        self.path = tools + os.pathsep + os.environ["PATH"]
        self.assertEqual((0, 3), self.check()[:2])
        self.assertEqual((0, 0), self.check()[:2])

    def test_without_clang_format_the_check_fails_saying_so(self):
        tools = os.path.join(self.folder, "tools")
        os.makedirs(tools)
        os.symlink(shutil.which("git"), os.path.join(tools, "git"))
        result = subprocess.run([sys.executable, str(SCRIPT), "--root", self.root, "--cache", self.cache],
                                env=dict(os.environ, PATH=tools), stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(1, result.returncode)
        self.assertIn("clang-format is not installed", result.stderr.decode())

    def test_full_checks_every_file_whatever_passed_before(self):
        self.check()
        self.assertEqual((0, 3), self.check("--full")[:2])

    def test_a_damaged_or_unwritable_record_only_means_more_checking(self):
        os.makedirs(os.path.dirname(self.cache))
        with open(self.cache, "wb") as file:
            file.write(b"\xff\xfe not a record\n")
        self.assertEqual((0, 3), self.check()[:2])
        self.assertEqual((0, 0), self.check()[:2])
        # A record whose folder is a file cannot be written: the answer stands, and the next run
        # checks every file again.
        self.cache = os.path.join(self.root, "Runtime", "A.cpp", "record")
        for _ in range(2):
            code, checked, _, complaints = self.check()
            self.assertEqual((0, 3), (code, checked))
            self.assertIn("could not keep the record", complaints)

if __name__ == "__main__":
    unittest.main()
