#!/usr/bin/env python3
"""The fuzz targets as the READMEs give them: the tree's README counts every target, and
Fuzz/README.md has one row saying what each reads."""
import pathlib
import re
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]


def targets():
    return sorted(path.name[:-len("Fuzzer.cpp")] for path in (ROOT / "Fuzz").glob("*Fuzzer.cpp"))


class FuzzList(unittest.TestCase):
    def test_the_readme_counts_every_target(self):
        text = (ROOT / "README.md").read_text()
        counted = re.search(r"libFuzzer targets for the readers of outside data, (\d+) of them", text)
        self.assertIsNotNone(counted, "README.md no longer counts the fuzz targets")
        self.assertEqual(len(targets()), int(counted.group(1)))

    def test_the_fuzz_readme_has_one_row_for_each_target_of_the_tree(self):
        rows = re.findall(r"^\| (\w+) \| `(\w+)Fuzzer\.cpp` \|", (ROOT / "Fuzz" / "README.md").read_text(), re.M)
        self.assertTrue(rows, "Fuzz/README.md has no rows of targets")
        for name, source in rows:
            self.assertEqual(name, source, "a row names %s but its source %sFuzzer.cpp" % (name, source))
        described = sorted(name for name, _ in rows)
        self.assertEqual(sorted(set(described)), described, "a target has two rows")
        self.assertEqual([], sorted(set(described) - set(targets())), "rows of targets the tree lacks")
        self.assertEqual([], sorted(set(targets()) - set(described)), "targets without a row")


if __name__ == "__main__":
    unittest.main()
