#!/usr/bin/env python3
"""The README's commands of "Two commands", "A script of your own" and "A game of your own", run
exactly as printed from the clone's root, and what the README says they show.

    ReadmeCommandsTests.py

The player command builds the release player (`build-release`) first, so CI runs this after its
tests rather than CTest. The test command of "Two commands" is CI's own first step: a test would
run itself.
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from HostStandInTests import read_png_rgb, screen_points  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCREENSHOT = os.path.join(ROOT, "build-release", "demo", "storage", "screenshot.png")


def section_commands(title):
    """The commands of a README section: its lines indented by four spaces, in order."""
    with open(os.path.join(ROOT, "README.md")) as file:
        text = file.read()
    start = text.index("\n## %s\n" % title)
    end = text.find("\n## ", start + 1)
    body = text[start:end if end >= 0 else len(text)]
    return [line[4:] for line in body.split("\n") if line.startswith("    ") and line.strip()]


def run(command):
    result = subprocess.run(command, shell=True, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=3600)
    return result.returncode, result.stdout.decode("utf-8", "replace")


class ReadmeCommands(unittest.TestCase):
    def assert_lines_in_order(self, output, lines):
        position = 0
        for line in lines:
            found = output.find(line, position)
            self.assertGreaterEqual(found, 0, "%r missing after %d of:\n%s" % (line, position, output))
            position = found + len(line)

    def test_the_player_command_shows_the_showcase_after_its_reports(self):
        commands = [command for command in section_commands("Two commands") if "run-player" in command]
        self.assertEqual(["bash Tools/run-player.sh"], commands)
        code, output = run(commands[0])
        self.assertEqual(0, code, output)
        # The screenshot is taken after the reports at 0.5 and 1.5 s and the answer to the message.
        self.assert_lines_in_order(output, ["DemoBehaviour: Start", "DemoBehaviour: at 500 ms",
                                            "DemoBehaviour: at 1500 ms", "DemoBehaviour: OnMsg",
                                            "DemoBehaviour: recoloured", "velto-host: screenshot"])
        # Dropped from 3 m, the yellow cube has landed on the ground by 1.5 s: its middle half a metre up.
        landed = re.search(r"DemoBehaviour: at 1500 ms the yellow cube is at y (-?\d+) mm", output)
        self.assertIsNotNone(landed, output)
        self.assertAlmostEqual(500, int(landed.group(1)), delta=30, msg=output)
        self.assertNotIn("after 1 updates", output)
        self.assertRegex(output, r"\nThe demo played; its screenshot is \S+/demo/storage/screenshot\.png\n")
        rows = read_png_rgb(SCREENSHOT)
        points = screen_points(output, len(rows))
        # The stream's warm yellow particles stand over the ground, which shows beside them.
        column, row = points["stream"]
        red, green, blue = rows[row][column]
        self.assertTrue(min(red, green) > blue + 60, "the stream shows %s" % (rows[row][column],))
        column, row = points["beside the stream"]
        red, green, blue = rows[row][column]
        self.assertLess(min(red, green), blue + 30, "beside the stream %s" % (rows[row][column],))

    # Named to run after the player command, which builds the engine assembly the first command compiles against.
    def test_then_a_script_of_your_own_plays_with_the_sections_two_commands(self):
        commands = section_commands("A script of your own")
        self.assertEqual(2, len(commands), commands)
        for command in commands:
            code, output = run(command)
            self.assertEqual(0, code, "%s:\n%s" % (command, output))
        # What the section says the log then shows.
        self.assertEqual(2, output.count("Greeter: hi at 100% pitch\n"), output)
        self.assertIn("Greeter: lifted by 2.0\n", output)
        # The closing line names the script that played, not the demo it replaced.
        self.assertRegex(output, r"\nThe script Greeter played in the demo's scene in place of DemoBehaviour; its "
                         r"screenshot is \S+/demo/storage/screenshot\.png\n")
        self.assertNotIn("The demo played", output)
        # Each log names the script's own file and line (the compiler records the source's full path).
        greeter = os.path.join(ROOT, "Tools", "GameData", "Demo", "Greeter.cs")
        self.assertRegex(output, r"Greeter: lifted by 2\.0 ?\n(?:.*\n)*?\(Filename: %s Line: [1-9]\d*\)"
                         % re.escape(greeter))
        self.assertTrue(os.path.getsize(SCREENSHOT) > 0)
        # The host sends a script of one's own no message it may not receive.
        self.assertNotIn("does not have receiver", output)
        # The greetings, printed by Console.WriteLine, name no place: the README says so.
        self.assertNotRegex(output, r"Greeter: hi at 100% pitch\n\(Filename:")

    # After the script of one's own, whose game the line plays again.
    def test_then_the_host_stand_ins_line_plays_the_game_headless(self):
        commands = [command for command in section_commands("Two commands") if "velto-host" in command]
        self.assertEqual(1, len(commands), commands)
        if os.path.exists(SCREENSHOT):
            os.remove(SCREENSHOT)
        code, output = run(commands[0])
        self.assertEqual(0, code, output)
        self.assertIn("velto-host: Game_Main returned 0", output)
        # Headless and with the gamepad library found, the line plays without an error.
        self.assertNotIn("[EGL]", output)
        self.assertNotIn("ERROR", output)
        self.assertTrue(os.path.getsize(SCREENSHOT) > 0)

    def test_then_a_game_of_your_own_is_made_from_the_starter_and_plays(self):
        commands = section_commands("A game of your own")
        self.assertEqual(3, len(commands), commands)
        storage = os.path.join(ROOT, "build-release", "mygame", "storage")
        shutil.rmtree(os.path.join(ROOT, "build-release", "mygame"), ignore_errors=True)
        for command in commands:
            code, output = run(command)
            self.assertEqual(0, code, "%s:\n%s" % (command, output))
            if "velto-host" in command:
                # What the section says the log shows, in order.
                self.assert_lines_in_order(output, ["Starter: 2 coins, the crate at y 3.0\n",
                                                    "Starter: after 2 s the crate is at y 0.5\n",
                                                    "Starter: the host says hello\n"])
                self.assertIn("velto-host: Game_Main returned 0", output)
                self.assertNotIn("ERROR", output)
                self.assertTrue(os.path.getsize(os.path.join(storage, "screenshot.png")) > 0)


if __name__ == "__main__":
    unittest.main()
