#!/usr/bin/env bash
# Fails when a C or C++ file changed since the format base is not laid out as .clang-format says.
#   Tools/check-format.sh [BASE]
# BASE defaults to the commit in Tools/format-base: files no commit has touched since then keep
# their old layout until they are next changed, so the tree becomes clean file by file.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

base="${1:-$(cat Tools/format-base)}"
if ! git rev-parse -q --verify "$base^{commit}" >/dev/null; then
    echo "check-format: base $base is not in this clone; checking the last commit's files only"
    base="HEAD~1"
fi

mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.h' '*.hpp' '*.c' '*.cpp' '*.inl'; \
    git ls-files --others --exclude-standard -- '*.h' '*.hpp' '*.c' '*.cpp' '*.inl')
if [ ${#files[@]} -eq 0 ]; then
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "check-format: run clang-format -i on the files above" >&2
    exit 1
fi
