#!/usr/bin/env bash
# Builds the test suite with the sanitizers and runs it under a virtual display:
#   build-asan  AddressSanitizer + UndefinedBehaviorSanitizer (and LeakSanitizer):
#               every test program (the real-time safety test replaces the
#               allocator itself and is left out of sanitizer builds)
#   build-tsan  ThreadSanitizer: the test programs that run threads
# Any finding fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${TARWEN_JOBS:-$(nproc)}"
asanBuild="${TARWEN_ASAN_BUILD_DIR:-$root/build-asan}"
tsanBuild="${TARWEN_TSAN_BUILD_DIR:-$root/build-tsan}"

# Test programs that run threads, relative to the build directory.
threadTests=(tests/realtime/concurrency_tests)

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

configure() {
    cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARWEN_BUILD_TESTS=ON -DTARWEN_SANITIZER="$2"
}

"$root/scripts/setup.sh"

configure "$asanBuild" address
cmake --build "$asanBuild" -j"$jobs"
"$root/scripts/with-display.sh" ctest --test-dir "$asanBuild" --output-on-failure -j"$jobs"

configure "$tsanBuild" thread
cmake --build "$tsanBuild" -j"$jobs" --target "${threadTests[@]##*/}"
for program in "${threadTests[@]}"; do
    "$root/scripts/with-display.sh" "$tsanBuild/$program"
done
