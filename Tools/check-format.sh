#!/usr/bin/env bash
# Fails when a C or C++ file of the tree is not laid out as .clang-format says (vendored code under
# third_party/ keeps its own layout). Only files changed since they last passed are checked again;
# Tools/check-format.py says how, and takes --full to check every file.
set -euo pipefail
exec python3 "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/check-format.py" "$@"
