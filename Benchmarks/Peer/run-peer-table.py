#!/usr/bin/env python3
"""The peer table: the same work in this player and in a peer engine, Debian's godot3-server 3.2.3
(headless, and stepping Bullet as the player does), three runs each, medians and spreads printed as
the Markdown rows of Benchmarks/README.md.

    python3 Benchmarks/Peer/run-peer-table.py [--runs N] [--build-dir DIR] [--rows TEXT]

It installs the peer from Debian when it is missing (as root), builds the player (release,
player only) unless --build-dir names a built one, and makes one game per row through the
game-data builder from a description, so the player's side is a game as a developer makes it.
Both sides are headless: the player on its null device, the peer as its server build. Not part of
the test run: the figures depend on the machine.

The rows with boxes print each engine's end state (the boxes' mean height and how many sleep) below
the table; the script stops when the two engines' mean heights differ, as they then did different
physics work, and when the player's particle game ends with another count of particles than it made.
"""
import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HERE = os.path.join(ROOT, "Benchmarks", "Peer")
PEER = "godot3-server"

# name, the work's fields, what the row reports
ROWS = [
    ("10,000 objects, 100 frames", {"objects": 10000, "updateEach": False, "boxes": 0, "frames": 100}, "frames"),
    ("10,000 objects with an Update each, 100 frames", {"objects": 10000, "updateEach": True, "boxes": 0, "frames": 100},
     "frames"),
    ("making 1,000 falling boxes from script", {"objects": 0, "updateEach": False, "boxes": 1000, "frames": 300}, "made"),
    ("1,000 falling boxes, 300 physics steps", {"objects": 0, "updateEach": False, "boxes": 1000, "frames": 300},
     "frames"),
    ("start-up of a one-object game to its first frame", {"objects": 0, "updateEach": False, "boxes": 0, "frames": 1},
     "startup"),
    ("largest resident size of the one-object game (MB)", {"objects": 0, "updateEach": False, "boxes": 0, "frames": 1},
     "resident"),
    ("largest resident size of 100,000 live particles drawn for 100 frames (MB)",
     {"objects": 0, "updateEach": False, "boxes": 0, "frames": 100, "particles": 100000}, "resident"),
]


def ensure_peer():
    if shutil.which(PEER):
        return
    if os.geteuid() != 0:
        sys.exit("%s is missing: install it with apt-get install %s (as root)" % (PEER, PEER))
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", PEER], check=True)


def build_player(build_dir):
    if build_dir:
        return os.path.abspath(build_dir)
    output = subprocess.run(["bash", os.path.join(ROOT, "Tools", "build.sh"), "--release", "--player-only",
                             "--build-dir", os.path.join(ROOT, "build-release")],
                            check=True, stdout=subprocess.PIPE, text=True).stdout
    return output.strip().splitlines()[-1]


def run_timed(command, env, cwd=None, timeout=300):
    """Runs a command to its end; returns its output, the seconds until it printed "peer: first
    frame" and its largest resident size in MB."""
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    first_frame = None
    deadline = started + timeout
    for line in process.stdout:
        lines.append(line)
        if first_frame is None and "peer: first frame" in line:
            first_frame = time.monotonic() - started
        if time.monotonic() > deadline:
            process.kill()
            break
    _, status, usage = os.wait4(process.pid, 0)
    output = "".join(lines)
    if os.waitstatus_to_exitcode(status) != 0 or "peer: done" not in output:
        sys.exit("%s did not finish its work:\n%s" % (command[0], output[-3000:]))
    return output, first_frame, usage.ru_maxrss / 1024.0


def measure(output, first_frame, resident, kind):
    if kind == "startup":
        # The TV's splash is held for its fixed time before the first frame: not start-up work.
        hold = re.search(r"not counting the splash hold of ([\d.]+) s", output)
        return (first_frame - (float(hold.group(1)) if hold else 0.0)) * 1000.0
    if kind == "resident":
        return resident
    pattern = r"peer: \d+ frames in ([\d.]+) ms" if kind == "frames" else r"peer: made in ([\d.]+) ms"
    return float(re.search(pattern, output).group(1))


# Mean heights of the same boxes at the end: both engines leave every box resting on the ground.
END_HEIGHT_TOLERANCE = 0.01


def particles_left(output):
    """The particle count a run printed at its end, or None without particles."""
    found = re.search(r"peer: end (\d+) particles", output)
    return int(found.group(1)) if found else None


def end_state(output):
    """(mean height, asleep) from a run's "peer: end mean height" line, or None without boxes."""
    found = re.search(r"peer: end mean height (-?[\d.]+), (\d+) asleep", output)
    return (float(found.group(1)), int(found.group(2))) if found else None


