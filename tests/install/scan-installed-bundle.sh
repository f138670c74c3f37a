#!/usr/bin/env bash
# Installs the plug-in into a scratch folder with the project's install script
# and runs Ardour's VST3 scanner (hosting code of its own) on every path in it
# that ends in .vst3, as Ardour's discovery does: each must load and list
# TARWEN, none may report an error.
#
# Usage: scan-installed-bundle.sh <build dir> <scratch folder>
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$1"
scratch="$2"
ardourLibs=/usr/lib/ardour7

rm -rf "$scratch"
mkdir -p "$scratch"
TARWEN_BUILD_DIR="$build" "$root/scripts/install.sh" "$scratch/vst3"

# The scanner's cache and settings stay in the scratch folder.
export XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"

scanned=0
failed=0
while IFS= read -r -d '' path; do
    scanned=$((scanned + 1))
    output="$(LD_LIBRARY_PATH="$ardourLibs" "$ardourLibs/ardour-vst3-scanner" -f "$path" 2>&1)" || true
    echo "$output"
    if grep -qF '[ERROR]' <<<"$output" || ! grep -qx '\[Info\]: Found Plugin: TARWEN' <<<"$output"; then
        echo "FAILED: $path" >&2
        failed=1
    fi
done < <(find "$scratch/vst3" -name '*.vst3' -print0)

if ((scanned == 0)); then
    echo "FAILED: the install put no .vst3 path in place" >&2
    exit 1
fi
exit "$failed"
