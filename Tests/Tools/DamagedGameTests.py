#!/usr/bin/env python3
"""Games with one damaged file, played by the host stand-in as the TV's host plays them: the demo
game with its first scene, its engine assembly or its script assembly replaced by an input that
once crashed the player, or with its time manager's stored values or its shared assets file damaged
here. Each ends with its clear error and exit code, never with a signal or a hang.

    DamagedGameTests.py <velto-make-game> <velto-host> <libVeltoPlayer.so> <VeltoEngine.dll> \
        <Assembly-CSharp.dll> <Fuzz/Regressions folder>
"""
import concurrent.futures
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import HostStandInTests as host  # noqa: E402  (the stand-in's helpers and tool paths)

REGRESSIONS = {}

# What no damaged game may show: the managed runtime's assertions and crash report, a signal, a
# sanitizer's report, or a file refused without saying why.
NEVER = ["* Assertion at", "Native Crash Reporting", "runtime error:", "AddressSanitizer", "Segmentation fault",
         "Unknown error occurred"]

ENGINE_FAILS = ["PlayerInitEngineGraphics: the engine assembly ", "Failed to initialize player\n",
                "Game_Main returned 1"]
SCRIPTS_MISSING = ["The referenced script on this Behaviour (Game Object 'Canvas') is missing!",
                   "Game_Main returned 0"]

# (the damaged input, the file of the game it replaces, exit code, lines in order)
CASES = [
    ("SceneFileLoad/broken-hierarchy-on-awake-7813d9fd", "level0", 0,
     ["CheckConsistency: Transform child has another parent",
      "CheckConsistency: GameObject does not reference component Transform. Fixing.", "Game_Main returned 0"]),
    ("SceneFileLoad/local-id-too-large-to-double-d5cc3dcd", "level0", 0,
     ["level0' is corrupted! Remove it and launch velto again!\n[Local identifier out of range!]",
      "Game_Main returned 0"]),
    # Files the reader refuses when it opens them: the load names what it found and the player runs
    # on without the scene, where it said only "Unknown error occurred while loading 'level0'.".
    ("SceneFileLoad/object-data-past-the-file-8a5996fd", "level0", 0,
     ["The file 'level0' is corrupted! Remove it and launch velto again!\n[The object at path id 10 (class 131) "
      "has its 76 bytes at 1073876992, past the end of the object data at 4748]", "Game_Main returned 0"]),
    ("SceneFileLoad/script-type-tree-unreadable-5bbeb1c1", "level0", 0,
     ["The file 'level0' is corrupted! Remove it and launch velto again!\n[The type tree of type -1 (type 1 of 6) "
      "has nodes whose levels or names do not make a tree]", "Game_Main returned 0"]),
    # Damage inside one object's data (the name of the game object "Canvas" given a length past its
    # data): the line names the object, where it said only "[Position out of bounds!]".
    ("SceneFileLoad/game-object-name-past-its-data-c88969ab", "level0", 0,
     ["level0' is corrupted! Remove it and launch velto again!\n[The object at path id 1 (class GameObject) "
      "reads past its data: Position out of bounds!]", "Game_Main returned 0"]),
] + [
    ("AssemblyImage/engine-assembly-%s" % mutant, "Managed/VeltoEngine.dll", 1,
     ['Managed/VeltoEngine.dll" is damaged: '] + ENGINE_FAILS)
    for mutant in ["02-zero", "07-swap", "21-flip", "41-flip", "43-swap", "45-flip"]
] + [
    # Well formed, yet a class derives from an interface: the runtime asserted as it laid it out.
    # The input the fuzzer found has a damaged call in a method too; here that call is mended, and
    # so is the instruction after it, which the mending had made a branch far outside the method.
    ("AssemblyImage/base-class-an-interface-sound-code-d6a27d1f", "Managed/VeltoEngine.dll", 1,
     ['Managed/VeltoEngine.dll" is damaged: its class ', " derives from an interface."] + ENGINE_FAILS),
    ("AssemblyImage/base-class-an-interface-d6a27d1f", "Managed/VeltoEngine.dll", 1,
     ['Managed/VeltoEngine.dll" is damaged: the code of method VeltoEngine.StackTraceUtility::PostprocessStacktrace '
      "names token 0x62000122 where it needs a method at offset 154."] + ENGINE_FAILS),
    # A method's signature names a type of the core library that does not exist, and a method row
    # is abstract without being virtual: the runtime's compiler faulted at address 0 on the
    # method's first call. The member rows are checked first, so the row is what is named.
    ("MethodIL/jit-fault-on-accepted-body", "Managed/VeltoEngine.dll", 1,
     ['Managed/VeltoEngine.dll" is damaged: row 27 of the MethodDef table is abstract but not only virtual.']
     + ENGINE_FAILS),
] + [
    ("AssemblyImage/script-assembly-%s" % mutant, "Managed/User/Assembly-CSharp.dll", 0,
     ['Managed/User/Assembly-CSharp.dll" is damaged: '] + SCRIPTS_MISSING)
    for mutant in ["05-flip", "22-zero", "47-swap"]
] + [
    # One changed byte in the type the message handler boxes a value as: the runtime asserted on
    # the row when it first compiled the handler, long after the assembly loaded.
    ("AssemblyImage/script-assembly-45-flip", "Managed/User/Assembly-CSharp.dll", 0,
     ['Managed/User/Assembly-CSharp.dll" is damaged: the code of method DemoBehaviour::OnMsg names row 7602179 of '
      "the TypeRef table, which has 6 at offset 39."] + SCRIPTS_MISSING),
]


