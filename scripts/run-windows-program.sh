#!/usr/bin/env bash
# Runs a Windows program under wine with a prefix of its own, without any
# prompt, on a virtual display when there is none (wine needs X even for a
# console program that only loads a plug-in and processes audio).
#
# Usage: run-windows-program.sh <wine prefix dir> <program.exe> [arguments...]
# The prefix is created on first use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$1"
shift

export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko installers: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES="mscoree,mshtml="

# Several tests may start at once; only one creates the prefix.
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [[ ! -f "$prefix/system.reg" ]]; then
        # Its complaints about the missing 32-bit half are expected.
        "$root/scripts/with-display.sh" sh -c 'wineboot -i && wineserver -w' >"$prefix.log" 2>&1 || {
            cat "$prefix.log" >&2
            exit 1
        }
    fi
) 9>"$prefix.lock"

# Waits for wine's helper processes too, so they end before their display.
exec "$root/scripts/with-display.sh" sh -c 'wine "$@"; status=$?; wineserver -w; exit $status' wine "$@"
