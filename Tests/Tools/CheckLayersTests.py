#!/usr/bin/env python3
"""The layer check against small trees: each row is one include and whether the check refuses it."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "Tools" / "check-layers.py"

# (file that includes, the include line, what the check must print, or None when it must pass)
CASES = [
    ("Runtime/Objects/A.cpp", '#include "Runtime/Core/B.h"', None),
    ("Runtime/Objects/SceneGraph/A.cpp", '#include "Runtime/Objects/ObjectModel/B.h"', None),
    ("Runtime/Objects/A.cpp", '#include "Runtime/Player/B.h"', "includes higher layer Runtime/Player/B.h"),
    ("Runtime/Core/A.cpp", '#include "Runtime/Files/B.h"', "includes higher layer Runtime/Files/B.h"),
    ("Runtime/Serialization/A.cpp", '#include "Runtime/Objects/B.h"', "includes higher layer Runtime/Objects/B.h"),
    ("Runtime/Textures/A.cpp", '#include "Runtime/Shaders/B.h"', "includes higher layer Runtime/Shaders/B.h"),
    ("Runtime/Mono/A.cpp", '#include "Runtime/Bindings/B.h"', "of the same level"),
    ("Runtime/Core/A.h", '#include "Tests/Helpers/B.h"', "outside the engine"),
    ("Modules/Physics/A.cpp", '#include "Tools/DataWriter/B.h"', "outside the engine"),
    ("Platform/TV/Library/A.cpp", '#include "Benchmarks/B.h"', "outside the engine"),
    ("Runtime/Core/A.cpp", '#include "Runtime/Files/B.h" // layer-waiver: a reason', None),
    ("Runtime/Nowhere/A.cpp", '#include "Runtime/Core/B.h"', "has no layer level"),
]

# Mono and Bindings share a level only in this table, to show that same-level folders may not meet.
LEVELS = """{"Runtime/Core": 0, "Runtime/Files": 1, "Runtime/Serialization": 2, "Runtime/Objects": 3,
 "Runtime/Player": 4, "Runtime/Mono": 5, "Runtime/Bindings": 5, "Runtime/Textures": 6,
 "Runtime/Shaders": 7, "Modules/Physics": 8, "Platform/TV/Library": 9}"""

# Rows checked against the project's own table.
PROJECT_CASES = [
    ("Runtime/Meshes/A.cpp", '#include "Runtime/Camera/Scene/B.h"', None),
    ("Runtime/Camera/Scene/A.cpp", '#include "Runtime/Shaders/B.h"', None),
    ("Runtime/Camera/Scene/A.cpp", '#include "Runtime/Camera/B.h"', "includes higher layer Runtime/Camera/B.h"),
    ("Runtime/Camera/Scene/A.cpp", '#include "Runtime/Meshes/B.h"', "includes higher layer Runtime/Meshes/B.h"),
    ("Runtime/Camera/A.cpp", '#include "Runtime/Lighting/Records/B.h"', None),
    ("Runtime/Lighting/Records/A.cpp", '#include "Runtime/Meshes/B.h"', None),
    ("Runtime/Lighting/Records/A.cpp", '#include "Runtime/Camera/B.h"', "includes higher layer Runtime/Camera/B.h"),
    ("Runtime/Lighting/Records/A.cpp", '#include "Runtime/Lighting/B.h"', "includes higher layer Runtime/Lighting/B.h"),
    ("Modules/Networking/A.cpp", '#include "Platform/RakNet/B.h"', None),
    ("Platform/RakNet/A.cpp", '#include "Runtime/Core/Network/B.h"', None),
    ("Platform/RakNet/A.cpp", '#include "Modules/Networking/B.h"', "includes higher layer Modules/Networking/B.h"),
]


def run_check(root, levels=None):
    command = [sys.executable, str(SCRIPT), "--root", str(root)]
    if levels is not None:
        command += ["--levels", str(levels)]
    return subprocess.run(command, capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_each_include(self):
        for source, line, expected in CASES:
            with self.subTest(source=source, line=line), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                (root / source).parent.mkdir(parents=True)
                (root / source).write_text(line + "\n")
                (root / "levels.json").write_text(LEVELS)
                result = run_check(root, root / "levels.json")
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(expected, result.stdout)

    def test_the_scene_level_sits_between_shaders_and_meshes(self):
        for source, line, expected in PROJECT_CASES:
            with self.subTest(source=source, line=line), tempfile.TemporaryDirectory() as folder:
                root = pathlib.Path(folder)
                (root / source).parent.mkdir(parents=True)
                (root / source).write_text(line + "\n")
                result = run_check(root)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(expected, result.stdout)

    def test_the_project_table_gives_every_folder_its_own_level(self):
        sys.path.insert(0, str(SCRIPT.parent))
        table = __import__("check-layers").LEVELS
        self.assertEqual(len(set(table.values())), len(table))

    def test_the_tree_passes(self):
        result = run_check(SCRIPT.parents[1])
        self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main()
