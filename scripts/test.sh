#!/usr/bin/env bash
# Runs every test: the full build under ctest, every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a short run of each fuzzer on its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

bash scripts/build.sh -DKESTROVA_WERROR=ON

# The device tests record from a test audio server (and snap a software camera, a GStreamer
# plugin of the tests); each ctest run gets the server fresh, and it is stopped however the run
# ends. The tests that use it fail, rather than skip, when a daemon is missing.
export KESTROVA_REQUIRE_TEST_SERVICES=1
services_down() {
    bash scripts/test-services.sh stop build/test-services || true
    bash scripts/test-services.sh stop build-asan/test-services || true
}
trap services_down EXIT

echo "== tests"
bash scripts/test-services.sh start build/test-services
ctest --test-dir build --output-on-failure -j "$jobs"
bash scripts/test-services.sh stop build/test-services

echo "== every test again under ASan and UBSan (Debug, so assertions fire)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_SANITIZE=ON \
    -DKESTROVA_WERROR=ON -DKESTROVA_BENCH=OFF >/dev/null
cmake --build build-asan
bash scripts/test-services.sh start build-asan/test-services
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
bash scripts/test-services.sh stop build-asan/test-services

echo "== fuzzers on their seed corpora"
bash scripts/fuzz.sh 5
