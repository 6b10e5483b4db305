#!/usr/bin/env python3
"""The player library as the TV's host runs it: games written by the game-data builder, played by
the host stand-in in processes of their own (the managed runtime starts once per process).

    HostStandInTests.py <velto-make-game> <velto-host> <libVeltoPlayer.so> <VeltoEngine.dll> <Assembly-CSharp.dll>
        <game scripts' Assembly-CSharp.dll> <stale VeltoEngine.dll>
"""
import json
import math
import os
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

TOOLS = {}


def make_game(folder, *options, scripts=None):
    app = os.path.join(folder, "app")
    subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--scripts", scripts or TOOLS["scripts"],
                    *options], check=True)
    return app


def assert_same_games(test, first, second):
    """The two games' folders hold the same files, byte for byte."""
    games = []
    for app in (first, second):
        files = {}
        for root, _, names in os.walk(app):
            for file_name in names:
                with open(os.path.join(root, file_name), "rb") as file:
                    files[os.path.relpath(os.path.join(root, file_name), app)] = file.read()
        games.append(files)
    test.assertEqual(sorted(games[0]), sorted(games[1]))
    for name in games[0]:
        test.assertEqual(games[0][name], games[1][name], name)


def make_script_game(folder, script_class, *options):
    """A game whose one script is a class of the game scripts' assembly."""
    return make_game(folder, "--script-class", script_class, *options, scripts=TOOLS["gamescripts"])


def headless_environment(egl_platform="surfaceless"):
    # Headless: the video mode's surface is an EGL pbuffer without a display server.
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", EGL_PLATFORM=egl_platform)
    env.pop("DISPLAY", None)
    return env


# A run waits for what it waits for (a log line, the player's end) with this one limit, which only a
# hang reaches: on a machine loaded many times over, a sanitizer build's player runs ten times slower
# or more than on an idle one, and its limit is longer by as much.
HANG_LIMIT = 900 if os.environ.get("VELTO_SANITIZED_BUILD") else 300


def play(app, storage, *steps, egl_platform="surfaceless", cwd=None):
    if cwd is None:
        os.makedirs(storage, exist_ok=True)
    result = subprocess.run([TOOLS["host"], TOOLS["library"], app, storage, *steps],
                            env=headless_environment(egl_platform), cwd=cwd, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=HANG_LIMIT)
    return result.returncode, result.stdout.decode("utf-8", "replace")


def assert_lines_in_order(test, output, lines):
    """Each line appears in the output after the one before it."""
    position = 0
    for line in lines:
        found = output.find(line, position)
        test.assertGreaterEqual(found, 0, "%r missing from:\n%s" % (line, output))
        position = found + len(line)


def thread_cpu_seconds(pid, tid):
    """User and system time a thread of a running process has used so far."""
    with open("/proc/%d/task/%d/stat" % (pid, tid)) as file:
        fields = file.read().rsplit(")", 1)[1].split()
    # utime and stime are the 14th and 15th fields; the text after the name starts at the 3rd.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def read_png_rgb(path):
    """The rows (top first) of an 8-bit RGB PNG as lists of (r, g, b)."""
    with open(path, "rb") as file:
        data = file.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    position, width, height, compressed = 8, 0, 0, b""
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), "not 24-bit RGB"
        elif kind == b"IDAT":
            compressed += body
        position += 12 + length
    raw = zlib.decompress(compressed)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 3] if i >= 3 else 0
            up, corner = previous[i], (previous[i - 3] if i >= 3 else 0)
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - corner
                distances = (abs(estimate - left), abs(estimate - up), abs(estimate - corner))
                line[i] = (line[i] + (left, up, corner)[distances.index(min(distances))]) & 255
        rows.append([tuple(line[x * 3:x * 3 + 3]) for x in range(width)])
        previous = line
    return rows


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
                assert_lines_in_order(self, output, lines)
                self.assertIn("Game_Main returned %d" % code, output)

    def test_an_application_folder_without_game_data_fails_at_the_managed_runtime(self):
        with tempfile.TemporaryDirectory() as folder:
            exit_code, output = play(os.path.join(folder, "nothing"), os.path.join(folder, "storage"))
            self.assertEqual(1, exit_code, output)
            self.assertIn("[Game_Main:187] Drevtal PFM Ver : (1001) \n", output)
            self.assertIn("Failed to load mono\n", output)


class VideoModeFailure(unittest.TestCase):
    def test_a_video_mode_without_a_display_fails_the_device_and_ends_the_player_with_minus_one(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder)
            # An X11 display that is not there: no surface for the video mode.
            exit_code, output = play(app, os.path.join(folder, "storage"), egl_platform="x11")
            self.assertEqual(255, exit_code, output)
            position = output.find("SetVideoMode failed\n")
            self.assertGreaterEqual(position, 0, output)
            self.assertGreater(output.find("Failed to initialize gfx device\n", position), position, output)
            self.assertIn("Game_Main returned -1", output)


class HappyPath(unittest.TestCase):
    def test_the_demo_holds_the_splash_loads_its_scene_and_quits_normally_from_the_hosts_thread(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder)
            storage = os.path.join(folder, "storage")
            started = time.monotonic()
            # The screenshot waits for the first frame, which delivers the message sent before it.
            exit_code, output = play(app, storage, "--wait", "1", "--send", "Canvas", "OnMsg", "hi", "--screenshot",
                                     "--quit")
            elapsed = time.monotonic() - started
            self.assertEqual(0, exit_code, output)
            self.assertIn("Initialize engine version: 5.3.4z4 (", output)
            # The global managers name the game's script assembly, which loads beside the engine's.
            self.assertIn("Managed/User/Assembly-CSharp.dll into Velto Child Domain", output)
            # The first scene loads once the splash has been held for 4.5 s, then the frames run.
            self.assertIn("UnloadTime:", output)
            self.assertGreaterEqual(elapsed, 4.5)
            # The scene's script component runs its script from the shared assets: it starts, and
            # the host's message reaches it as a managed string.
            start = output.find("DemoBehaviour: Start\n")
            self.assertGreaterEqual(start, 0, output)
            self.assertGreater(output.find('DemoBehaviour: OnMsg "hi"', start), start, output)
            self.assertNotIn("is missing", output)
            self.assertNotIn("does not have receiver", output)
            # Saving the preferences at the end frees only blocks the engine's allocator gave out.
            self.assertNotIn("Invalid memory pointer", output)
            self.assertIn("Game_Main returned 0", output)
            # The start-up figure is printed once, after the first scene's load, and leaves out only
            # the hold's sleep: with it added back it fits in the run.
            startup = re.findall(r"Start-up: first frame (\d+\.\d+) s after Game_Main, not counting the splash "
                                 r"hold of (\d+\.\d+) s\n", output)
            self.assertEqual(1, len(startup), output)
            work, held = (float(value) for value in startup[0])
            self.assertGreater(work, 0.0, output)
            self.assertGreater(held, 0.0, output)
            self.assertLessEqual(held, 4.5, output)
            self.assertLess(work + held, elapsed, output)
            # The host's quit may be stamped before the figure: its screenshot is taken inside the frame.
            assert_lines_in_order(self, output, ["UnloadTime:", "Start-up: first frame", "Game_Main returned 0",
                                                 "velto-host: shut-down "])
            # Without saved preferences the screen is 1280x720, and the choice is saved at the end.
            prefs = []
            for root, _, files in os.walk(storage):
                prefs += [os.path.join(root, name) for name in files if name == "PlayerPrefs"]
            self.assertEqual(1, len(prefs), output)
            with open(prefs[0], encoding="utf-8") as file:
                text = file.read()
            self.assertIn("Screenmanager Resolution Width", text)
            self.assertIn("Screenmanager Resolution Height", text)
            self.assertIn("1280", text)
            self.assertIn("720", text)


class LegacyAnimationScene(unittest.TestCase):
    def test_a_scenes_animation_plays_its_default_clip_in_the_frame_or_the_fixed_step_or_waits_for_a_renderer(self):
        line = re.compile(r"AnimationCheck: x (-?\d+) at (\d+) ms, off whole fixed steps by (-?\d+) thousandths\n")
        for options in (["--animation"], ["--animate-physics"], ["--animation-culling", "1"]):
            with self.subTest(options=options), tempfile.TemporaryDirectory() as folder:
                app = make_game(folder, "--script-class", "AnimationCheck", "--no-camera", *options)
                # A loaded machine runs few, long frames whose game time is capped: the culled case
                # waits longer for its second of game time.
                wait = "4" if options[0] == "--animation-culling" else "2"
                exit_code, output = play(app, os.path.join(folder, "storage"), "--screenshot", "--wait", wait,
                                         "--quit")
                self.assertEqual(0, exit_code, output)
                if options[0] == "--animation-culling":
                    # No renderer below the component is visible: the clip never advances.
                    self.assertIn("AnimationCheck: not updated, x 0 at 0 ms\n", output)
                    continue
                found = line.search(output)
                self.assertIsNotNone(found, output)
                x, at, off_steps = (int(value) for value in found.groups())
                # The clip moves the child one unit a second: half a second or more in, x is the
                # clip's time.
                self.assertGreaterEqual(at, 500, output)
                self.assertLess(at, 1000, output)
                self.assertLessEqual(abs(x - at), 1, output)
                if options[0] == "--animate-physics":
                    # Stepped with the fixed step only: the clip advances in whole fixed steps.
                    self.assertLessEqual(abs(off_steps), 1, output)