def play_damaged(case):
    damaged, replaced, _, _ = case
    with tempfile.TemporaryDirectory() as folder:
        app = host.make_game(folder)
        shutil.copyfile(os.path.join(REGRESSIONS["folder"], damaged), os.path.join(app, "resources/Data", replaced))
        # The first scene loads once the splash has been held for 4.5 s; the screenshot waits for the
        # first frame, after that load, since a quit during the hold ends the player before it. The
        # message has the runtime compile the script's handler, as a player's first message would.
        return host.play(app, os.path.join(folder, "storage"), "--wait", "6", "--screenshot", "--send", "Canvas",
                         "OnMsg", "hi", "--quit")


# The time manager's three stored floats as the demo stores them (fixed timestep, maximum allowed
# timestep, time scale), and damaged values put in their place: (the values, the lines in order).
TIME_MANAGER_DEFAULTS = (0.02, 1.0 / 3.0, 1.0)
NAN = float("nan")
TIME_MANAGER_CASES = [
    ((0.02, 1.0 / 3.0, 2.79e29), ["globalgamemanagers' stores the time scale 2.79e+29, outside 0 to 100: 1 is used"]),
    ((0.02, 1.0 / 3.0, 1e30), ["globalgamemanagers' stores the time scale 1e+30, outside 0 to 100: 1 is used"]),
    ((0.02, 1.0 / 3.0, NAN), ["globalgamemanagers' stores the time scale nan, outside 0 to 100: 1 is used"]),
    ((NAN, 1.0 / 3.0, 1.0), ["globalgamemanagers' stores the fixed timestep nan, no finite number: 0.02 is used"]),
    # The values a moved object table made the Courtyard's manager read: each wrong at once.
    ((2.1e-10, 2.7e20, 2.79e29), ["globalgamemanagers' stores the time scale 2.79e+29"]),
]


def play_changed(replaced, change):
    """The demo with one of its data files changed by change(bytes) -> bytes, played as play_damaged plays."""
    with tempfile.TemporaryDirectory() as folder:
        app = host.make_game(folder)
        path = os.path.join(app, "resources/Data", replaced)
        with open(path, "rb") as file:
            data = change(file.read())
        with open(path, "wb") as file:
            file.write(data)
        return host.play(app, os.path.join(folder, "storage"), "--wait", "6", "--screenshot", "--send", "Canvas",
                         "OnMsg", "hi", "--quit")


def with_time_manager_values(values):
    def change(data):
        for order in "<>":
            stored = struct.pack(order + "3f", *TIME_MANAGER_DEFAULTS)
            if data.count(stored) == 1:
                return data.replace(stored, struct.pack(order + "3f", *values))
        raise AssertionError("the demo's time manager values are not found once in its globalgamemanagers")
    return change


def play_damaged_time_manager(values):
    return play_changed("globalgamemanagers", with_time_manager_values(values))


# The shared assets file cut inside its header, and with its format version word (bytes 8 to 11)
# zeroed: the scene's script lives there, so it is missing, and the file is named with what is wrong.
SHARED_ASSETS_CASES = [
    ("cut", lambda data: data[:12], "[The file has 12 bytes; its header alone takes 20]"),
    ("format version 0", lambda data: data[:8] + bytes(4) + data[12:],
     "[The header names format version 0, which no file has]"),
]


class DamagedGames(unittest.TestCase):
    def test_a_refused_shared_assets_file_is_named_with_what_is_wrong_and_the_game_runs_on(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
            results = list(pool.map(lambda case: play_changed("sharedassets0.assets", case[1]), SHARED_ASSETS_CASES))
        for (name, _, finding), (exit_code, output) in zip(SHARED_ASSETS_CASES, results):
            with self.subTest(damage=name):
                self.assertEqual(0, exit_code, output)
                host.assert_lines_in_order(self, output, [
                    "sharedassets0.assets' is corrupted! Remove it and launch velto again!\n" + finding,
                    "The referenced script on this Behaviour is missing!", "Game_Main returned 0"])
                for text in NEVER:
                    self.assertNotIn(text, output)

    # The damaged values once kept the main thread in its fixed steps for good after the first
    # frame, so the host's quit was never served.
    def test_each_damaged_time_manager_value_is_refused_by_name_and_the_game_plays_to_its_quit(self):
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            results = list(pool.map(play_damaged_time_manager, [values for values, _ in TIME_MANAGER_CASES]))
        for (values, lines), (exit_code, output) in zip(TIME_MANAGER_CASES, results):
            with self.subTest(values=values):
                self.assertEqual(0, exit_code, output)
                host.assert_lines_in_order(self, output, lines + ["Game_Main returned 0"])
                for text in NEVER:
                    self.assertNotIn(text, output)

    def test_each_damaged_file_ends_the_game_with_its_error_and_code(self):
        # Three games at a time: each holds the splash for seconds.
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            results = list(pool.map(play_damaged, CASES))
        for (damaged, _, code, lines), (exit_code, output) in zip(CASES, results):
            with self.subTest(damaged=damaged):
                self.assertEqual(code, exit_code, output)
                host.assert_lines_in_order(self, output, lines)
                for text in NEVER:
                    self.assertNotIn(text, output)


if __name__ == "__main__":
    names = ["make", "host", "library", "engine", "scripts"]
    for name, value in zip(names, sys.argv[1:6]):
        host.TOOLS[name] = value
    REGRESSIONS["folder"] = sys.argv[6]
    unittest.main(argv=sys.argv[:1] + sys.argv[7:])
