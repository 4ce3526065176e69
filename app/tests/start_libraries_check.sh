#!/bin/sh
# The program starts without Qt Multimedia (with GStreamer and PulseAudio behind it) and without
# libcurl: its camera, microphone and web plugins load them at first use. Each plugin is in the
# program folder's dll/ and finds every library it needs.
#   start_libraries_check.sh PROGRAM PLUGIN...
set -eu
program=$1
shift
linked=$(ldd "$program")
for lib in libQt6Multimedia libcurl libgst libpulse; do
    if printf '%s\n' "$linked" | grep -q "$lib"; then
        echo "$program loads $lib at start" >&2
        exit 1
    fi
done
for plugin in "$@"; do
    [ -f "$plugin" ] || { echo "$plugin is missing" >&2; exit 1; }
    if ldd "$plugin" | grep -q "not found"; then
        ldd "$plugin" >&2
        echo "$plugin lacks a library" >&2
        exit 1
    fi
done
