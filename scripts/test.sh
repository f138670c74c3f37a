#!/usr/bin/env bash
# Builds everything and runs the whole test suite under a virtual display,
# then feeds the saved-state loader arbitrary bytes for a minute.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARWEN_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTARWEN_BUILD_TESTS=ON -DTARWEN_WINDOWS_MODULE=ON
cmake --build "$build" -j"$(nproc)"
"$root/scripts/with-display.sh" ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
"$root/scripts/fuzz-state.sh" 60