class NavigationData(unittest.TestCase):
    def test_a_scene_with_baked_navigation_loads_it_without_complaint(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--navmesh")
            # The screenshot waits for the first frame, after the scene's load: a quit during the
            # splash hold would end the player before it.
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait", "1", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertIn("UnloadTime:", output)
            # Every failure of loading navigation data is logged with one of these.
            for failure in ("Loading NavMesh", "Loading additional NavMesh", "Creating NavMesh failed",
                            "dtNavMesh", "is corrupted"):
                self.assertNotIn(failure, output)
            self.assertIn("Game_Main returned 0", output)


class RelativeFolders(unittest.TestCase):
    def test_folders_named_relative_to_the_hosts_working_folder_play_the_demo(self):
        with tempfile.TemporaryDirectory() as folder:
            make_game(folder)
            os.makedirs(os.path.join(folder, "storage"))
            exit_code, output = play("./app", "storage", "--wait", "1", "--screenshot", "--quit", cwd=folder)
            self.assertEqual(0, exit_code, output)
            self.assertNotIn("No GlobalGameManagers file was found", output)
            self.assertIn("DemoBehaviour: Start\n", output)
            self.assertIn("velto-host: screenshot %s/storage/screenshot.png" % os.path.realpath(folder), output)
            self.assertTrue(os.path.isfile(os.path.join(folder, "storage", "screenshot.png")))
            # The preferences are saved below the storage folder, not below the data folder.
            prefs = [os.path.join(root, name) for root, _, files in os.walk(folder) for name in files
                     if name == "PlayerPrefs"]
            self.assertEqual(1, len(prefs), output)
            self.assertTrue(prefs[0].startswith(os.path.join(folder, "storage", "_persist")), prefs)


class LibrariesOpenedOnDemand(unittest.TestCase):
    def test_the_player_library_does_not_load_libcurl_until_a_game_makes_a_web_request(self):
        # Mapping libcurl and what it depends on was a noticeable share of every start-up.
        dynamic = subprocess.run(["readelf", "--dynamic", TOOLS["library"]], check=True, stdout=subprocess.PIPE,
                                 text=True).stdout
        needed = [line for line in dynamic.splitlines() if "(NEEDED)" in line]
        self.assertTrue(needed)
        self.assertFalse([line for line in needed if "libcurl" in line])


class SplashHold(unittest.TestCase):
    def test_the_splash_is_held_without_keeping_the_main_thread_busy(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder)
            storage = os.path.join(folder, "storage")
            os.makedirs(storage)
            # The screenshot waits for the first frame, after the hold and the scene's load; the run
            # ends right after it.
            player = subprocess.Popen([TOOLS["host"], TOOLS["library"], app, storage, "--wait", "1", "--screenshot",
                                       "--quit"],
                                      env=headless_environment(), stdout=subprocess.PIPE,
                                      stderr=subprocess.STDOUT)
            # The engine's version line comes just before the splash is drawn and held; the first
            # scene's load ends the hold. The main thread's processor time between the two tells.
            marks, output, pending = {}, "", b""
            deadline = time.monotonic() + HANG_LIMIT
            while player.poll() is None and time.monotonic() < deadline:
                ready, _, _ = select.select([player.stdout], [], [], 0.05)
                if not ready:
                    continue
                pending += os.read(player.stdout.fileno(), 65536)
                lines = pending.split(b"\n")
                pending = lines.pop()
                for line in lines:
                    text = line.decode("utf-8", "replace")
                    output += text + "\n"
                    for mark, fragment in (("held", "Initialize engine version"), ("ended", "UnloadTime:")):
                        if fragment in text and mark not in marks:
                            marks[mark] = (time.monotonic(), thread_cpu_seconds(player.pid, player.pid))
            output += (pending + player.stdout.read()).decode("utf-8", "replace")
            player.wait(timeout=HANG_LIMIT)
            player.stdout.close()
            self.assertEqual(0, player.returncode, output)
            self.assertEqual({"held", "ended"}, set(marks), output)
            wall = marks["ended"][0] - marks["held"][0]
            if wall < 0.5:
                self.skipTest("the start-up took up the whole splash hold")
            busy = marks["ended"][1] - marks["held"][1]
            # Spinning keeps the thread busy the whole hold; sleeping leaves it idle for most of it.
            # The idle time is what tells: under a slow build (ThreadSanitizer) the load after the
            # hold keeps the thread busy for seconds, which says nothing of the hold.
            self.assertGreater(wall - busy, 0.4, "main thread busy %.1f s of %.1f s\n%s" % (busy, wall, output))


    def test_a_quit_during_the_hold_ends_the_player_promptly_without_loading_the_first_scene(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder)
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait", "1", "--quit")
            self.assertEqual(0, exit_code, output)
            called = float(re.search(r"Game_Main called at (\d+\.\d+) s", output).group(1))
            quit_at = float(re.search(r"quit at (\d+\.\d+) s", output).group(1))
            returned = float(re.search(r"Game_Main returned 0 at (\d+\.\d+) s", output).group(1))
            # The hold ends 4.5 s after the engine's first time query, which comes after the call.
            if quit_at >= called + 4.5:
                self.skipTest("the start-up took up the whole splash hold")
            # The hold ended at the quit: no scene was loaded and no frame ran (a hold run out
            # would have loaded the first scene before the quit was seen).
            self.assertNotIn("UnloadTime:", output)
            self.assertNotIn("DemoBehaviour", output)
            self.assertNotIn("Start-up: first frame", output)
            self.assertGreater(returned, quit_at, output)


class ScriptOfYourOwn(unittest.TestCase):
    def test_the_builder_puts_the_named_script_with_the_given_field_values_on_the_demo_object(self):
        # (builder options, lines the script prints)
        cases = [
            ([], ["Greeter: hello at 100% pitch\n", "Greeter: lifted by 1.0\n"]),
            (["--field", "greeting=hi", "--field", "times=2", "--field", "pitch=2.5", "--field", "shout=true"],
             ["Greeter: HI at 250% pitch\n"] * 2 + ["Greeter: lifted by 5.0\n"]),
            # A whole number for a float field is converted; a type can be named.
            (["--field", "pitch=3", "--field", "greeting:string=42"],
             ["Greeter: 42 at 300% pitch\n", "Greeter: lifted by 3.0\n"]),
            # In the showcase too, whose description gives the demo's script a field Greeter lacks.
            (["--showcase", "--field", "greeting=hi", "--field", "times=2"],
             ["Greeter: hi at 100% pitch\n"] * 2 + ["Greeter: lifted by 2.0\n"]),
        ]
        for options, lines in cases:
            with self.subTest(options=options), tempfile.TemporaryDirectory() as folder:
                app = make_game(folder, "--script-class", "Greeter", *options)
                exit_code, output = play(app, os.path.join(folder, "storage"), "--wait", "1", "--screenshot",
                                         "--quit")
                self.assertEqual(0, exit_code, output)
                self.assertEqual(len(lines), output.count("Greeter: "), output)
                for line in lines:
                    self.assertIn(line, output)
                self.assertNotIn("DemoBehaviour", output)

    def test_a_field_the_class_lacks_or_the_player_would_not_read_is_refused_and_nothing_is_written(self):
        cases = [
            ("absent=1", "--field absent: the script class Greeter has no field absent"),
            ("times=2.5", "--field times: Greeter.times cannot hold 2.5"),
            ("shout=1", "--field shout: Greeter.shout cannot hold 1"),
        ]
        for field, reason in cases:
            with self.subTest(field=field), tempfile.TemporaryDirectory() as folder:
                result = subprocess.run([TOOLS["make"], os.path.join(folder, "app"), "--engine", TOOLS["engine"],
                                         "--scripts", TOOLS["scripts"], "--script-class", "Greeter", "--field", field],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                self.assertEqual(2, result.returncode)
                self.assertIn(reason, result.stdout.decode())
                self.assertFalse(os.path.exists(os.path.join(folder, "app")))

    def test_a_field_the_builder_cannot_read_is_refused_with_its_reason(self):
        cases = [
            ("times:int=abc", "the field times cannot hold abc"),
            ("times", "a field is given as name=value or name:type=value, not times"),
            ("=3", "the field =3 has no name"),
            ("pitch:double=1", "the field pitch has the type double; int, float, bool or string are known"),
            ("shout:bool=yes", "the field shout cannot hold yes"),
        ]
        for field, reason in cases:
            with self.subTest(field=field), tempfile.TemporaryDirectory() as folder:
                result = subprocess.run([TOOLS["make"], os.path.join(folder, "app"), "--engine", TOOLS["engine"],
                                         "--scripts", TOOLS["scripts"], "--field", field],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                self.assertEqual(2, result.returncode)
                self.assertIn(reason, result.stdout.decode())
                self.assertFalse(os.path.exists(os.path.join(folder, "app")))


class DescribedGames(unittest.TestCase):
    """Games made from a game description (game.json), scripts compiled from a folder of sources."""

    SCRIPTS = {
        "Described.cs": """using VeltoEngine;
using VeltoEngine.SceneManagement;

public class Described : MonoBehaviour
{
    public int count = 1;
    public float speed;
    public string label = "none";
    public Vector3 offset;
    public Color tint;
    public Rigidbody body;
    public GameObject ball;
    public int[] numbers;
    public Transform[] points;
    [SerializeField] private bool hidden;
    private int secret;
    public bool next;

    void Start()
    {
        Debug.Log("Described: " + count + " " + speed.ToString("F2") + " " + label + " " + offset.y.ToString("F1") + " "
            + tint.g.ToString("F1") + " body " + (body != null ? body.gameObject.name : "none") + " numbers "
            + numbers.Length + " " + (numbers.Length > 1 ? numbers[1] : 0) + " points " + points.Length + " "
            + (points.Length > 0 ? points[0].name : "none") + " hidden " + hidden + " secret " + secret);
        GameObject loaded = Resources.Load("Ball") as GameObject;
        Debug.Log("Described: loaded " + (loaded != null ? loaded.name : "nothing"));
        if (loaded != null)
        {
            GameObject made = (GameObject)Instantiate(loaded);
            Debug.Log("Described: made " + made.name + " with a collider " + (made.GetComponent<SphereCollider>() != null)
                + " and a child " + made.transform.GetChild(0).name);
        }
        if (ball != null)
            Debug.Log("Described: the field's prefab " + ball.name);
        if (next)
            SceneManager.LoadScene("Second");
    }
}

public class SecondScene : MonoBehaviour
{
    public string greeting = "";

    void Start() { Debug.Log("SecondScene: " + greeting + " from " + gameObject.name); }
}
""",
    }

    def write_project(self, folder, description, scripts=None):
        os.makedirs(os.path.join(folder, "Scripts"), exist_ok=True)
        for name, text in (scripts or self.SCRIPTS).items():
            with open(os.path.join(folder, "Scripts", name), "w") as file:
                file.write(text)
        path = os.path.join(folder, "game.json")
        with open(path, "w") as file:
            file.write(json.dumps(description, indent=2) if not isinstance(description, str) else description)
        return path

    def build(self, folder, description, scripts=None):
        path = self.write_project(folder, description, scripts)
        app = os.path.join(folder, "out", "games", "app")
        result = subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--description", path],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return result.returncode, result.stdout.decode(), app

    @staticmethod
    def described(fields, extra_components=()):
        return {
            "scripts": "Scripts",
            "prefabs": {
                "Resources/Ball": {"name": "Ball", "components": [{"SphereCollider": {"m_Radius": 0.5}}],
                                   "children": [{"name": "Dimple"}]},
            },
            "scenes": [
                {"name": "First", "gameObjects": [
                    {"name": "Main Camera", "tag": "MainCamera", "components": [{"Camera": {}}]},
                    {"name": "Canvas", "components": [{"Script": {"class": "Described", "fields": fields}},
                                                      *extra_components],
                     "children": [{"name": "Arm", "components": [{"Rigidbody": {"m_Mass": 3}}]},
                                  {"name": "Hand"}]},
                ]},
                {"name": "Second", "gameObjects": [
                    {"name": "Greeted", "components": [{"Script": {"class": "SecondScene",
                                                                    "fields": {"greeting": "hello"}}}]},
                ]},
            ],
        }

    def test_a_described_game_plays_its_scripts_fields_prefab_and_second_scene(self):
        fields = {"count": 3, "speed": 1.25, "label": "told", "offset": {"x": 0, "y": 2.5, "z": 0},
                  "tint": {"r": 0, "g": 0.5, "b": 0}, "body": {"ref": "Canvas/Arm/Rigidbody"}, "ball": "Resources/Ball",
                  "numbers": [4, 5, 6], "points": [{"ref": "Canvas/Hand"}], "hidden": True, "next": True}
        with tempfile.TemporaryDirectory() as folder:
            # The game's folder and its parents are made.
            code, output, app = self.build(folder, self.described(fields))
            self.assertEqual(0, code, output)
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for", "SecondScene: ",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            assert_lines_in_order(self, output, [
                "Described: 3 1.25 told 2.5 0.5 body Arm numbers 3 5 points 1 Hand hidden True secret 0\n",
                "Described: loaded Ball\n",
                "Described: made Ball(Clone) with a collider True and a child Dimple\n",
                "Described: the field's prefab Ball\n",
                "SecondScene: hello from Greeted\n",
            ])

    def test_two_builds_of_one_description_are_byte_identical(self):
        with tempfile.TemporaryDirectory() as folder:
            # No scripts to compile: the compiler stamps each assembly it makes with a new identity.
            description = {
                "materials": {"Red": {"shader": "Standard", "colors": {"_Color": {"r": 1, "g": 0, "b": 0, "a": 1}}}},
                "prefabs": {"Resources/Ball": {"name": "Ball", "components": [{"SphereCollider": {}}]}},
                "scenes": [{"name": "First", "gameObjects": [
                    {"name": "Box", "components": [{"MeshFilter": {"m_Mesh": "builtin:Cube"}},
                                                   {"MeshRenderer": {"m_Materials": ["Red"]}}],
                     "children": [{"name": "Lamp", "components": [{"Light": {"m_Intensity": 2}}]}]}]},
                    {"name": "Second"}],
            }
            games = []
            for name in ("one", "two"):
                path = self.write_project(folder, description)
                app = os.path.join(folder, name)
                subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--description", path], check=True)
                games.append(app)
            assert_same_games(self, *games)

    def test_the_demo_is_the_description_the_builder_carries_made_as_any_game(self):
        # Run from elsewhere, the builder reads no file of the source tree for its demo.
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Tools", "GameData", "Demo",
                              "game.json")
        with tempfile.TemporaryDirectory() as folder:
            demo = make_game(folder)
            described = os.path.join(folder, "described")
            subprocess.run([TOOLS["make"], described, "--engine", TOOLS["engine"], "--scripts", TOOLS["scripts"],
                            "--description", source], check=True, cwd=folder)
            assert_same_games(self, demo, described)

    def test_each_script_fault_is_an_error_naming_its_place_and_the_game_there_is_kept(self):
        script = "/scenes/0/gameObjects/1/components/0/Script"
        # (fields of the Described script, or a class name for it; the error expected)
        cases = [
            ({"class": "Missing"}, "game.json: %s/class: the script class Missing is not in the scripts compiled "
             "from %%s" % script),
            ({"fields": {"secret": 1}}, "game.json: %s/fields/secret: the player would not read Described.secret: "
             "it is not public and has no SerializeField" % script),
            ({"fields": {"cuont": 1}}, "game.json: %s/fields/cuont: the script class Described has no field \"cuont\"" % script),
            ({"fields": {"count": "three"}}, "game.json: %s/fields/count: is no whole number" % script),
            ({"fields": {"offset": {"x": 1, "q": 2}}}, "game.json: %s/fields/offset/q: is no member of the field's type" % script),
            ({"fields": {"body": {"ref": "Canvas/Hand"}}},
             "game.json: %s/fields/body: {\"ref\": \"Canvas/Hand\"} has no Rigidbody, which the field takes" % script),
            ({"fields": {"numbers": 4}}, "game.json: %s/fields/numbers: is no array" % script),
        ]
        for change, error in cases:
            with self.subTest(change=change), tempfile.TemporaryDirectory() as folder:
                description = self.described({})
                description["scenes"][0]["gameObjects"][1]["components"][0]["Script"].update(change)
                app = os.path.join(folder, "out", "games", "app")
                os.makedirs(app)
                with open(os.path.join(app, "kept"), "w") as file:
                    file.write("the game before")
                code, output, app = self.build(folder, description)
                self.assertEqual(1, code, output)
                self.assertIn(error.replace("%s", os.path.join(folder, "Scripts")), output)
                self.assertEqual(["kept"], os.listdir(app))
                self.assertEqual(["app"], os.listdir(os.path.dirname(app)))

    def test_scripts_that_do_not_compile_are_an_error_naming_the_file_and_line(self):
        with tempfile.TemporaryDirectory() as folder:
            code, output, app = self.build(folder, self.described({}),
                                           scripts={"Broken.cs": "public class Broken {\n    int x = nothing;\n}\n"})
            self.assertEqual(1, code, output)
            self.assertIn("do not compile", output)
            self.assertRegex(output, r"Broken\.cs\(2,\d+\): error CS0103")
            self.assertFalse(os.path.exists(app))

    def test_print_schema_prints_the_checked_in_schema(self):
        result = subprocess.run([TOOLS["make"], "--print-schema"], stdout=subprocess.PIPE, check=True)
        schema = json.loads(result.stdout.decode())
        self.assertEqual("http://json-schema.org/draft-04/schema#", schema["$schema"])
        self.assertIn("m_Mass", schema["definitions"]["classes"]["Rigidbody"]["properties"])


