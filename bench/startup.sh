#!/usr/bin/env bash
# Start-up of the program against a minimal Qt Widgets program, both shown offscreen, timed
# alternately in one run; prints the medians and their ratio (target: at most 1.15).
# A third program, the minimal window with one line of text, is timed in the same rounds and
# its ratio printed for reference: any window with words pays for the toolkit's first font.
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
median() { tr ' ' '\n' <<<"$1" | grep . | sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

probes=(minimal label kestrova)
# One warm-up each, so all find the libraries in the page cache.
for probe in "${probes[@]}"; do
    time_once "$build/bench/startup_probe_$probe" >/dev/null
done
declare -A times
for _ in $(seq "$runs"); do
    for probe in "${probes[@]}"; do
        times[$probe]+="$(time_once "$build/bench/startup_probe_$probe") "
    done
done
m=$(median "${times[minimal]}")
l=$(median "${times[label]}")
k=$(median "${times[kestrova]}")
echo "minimal Qt window: median ${m} us over ${runs} runs"
echo "one-label window:  median ${l} us over ${runs} runs"
echo "Kestrova window:   median ${k} us over ${runs} runs"
awk -v k="$k" -v m="$m" 'BEGIN { printf "ratio: %.2f (target at most 1.15)\n", k / m }'
awk -v k="$k" -v l="$l" -v m="$m" \
    'BEGIN { printf "for reference: one-label window %.2f, Kestrova to one-label window %.2f\n", l / m, k / l }'
