#!/usr/bin/env bash
# Builds the libFuzzer harnesses with clang (ASan + UBSan) and runs each for the given number of
# seconds (default 5) on a copy of its seed corpus. Fails on any crash, leak or undefined
# behaviour report. Findings are kept under build-fuzz/artifacts/.
set -euo pipefail

seconds="${1:-5}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DKESTROVA_FUZZ=ON -DKESTROVA_WERROR=ON \
    -DKESTROVA_GUI=OFF -DKESTROVA_TESTS=OFF -DKESTROVA_BENCH=OFF >/dev/null

harnesses=()
for source in "$root"/fuzz/*_fuzz.cpp; do
    harnesses+=("$(basename "$source" .cpp)")
done
ninja -C "$build" "${harnesses[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:${UBSAN_OPTIONS:-}"

status=0
for name in "${harnesses[@]}"; do
    corpus="$work/$name"
    mkdir -p "$corpus" "$build/artifacts/$name"
    # Runs grow the copy, never the committed seeds.
    if [ -d "$root/fuzz/corpus/$name" ]; then
        cp -r "$root/fuzz/corpus/$name/." "$corpus/"
    fi
    echo "== $name: ${seconds}s"
    if ! "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name/" "$corpus" 2>"$work/$name.log"; then
        tail -n 60 "$work/$name.log"
        echo "FAILED: $name (see $build/artifacts/$name/)"
        status=1
        continue
    fi
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec)|^Done' "$work/$name.log" || true
    echo "corpus: $(find "$corpus" -type f | wc -l) files"
done
exit "$status"
