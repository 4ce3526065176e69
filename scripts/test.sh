#!/usr/bin/env bash
# Runs every test: the full build under ctest, every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzzer on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/build.sh -DKESTROVA_WERROR=ON
echo "== tests"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== every test again under ASan and UBSan (Debug, so assertions fire)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_SANITIZE=ON \
    -DKESTROVA_WERROR=ON -DKESTROVA_BENCH=OFF >/dev/null
cmake --build build-asan
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== fuzzers on their seed corpora"
bash scripts/fuzz.sh 5
