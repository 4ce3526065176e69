#!/bin/sh
# Rewrites writers/tests/data/*/expected.* from each case.txt with the current writers.
# Usage: regenerate_golden.sh [build folder]   (default: build-writers at the top of the tree)
# Check every changed byte (git diff --text, hexdump) before committing the result.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build-writers}
ninja -C "$build" kestrova_writers_golden
"$build/writers/tests/kestrova_writers_golden" "$here/data"
