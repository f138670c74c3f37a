#!/usr/bin/env bash
# Builds the plug-in and installs the bundle into ~/.vst3.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARWEN_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARWEN_WINDOWS_MODULE=ON
cmake --build "$build" --target TARWEN_VST3 TARWEN_VST3_Windows -j"$(nproc)"

bundle="$build/TARWEN_artefacts/Release/VST3/TARWEN.vst3"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/TARWEN.vst3"
cp -r "$bundle" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/TARWEN.vst3"