class ScriptLogPlaces(unittest.TestCase):
    """A script's Debug.Log line names the script's own file and line, as the developer gave the
    source to the builder or the compiler; without sound debug information it names none."""

    TELLER = """using VeltoEngine;

public class Teller : MonoBehaviour
{
    void Start()
    {
        Debug.Log("Teller: told");
    }
}
"""
    DESCRIPTION = {"scripts": "Scripts", "scenes": [{"name": "First", "gameObjects": [
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"Camera": {}}]},
        {"name": "Canvas", "components": [{"Script": {"class": "Teller"}}]}]}]}

    def build_described(self, folder):
        """Built from the project's folder named relatively, as a developer types it."""
        os.makedirs(os.path.join(folder, "project", "Scripts"))
        with open(os.path.join(folder, "project", "Scripts", "Teller.cs"), "w") as file:
            file.write(self.TELLER)
        with open(os.path.join(folder, "project", "game.json"), "w") as file:
            json.dump(self.DESCRIPTION, file)
        app = os.path.join(folder, "app")
        subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--description", "project/game.json"],
                       cwd=folder, check=True)
        return app

    def place_logged_after(self, output, message):
        """The "file line" of the log entry whose message line is the given one."""
        start = output.find(message + " \n")
        if start < 0:
            start = output.find(message + "\n")
        self.assertGreaterEqual(start, 0, output)
        found = re.compile(r"\(Filename: (.*) Line: (-?\d+)\)").search(output, start)
        self.assertIsNotNone(found, output)
        return found.group(1) + " " + found.group(2)

    def play_until_told(self, app, folder):
        exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for", "Teller: told", "--quit")
        self.assertEqual(0, exit_code, output)
        return self.place_logged_after(output, "Teller: told")

    def test_a_described_games_script_log_names_its_source_as_the_builder_was_given_it(self):
        with tempfile.TemporaryDirectory() as folder:
            app = self.build_described(folder)
            managed = os.path.join(app, "resources", "Data", "Managed", "User")
            self.assertTrue(os.path.exists(os.path.join(managed, "Assembly-CSharp.dll.mdb")))
            # Nothing of the builder's staging is left in the game.
            self.assertFalse(os.path.exists(os.path.join(app, "Assembly-CSharp.dll.mdb")))
            self.assertEqual("project/Scripts/Teller.cs 7", self.play_until_told(app, folder))

    def test_a_given_assemblys_script_log_names_its_source_as_the_compiler_was_given_it(self):
        # The game scripts are compiled with their sources' absolute paths, their symbols beside them.
        with tempfile.TemporaryDirectory() as folder:
            app = make_script_game(folder, "Thrower")
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for", "Thrower: frame 6", "--quit")
            self.assertEqual(0, exit_code, output)
            source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "GameScripts", "Thrower.cs")
            self.assertEqual(os.path.realpath(source) + " 15",
                             self.place_logged_after(output, "Thrower: frame 6 ran after the exception"))

    def test_without_sound_symbols_the_log_has_no_place_and_the_game_plays(self):
        with tempfile.TemporaryDirectory() as folder:
            app = self.build_described(folder)
            symbols = os.path.join(app, "resources", "Data", "Managed", "User", "Assembly-CSharp.dll.mdb")
            with open(symbols, "rb") as file:
                sound = file.read()
            for damage, contents in [("missing", None), ("not symbols", b"not a symbol file"),
                                     ("cut short", sound[:len(sound) // 2]),
                                     ("another build's", sound[:16] + bytes(16) + sound[32:])]:
                if contents is None:
                    os.remove(symbols)
                else:
                    with open(symbols, "wb") as file:
                        file.write(contents)
                self.assertEqual(" 0", self.play_until_told(app, folder), damage)


class BuilderRefusals(unittest.TestCase):
    def test_a_scripts_option_the_builder_cannot_use_is_refused_with_the_file_and_nothing_is_written(self):
        with tempfile.TemporaryDirectory() as folder:
            text = os.path.join(folder, "notes.dll")
            with open(text, "w") as file:
                file.write("not an assembly")
            missing = os.path.join(folder, "missing.dll")
            # (--scripts values, error line)
            cases = [
                ([text], "--scripts %s is not an assembly: it is not a portable executable" % text),
                ([TOOLS["library"]], "--scripts %s is not an assembly: it is not a portable executable" % TOOLS["library"]),
                ([missing], "cannot read %s: No such file or directory" % missing),
                ([TOOLS["scripts"], TOOLS["gamescripts"]], "--scripts is given twice (%s and %s); a game has one script "
                 "assembly" % (TOOLS["scripts"], TOOLS["gamescripts"])),
            ]
            for scripts, error in cases:
                with self.subTest(scripts=scripts):
                    app = os.path.join(folder, "app")
                    options = [part for path in scripts for part in ("--scripts", path)]
                    result = subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], *options],
                                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                    self.assertEqual(2, result.returncode)
                    # The refusal is the first line; a command line of the wrong shape adds the usage.
                    self.assertEqual("%s: %s" % (TOOLS["make"], error), result.stdout.decode().splitlines()[0])
                    self.assertFalse(os.path.exists(app))

    def test_a_script_class_or_engine_the_player_could_not_use_is_refused_and_nothing_is_written(self):
        scripts = TOOLS["gamescripts"]
        # (--script-class, --engine, error line)
        cases = [
            ("Missing", TOOLS["engine"], "--script-class Missing is not a class of %s" % scripts),
            ("AbstractBehaviour", TOOLS["engine"], "--script-class AbstractBehaviour is abstract, so the player cannot make it"),
            ("PlainClass", TOOLS["engine"], "--script-class PlainClass is not a MonoBehaviour"),
            ("TransformMath", TOOLS["staleengine"],
             "--scripts %s was built against another engine assembly: %s lacks " % (scripts, TOOLS["staleengine"])),
        ]
        for script_class, engine, error in cases:
            with self.subTest(script_class=script_class), tempfile.TemporaryDirectory() as folder:
                app = os.path.join(folder, "app")
                result = subprocess.run([TOOLS["make"], app, "--engine", engine, "--scripts", scripts,
                                         "--script-class", script_class], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                output = result.stdout.decode()
                self.assertEqual(2, result.returncode, output)
                self.assertTrue(output.startswith("%s: %s" % (TOOLS["make"], error)), output)
                self.assertFalse(os.path.exists(app))
        # At most ten missing members are named, each as type::member.
        missing = output.rstrip("\n").split(" lacks ", 1)[1].split(", ")
        self.assertEqual(10, len(missing), output)
        # Which ten come first follows the order the script assembly references them in, which
        # every script added to the game scripts moves.
        for member in missing:
            self.assertRegex(member, r"^VeltoEngine\.[A-Za-z0-9_.]+::[.A-Za-z0-9_]+$", output)


class BuiltinResources(unittest.TestCase):
    def test_primitives_draw_lit_a_dropped_cube_rests_on_a_plane_and_scripts_find_the_camera_and_shaders(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--script-class", "PrimitivesCheck")
            storage = os.path.join(folder, "storage")
            # Once the script has reported the dropped cube, after two seconds of game time: the log
            # tells when, however long a loaded machine takes to get there.
            exit_code, output = play(app, storage, "--wait-for", "PrimitivesCheck: dropped cube at y", "--screenshot",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            for line in ("PrimitivesCheck: main camera Main Camera\n", "PrimitivesCheck: Shader.Find(Nope) null\n",
                         "PrimitivesCheck: Shader.Find(Standard) found\n"):
                self.assertIn(line, output)
            for kind in ("Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"):
                self.assertIn("PrimitivesCheck: made %s\n" % kind, output)
            self.assertNotIn("could not be loaded from the resource file", output)
            height = re.search(r"PrimitivesCheck: dropped cube at y (-?\d+) mm", output)
            self.assertIsNotNone(height, output)
            self.assertAlmostEqual(500, int(height.group(1)), delta=20)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height_px, width_px = len(rows), len(rows[0])
            # The camera at the origin looks along +z with a vertical field of view of 60 degrees.
            focal = (height_px / 2) / math.tan(math.radians(30))
            for index, kind in enumerate(("Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad")):
                x, y, z = -5.0 + 2.0 * index, -1.5, 10.0
                column = int(width_px / 2 + focal * x / z)
                row = int(height_px / 2 - focal * y / z)
                red, green, blue = rows[row][column]
                # White under white light and the default ambient (0.212, 0.227, 0.259), which tints
                # it a little blue: grey to white, not the clear colour (51, 102, 204) nor the error
                # shader's magenta.
                self.assertTrue(min(red, green, blue) > 90 and max(red, green, blue) - min(red, green, blue) < 20,
                                "%s at %d, %d shows %s" % (kind, column, row, rows[row][column]))

    def test_a_game_whose_extra_file_is_missing_or_cut_short_plays_on_with_one_error_naming_it(self):
        for damage, words in (("missing", "is missing"), ("cut short", "is cut short or damaged")):
            with self.subTest(damage), tempfile.TemporaryDirectory() as folder:
                app = make_game(folder, "--script-class", "PrimitivesCheck")
                extra = os.path.join(app, "resources", "Data", "Resources", "velto_builtin_extra")
                if damage == "missing":
                    os.remove(extra)
                else:
                    os.truncate(extra, os.path.getsize(extra) // 2)
                # As in the case above, until the dropped cube's report after two seconds of game time.
                exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for",
                                         "PrimitivesCheck: dropped cube at y", "--quit")
                self.assertEqual(0, exit_code, output)
                line = "The built-in resource file %s %s:" % (extra, words)
                self.assertEqual(1, output.count("The built-in resource file "), output)
                self.assertIn(line, output)
                # It plays on: its look-ups into the file are null, the meshes of the other file there.
                self.assertIn("PrimitivesCheck: Shader.Find(Standard) null\n", output)
                self.assertIn("PrimitivesCheck: made Quad\n", output)
                self.assertIsNotNone(re.search(r"PrimitivesCheck: dropped cube at y (-?\d+) mm", output), output)


def screenshot_with_rects(test, folder, script_class):
    """Plays the script's game until the script has reported the rects of its GUI and the GUI
    stands, then gives the rects by control name and the screenshot's rows."""
    app = make_script_game(folder, script_class)
    storage = os.path.join(folder, "storage")
    report = script_class + ": rects"
    exit_code, output = play(app, storage, "--wait-for", report, "--wait", "0.5", "--screenshot", "--quit")
    test.assertEqual(0, exit_code, output)
    rects = ImmediateModeMenu.rects(output, report)
    test.assertIsNotNone(rects, output)
    return rects, read_png_rgb(os.path.join(storage, "screenshot.png"))


class ImmediateModeMenu(unittest.TestCase):
    """The GUIMenu game script's menu: drawn where the layout puts each control, and played with
    the pointer and the keyboard keys the host sends."""

    @staticmethod
    def rects(output, report="GUIMenu: rects"):
        """The rects a script's report line gives, by control name."""
        found = re.search(re.escape(report) + r"((?: \w+=-?\d+,-?\d+,\d+,\d+)+)\n", output)
        if found is None:
            return None
        rects = {}
        for part in found.group(1).split():
            name, numbers = part.split("=")
            rects[name] = tuple(int(number) for number in numbers.split(","))
        return rects

    @staticmethod
    def centre(rect):
        x, y, width, height = rect
        return x + width // 2, y + height // 2

    def test_the_menu_shows_each_control_where_the_layout_puts_it_and_answers_sent_clicks_keys_and_drags(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_script_game(folder, "GUIMenu")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "GUIMenu: rects", "--wait", "0.5", "--screenshot",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            rects = self.rects(output)
            self.assertIsNotNone(rects, output)
            order = ["label", "button", "toggle", "field", "slider", "list", "toolbar"]
            self.assertEqual(sorted(order), sorted(rects))
            # One below the other, inside the area at (40, 40) of 360 x 560.
            for above, below in zip(order, order[1:]):
                self.assertLessEqual(rects[above][1] + rects[above][3], rects[below][1], (above, below, rects))
            for name, (x, y, width, height) in rects.items():
                self.assertTrue(40 <= x and x + width <= 400 and 40 <= y and y + height <= 600, (name, rects))
            self.assertEqual(160, rects["list"][3])

            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            background = rows[20][20]

            def greyish(pixel):
                return min(pixel) > 60 and max(pixel) - min(pixel) < 30

            def dark(pixel):
                return max(pixel) < 80 and max(pixel) - min(pixel) < 30

            # The controls drawn with the skin's grey images, seen just inside their left edges,
            # where no text is; the text field a dark well, the slider's track a dark groove.
            for name in ("button", "toggle", "toolbar"):
                x, y, width, height = rects[name]
                pixel = rows[y + height // 2][x + 2]
                self.assertTrue(greyish(pixel) and pixel != background, "%s shows %s" % (name, pixel))
            x, y, width, height = rects["field"]
            self.assertTrue(dark(rows[y + height // 2][x + 2]), rows[y + height // 2][x + 2])
            x, y, width, height = rects["slider"]
            self.assertTrue(dark(rows[y + height // 2][x + width - 3]), rows[y + height // 2][x + width - 3])
            # The label's and the rows' light text.
            for name in ("label", "list"):
                x, y, width, height = rects[name]
                lightest = max(max(rows[row][x:x + width], key=sum) for row in range(y, y + height))
                self.assertGreater(min(lightest), 170, "%s shows no text: %s" % (name, lightest))

            button, field, slider, toolbar = (rects[name] for name in ("button", "field", "slider", "toolbar"))
            thumb = (slider[0] + 5 + (slider[2] - 10) // 4, slider[1] + slider[3] // 2)
            steps = ["--wait-for", "GUIMenu: rects"]
            steps += ["--click", *map(str, self.centre(button))]
            steps += ["--click", *map(str, self.centre(field))]
            # w, i, n: keyboard keys go by their key codes.
            for key in (119, 105, 110):
                steps += ["--key", str(key), "--wait", "0.2"]
            steps += ["--drag", str(thumb[0]), str(thumb[1]), str(slider[0] + slider[2] + 40), str(thumb[1])]
            steps += ["--click", str(toolbar[0] + toolbar[2] - 10), str(toolbar[1] + toolbar[3] // 2)]
            steps += ["--wait", "0.5", "--quit"]
            exit_code, output = play(app, storage, *steps)
            self.assertEqual(0, exit_code, output)
            assert_lines_in_order(self, output, ["GUIMenu: play pressed 1\n", "GUIMenu: name w\n",
                                                 "GUIMenu: name wi\n", "GUIMenu: name win\n",
                                                 "GUIMenu: volume 1.00\n", "GUIMenu: tab 2\n"])
            self.assertEqual(1, output.count("GUIMenu: key W down\n"), output)
            self.assertNotIn("GUIMenu: play pressed 2", output)
            self.assertNotIn("GUIMenu: sound", output)


    def test_the_skins_window_shows_its_title_above_its_content_and_each_control_apart_from_what_it_stands_on(self):
        with tempfile.TemporaryDirectory() as folder:
            rects, rows = screenshot_with_rects(self, folder, "GUIOptionsWindow")

            def text_pixels(left, top, right, bottom):
                """The skin's light text, brighter than the grey it stands on, in the pixel columns
                left..right of rows top..bottom."""
                return [(x, y) for y in range(top, bottom) for x in range(left, right) if min(rows[y][x]) > 160]

            def apart(first, second):
                return sum(abs(a - b) for a, b in zip(first, second)) > 90

            window, label = rects["window"], rects["label"]
            middle = window[0] + window[2] // 2
            # The title, centred, stands in the strip above the first line; the first line's text
            # "Quality" stands at its left, and nothing is drawn over its middle.
            self.assertGreater(len(text_pixels(middle - 40, window[1], middle + 40, label[1])), 10, rects)
            self.assertGreater(len(text_pixels(label[0], label[1], label[0] + 40, label[1] + label[3])), 10, rects)
            self.assertEqual([], text_pixels(middle - 40, label[1], middle + 40, label[1] + label[3]), rects)
            # The slider's thumb, a quarter along, is not the colour of its track.
            x, y, width, height = rects["slider"]
            thumb = rows[y + height // 2][x + 5 + (width - 10) // 4]
            track = rows[y + height // 2][x + width - 3]
            self.assertTrue(apart(thumb, track), "thumb %s, track %s" % (thumb, track))
            # The text field, seen just inside its left edge where no text is, is not the colour of
            # the box it stands in, seen beside it.
            x, y, width, height = rects["field"]
            field = rows[y + height // 2][x + 2]
            box = rows[y + height // 2][rects["box"][0] + 2]
            self.assertTrue(apart(field, box), "field %s, box %s" % (field, box))


def relative_luminance(pixel):
    """A pixel's relative luminance, its 8-bit sRGB channels taken back to linear light."""
    def linear(channel):
        value = channel / 255.0
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(channel) for channel in pixel)
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def contrast_ratio(first, second):
    """The contrast ratio of two pixels, 1 (the same) to 21 (black and white)."""
    lighter, darker = sorted((relative_luminance(first), relative_luminance(second)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


# What a viewer across a room reads: text at 4.5 : 1 against what it stands on, as for small text on
# any screen, and a control's face at 1.3 : 1 against the window, a step of lightness that shows
# at a glance where a button ends even on a television's softened picture.
TEXT_CONTRAST = 4.5
CONTROL_CONTRAST = 1.3


class SkinOnATelevision(unittest.TestCase):
    """The game skin's controls as a TV game's pause window shows them: each stands off the window
    and its text reads in every state."""

    @staticmethod
    def text_contrast(rows, rect, background, left=None):
        """The text's contrast: that of its strongest pixel inside the rect (from column left on)
        against the background it stands on."""
        x, y, width, height = rect
        start = x + 2 if left is None else left
        return max(contrast_ratio(rows[row][column], background)
                   for row in range(y + 2, y + height - 2) for column in range(start, x + width - 2))

    def test_each_control_stands_off_the_window_and_its_text_reads_in_every_state(self):
        with tempfile.TemporaryDirectory() as folder:
            rects, rows = screenshot_with_rects(self, folder, "GUIPauseMenu")

            def at(x, y):
                return rows[y][x]

            pause = rects["pause"]
            window = at(pause[0] + 3, rects["resume"][1] + rects["resume"][3] // 2)
            # The title in the strip above the first control.
            title = (pause[0], pause[1], pause[2], rects["resume"][1] - pause[1])
            self.assertGreaterEqual(self.text_contrast(rows, title, window), TEXT_CONTRAST, window)

            # The buttons and the toolbar's cells, the middle one chosen: each face stands off the
            # window, and its text reads on it.
            x, y, width, height = rects["toolbar"]
            # The cells share the toolbar's width, spaced by the button's margin of 4, each drawn
            # from and to the nearest whole pixel.
            cell = (width - 8) / 3
            faces = {"resume": rects["resume"], "back": rects["back"]}
            for index, name in enumerate(("easy", "normal (chosen)", "hard")):
                left, right = round(x + index * (cell + 4)), round(x + index * (cell + 4) + cell)
                faces[name] = (left, y, right - left, height)
            for name, rect in faces.items():
                face = at(rect[0] + 3, rect[1] + 3)
                with self.subTest(control=name):
                    self.assertGreaterEqual(contrast_ratio(face, window), CONTROL_CONTRAST, (face, window))
                    self.assertGreaterEqual(self.text_contrast(rows, rect, face), TEXT_CONTRAST, (face, rects))
            chosen, other = at(faces["normal (chosen)"][0] + 3, y + 3), at(faces["easy"][0] + 3, y + 3)
            self.assertGreaterEqual(contrast_ratio(chosen, other), CONTROL_CONTRAST, "the chosen cell looks like the rest")

            # The toggle's 14-pixel box at its top left, its text beside the box on the window with
            # a clear gap between them.
            x, y, width, height = rects["toggle"]
            self.assertGreaterEqual(contrast_ratio(at(x + 2, y + 2), window), CONTROL_CONTRAST)
            self.assertGreaterEqual(self.text_contrast(rows, rects["toggle"], window, left=x + 14), TEXT_CONTRAST)
            text_columns = [column for column in range(x + 14, x + width)
                            if any(contrast_ratio(at(column, row), window) > 2 for row in range(y, y + height))]
            self.assertTrue(text_columns, "no text beside the toggle's box")
            self.assertGreaterEqual(text_columns[0] - (x + 14), 4, "the toggle's text touches its box")

            # A slider's thumb, half way along, stands off its groove and is centred on it: the
            # layout's, and one in a rect taller than the track.
            states = rects["states"]
            states_window = at(states[0] + 3, states[1] + states[3] - 5)
            for name, behind in (("slider", window), ("tall_slider", states_window)):
                x, y, width, height = rects[name]
                groove_column, thumb_column = x + width - 3, x + width // 2

                # Within the slider's margin of 4, clear of the controls above and below it.
                def extent(column, drawn):
                    lines = [row for row in range(y - 3, y + height + 3) if drawn(at(column, row))]
                    self.assertTrue(lines, "nothing drawn in column %d of %s %s" % (column, name, rects[name]))
                    return lines[0], lines[-1]

                with self.subTest(slider=name):
                    groove_top, groove_bottom = extent(groove_column, lambda pixel: contrast_ratio(pixel, behind) > 1.1)
                    groove = at(groove_column, (groove_top + groove_bottom) // 2)
                    thumb = at(thumb_column, (groove_top + groove_bottom) // 2)
                    self.assertGreaterEqual(contrast_ratio(groove, behind), CONTROL_CONTRAST, (groove, behind))
                    self.assertGreaterEqual(contrast_ratio(thumb, groove), CONTROL_CONTRAST, (thumb, groove))
                    thumb_top, thumb_bottom = extent(thumb_column, lambda pixel: contrast_ratio(pixel, groove) > 1.1
                                                     and contrast_ratio(pixel, behind) > 1.1)
                    self.assertLessEqual(abs((thumb_top + thumb_bottom) - (groove_top + groove_bottom)), 1,
                                         "thumb rows %d-%d, groove rows %d-%d" % (thumb_top, thumb_bottom,
                                                                                  groove_top, groove_bottom))

            # The skin's button, toggle and text field in each of the eight states.
            for state in ("normal", "hover", "active", "focused", "onNormal", "onHover", "onActive", "onFocused"):
                with self.subTest(state=state):
                    for kind in ("button", "field"):
                        rect = rects[state + "_" + kind]
                        face = at(rect[0] + 3, rect[1] + 3)
                        self.assertGreaterEqual(contrast_ratio(face, states_window), CONTROL_CONTRAST,
                                                (kind, face, states_window))
                        self.assertGreaterEqual(self.text_contrast(rows, rect, face), TEXT_CONTRAST, (kind, face))
                    x, y, width, height = rects[state + "_toggle"]
                    self.assertGreaterEqual(contrast_ratio(at(x + 2, y + 2), states_window), CONTROL_CONTRAST)
                    self.assertGreaterEqual(self.text_contrast(rows, rects[state + "_toggle"], states_window,
                                                               left=x + 14), TEXT_CONTRAST)


def play_keeping_screenshots(app, storage, *steps):
    """Plays like play(), keeping a copy of each screenshot as it is written; the output and the
    copies' paths in order."""
    os.makedirs(storage, exist_ok=True)
    with subprocess.Popen([TOOLS["host"], TOOLS["library"], app, storage, *steps], env=headless_environment(),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT) as process:
        return read_keeping_screenshots(process, storage)


def read_keeping_screenshots(process, storage):
    output, copies = [], []
    deadline = time.monotonic() + HANG_LIMIT
    for raw in process.stdout:
        line = raw.decode("utf-8", "replace")
        output.append(line)
        if line.startswith("velto-host: screenshot "):
            # The player writes the file at its next frame: wait for a new one whose size holds.
            path, copy = line.split(" ", 2)[2].strip(), os.path.join(storage, "kept%d.png" % len(copies))
            previous, size, stable = (os.stat(copies[-1]).st_mtime_ns if copies else 0), -1, 0
            while stable < 3 and time.monotonic() < deadline:
                time.sleep(0.1)
                now = os.stat(path) if os.path.exists(path) else None
                fresh = now is not None and now.st_mtime_ns != previous and now.st_size > 0
                stable = stable + 1 if fresh and now.st_size == size else 0
                size = now.st_size if now is not None else -1
            with open(path, "rb") as source, open(copy, "wb") as target:
                target.write(source.read())
            os.utime(copy, ns=(os.stat(path).st_mtime_ns, os.stat(path).st_mtime_ns))
            copies.append(copy)
        if time.monotonic() > deadline:
            process.kill()
    process.wait()
    return process.returncode, "".join(output), copies


def screen_points(output, height):
    """The points the showcase's script logs where the main camera sees them, by name, as (column,
    row) of a screenshot of that height: the script gives pixels from the lower left."""
    points = {}
    for name, x, y in re.findall(r"DemoBehaviour: point (.+) at \((-?\d+), (-?\d+)\)\n", output):
        points[name] = (int(x), height - 1 - int(y))
    return points


class Showcase(unittest.TestCase):
    def test_the_showcase_shows_its_lit_shadowed_moving_scene_and_answers_the_hosts_message(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--showcase")
            storage = os.path.join(folder, "storage")
            # Once the script has made its second report, at 1.5 s of game time, a screenshot; then the
            # message and, once it is answered and two seconds on, another. The steps wait on the log,
            # not on the clock: a loaded machine takes longer to reach the first frame.
            exit_code, output, shots = play_keeping_screenshots(
                app, storage, "--wait-for", "DemoBehaviour: at 1500 ms", "--screenshot", "--send", "Canvas", "OnMsg",
                "recolour", "--wait-for", "DemoBehaviour: recoloured", "--wait", "2", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertEqual(2, len(shots), output)
            self.assertNotIn("could not be loaded from the resource file", output)
            self.assertNotIn("Only custom filters can be played", output)
            reports = re.findall(r"DemoBehaviour: at (\d+) ms the yellow cube is at y (-?\d+) mm, "
                                 r"the mover at x (-?\d+) mm, the sound at (\d+) ms", output)
            self.assertEqual(2, len(reports), output)
            (first_time, _, first_mover, first_sound), (second_time, cube_y, second_mover, second_sound) = [
                tuple(int(value) for value in report) for report in reports]
            self.assertEqual((500, 1500), (first_time, second_time))
            # The first screenshot shows the yellow cube at rest.
            self.assertLess(output.index("DemoBehaviour: at %d ms" % second_time),
                            output.index("velto-host: screenshot "), "the screenshot came before 1.5 s of game time")
            self.assertAlmostEqual(500, cube_y, delta=20)
            self.assertGreater(first_mover, 0)
            self.assertGreater(second_mover, first_mover)
            self.assertGreater(second_sound, first_sound)
            self.assertIn("DemoBehaviour: recoloured the sphere and the GUI panel and added an unlit cube\n", output)

            before, after = read_png_rgb(shots[0]), read_png_rgb(shots[1])
            width, height = len(before[0]), len(before)
            points = screen_points(output, height)
            names = ("red cube front", "red cube lit top", "red cube unlit side", "sphere", "blue cylinder lit side",
                     "cylinder shadow", "ground beside the shadow", "horizon", "yellow cube top", "unlit cube front")
            for name in names:
                self.assertIn(name, points, output)
                column, row = points[name]
                self.assertTrue(0 <= column < width and 0 <= row < height, "%s at %s" % (name, points[name]))

            def at(rows, name):
                column, row = points[name]
                return rows[row][column]

            def dominant(pixel, channel, name):
                others = [value for index, value in enumerate(pixel) if index != channel]
                self.assertGreater(pixel[channel], max(others) + 40, "%s shows %s" % (name, pixel))

            dominant(at(before, "red cube front"), 0, "the red cube's front")
            dominant(at(before, "sphere"), 1, "the green sphere")
            dominant(at(before, "blue cylinder lit side"), 2, "the blue cylinder's lit side")
            yellow = at(before, "yellow cube top")
            self.assertTrue(min(yellow[0], yellow[1]) > yellow[2] + 40, "the yellow cube's top shows %s" % (yellow,))
            lit, unlit = at(before, "red cube lit top"), at(before, "red cube unlit side")
            self.assertGreater(lit[0], unlit[0] + 30, "the cube's top %s, its far side %s" % (lit, unlit))
            shadow, beside = at(before, "cylinder shadow"), at(before, "ground beside the shadow")
            self.assertLess(sum(shadow), 0.75 * sum(beside), "shadow %s, ground beside %s" % (shadow, beside))
            # Half way from the top of the view to the horizon.
            column, horizon = points["horizon"]
            self.assertGreater(horizon, 20, "the horizon at row %d" % horizon)
            sky = before[horizon // 2][column]
            self.assertGreater(sky[2], sky[0] + 20, "the sky shows %s" % (sky,))
            recoloured = at(after, "sphere")
            # Magenta, with the orange point light beside it.
            self.assertTrue(recoloured[0] > recoloured[1] + 40 and recoloured[2] > recoloured[1],
                            "the recoloured sphere shows %s" % (recoloured,))
            for channel, expected in zip(at(after, "unlit cube front"), (255, 128, 0)):
                self.assertAlmostEqual(expected, channel, delta=2, msg="the unlit cube")
            # The GUI panel over the scene at (16, 16) to (143, 47): green, then yellow.
            for rows, colour in ((before, (32, 160, 96)), (after, (224, 224, 64))):
                for x, y in ((16, 16), (143, 16), (16, 47), (143, 47), (80, 32)):
                    for channel, expected in zip(rows[y][x], colour):
                        self.assertAlmostEqual(expected, channel, delta=3, msg="the GUI panel at %d, %d" % (x, y))


SHOWCASE_REPORT = (r"DemoBehaviour: at (\d+) ms the yellow cube is at y (-?\d+) mm, "
                   r"the mover at x (-?\d+) mm, the sound at (\d+) ms")


class NoGraphics(unittest.TestCase):
    def test_the_showcase_plays_on_the_null_device_as_on_the_driver_and_refuses_a_screenshot(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--showcase")
            steps = ("--wait-for", "DemoBehaviour: at 1500 ms", "--send", "Canvas", "OnMsg", "recolour",
                     "--wait-for", "DemoBehaviour: recoloured", "--screenshot", "--quit")
            runs = {}
            for name, extra in (("driver", ()), ("null", ("--no-graphics",))):
                storage = os.path.join(folder, "storage-" + name)
                exit_code, output = play(app, storage, *extra, *steps)
                self.assertEqual(0, exit_code, output)
                self.assertIn("DemoBehaviour: recoloured the sphere and the GUI panel and added an unlit cube\n",
                              output)
                runs[name] = output
            driver, null = runs["driver"], runs["null"]
            self.assertIn("Forcing GfxDevice: Null", null)
            self.assertNotIn("Forcing GfxDevice", driver)
            self.assertIn("Cannot take the screen shot", null)
            self.assertFalse(os.path.exists(os.path.join(folder, "storage-null", "screenshot.png")))
            self.assertTrue(os.path.isfile(os.path.join(folder, "storage-driver", "screenshot.png")))
            # The host names a screenshot only where one was written, and says when none was.
            self.assertIn("velto-host: no screenshot was taken: nothing is drawn on the null device\n", null)
            self.assertNotIn("velto-host: screenshot ", null)
            self.assertIn("velto-host: screenshot %s\n" % os.path.realpath(os.path.join(folder, "storage-driver",
                                                                                         "screenshot.png")), driver)
            self.assertNotIn("no screenshot was taken", driver)
            # The fixed step makes physics the same on both; the clip and the sound follow the frames,
            # whose lengths differ, so they only move the same way.
            reports = {name: [tuple(int(v) for v in r) for r in re.findall(SHOWCASE_REPORT, output)]
                       for name, output in runs.items()}
            self.assertEqual(2, len(reports["null"]), null)
            for (time_d, cube_d, _, _), (time_n, cube_n, _, _) in zip(reports["driver"], reports["null"]):
                self.assertEqual(time_d, time_n)
                self.assertAlmostEqual(cube_d, cube_n, delta=2)
            (_, _, first_mover, first_sound), (_, _, second_mover, second_sound) = reports["null"]
            self.assertGreater(second_mover, first_mover)
            self.assertGreater(second_sound, first_sound)
            # The camera sees the scene the same way: the script's screen points agree.
            self.assertEqual(screen_points(driver, 720), screen_points(null, 720))


class BuilderCommandLine(unittest.TestCase):
    def test_help_prints_the_usage_and_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            result = subprocess.run([TOOLS["make"], "--help"], cwd=folder, stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT)
            self.assertEqual(0, result.returncode)
            self.assertIn("usage: ", result.stdout.decode())
            self.assertIn("Without --description it makes the demo: the description Tools/GameData/Demo/game.json",
                          result.stdout.decode())
            self.assertEqual([], os.listdir(folder))

    def test_each_command_line_it_cannot_follow_is_refused_with_its_line_before_anything_is_written(self):
        engine, scripts = ["--engine", TOOLS["engine"]], ["--scripts", TOOLS["scripts"]]
        # (arguments after the program, with APP for the application folder; the line expected)
        cases = [
            (["-app", *engine, *scripts], "the application folder comes first, not the option -app"),
            (["APP", *scripts], "no --engine assembly given"),
            (["APP", *engine], "no --scripts assembly given"),
            (["APP", "--engine", "/nowhere/VeltoEngine.dll", *scripts],
             "cannot read /nowhere/VeltoEngine.dll: No such file or directory"),
            (["APP", *engine, "--scripts", "/"], "cannot read /: Is a directory"),
            (["APP", *engine, *scripts, "--game-objects", "12x"], "--game-objects takes a whole number, not 12x"),
            (["APP", *engine, *scripts, "--game-objects", "-3"], "--game-objects takes a whole number, not -3"),
            (["APP", *engine, *scripts, "--animation-culling", ""], "--animation-culling takes a whole number, not "),
            (["APP", *engine, *scripts, "--game-objects"], "--game-objects needs a value"),
            (["APP", *engine, *scripts, "--bogus"], "unknown option --bogus"),
        ]
        for arguments, line in cases:
            with self.subTest(arguments=arguments), tempfile.TemporaryDirectory() as folder:
                app = os.path.join(folder, "app")
                result = subprocess.run([TOOLS["make"]] + [app if a == "APP" else a for a in arguments], cwd=folder,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                self.assertEqual(2, result.returncode, result.stdout)
                self.assertIn(line + "\n", result.stdout.decode())
                self.assertEqual([], os.listdir(folder))


class WholeGames(unittest.TestCase):
    def test_missing_parents_are_made_and_a_game_that_cannot_be_put_in_place_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            nested = os.path.join(folder, "games", "of", "mine", "app")
            result = subprocess.run([TOOLS["make"], nested, "--engine", TOOLS["engine"], "--scripts", TOOLS["scripts"]],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            self.assertEqual(0, result.returncode, result.stdout)
            managed = os.path.join(nested, "resources", "Data", "Managed", "VeltoEngine.dll")
            self.assertEqual(os.path.getsize(TOOLS["engine"]), os.path.getsize(managed))
            # A parent that is a file: the game cannot be written there, and nothing is left beside it.
            blocker = os.path.join(folder, "blocker")
            with open(blocker, "w") as file:
                file.write("a file")
            result = subprocess.run([TOOLS["make"], os.path.join(blocker, "app"), "--engine", TOOLS["engine"],
                                     "--scripts", TOOLS["scripts"]], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            self.assertEqual(1, result.returncode, result.stdout)
            self.assertIn("cannot make the folder %s" % blocker, result.stdout.decode())
            self.assertEqual(["blocker", "games"], sorted(os.listdir(folder)))

    def test_a_game_built_again_replaces_the_one_there_whole(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder)
            with open(os.path.join(app, "left over"), "w") as file:
                file.write("from before")
            app = make_game(folder, "--no-splash")
            self.assertFalse(os.path.exists(os.path.join(app, "left over")))
            self.assertFalse(os.path.exists(os.path.join(app, "app_splash.png")))
            self.assertEqual(["app"], os.listdir(folder))


class EngineModuleAssemblies(unittest.TestCase):
    def test_a_script_using_the_transport_finds_its_assembly_in_the_games_managed_folder(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--script-class", "TransportCheck")
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait", "1", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertIn("TransportCheck: the transport started, largest packet ", output)


class SplashScreenshot(unittest.TestCase):
    def assert_splash_shown(self, app, folder):
        """The first frame answers a screenshot asked for during the hold: with nothing drawn over
        the splash, it shows the splash image."""
        storage = os.path.join(folder, "storage")
        exit_code, output = play(app, storage, "--wait", "1", "--screenshot", "--wait", "0.5", "--quit")
        self.assertEqual(0, exit_code, output)
        rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
        self.assertEqual((720, 1280), (len(rows), len(rows[0])))
        # The builder's splash runs from red on the right and green at the top, with blue 160;
        # fit to the 16:9 screen it covers it whole.
        red, green, blue = rows[360][640]
        self.assertEqual(160, blue, output)
        self.assertAlmostEqual(127, red, delta=4)
        self.assertAlmostEqual(127, green, delta=4)
        top_left, bottom_right = rows[2][2], rows[717][1277]
        self.assertLess(top_left[0], 8)
        self.assertGreater(top_left[1], 247)
        self.assertGreater(bottom_right[0], 247)
        self.assertLess(bottom_right[1], 8)
        return output

    def test_a_screenshot_asked_for_during_the_splash_hold_shows_the_splash_image(self):
        with tempfile.TemporaryDirectory() as folder:
            # Without the demo's camera nothing draws over the splash.
            output = self.assert_splash_shown(make_game(folder, "--no-camera"), folder)
            self.assertNotIn("GfxDevice: creating device client; threaded=1", output)

    def test_with_the_render_thread_owning_the_device_the_splash_is_shown_as_well(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "game.json")
            with open(path, "w") as file:
                json.dump({"settings": {"PlayerSettings": {"m_MobileMTRendering": True}},
                           "scenes": [{"name": "Empty"}]}, file)
            app = os.path.join(folder, "app")
            subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--description", path], check=True)
            output = self.assert_splash_shown(app, folder)
            self.assertIn("GfxDevice: creating device client; threaded=1", output)


class DemoCamera(unittest.TestCase):
    def test_the_demo_camera_clears_to_its_colour_and_draws_its_gui_texture_in_the_middle(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder)
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait", "1", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height, width = len(rows), len(rows[0])
            # The builder's camera clears to (0.2, 0.4, 0.8); its GUI texture is a 64-pixel box of
            # an orange and red checker centred on the screen.
            for y, x in ((1, 1), (1, width - 2), (height - 2, 1), (height - 2, width - 2), (height // 2, 40)):
                for channel, expected in zip(rows[y][x], (51, 102, 204)):
                    self.assertAlmostEqual(expected, channel, delta=2, msg="%d, %d: %s" % (x, y, output))
            # Filtered between the checker's two colours, (240, 200, 40) and (200, 40, 40).
            for y, x in ((height // 2 - 30, width // 2 - 30), (height // 2 + 5, width // 2 + 5),
                         (height // 2 + 28, width // 2 - 10)):
                red, green, blue = rows[y][x]
                self.assertTrue(198 <= red <= 242 and 38 <= green <= 202 and abs(blue - 40) <= 2,
                                "%d, %d holds %s" % (x, y, rows[y][x]))
            outside = rows[height // 2][width // 2 + 40]
            self.assertAlmostEqual(204, outside[2], delta=2)


class DemoGUI(unittest.TestCase):
    def test_the_demo_shows_its_label_and_its_button_in_the_game_skin(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder)
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "DemoBehaviour: drew its label and button",
                                     "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            clear = (51, 102, 204)

            def is_clear(pixel):
                return all(abs(channel - expected) <= 2 for channel, expected in zip(pixel, clear))

            # The label (20, 20) to (319, 49) holds the text "Hello" near its left; no background.
            label = [rows[y][x] for y in range(20, 50) for x in range(20, 120)]
            self.assertGreater(sum(not is_clear(pixel) for pixel in label), 20, output)
            for x in range(16, 324):
                for y in (16, 19, 50, 53):
                    self.assertTrue(is_clear(rows[y][x]), "the label's margin at %d, %d: %s" % (x, y, rows[y][x]))
            self.assertTrue(all(is_clear(rows[y][x]) for y in range(20, 50) for x in range(200, 320)))
            # The button (20, 60) to (179, 99): the skin's opaque grey face around the text "Play" in
            # its middle.
            grey = (74, 74, 80)
            for x, y in ((22, 62), (177, 62), (22, 97), (177, 97), (40, 80), (160, 80)):
                for channel, expected in zip(rows[y][x], grey):
                    self.assertAlmostEqual(expected, channel, delta=3, msg="the button at %d, %d" % (x, y))
            middle = [rows[y][x] for y in range(70, 90) for x in range(85, 115)]
            self.assertGreater(sum(min(pixel) > 170 for pixel in middle), 5, "no text in the button")
            self.assertTrue(is_clear(rows[80][200]) and is_clear(rows[104][100]))

    def test_the_game_skins_toggle_shows_a_check_mark_when_on_and_its_text_beside_the_box(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--script-class", "ToggleCheck")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "ToggleCheck: drew its toggles", "--screenshot",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            clear = (51, 102, 204)

            def is_clear(pixel):
                return all(abs(channel - expected) <= 3 for channel, expected in zip(pixel, clear))

            def dark(pixel):
                return max(pixel) < 60

            # Each toggle's box is the 14 pixels at its top left: a mark of dark pixels fills the
            # well of the one that is on, and the well of the one that is off is empty.
            on_well = [rows[y][x] for y in range(22, 32) for x in range(22, 32)]
            off_well = [rows[y][x] for y in range(62, 72) for x in range(22, 32)]
            self.assertGreater(sum(dark(pixel) for pixel in on_well), 12, "no check mark: %s" % output)
            self.assertGreater(sum(min(pixel) > 130 for pixel in on_well), 30, "no light well around the mark")
            self.assertEqual(0, sum(dark(pixel) for pixel in off_well), "a mark in the toggle that is off")
            # The light text stands beside the box on the camera's clear colour, not on a light bar.
            for top in (20, 60):
                text = [rows[y][x] for y in range(top, top + 20) for x in range(36, 120)]
                self.assertGreater(sum(min(pixel) > 170 for pixel in text), 10, "no text at %d" % top)
                behind = [rows[y][x] for y in range(top, top + 20) for x in range(36, 180)]
                self.assertGreater(sum(is_clear(pixel) for pixel in behind), len(behind) // 2,
                                   "the text at %d stands on a bar" % top)


class Particles(unittest.TestCase):
    def test_the_builders_particle_system_draws_its_red_particle_before_the_demo_camera(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--particles")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait", "1", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height, width = len(rows), len(rows[0])
            # The demo camera sits at the origin looking along z with a vertical field of view of
            # 60 degrees; the particle of size 1 rests at (-1, 0, 5).
            focal = (height / 2) / math.tan(math.radians(30))
            column, row = int(width / 2 - focal * 1.0 / 5.0), height // 2
            quad = int(focal * 1.0 / 5.0)
            for channel, expected in zip(rows[row][column], (255, 0, 0)):
                self.assertAlmostEqual(expected, channel, delta=2, msg="the particle shows %s" % (rows[row][column],))
            for channel, expected in zip(rows[row][column - quad], (51, 102, 204)):
                self.assertAlmostEqual(expected, channel, delta=2, msg="beside it %s" % (rows[row][column - quad],))
            # The GUI texture in the middle stays in front, as without the particle.
            middle = rows[height // 2][width // 2]
            self.assertTrue(198 <= middle[0] <= 242 and abs(middle[2] - 40) <= 2, "the middle holds %s" % (middle,))


    def test_the_particle_modules_place_a_green_bar_along_the_box_shape(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--particles", "--particle-modules")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait", "1", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height, width = len(rows), len(rows[0])
            # 200 white particles of size 1 rest on the box shape from (-3, 0, 5) to (1, 0, 5); colour
            # over lifetime tints them green. Sampled away from the GUI texture in the middle.
            focal = (height / 2) / math.tan(math.radians(30))
            quad = int(focal * 1.0 / 5.0)
            row = height // 2
            for x in (-2.6, -2.0, -1.4, -0.8):
                column = int(width / 2 + focal * x / 5.0)
                for channel, expected in zip(rows[row][column], (0, 255, 0)):
                    self.assertAlmostEqual(expected, channel, delta=2,
                                           msg="at x %.1f the bar shows %s" % (x, rows[row][column]))
                for other in (row - quad, row + quad):
                    for channel, expected in zip(rows[other][column], (51, 102, 204)):
                        self.assertAlmostEqual(expected, channel, delta=2,
                                               msg="a quad from the bar %s" % (rows[other][column],))

    def test_the_showcase_shows_a_stream_of_particles_rising_beside_its_shapes(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--showcase")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "DemoBehaviour: at 1500 ms", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            points = screen_points(output, len(rows))
            # The stream rises from (-6.5, 0, -1) at 1.2 m/s; after a second and a half of game time
            # its warm yellow particles of size 0.5 stand over a metre high, and the ground shows beside.
            column, row = points["stream"]
            red, green, blue = rows[row][column]
            self.assertTrue(min(red, green) > blue + 60, "the stream shows %s" % (rows[row][column],))
            # Colour over lifetime reddens them as they rise; velocity over lifetime has carried them right.
            # The particles start in random directions, so the one pixel may fall between two of them:
            # the reddest pixel a few pixels around it speaks for the particles there.
            base = red - green
            column, row = points["top of the stream"]
            near = [rows[y][x] for y in range(max(row - 4, 0), min(row + 5, len(rows)))
                    for x in range(max(column - 4, 0), min(column + 5, len(rows[0])))]
            red, green, blue = max(near, key=lambda pixel: pixel[0] - pixel[1])
            self.assertTrue(red > blue + 60 and red - green > base + 15,
                            "the top of the stream shows at most %s" % ((red, green, blue),))
            column, row = points["beside the stream"]
            red, green, blue = rows[row][column]
            self.assertLess(min(red, green), blue + 30, "beside the stream %s" % (rows[row][column],))


def assert_three_particles_shown(test, screenshot, output):
    """Red, green and blue particles a metre wide, the clear colour between them."""
    rows = read_png_rgb(screenshot)
    height, width = len(rows), len(rows[0])
    # The camera at the origin looks along +z with a vertical field of view of 60 degrees;
    # the particles of size 1 stand at x -1.5, 0 and 1.5, 1.5 up, 5 away.
    focal = (height / 2) / math.tan(math.radians(30))
    row = int(height / 2 - focal * 1.5 / 5.0)
    for x, colour in ((-1.5, (255, 0, 0)), (0.0, (0, 255, 0)), (1.5, (0, 0, 255)),
                      (-0.75, (51, 102, 204)), (0.75, (51, 102, 204))):
        column = int(width / 2 + focal * x / 5.0)
        for channel, expected in zip(rows[row][column], colour):
            test.assertAlmostEqual(expected, channel, delta=2,
                                   msg="%.2f shows %s: %s" % (x, rows[row][column], output))


class LegacyParticles(unittest.TestCase):
    def test_three_legacy_particles_assigned_by_script_draw_in_their_colours_before_the_demo_camera(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--legacy-particles", "--script-class", "LegacyParticleCheck")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "LegacyParticleCheck: showing 3 particles",
                                     "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertIn("LegacyParticleCheck: assigned 3 particles\n", output)
            assert_three_particles_shown(self, os.path.join(storage, "screenshot.png"), output)


    def test_the_showcase_shows_its_legacy_sparks_right_of_its_shapes(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--showcase")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "DemoBehaviour: at 1500 ms", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            points = screen_points(output, len(rows))
            # A ball of orange sparks (255, 150, 20), 0.3 wide, in a sphere of radius 0.2 around (6.5, 1, -1).
            column, row = points["sparks"]
            red, green, blue = rows[row][column]
            self.assertTrue(red > 200 and 100 < green < 200 and blue < 80, "the sparks show %s" % (rows[row][column],))
            column, row = points["beside the sparks"]
            red, green, blue = rows[row][column]
            self.assertFalse(red > 200 and 100 < green < 200 and blue < 80, "beside the sparks %s" % (rows[row][column],))


class ParticleSystemScripts(unittest.TestCase):
    def test_three_particles_set_by_script_draw_in_their_colours_in_each_render_mode(self):
        for mode in (0, 1, 4):
            with self.subTest(mode=mode), tempfile.TemporaryDirectory() as folder:
                app = make_game(folder, "--particles", "--script-class", "ParticleCheck",
                                "--field", "renderMode=%d" % mode)
                storage = os.path.join(folder, "storage")
                exit_code, output = play(app, storage, "--wait-for", "ParticleCheck: showing 3 particles",
                                         "--screenshot", "--quit")
                self.assertEqual(0, exit_code, output)
                self.assertIn("ParticleCheck: set 3 particles in mode %d\n" % mode, output)
                assert_three_particles_shown(self, os.path.join(storage, "screenshot.png"), output)


class GameScripts(unittest.TestCase):
    def test_the_system_library_works_in_the_player(self):
        # Files and folders, seeded random numbers, the clock, unique ids, float parsing and
        # formatting all reach the class libraries' native half.
        with tempfile.TemporaryDirectory() as folder:
            app = make_script_game(folder, "SaveFile")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait", "1", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertIn("SaveFile: read back equal, best roll 94.67, files 1", output)
            self.assertNotIn("libmono-native", output)

    def test_scripts_print_their_lines_in_the_player(self):
        # (script class, line or lines it prints)
        cases = [
            ("CoroutineWaits", "CoroutineWaits: done after every wait"),
            ("TransformMath", "TransformMath: moved to (2.0, 0.0, 0.0), forward (0, 0, -1), around to (0, 0, -2), angle 180"),
            ("ComponentMessages",
             "ComponentMessages: transform True, camera none, health 6 and 9, found True, in children 2"),
            ("Spawner", "Spawner: spawned 5, alive 2, found 2, first alive at (6.0, 0.0, 0.0)"),
            ("Body2D", "Body2D: moved True, pushed True, relative (1, 0), placed at (-3, 2)"),
            # The ray starts on the near plane, 0.3 in front of the camera; the cube's face is 5.5 away.
            ("RaycastPicker", "RaycastPicker: picked Target at 5.2, in view at (0.5, 0.5, 6.0)"),
            ("CameraFollow", "CameraFollow: behind by 0.2, looking at it True"),
            # The scene is loaded again by its build index, then by its name.
            ("SceneReloader", "SceneReloader: started 3 times in demo"),
            ("CollisionReporter", "CollisionReporter: the ball hit Floor through BoxCollider"),
            ("ValueMath", "ValueMath: distance 5, yaw 36.9, turn 46.9, muzzle (1.3, 0.0, 1.4), tip (2.2, 0.0, 2.6), "
             "short (1.2, 0.0, 1.6), heat RGBA(0.500, 0.000, 0.500, 1.000)"),
            ("AnimationTrigger", "AnimationTrigger: closed until entered by Ball, door at (0.0, 3.0, 0.0)"),
            # The walker meets the wall's face at z 20.5 going along z.
            ("CharacterWalker", "CharacterWalker: hit Wall through BoxCollider at z 20.50, normal (0.0, 0.0, -1.0), "
             "going (0.0, 0.0, 1.0), same transform True, body none, mover Walker"),
            ("EverydayMembers", ["EverydayMembers: 2D landed on Ground/Ground, ray hit Crate body Crate, up missed, "
                                 "ignored True",
                                 "EverydayMembers: 3D velocity (0, 0, 3), spin (0, 2, 0), cast True Target, built "
                                 "True, found Tagged",
                                 "EverydayMembers: one shot at (1, 2, 3) volume 0.5 blend 1 clip beep playing True, "
                                 "gone True, texture (0.25, 0.50) (2, 3), quality 1 then 0 of 6, touches 0 (0, 0) 0 0 "
                                 "(0, 0) 0 0, roots True, styles True True"]),
        ]
        for script_class, lines in cases:
            with self.subTest(script=script_class), tempfile.TemporaryDirectory() as folder:
                app = make_script_game(folder, script_class)
                exit_code, output = play(app, os.path.join(folder, "storage"), "--wait", "1", "--screenshot", "--wait",
                                         "2", "--quit")
                self.assertEqual(0, exit_code, output)
                for line in lines if isinstance(lines, list) else [lines]:
                    self.assertIn(line, output)

    def test_what_a_script_adds_or_emits_behaves_as_placed_in_the_scene(self):
        # (script class, builder options, line it prints)
        cases = [
            # The capsule stands with its feet on the nav mesh at y 0, so its centre stays at 1.
            ("AgentPlacer", ["--navmesh"], "AgentPlacer: radius 0.5, height 2, base offset 1, on the nav mesh True at "
             "y 1.00; bare 0.5, 2, 0"),
            # The builtin cylinder and capsule stand 2 high and 1 wide about their centres.
            ("ColliderFitter", [], "ColliderFitter: box (1.0, 2.0, 1.0) at (0.0, 0.0, 0.0), sphere 1"),
            # A burst leaves a playing system emitting at its rate, even when cleared at once; a
            # stopped one only keeps its burst alive.
            ("ParticleTwins", [], "ParticleTwins: alone emitting True, burst 10 ahead playing True, cleared 0 ahead "
             "playing True, stopped holds 5"),
        ]
        for script_class, options, line in cases:
            with self.subTest(script=script_class), tempfile.TemporaryDirectory() as folder:
                app = make_script_game(folder, script_class, *options)
                exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for", script_class + ":",
                                         "--quit")
                self.assertEqual(0, exit_code, output)
                self.assertIn(line, output)

    def test_the_best_score_survives_a_second_play_and_the_scripts_quit_ends_the_player_with_0(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_script_game(folder, "ScoreCounter")
            storage = os.path.join(folder, "storage")
            for best_before in (0, 20):
                # No quit from the host: the script's Application.Quit ends the game.
                exit_code, output = play(app, storage)
                self.assertEqual(0, exit_code, output)
                self.assertIn("ScoreCounter: scored 20, best before %d\n" % best_before, output)
                self.assertIn("Game_Main returned 0", output)

    def test_an_exception_in_update_is_logged_with_the_scripts_file_and_line_and_frames_go_on(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_script_game(folder, "Thrower")
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait", "1", "--screenshot", "--wait", "1",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            # The builder copies the debug information beside the script assembly.
            self.assertTrue(os.path.exists(os.path.join(app, "resources", "Data", "Managed", "User",
                                                        "Assembly-CSharp.dll.mdb")))
            assert_lines_in_order(self, output, ["InvalidOperationException: Thrower: out of fuel",
                                                 "Thrower: frame 6 ran after the exception"])
            self.assertRegex(output, r"out of fuel\nThrower\.Update \(\) \(at \S*/Thrower\.cs:\d+\)\n")


class MemberForms(unittest.TestCase):
    """The camera, transform, component and generic forms of members beside their vector, matrix and
    type-taking ones, from a script of the game scripts' assembly in a game with resource prefabs."""

    def test_the_forms_a_script_reaches_for_give_what_their_plain_forms_give(self):
        def box(size):
            return [{"BoxCollider": {"m_Size": {"x": size, "y": size, "z": size}}}]
        description = {
            "prefabs": {
                "Resources/Crates/Small": {"name": "Small", "components": box(1)},
                "Resources/Crates/Big": {"name": "Big", "components": box(2), "children": [{"name": "Lid"}]},
                "Resources/Crates/Plain": {"name": "Plain"},
            },
            "scenes": [{"name": "Main", "gameObjects": [
                {"name": "Main Camera", "tag": "MainCamera", "components": [{"Camera": {}}]},
                {"name": "Canvas", "components": [{"Script": {"class": "MemberForms"}}]},
            ]}],
        }
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "game.json")
            with open(path, "w") as file:
                json.dump(description, file)
            app = os.path.join(folder, "app")
            subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--description", path, "--scripts",
                            TOOLS["gamescripts"]], check=True)
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for", "MemberForms: point",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            for line in [
                # Inward planes left, right, bottom, top, near, far of a square camera 60 degrees high at
                # z -10 looking along z, seeing from 0.5 to 100: each side plane passes through the
                # camera, tilted 30 degrees off the view axis.
                "MemberForms: planes (0.87, 0.00, 0.50) 5.00; (-0.87, 0.00, 0.50) 5.00; (0.00, 0.87, 0.50) 5.00; "
                "(0.00, -0.87, 0.50) 5.00; (0.00, 0.00, 1.00) 9.50; (0.00, 0.00, -1.00) 90.00\n",
                "MemberForms: same from the matrix True, filled True True, sees ahead True, behind False, five planes "
                "ArgumentException, no planes ArgumentNullException, no camera ArgumentNullException\n",
                "MemberForms: boxes Big 2.0,Small 1.0, crates Big,Plain,Small, none 0, loaded Big True, as a camera "
                "nothing\n",
                "MemberForms: built-in cube 24 the primitive's True, font Arial, missing True, no type "
                "NullReferenceException, cameras Camera[] with Eye True, active ones with Eye False\n",
                "MemberForms: world stays at (5, 0, 0) local (-5, 0, 0) on Original(Clone) under Parent, local stays "
                "at (5, 0, 0) world (15, 0, 0)\n",
                "MemberForms: in parent SphereCollider BoxCollider BoxCollider SphereCollider BoxCollider BoxCollider "
                "none, no type ArgumentException\n",
                "MemberForms: emitted 1 at (1.0, 2.0, 3.0) going (0.0, 1.0, 0.0) size 0.5 for 4.0 of 4.0 in "
                "RGBA(255, 0, 0, 255)\n",
                "MemberForms: point (1.0, 2.0, 1.0) back (1.0, 0.0, 0.0), direction (0.0, 0.0, -1.0) back "
                "(1.0, 0.0, 0.0), vector (0.0, 0.0, -2.0) back (1.0, 0.0, 0.0), moved to (0.0, 0.0, -1.0)\n",
            ]:
                self.assertIn(line, output)
            self.assertNotIn("Exception:", output)


class RequiredComponents(unittest.TestCase):
    """Scripts the builder places get the components their [RequireComponent] names, as
    AddComponent gives them at run time, and the builder says what it added."""

    def test_a_script_class_placed_by_option_or_description_gets_what_it_requires(self):
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "GameScripts", "RollingBall.cs")
        with open(source) as file:
            scripts = {"RollingBall.cs": file.read()}
        given = "added %s to the game object \"%s\", which the script %s requires"
        # (how the script is placed, the builder's lines expected, lines it must not print): each a note
        # of what it did, with the place after it, not a line in the form of its errors.
        cases = [
            ("--script-class", ["Note: " + given % ("Rigidbody", "Canvas", "RollingBall")
                                + " (Tools/GameData/Demo/game.json, /scenes/0/gameObjects/0)\n",
                                "Note: " + given % ("the script RollCounter", "Canvas", "RollingBall")],
             ["json: /scenes/"]),
            ("description", ["Note: " + given % ("the script RollCounter", "Ball", "RollingBall") + " (",
                             "game.json, /scenes/0/gameObjects/0)\n"],
             [given % ("Rigidbody", "Ball", "RollingBall"), given % ("Rigidbody", "Ball", "RollCounter"),
              "json: /scenes/"]),
        ]
        for placed, lines, absent in cases:
            with self.subTest(placed=placed), tempfile.TemporaryDirectory() as folder:
                app = os.path.join(folder, "app")
                if placed == "--script-class":
                    command = [TOOLS["make"], app, "--engine", TOOLS["engine"], "--scripts", TOOLS["gamescripts"],
                               "--script-class", "RollingBall"]
                else:
                    # The description gives the body itself, which the added counter needs too.
                    description = {"scripts": "Scripts", "scenes": [{"name": "Main", "gameObjects": [
                        {"name": "Ball", "components": [{"Script": {"class": "RollingBall"}},
                                                        {"Rigidbody": {"m_Mass": 2}}]}]}]}
                    path = DescribedGames().write_project(folder, description, scripts)
                    command = [TOOLS["make"], app, "--engine", TOOLS["engine"], "--description", path]
                made = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                built = made.stdout.decode()
                self.assertEqual(0, made.returncode, built)
                for line in lines:
                    self.assertIn(line, built)
                for line in absent:
                    self.assertNotIn(line, built)
                exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for", "RollingBall: rolled",
                                         "--quit")
                self.assertEqual(0, exit_code, output)
                self.assertIn("RollingBall: has its Rigidbody and has its RollCounter\n", output)
                self.assertIn("RollingBall: rolled 10 steps", output)
                self.assertNotIn("NullReferenceException", output)

    def test_a_required_abstract_class_is_refused_naming_the_script_and_what_to_give(self):
        scripts = {"Bouncer.cs": "using VeltoEngine;\n[RequireComponent(typeof(Collider))]\n"
                                 "public class Bouncer : MonoBehaviour { }\n"}
        description = {"scripts": "Scripts", "scenes": [{"name": "Main", "gameObjects": [
            {"name": "Ball", "components": [{"Script": {"class": "Bouncer"}}]}]}]}
        with tempfile.TemporaryDirectory() as folder:
            code, output, app = DescribedGames().build(folder, description, scripts)
            self.assertEqual(1, code, output)
            self.assertIn("game.json: /scenes/0/gameObjects/0/components/0/Script: Adding component failed. Add "
                          "required component of type ", output)
            self.assertIn("'SphereCollider'", output)
            self.assertIn("to the game object 'Ball' first.", output)
            self.assertFalse(os.path.exists(app))


class PlayerControllerScreenshot(unittest.TestCase):
    def test_the_right_arrow_moves_the_players_cube_right_under_the_following_camera(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_script_game(folder, "PlayerController")
            storage = os.path.join(folder, "storage")
            # The remote's right arrow (host symbol 348), pressed once the scene plays: the player
            # steps 4 to the right at 8 a second, and the screenshot is of a frame after it arrived.
            exit_code, output = play(app, storage, "--wait", "1", "--screenshot", "--key", "348", "--wait-for",
                                     "PlayerController: arrived", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertIn("PlayerController: arrived at (4.0, 0.0, 10.0)\n", output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height, width = len(rows), len(rows[0])
            # The camera looks along +z with a vertical field of view of 60 degrees from 3 above the
            # player and 10 behind; it trails the player sideways by its dead zone of 2, so the cube
            # shows 2 right of the middle, on the row 3 below the middle at a distance of 10.
            focal = (height / 2) / math.tan(math.radians(30))
            row = int(height / 2 + focal * 3 / 10)

            def seen(x):
                return rows[row][int(width / 2 + focal * x / 10)]

            red, green, blue = seen(2.0)
            self.assertTrue(red >= 240 and green <= 15 and blue <= 15, "the cube shows %s" % (seen(2.0),))
            # Where it started on the screen and in the world, and where an unmoved camera would show
            # it, the camera's clear colour.
            for x in (0.0, -2.0, 4.0):
                for channel, expected in zip(seen(x), (51, 102, 204)):
                    self.assertAlmostEqual(expected, channel, delta=2, msg="%s at %s" % (seen(x), x))


class GUIClipScreenshot(unittest.TestCase):
    def test_an_ongui_script_draws_through_its_clip_region_over_the_camera(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--script-class", "GUIClipCheck")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait", "1", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            # A layout pass runs before the repaint pass.
            self.assertIn("GUIClipCheck: event 1 Layout\n", output)
            self.assertIn("GUIClipCheck: event 2 Repaint\n", output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            # Every pixel of the square at (100, 50) to (163, 113) is white, half white doubled by
            # the GUI texture shader.
            for y in range(50, 114):
                for x in range(100, 164):
                    self.assertGreaterEqual(min(rows[y][x]), 250, "%d, %d holds %s: %s" % (x, y, rows[y][x], output))
            # Beside it the camera's clear colour shows, right up to its edges.
            for y, x in ((20, 20), (50, 99), (50, 164), (49, 130), (114, 130)):
                for channel, expected in zip(rows[y][x], (51, 102, 204)):
                    self.assertAlmostEqual(expected, channel, delta=2, msg="%d, %d: %s" % (x, y, output))


class CanvasScreenshot(unittest.TestCase):
    def test_overlay_canvases_draw_a_white_quad_and_one_faded_by_its_canvas_group(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--script-class", "CanvasCheck")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "CanvasCheck: screen", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertIn("CanvasCheck: material Default UI Material\n", output)
            match = re.search(r"CanvasCheck: screen (\d+) (\d+)", output)
            self.assertIsNotNone(match, output)
            width, height = int(match.group(1)), int(match.group(2))
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            cx, cy = width // 2, height // 2
            clear = (51, 102, 204)
            # The canvas alpha 0.5 is stored as 128 / 255 and blends the white over the clear colour.
            alpha = 128.0 / 255.0
            half = tuple(255 * alpha + c * (1 - alpha) for c in clear)
            # Rows run top down; the quads span -50..50 about the centre, so inner points are safe.
            for dx in (-190, -150, -110):
                for dy in (-40, 0, 40):
                    for channel in rows[cy + dy][cx + dx]:
                        self.assertGreaterEqual(channel, 253, "%d, %d: %s" % (dx, dy, output))
            for dx in (110, 150, 190):
                for dy in (-40, 0, 40):
                    for channel, expected in zip(rows[cy + dy][cx + dx], half):
                        self.assertAlmostEqual(expected, channel, delta=2, msg="%d, %d: %s" % (dx, dy, output))
            # Around them the clear colour shows (the demo's cube sits at the centre itself).
            for dx, dy in ((0, 100), (-250, 0), (250, 0), (-95, 0), (95, 0), (-150, 80), (150, -80)):
                for channel, expected in zip(rows[cy + dy][cx + dx], clear):
                    self.assertAlmostEqual(expected, channel, delta=2, msg="%d, %d: %s" % (dx, dy, output))


class PhysicsScripts(unittest.TestCase):
    """Game scripts of bodies, triggers, joints and materials, each printing what the bodies did."""

    def play_script(self, script_class):
        with tempfile.TemporaryDirectory() as folder:
            app = make_script_game(folder, script_class)
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for", script_class + ": done",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            return output

    def test_boxes_of_every_kind_set_off_trigger_zones_of_every_kind(self):
        output = self.play_script("TriggerZones")
        counts = {name: (int(enters), int(stays), int(exits), int(inside)) for name, enters, stays, exits, inside in
                  re.findall(r"TriggerZones: (.+?) (\d+)/(\d+)/(\d+) inside (\d+)\n", output)}
        modes = [("MovePosition", body) for body in ("kinematic", "dynamic")]
        modes += [("position", body) for body in ("kinematic", "static", "dynamic")]
        for mode, body in modes:
            for zone in ("static", "kinematic", "dynamic"):
                name = "%s %s into %s" % (mode, body, zone)
                with self.subTest(walk=name):
                    self.assertIn(name, counts, output)
                    enters, stays, exits, inside = counts[name]
                    if body == "static" and zone == "static":
                        # Two colliders without bodies never meet.
                        self.assertEqual((0, 0, 0), (enters, stays, exits))
                        continue
                    # A stay for each step that ended with the boxes overlapping (their centres less
                    # than 1 apart), give or take the steps of the enter and the exit, however many
                    # other pairs the scene holds.
                    self.assertEqual((1, 1), (enters, exits))
                    self.assertGreaterEqual(inside, 15)
                    self.assertLessEqual(abs(stays - inside), 2, (stays, inside))

    def test_a_hinge_motor_turns_the_way_its_velocity_reads_and_limits_and_springs_keep_their_sense(self):
        output = self.play_script("HingeDoors")
        lines = dict(re.findall(r"HingeDoors: (.+? at \d+ ms): (.+)\n", output))

        def reading(name):
            self.assertIn(name, lines, output)
            return [float(v) for v in re.match(r"spin (\S+), velocity (\S+), angle (\S+), yaw (\S+)$",
                                               lines[name]).groups()]

        # (door and time, spin about up in rad/s, hinge velocity, hinge angle; None where not checked)
        # A motor of 1000 reaches its speed in the first step: 90 degrees a second for 0.48 s or more.
        cases = [
            ("motor +90 at 500 ms", 1.57, 90, 45),
            ("motor -90 at 500 ms", -1.57, -90, -45),
            ("motor +90 limited at 2000 ms", None, None, 30),
            ("motor -90 limited at 2000 ms", None, None, -20),
            ("spring to 40 at 2000 ms", None, None, 40),
            ("spring to -60 limited at 2000 ms", None, None, -20),
        ]
        for name, spin, velocity, angle in cases:
            with self.subTest(door=name):
                got_spin, got_velocity, got_angle, yaw = reading(name)
                if spin is not None:
                    self.assertAlmostEqual(spin, got_spin, delta=0.05)
                    self.assertAlmostEqual(velocity, got_velocity, delta=3)
                self.assertAlmostEqual(angle, got_angle, delta=3)
                # The door turns the way the hinge reads: about up, its yaw is the hinge's angle.
                self.assertAlmostEqual(got_angle, yaw, delta=1)

    def test_no_ball_bounces_higher_than_it_fell_and_each_comes_back_as_its_combined_bounciness_gives(self):
        output = self.play_script("BouncingBalls")
        heights = {name: float(height) for name, height in
                   re.findall(r"BouncingBalls: bounciness (\S+ \S+) from 2\.75 to (\S+)\n", output)}
        drop = 2.75
        # The floors' bounciness is 1 with the average mode: the ball's mode decides.
        combined = {"Average": lambda b: (b + 1) / 2, "Minimum": lambda b: min(b, 1), "Multiply": lambda b: b,
                    "Maximum": lambda b: 1}
        # A step moves a body by its velocity after the step's gravity: a ball falling from rest reaches
        # v having fallen v (v + g dt) / 2g, and one leaving at u = e v rises u (u + g dt) / 2g, above
        # e^2 h by up to e (1 - e) v dt / 2 and never above h. It meets the floor anywhere within a
        # step's fall, v dt = 0.147 m, which it may rise short by, with e^2 of it again. Its apex is
        # seen at a step, g dt^2 / 8 = 0.5 mm off at most, and printed to 1 mm.
        step = math.sqrt(2 * 9.81 * drop) * 0.02
        seen = 9.81 * 0.02 * 0.02 / 8 + 0.0005
        for bounciness in ("0", "0.5", "1"):
            for mode, combine in combined.items():
                name = "%s %s" % (bounciness, mode)
                with self.subTest(ball=name):
                    self.assertIn(name, heights, output)
                    e = combine(float(bounciness))
                    self.assertLessEqual(heights[name], min(drop, e * e * drop + e * (1 - e) * step / 2) + seen)
                    self.assertGreaterEqual(heights[name], e * e * drop - step * (1 + e * e))


class HomeHubKey(unittest.TestCase):
    def test_the_home_hub_key_from_the_hosts_event_queue_ends_the_player_with_100(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder)
            # Pressed during the splash hold, the key waits in the queue for the first frame.
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait", "1", "--key", "333")
            self.assertEqual(100, exit_code, output)
            self.assertIn("Game_Main returned 100", output)


class Terrain(unittest.TestCase):
    def test_the_builders_terrain_shows_its_layer_below_the_horizon_and_the_clear_colour_above(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--terrain")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "DemoBehaviour: Start", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            for complaint in ("Unable to find shaders", "missing splat texture", "no valid TerrainData"):
                self.assertNotIn(complaint, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height, width = len(rows), len(rows[0])
            # The camera at the origin looks along z with a vertical field of view of 60 degrees;
            # the flat terrain lies 2 below it from z 0 to 200, x -100 to 100, its one layer
            # (200, 100, 50) lit, with no sun in the scene, by the default ambient (0.212, 0.227,
            # 0.259) alone: (42, 22, 13), through the splat pass and the base map alike.
            # Its far edge is seen under a degree below the middle of the screen.
            for y, x in ((height - 2, 1), (height - 2, width // 2), (height - 2, width - 2),
                         (height * 3 // 4, 40), (height * 3 // 4, width - 40)):
                for channel, expected in zip(rows[y][x], (42, 22, 13)):
                    self.assertAlmostEqual(expected, channel, delta=2, msg="%d, %d: %s" % (x, y, rows[y][x]))
            for y, x in ((1, 1), (1, width - 2), (height // 2 - 60, 40), (height // 2 - 60, width - 40)):
                for channel, expected in zip(rows[y][x], (51, 102, 204)):
                    self.assertAlmostEqual(expected, channel, delta=2, msg="%d, %d: %s" % (x, y, rows[y][x]))

    def test_the_builders_terrain_trees_show_as_meshes_near_and_billboards_far(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--terrain-trees")
            # The trees stand in a directional wind zone of the scene's own.
            with open(os.path.join(app, "resources", "Data", "level0"), "rb") as level:
                scene = level.read()
            self.assertIn(b"Wind Zone", scene)
            self.assertIn(b"WindZone", scene)
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "DemoBehaviour: Start", "--wait", "0.5",
                                     "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            for complaint in ("Unable to find shaders", "couldn't be instanced", "couldn't be loaded",
                              "must use the Nature/Soft Occlusion shader"):
                self.assertNotIn(complaint, output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height, width = len(rows), len(rows[0])
            # The camera at the origin looks along z with a vertical field of view of 60 degrees:
            # a point (x, y, z) lands at column w/2 + f x / z and row h/2 - f y / z.
            focal = height / 2 / math.tan(math.radians(30))

            def spot(x, y, z):
                return int(round(width / 2 + focal * x / z)), int(round(height / 2 - focal * y / z))

            # Cube trees 4 wide stand on the ground 2 below, green (0, 204, 0): at z 20 (x -6, 0, 6)
            # as meshes, their front faces at z 18, bent a few degrees by the wind about their feet, so
            # the spots read lie well inside them; at z 70 (x -12, 0, 12, past the billboard
            # distance of 50 and its cross-fade of 5) as quads of their picture, seen beside the
            # near ones; the terrain's layer lit by the default ambient alone, (42, 22, 13), shows on
            # the ground between. The demo's GUI texture covers the middle of the screen.
            spots = [("near tree", spot(-6, -1, 18), (0, 204, 0)), ("near tree", spot(6, -1, 18), (0, 204, 0)),
                     ("billboard", spot(-11, -1.3, 70), (0, 204, 0)), ("billboard", spot(11, -1.3, 70), (0, 204, 0)),
                     ("terrain", spot(3, -2, 16), (42, 22, 13))]
            for name, (x, y), expected in spots:
                for channel, value in zip(rows[y][x], expected):
                    self.assertAlmostEqual(value, channel, delta=2, msg="%s at %d, %d: %s" % (name, x, y, rows[y][x]))
            # Grass blades 1 high of a flat (250, 0, 250), darker towards their feet, grow thickly
            # from x -3.125 to 0 and z 6.25 to 12.5, below the near trees on the screen.
            x, y = spot(-1.5, -1.5, 9.5)
            red, green, blue = rows[y][x]
            self.assertTrue(green <= 4 and abs(red - blue) <= 4 and red >= 150,
                            "grass at %d, %d: %s" % (x, y, rows[y][x]))

    def test_the_showcase_shows_its_terrain_lit_beyond_the_ground_plane_fading_into_the_fog(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--showcase")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "DemoBehaviour: point near terrain", "--screenshot",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            # The splat pass finds the add pass and base map it names while it is read.
            self.assertNotRegex(output, r"dependency '\w+' shader '[^']+' not found")
            self.assertNotIn("Unable to find shaders", output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            points = screen_points(output, len(rows))
            # The flat terrain's layer, a checker of (200, 100, 50) and (120, 60, 30) squares 2 m
            # a side, lit by the sun and the ambient, fades into the scene's linear fog
            # (0.7, 0.75, 0.8) from 15 to 60 m: at 18 m from the camera's plane it keeps most of its
            # warm colour, at 52 m it is nearly the fog's.
            fog = (178.5, 191.25, 204)
            column, row = points["near terrain"]
            near = rows[row][column]
            column, row = points["terrain"]
            for y, x in ((row, column), (row, column - 40), (row, column + 40)):
                far = rows[y][x]
                for channel, expected in zip(far, fog):
                    self.assertAlmostEqual(expected, channel, delta=45, msg="%d, %d: %s" % (x, y, far))
                self.assertLess(far[0] - far[2], 20, "far terrain at %d, %d: %s" % (x, y, far))
            self.assertGreater(near[0] - near[2], 60, "near terrain: %s" % (near,))
            self.assertGreater(near[0], near[1], "near terrain: %s" % (near,))
            # Lit, not the layer's flat colour: the sun and the ambient give it a brightness of their own.
            self.assertFalse(all(abs(a - b) <= 2 for a, b in zip(near, (199, 99, 49))), near)
            # Textured: along the near point's row, at one depth and so one light and one fog, the
            # checker's light and dark squares alternate; a flat layer's row keeps one colour.
            column, row = points["near terrain"]
            reds = [rows[row][x][0] for x in range(column - 60, column + 61)]
            self.assertGreater(max(reds) - min(reds), 30, reds)
            middle = (max(reds) + min(reds)) / 2
            edges = sum(1 for a, b in zip(reds, reds[1:]) if (a < middle) != (b < middle))
            self.assertGreaterEqual(edges, 2, reds)


class ScriptMadeTerrain(unittest.TestCase):
    def test_a_game_whose_script_makes_a_terrain_carries_the_terrain_shaders(self):
        scripts = {"TerrainMaker.cs": """using VeltoEngine;

public class TerrainMaker : MonoBehaviour
{
    int frames;

    void Start()
    {
        TerrainData data = new TerrainData();
        data.heightmapResolution = 33;
        data.size = new Vector3(40, 2, 40);
        GameObject made = Terrain.CreateTerrainGameObject(data);
        made.transform.position = new Vector3(-20, -2, 2);
    }

    void Update()
    {
        if (++frames == 3)
            Debug.Log("TerrainMaker: drew 3 frames");
    }
}
"""}
        description = {"scripts": "Scripts", "scenes": [{"name": "Main", "gameObjects": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [{"Camera": {}}]},
            {"name": "Maker", "components": [{"Script": {"class": "TerrainMaker"}}]}]}]}
        with tempfile.TemporaryDirectory() as folder:
            code, output, app = DescribedGames().build(folder, description, scripts)
            self.assertEqual(0, code, output)
            exit_code, output = play(app, os.path.join(folder, "storage"), "--wait-for", "TerrainMaker: drew",
                                     "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertIn("TerrainMaker: drew 3 frames", output)
            self.assertNotIn("Unable to find shaders used for the terrain engine", output)


class TextScreenshot(unittest.TestCase):
    def test_a_text_mesh_before_the_camera_and_a_gui_text_show_inside_their_boxes_only(self):
        with tempfile.TemporaryDirectory() as folder:
            app = make_game(folder, "--script-class", "TextCheck")
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "TextCheck: shown", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertIn("TextCheck: font Arial dynamic True\n", output)
            self.assertNotIn("Couldn't load default font!", output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height, width = len(rows), len(rows[0])
            clear = (51, 102, 204)
            for name in ("mesh", "gui"):
                found = re.search(r"TextCheck: %s box (-?\d+) (-?\d+) (-?\d+) (-?\d+)" % name, output)
                self.assertIsNotNone(found, output)
                # The script's box counts rows from the bottom; the screenshot's from the top.
                x0, y0, x1, y1 = (int(value) for value in found.groups())
                top, bottom = height - y1, height - y0
                self.assertTrue(0 < x0 < x1 < width and 0 < top < bottom < height, "%s box %s" % (name, found.group(0)))
                far = sum(1 for y in range(top, bottom) for x in range(x0, x1)
                          if max(abs(a - b) for a, b in zip(rows[y][x], clear)) > 100)
                # Glyph strokes cover a good part of a text's box.
                self.assertGreater(far, (x1 - x0) * (bottom - top) // 20, "%s: %d far pixels" % (name, far))
                margin = 4
                for y in range(max(top - 2 * margin, 0), min(bottom + 2 * margin, height)):
                    for x in range(max(x0 - 2 * margin, 0), min(x1 + 2 * margin, width)):
                        if top - margin <= y < bottom + margin and x0 - margin <= x < x1 + margin:
                            continue
                        for channel, expected in zip(rows[y][x], clear):
                            self.assertAlmostEqual(expected, channel, delta=2,
                                                   msg="%s margin %d, %d holds %s" % (name, x, y, rows[y][x]))


def close_in_hue(pixel, colour):
    """Whether a lit pixel shows the colour: the same direction in RGB, brighter than a shadow."""
    length = math.sqrt(sum(c * c for c in pixel)) * math.sqrt(sum(c * c for c in colour))
    return length > 0 and sum(p * c for p, c in zip(pixel, colour)) / length > 0.97 and max(pixel) > 50


class ImportedModels(unittest.TestCase):
    """Models of the kinds public sample sets hold, and the Courtyard's, in a game whose description
    gives them no material of its own: each shows its file's colour, stands as authored and moves by
    its own clip."""

    # (path, place, a point of the model facing the camera, the colour it shows)
    def models(self):
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import SampleModels
        samples = [("Samples/%s.gltf" % name, (0.0, 0.0, 0.0), probe, colour)
                   for (name, (colour, _, _)), probe in zip(SampleModels.MODELS.items(), [
                       (0, 0.4, -0.4), (0, 0.4, -0.4), (0, 0.4, -0.4), (0, 0.3, -0.3), (0, 0.9, -0.2),
                       (0.22, 0.4, -0.175), (0, 0.3, 0)])]
        # The data writer's models, exported with white materials.
        courtyard = [("Models/crate.obj", (0, 0.5, 0), (0, 0, -0.5), (1, 1, 1)),
                     ("Models/barrel.fbx", (0, 1, 0), (0, 0, -0.5), (1, 1, 1)),
                     ("Models/character.gltf", (0, 0, 0), (0, 1.5, -0.2), (1, 1, 1))]
        placed = []
        for i, (path, lift, probe, colour) in enumerate(samples + courtyard):
            placed.append((path, (-6.75 + 1.5 * i, lift[1], 0.0), probe, colour))
        return SampleModels, placed

    def test_each_model_shows_its_base_colour_standing_upright_and_moved_by_its_clip(self):
        sample_models, placed = self.models()
        with tempfile.TemporaryDirectory() as folder:
            project = os.path.join(folder, "project")
            subprocess.run([TOOLS["courtyardassets"], project], check=True)
            sample_models.write_all(os.path.join(project, "Samples"))
            os.makedirs(os.path.join(project, "Scripts"))
            shutil.copy(os.path.join(os.path.dirname(os.path.abspath(__file__)), "ImportedModels", "ModelShowcase.cs"),
                        os.path.join(project, "Scripts"))

            def vector(v):
                return {"x": v[0], "y": v[1], "z": v[2]}

            description = {
                "scripts": "Scripts",
                # The character's clip is kept still: a description can stop a model's clip playing.
                "models": {"Models/character.gltf": {"playAutomatically": False}},
                "scenes": [{"name": "Models", "gameObjects": [
                    {"name": "Main Camera", "tag": "MainCamera", "position": {"x": 0, "y": 1.5, "z": -8},
                     "components": [{"Camera": {"m_ClearFlags": 2, "field of view": 60,
                                                "m_BackGroundColor": {"r": 0.1, "g": 0.1, "b": 0.1, "a": 1}}}]},
                    {"name": "Sun", "rotation": {"x": 0.255123, "y": 0.140303, "z": -0.037444, "w": 0.955942},
                     "components": [{"Light": {"m_Type": 1, "m_Intensity": 1}}]},
                    {"name": "Show", "components": [{"Script": {"class": "ModelShowcase", "fields": {
                        "models": [path for path, _, _, _ in placed],
                        "places": [vector(place) for _, place, _, _ in placed],
                        "probes": [vector(probe) for _, _, probe, _ in placed]}}}]}]}],
            }
            with open(os.path.join(project, "game.json"), "w") as file:
                json.dump(description, file, indent=1)
            app = os.path.join(folder, "app")
            built = subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--description",
                                    os.path.join(project, "game.json")], stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
            self.assertEqual(0, built.returncode, built.stdout.decode())
            storage = os.path.join(folder, "storage")
            exit_code, output = play(app, storage, "--wait-for", "ModelShowcase: ready", "--screenshot", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertNotIn("InternalErrorShader", output)
            rows = read_png_rgb(os.path.join(storage, "screenshot.png"))
            height = len(rows)
            report = {name: (int(x), int(y), float(moved), (float(sx), float(sy), float(sz))) for name, x, y, moved, sx, sy, sz
                      in re.findall(r"ModelShowcase: (\w+) at \((-?\d+), (-?\d+)\) moved ([\d.]+) size "
                                    r"([\d.]+) ([\d.]+) ([\d.]+)", output)}
            for path, _, _, colour in placed:
                name = os.path.splitext(os.path.basename(path))[0]
                with self.subTest(model=name):
                    self.assertIn(name, report, output)
                    x, y, moved, size = report[name]
                    pixel = rows[height - 1 - y][x]
                    self.assertTrue(close_in_hue(pixel, colour), "%s shows %s for %s" % (name, pixel, colour))
                    animated = name in ("AnimatedHierarchy", "SkinnedZUp")
                    self.assertEqual(animated, moved > 0.02, "%s moved %.3f" % (name, moved))
            # Standing as authored: the Z-up column and the character are taller than deep.
            for name, tall in (("SkinnedZUp", 1.1), ("character", 2.8)):
                _, _, _, (sx, sy, sz) = report[name]
                self.assertTrue(sy > tall and sz < 0.6 * sy, "%s measures %s" % (name, report[name][3]))
            for line in ("ModelShowcase: AnimatedHierarchy animation Take 001 True",
                         "ModelShowcase: SkinnedZUp animation Lean True",
                         "ModelShowcase: character animation sway False",
                         "ModelShowcase: BoxColor animation none",
                         "ModelShowcase: AnimatedHierarchy holds Node 1, Lower, Top",
                         "ModelShowcase: SharedMesh shares one mesh True",
                         "ModelShowcase: BoxVertexColors keeps 24 vertex colours"):
                self.assertIn(line + "\n", output)


class Examples(unittest.TestCase):
    """The example games of Examples/, made as their README command makes them."""

    def test_the_courtyard_shows_its_grass_and_animated_character_walks_its_ball_plays_its_chime_and_answers_the_host(self):
        with tempfile.TemporaryDirectory() as folder:
            project = os.path.join(folder, "courtyard")
            shutil.copytree(TOOLS["courtyard"], project, ignore=shutil.ignore_patterns("*.cpp"))
            subprocess.run([TOOLS["courtyardassets"], project], check=True)
            app = os.path.join(folder, "app")
            subprocess.run([TOOLS["make"], app, "--engine", TOOLS["engine"], "--description",
                            os.path.join(project, "game.json")], check=True)
            storage = os.path.join(folder, "storage")
            exit_code, output, shots = play_keeping_screenshots(
                app, storage, "--wait-for", "Courtyard: ready", "--screenshot", "--wait", "0.5", "--send", "Game",
                "OnMsg", "hello from the host", "--wait-for", "Courtyard: the character waves", "--screenshot",
                "--wait", "0.5", "--quit")
            self.assertEqual(0, exit_code, output)
            self.assertEqual(2, len(shots), output)
            self.assertIn("Courtyard: the character stands at (0.0, 0.0, 0.0) and sways", output)
            self.assertIn('Courtyard: answered "hello from the host" by dressing the character in blue', output)
            # The navigation baked from the ground and the crate: the ball's path bends around the crate.
            walk = re.search(r"Courtyard: the ball walks around the crate by (\d+) corners", output)
            self.assertIsNotNone(walk, output)
            self.assertGreaterEqual(int(walk.group(1)), 3, output)
            # The controller's transition on the parameter the answer sets.
            self.assertLess(output.index("Courtyard: answered"), output.index("Courtyard: the character waves"))
            chime = re.search(r"Courtyard: the chime has played (\d+) ms", output)
            self.assertIsNotNone(chime, output)
            self.assertGreater(int(chime.group(1)), 0, "the chime's source has not advanced")
            before, after = read_png_rgb(shots[0]), read_png_rgb(shots[1])
            height = len(before)
            points = {name: (int(x), height - 1 - int(y)) for name, x, y in
                      re.findall(r"Courtyard: the camera sees the (\w+) at \((-?\d+), (-?\d+)\)", output)}
            self.assertEqual({"grass", "character", "shadow"}, set(points), output)

            def at(rows, name):
                column, row = points[name]
                return rows[row][column]

            # The lawn is lit by the sun: its green, brighter than the texture's darker tile's in the
            # open, and the crate's shadow on it darker than that by much.
            grass, shadow = at(before, "grass"), at(before, "shadow")
            self.assertTrue(grass[1] > grass[0] + 30 and grass[1] > grass[2] + 30, "the grass shows %s" % (grass,))
            self.assertTrue(shadow[1] > shadow[0] and shadow[1] > shadow[2], "the shadow shows %s" % (shadow,))
            self.assertLess(sum(shadow) * 1.5, sum(grass), "the shadow %s against the grass %s" % (shadow, grass))
            # The character is lit and textured: the orange skin first, the blue one after the answer,
            # each in its hue and neither flat at full strength.
            character = at(before, "character")
            self.assertTrue(character[0] > character[1] + 30 > character[2] + 30 and character[0] > 90,
                            "the character is orange: %s" % (character,))
            answered = at(after, "character")
            self.assertTrue(answered[2] > answered[1] > answered[0] and answered[2] > 90,
                            "the character is blue: %s" % (answered,))
            self.assertNotEqual((26, 77, 230), answered, "the blue skin is unlit")


if __name__ == "__main__":
    names = ["make", "host", "library", "engine", "scripts", "gamescripts", "staleengine", "courtyardassets",
             "courtyard"]
    for name, value in zip(names, sys.argv[1:len(names) + 1]):
        TOOLS[name] = value
    given = len(names) + 1
    # VELTO_TEST_SHARD=i/n runs every n-th case from the i-th, so n processes share the cases.
    shard = os.environ.get("VELTO_TEST_SHARD")
    if shard is None:
        unittest.main(argv=sys.argv[:1] + sys.argv[given:])
    else:
        index, count = (int(part) for part in shard.split("/"))
        loader = unittest.TestLoader()
        names = sys.argv[given:]
        module = sys.modules[__name__]
        suite = loader.loadTestsFromNames(names, module) if names else loader.loadTestsFromModule(module)

        def flatten(tests):
            for test in tests:
                if isinstance(test, unittest.TestSuite):
                    yield from flatten(test)
                else:
                    yield test

        cases = sorted(flatten(suite), key=lambda test: test.id())
        result = unittest.TextTestRunner(verbosity=1).run(unittest.TestSuite(cases[index::count]))
        sys.exit(0 if result.wasSuccessful() else 1)
