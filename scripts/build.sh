#!/usr/bin/env bash
# Builds the Linux and the Windows module and installs the Linux one into
# ~/.vst3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARWEN_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARWEN_WINDOWS_MODULE=ON
cmake --build "$build" --target TARWEN_VST3 tarwen_windows -j"$(nproc)"
TARWEN_BUILD_DIR="$build" "$root/scripts/install.sh"
echo "Windows bundle: $build/windows/TARWEN_artefacts/Release/VST3/TARWEN.vst3"
