#!/bin/sh
# Rewrites writers/tests/data/*/expected.* from each case.txt with the current writers.
# Usage: regenerate_golden.sh [build folder]   (default: build-golden at the top of the tree,
# configured here without the GUI when it holds no build yet)
# Check every changed byte (git diff --text, hexdump) before committing the result.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
build=${1:-$top/build-golden}
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTROVA_GUI=OFF \
        -DKESTROVA_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target kestrova_writers_golden
"$build/writers/tests/kestrova_writers_golden" "$here/data"
