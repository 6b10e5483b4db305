#!/usr/bin/env python3
"""The player library as the TV's host runs it: games written by the game-data builder, played by
the host stand-in in processes of their own (the managed runtime starts once per process).

    HostStandInTests.py <velto-make-game> <velto-host> <libVeltoPlayer.so> <VeltoEngine.dll> <Assembly-CSharp.dll>
"""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = {}


def make_game(folder, *options):
    app = os.path.join(folder, "app")
    subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--scripts", TOOLS["scripts"], *options],
                   check=True)
    return app


def play(app, storage, *steps, timeout=120):
    os.makedirs(storage, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    result = subprocess.run([TOOLS["host"], TOOLS["library"], app, storage, *steps], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    return result.returncode, result.stdout.decode("utf-8", "replace")


class StartupFailures(unittest.TestCase):
    def test_each_missing_part_of_a_game_ends_the_player_with_its_line_and_code(self):
        # (builder options, exit code as the process shows it, lines in order)
        cases = [
            (["--no-managed"], 1, ["Failed to load mono\n"]),
            (["--no-global-managers"], 1,
             ["No GlobalGameManagers file was found, quitting player!\n", "Failed to initialize player\n"]),
        ]
        for options, code, lines in cases:
            with self.subTest(options=options), tempfile.TemporaryDirectory() as folder:
                app = make_game(folder, *options)
                exit_code, output = play(app, os.path.join(folder, "storage"))
                self.assertEqual(code, exit_code, output)
                position = 0
                for line in lines:
                    found = output.find(line, position)
                    self.assertGreaterEqual(found, 0, "%r missing from:\n%s" % (line, output))
                    position = found + len(line)
                self.assertIn("Game_Main returned %d" % code, output)

    def test_an_application_folder_without_game_data_fails_at_the_managed_runtime(self):
        with tempfile.TemporaryDirectory() as folder:
            exit_code, output = play(os.path.join(folder, "nothing"), os.path.join(folder, "storage"))
            self.assertEqual(1, exit_code, output)
            self.assertIn("[Game_Main:187] Drevtal PFM Ver : (1001) \n", output)
            self.assertIn("Failed to load mono\n", output)


if __name__ == "__main__":
    names = ["make", "host", "library", "engine", "scripts"]
    for name, value in zip(names, sys.argv[1:6]):
        TOOLS[name] = value
    unittest.main(argv=sys.argv[:1] + sys.argv[6:])
