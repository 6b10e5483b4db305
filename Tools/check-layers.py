#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

Each top folder has a level; a file may include headers of its own level and below. A line that
really needs an upward include carries the comment "layer-waiver: <reason>".
"""
import pathlib
import re
import sys

# Lower numbers are lower layers. The longest matching prefix decides a path's level.
LEVELS = {
    "Runtime/Core": 0,
    # The file system only needs the core; object data is read through it.
    "Runtime/Files": 1,
    "Runtime/Objects": 2,
    "Runtime/Serialization": 2,
    # Game-object activation, cloning and scenes awaken objects through the loading queues, and
    # loading produces and reads objects: the two meet at one level.
    "Runtime/Loading": 2,
    "Runtime/Player": 3,
    "Runtime/Mono": 4,
    "Runtime/GfxDevice": 5,
    "Runtime/Shaders": 6,
    "Runtime/Textures": 6,
    "Runtime/Meshes": 7,
    "Runtime/Camera": 8,
    "Runtime/Lighting": 8,
    "Runtime/Audio": 9,
    "Runtime/IMGUI": 9,
    "Runtime/Bindings": 10,
    "Modules": 11,
    "Platform": 12,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def level_of(path):
    best = None
    for prefix, level in LEVELS.items():
        if path == prefix or path.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best[0]):
                best = (prefix, level)
    return best[1] if best else None


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    failures = []
    for source in list(root.glob("Runtime/**/*")) + list(root.glob("Modules/**/*")) + list(root.glob("Platform/**/*")):
        if source.suffix not in (".h", ".hpp", ".cpp", ".c", ".inl"):
            continue
        relative = source.relative_to(root).as_posix()
        own = level_of(relative)
        if own is None:
            continue
        for number, line in enumerate(source.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "layer-waiver:" in line:
                continue
            target = level_of(match.group(1))
            if target is not None and target > own:
                failures.append(f"{relative}:{number}: includes higher layer {match.group(1)}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