def make_player_game(build_dir, work, fields):
    folder = tempfile.mkdtemp(dir=work)
    shutil.copytree(os.path.join(HERE, "Player", "Scripts"), os.path.join(folder, "Scripts"))
    description = {"scripts": "Scripts", "scenes": [{"name": "Peer", "gameObjects": [
        {"name": "Peer", "components": [{"Script": {"class": "PeerWork", "fields": fields}}]}]}]}
    with open(os.path.join(folder, "game.json"), "w") as out:
        json.dump(description, out, indent=1)
    subprocess.run([os.path.join(build_dir, "velto-make-game"), os.path.join(folder, "app"),
                    "--engine", os.path.join(build_dir, "Managed", "VeltoEngine.dll"),
                    "--description", os.path.join(folder, "game.json")], check=True, stdout=subprocess.DEVNULL)
    os.makedirs(os.path.join(folder, "storage"))
    return folder


def run_player(build_dir, folder):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
               LD_LIBRARY_PATH=build_dir + (":" + os.environ["LD_LIBRARY_PATH"] if "LD_LIBRARY_PATH" in os.environ
                                            else ""))
    return run_timed([os.path.join(build_dir, "velto-host"), os.path.join(build_dir, "libVeltoPlayer.so"),
                      os.path.join(folder, "app"), os.path.join(folder, "storage"), "--no-graphics"], env)


def make_peer_project(work, fields):
    folder = tempfile.mkdtemp(dir=work)
    for name in ("project.godot", "Main.tscn", "Ticker.gd"):
        shutil.copy(os.path.join(HERE, "PeerProject", name), folder)
    with open(os.path.join(HERE, "PeerProject", "Main.gd.in")) as template:
        script = template.read()
    for key, value in (("@OBJECTS@", fields["objects"]), ("@UPDATE_EACH@", "true" if fields["updateEach"] else "false"),
                       ("@BOXES@", fields["boxes"]), ("@FRAMES@", fields["frames"]),
                       ("@PARTICLES@", fields.get("particles", 0))):
        script = script.replace(key, str(value))
    with open(os.path.join(folder, "Main.gd"), "w") as out:
        out.write(script)
    return folder


def run_peer(folder):
    # One physics step a frame, as the player's captured frame rate gives; --fixed-fps also skips
    # the server's idle sleep (about 6.9 ms a frame) and any target frame rate, so its frames come
    # as fast as they can.
    return run_timed([PEER, "--path", folder, "--fixed-fps", "50"], dict(os.environ))


def spread(values):
    return "%.0f-%.0f" % (min(values), max(values)) if max(values) >= 10 else "%.1f-%.1f" % (min(values), max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--build-dir")
    parser.add_argument("--rows", help="only the rows whose names contain this text")
    arguments = parser.parse_args()
    ensure_peer()
    build_dir = build_player(arguments.build_dir)
    work = tempfile.mkdtemp(prefix="velto-peer-")
    print("| Work | This player | The peer | Player / peer |")
    print("|---|---|---|---|")
    ends = []
    try:
        for name, fields, kind in ROWS:
            if arguments.rows and arguments.rows not in name:
                continue
            player_game = make_player_game(build_dir, work, fields)
            peer_project = make_peer_project(work, fields)
            mine, theirs = [], []
            for _ in range(arguments.runs):
                player_run = run_player(build_dir, player_game)
                peer_run = run_peer(peer_project)
                mine.append(measure(*player_run, kind))
                theirs.append(measure(*peer_run, kind))
                if fields.get("particles") and particles_left(player_run[0]) != fields["particles"]:
                    sys.exit("%s: the player ended with %s particles, not %d" % (
                        name, particles_left(player_run[0]), fields["particles"]))
                player_end, peer_end = end_state(player_run[0]), end_state(peer_run[0])
                if player_end and peer_end and (name, player_end, peer_end) not in ends:
                    ends.append((name, player_end, peer_end))
                    if abs(player_end[0] - peer_end[0]) > END_HEIGHT_TOLERANCE:
                        sys.exit("%s: the engines ended differently (mean height %.3f against %.3f)" % (
                            name, player_end[0], peer_end[0]))
            unit = "" if kind == "resident" else " ms"
            print("| %s | %.1f%s (%s) | %.1f%s (%s) | %.2f |" % (
                name, statistics.median(mine), unit, spread(mine), statistics.median(theirs), unit, spread(theirs),
                statistics.median(mine) / statistics.median(theirs)))
            sys.stdout.flush()
        print()
        for name, (player_height, player_asleep), (peer_height, peer_asleep) in ends:
            print("%s: mean height %.3f with %d asleep here, %.3f with %d in the peer" % (
                name, player_height, player_asleep, peer_height, peer_asleep))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
