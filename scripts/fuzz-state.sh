#!/usr/bin/env bash
# Fuzzes the saved state: builds the processor with clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in its own build directory
# and runs the state fuzzer as a test for the given seconds (default 60).
# The corpus it grows stays in <build>/tests/fuzz/corpus for the next run;
# a failing input is written to <build>/tests/fuzz as crash-<hash>.
#
#   scripts/fuzz-state.sh            the test command's short run
#   scripts/fuzz-state.sh 3600       an hour
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARWEN_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:-60}"
jobs="${TARWEN_JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARWEN_BUILD_TESTS=OFF \
    -DTARWEN_SANITIZER=fuzzer \
    -DTARWEN_FUZZ_SECONDS="$seconds"
cmake --build "$build" --target state_fuzzer -j"$jobs"
ctest --test-dir "$build/tests/fuzz" --output-on-failure
