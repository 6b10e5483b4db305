#!/usr/bin/env python3
"""Fails when a C or C++ file of the tree is not laid out as .clang-format says. Vendored code under
third_party/ keeps its own layout.

    check-format.py [--root DIR] [--cache FILE] [--full]

Only files that changed since they last passed are handed to clang-format, so the answer is that of
a check of every file: a file passes once for its content at its path, under one clang-format
version and one set of .clang-format files, and the record of what passed (by default under
~/.cache/velto-format, one file per clone) is dropped whole when either changes. A failing file is
never recorded, so it fails again until it is mended. A clone of its own starts with no record and
checks every file once. --full checks every file and records afresh.
"""
import argparse
import concurrent.futures
import hashlib
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

EXTENSIONS = ("*.h", "*.hpp", "*.c", "*.cpp", "*.inl")
# Files per clang-format process: few enough that a failing batch leaves most files recorded.
BATCH = 40


def git_files(root, patterns):
    listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard", "-z", "--", *patterns],
                            cwd=root, check=True, stdout=subprocess.PIPE).stdout.decode("utf-8", "surrogateescape")
    return sorted({name for name in listed.split("\0") if name and os.path.isfile(os.path.join(root, name))})


def source_files(root):
    return [name for name in git_files(root, EXTENSIONS) if not name.startswith("third_party/")]


def content_hash(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def tool_key(root):
    """What the layout of a file depends on besides its content and path: the clang-format build and
    every .clang-format of the tree."""
    digest = hashlib.sha256()
    version = subprocess.run(["clang-format", "--version"], check=True, stdout=subprocess.PIPE).stdout
    digest.update(version)
    for name in git_files(root, [".clang-format", "*/.clang-format"]):
        digest.update(name.encode("utf-8", "surrogateescape") + b"\0")
        digest.update(content_hash(os.path.join(root, name)).encode() + b"\n")
    return digest.hexdigest()


def default_cache(root):
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    clone = hashlib.sha256(os.path.realpath(root).encode("utf-8", "surrogateescape")).hexdigest()[:16]
    return os.path.join(base, "velto-format", clone)


def read_record(cache, key):
    """The (hash, path) pairs that passed under this key; none when the record is of another key."""
    try:
        with open(cache, encoding="utf-8", errors="surrogateescape") as file:
            lines = file.read().split("\n")
    except OSError:
        return set()
    if not lines or lines[0] != "key " + key:
        return set()
    passed = set()
    for line in lines[1:]:
        digest, _, name = line.partition(" ")
        if name:
            passed.add((digest, name))
    return passed


def write_record(cache, key, passed):
    """Replaces the record whole, so a run that stops half-way or one beside it never leaves a torn one."""
    folder = os.path.dirname(cache) or "."
    try:
        os.makedirs(folder, exist_ok=True)
        handle, temporary = tempfile.mkstemp(prefix=".record-", dir=folder)
        with os.fdopen(handle, "w", encoding="utf-8", errors="surrogateescape") as file:
            file.write("key " + key + "\n")
            for digest, name in sorted(passed, key=lambda pair: pair[1]):
                file.write("%s %s\n" % (digest, name))
        os.replace(temporary, cache)
    except OSError as error:
        # The check's answer stands; the next run only checks more.
        print("check-format: could not keep the record of passing files: %s" % error, file=sys.stderr)


def check_batch(root, names):
    """True when clang-format finds every file of the batch laid out; its complaints go to stderr."""
    result = subprocess.run(["clang-format", "--dry-run", "--Werror", "--", *names], cwd=root,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return result.returncode == 0, result.stderr.decode("utf-8", "replace")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parents[1]))
    parser.add_argument("--cache", help="the record of passing files (default: one per clone under ~/.cache)")
    parser.add_argument("--full", action="store_true", help="check every file, whatever passed before")
    options = parser.parse_args()
    root = options.root
    cache = options.cache or default_cache(root)

    if shutil.which("clang-format") is None:
        print("check-format: clang-format is not installed (Tools/setup.sh installs it)", file=sys.stderr)
        return 1
    key = tool_key(root)
    known = set() if options.full else read_record(cache, key)
    current = {name: content_hash(os.path.join(root, name)) for name in source_files(root)}
    # Pairs of files no longer there, or changed since, are forgotten.
    passed = {(digest, name) for name, digest in current.items() if (digest, name) in known}
    unchecked = [name for name in current if (current[name], name) not in passed]

    batches = [unchecked[i:i + BATCH] for i in range(0, len(unchecked), BATCH)]
    workers = max(1, min(len(batches), os.cpu_count() or 1, 8))
    failed = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for names, (ok, complaints) in zip(batches, pool.map(lambda names: check_batch(root, names), batches)):
            if ok:
                passed.update((current[name], name) for name in names)
                continue
            failed = True
            sys.stderr.write(complaints)
            # The batch's files that pass on their own are recorded; only the faulty ones fail.
            for name in names:
                if check_batch(root, [name])[0]:
                    passed.add((current[name], name))
    write_record(cache, key, passed)
    print("check-format: checked %d of %d files" % (len(unchecked), len(current)))
    if failed:
        print("check-format: run clang-format -i on the files above", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
