#!/usr/bin/env bash
# Installs the built Linux module as TARWEN.vst3 where Linux VST3 hosts look
# for it (default ~/.vst3). Only the Linux module goes there: hosts walk every
# path ending in .vst3 and would try to load a Windows module as well.
#
# Usage: install.sh [destination folder]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARWEN_BUILD_DIR:-$root/build}"
destination="${1:-$HOME/.vst3}"

buildType="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)"
module="$build/TARWEN_artefacts/${buildType:-Release}/VST3/TARWEN.vst3/Contents/x86_64-linux"
if [[ ! -f "$module/TARWEN.so" ]]; then
    echo "install: no built module in $module; run scripts/build.sh" >&2
    exit 1
fi

installed="$destination/TARWEN.vst3"
rm -rf "$installed"
mkdir -p "$installed/Contents"
cp -r "$module" "$installed/Contents/"
echo "Installed $installed"
