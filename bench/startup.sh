#!/usr/bin/env bash
# Start-up of the program against a minimal Qt Widgets program, both shown offscreen, timed
# alternately in one run; prints the medians and their ratio (target: at most 1.15).
# Usage: bench/startup.sh [build folder] [runs]
set -euo pipefail
build=${1:-build}
runs=${2:-30}
export QT_QPA_PLATFORM=offscreen
# A settings store of its own, so the user's is never touched.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

time_once() {
    local start end
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1
    end=$(date +%s%N)
    echo $(((end - start) / 1000))
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

# One warm-up each, so both find the libraries in the page cache.
time_once "$build/bench/startup_probe_minimal" >/dev/null
time_once "$build/bench/startup_probe_kestrova" >/dev/null
minimal=()
kestrova=()
for _ in $(seq "$runs"); do
    minimal+=("$(time_once "$build/bench/startup_probe_minimal")")
    kestrova+=("$(time_once "$build/bench/startup_probe_kestrova")")
done
m=$(printf '%s\n' "${minimal[@]}" | median)
k=$(printf '%s\n' "${kestrova[@]}" | median)
echo "minimal Qt window: median ${m} us over ${runs} runs"
echo "Kestrova window:   median ${k} us over ${runs} runs"
awk -v k="$k" -v m="$m" 'BEGIN { printf "ratio: %.2f (target at most 1.15)\n", k / m }'
