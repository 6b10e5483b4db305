#!/usr/bin/env python3
"""Fails when engine code includes sideways, upward or out of the engine.

Every engine folder has a level of its own, in the order the subsystems are built: a file may
include headers of its own folder and of folders with a lower level, nothing else. Engine code
never includes the tests, the tools, the benchmarks or the fuzz targets. A line that really needs
an exception carries the comment "layer-waiver: <reason>".

    check-layers.py [--root DIR] [--levels FILE.json]

--root scans another tree laid out like this one; --levels replaces the level table with a JSON
object of folder -> level (the layer check's own tests use both).
"""
import argparse
import json
import pathlib
import re
import sys

# Lower numbers are lower layers; the longest matching folder decides a path's level. Each folder
# has its own number, so two folders can never include each other.
LEVELS = {
    "Runtime/Core": 0,
    # The host and device layers that stand in for the TV's own services: the engine calls them.
    "Platform/TV/Host": 1,
    # The gamepad client library's interface, shared by the library and the engine that opens it.
    "Platform/TV/Gamepad": 1.5,
    # Serialized data is read through the file system.
    "Runtime/Files": 2,
    "Runtime/Serialization": 3,
    "Runtime/Objects": 4,
    "Runtime/Loading": 5,
    "Runtime/Player": 6,
    "Runtime/Mono": 7,
    # Asset bundles check their files against the build settings and their assets against the
    # managed types scripts ask for, so they sit above the player settings and the managed runtime.
    "Runtime/AssetBundles": 7.5,
    # The HTTP client's own pieces; downloads feed asset bundles, so they sit above them.
    "Runtime/Web": 7.6,
    "Runtime/GfxDevice": 8,
    "Runtime/GfxDevice/egl": 9,
    "Runtime/GfxDevice/null": 9.5,
    "Runtime/GfxDevice/opengles": 10,
    "Runtime/Textures": 11,
    "Runtime/Shaders": 12,
    # The render face of renderers, the renderer scene, LOD groups and the culling records: the
    # renderers below the camera derive from and join them, so they sit under Runtime/Meshes.
    "Runtime/Camera/Scene": 12.5,
    "Runtime/Meshes": 13,
    # The light records and the lighting services that culling, the render loops and the shadow
    # code read; the lighting layer above the camera fills them in.
    "Runtime/Lighting/Records": 13.5,
    "Runtime/Camera": 14,
    "Runtime/Lighting": 15,
    "Runtime/Bindings": 16,
    "Modules/Umbra": 17,
    "Modules/VR": 18,
    "Modules/ParticleSystem": 19,
    "Modules/ParticlesLegacy": 20,
    # The physics kit's interface and its Bullet backend: only 3D physics and the modules above it use it.
    "Platform/PhysicsKit": 20.5,
    "Modules/Physics": 21,
    "Modules/Physics2D": 22,
    "Modules/AI": 23,
    # Our audio kit (mixer, outputs, decoders): only the audio layer and the modules above it use it.
    "Platform/AudioKit": 23.5,
    "Runtime/Audio": 24,
    "Modules/Audio": 25,
    "Modules/Animation": 26,
    "Modules/Terrain": 27,
    "Modules/TerrainPhysics": 28,
    "Modules/TextRendering": 29,
    "Runtime/IMGUI": 30,
    "Modules/IMGUI": 31,
    "Modules/UI": 32,
    # Our RPC networking layer over the core's sockets: only the legacy networking above it uses it.
    "Platform/RakNet": 32.5,
    "Modules/Networking": 33,
    "Modules/VNET": 34,
    "Modules/JSONSerialize": 35,
    "Modules/VeltoConnect": 36,
    "Modules/VeltoAds": 37,
    "Modules/VeltoAnalytics": 38,
    "Modules/CloudWebServices": 39,
    # The TV's input devices feed the input manager and the GUI event queue; native plug-ins are
    # handed the graphics device and answer the managed runtime's native calls.
    "Platform/TV/Input": 39.5,
    "Platform/TV/Plugins": 39.6,
    # The player's start-up, host loop, splash and screenshots bring every layer up and down.
    "Platform/TV/Player": 39.7,
    # The ordered lists name every module's entry and every layer's core classes.
    "Modules": 40,
    # The library entry: Game_Main and the exports call the whole engine.
    "Platform/TV/Library": 41,
}

ENGINE_ROOTS = ("Runtime", "Modules", "Platform")
OUTSIDE_ENGINE = ("Tests", "Tools", "Benchmarks", "Fuzz")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path, levels):
    """The longest folder of the table that holds path, or None."""
    best = None
    for folder in levels:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def check_file(relative, text, levels):
    failures = []
    own = folder_of(relative, levels)
    if own is None:
        return [f"{relative}: its folder has no layer level; give it one in Tools/check-layers.py"]
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match or "layer-waiver:" in line:
            continue
        included = match.group(1)
        if included.split("/", 1)[0] in OUTSIDE_ENGINE:
            failures.append(f"{relative}:{number}: engine code includes {included}, which is outside the engine")
            continue
        target = folder_of(included, levels)
        if target is None or target == own:
            continue
        if levels[target] > levels[own]:
            failures.append(f"{relative}:{number}: includes higher layer {included}")
        elif levels[target] == levels[own]:
            failures.append(f"{relative}:{number}: includes {included} of the same level")
    return failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--levels", type=pathlib.Path)
    arguments = parser.parse_args()
    levels = json.loads(arguments.levels.read_text()) if arguments.levels else LEVELS

    failures = []
    for top in ENGINE_ROOTS:
        for source in sorted((arguments.root / top).glob("**/*")):
            if source.suffix in SOURCE_SUFFIXES:
                relative = source.relative_to(arguments.root).as_posix()
                failures += check_file(relative, source.read_text(errors="replace"), levels)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
