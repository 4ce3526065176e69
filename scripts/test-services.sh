#!/usr/bin/env bash
# Starts or stops the test audio server that the device tests record from: a PulseAudio daemon
# whose only ordinary source is a null sink's monitor fed with random noise, in a private
# runtime folder under a private session bus. Every daemon is stopped by its process id. (The
# software camera the tests snap is a GStreamer plugin of theirs and needs no daemon.)
#
#   scripts/test-services.sh start|stop [folder]   (folder: build/test-services)
#
# The tests read folder/env to find them and skip when it is missing or a daemon has died.
set -euo pipefail
cd "$(dirname "$0")/.."
action=${1:-}
dir=$(realpath -m "${2:-build/test-services}")
pids="$dir/pids"

stop_one() { # a daemon by the process id it left in pids/
    local f="$pids/$1" pid
    [ -f "$f" ] || return 0
    pid=$(cat "$f")
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$f"
}

stop() {
    [ -d "$pids" ] || return 0
    # The feeders first, then the servers they talk to, the bus last.
    for name in noise-feed pulseaudio dbus; do
        stop_one "$name"
    done
    rm -f "$dir/env"
}

wait_for() { # seconds, then a command that succeeds once the thing is up
    local tries=$(($1 * 10))
    shift
    for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

start() {
    stop
    rm -rf "$dir/run" "$dir/home"
    mkdir -p "$pids" "$dir/run" "$dir/home" "$dir/logs"
    chmod 700 "$dir/run"
    export XDG_RUNTIME_DIR="$dir/run" HOME="$dir/home"
    unset PULSE_SERVER PIPEWIRE_REMOTE DISPLAY WAYLAND_DISPLAY

    dbus-daemon --session --fork --print-address=3 --print-pid=4 \
        3>"$dir/bus-address" 4>"$pids/dbus"
    export DBUS_SESSION_BUS_ADDRESS
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus-address")

    # The sink records what it is played as unsigned 8-bit mono at 11025 Hz; the remapped
    # monitor is the one source an application sees (Qt lists no monitor sources).
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --log-target=stderr \
        -L module-native-protocol-unix \
        -L "module-null-sink sink_name=kestrova_test_sink format=u8 rate=11025 channels=1" \
        -L "module-remap-source source_name=kestrova_test_mic master=kestrova_test_sink.monitor" \
        >"$dir/logs/pulseaudio.log" 2>&1 &
    echo $! >"$pids/pulseaudio"
    wait_for 10 pactl list short sources || { echo "PulseAudio did not start" >&2; exit 1; }
    pacat --playback --latency-msec=20 --format=u8 --rate=11025 --channels=1 --raw \
        -d kestrova_test_sink </dev/urandom >"$dir/logs/pacat.log" 2>&1 &
    echo $! >"$pids/noise-feed"

    {
        echo "XDG_RUNTIME_DIR=$dir/run"
        echo "DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS"
        echo "PULSE_SERVER=unix:$dir/run/pulse/native"
    } >"$dir/env"
    echo "test services up in $dir"
}

case "$action" in
start) start ;;
stop) stop ;;
*)
    echo "usage: $0 start|stop [folder]" >&2
    exit 2
    ;;
esac
