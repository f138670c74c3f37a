#!/usr/bin/env bash
# Runs a command with a virtual X display and a small window manager, as the
# GUI tests need (the framework looks up window-manager atoms at start-up).
# An existing DISPLAY is used as it is.
set -euo pipefail

if [[ -n "${DISPLAY:-}" ]]; then
    exec "$@"
fi

display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
trap 'kill "$wm_pid" "$xvfb_pid" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
    [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break
    sleep 0.05
done

DISPLAY="$display" openbox >/dev/null 2>&1 &
wm_pid=$!
sleep 0.5

DISPLAY="$display" "$@"
