#!/usr/bin/env bash
# Sets up, builds everything and runs every test headless:
#   1. the unit tests and the VST3 host test in a Release build;
#      then the standalone program end to end, driven on an X display of its own;
#   2. the unit tests again in a Debug build with AddressSanitizer and UndefinedBehaviorSanitizer,
#      where any JUCE assertion fails the test that raised it;
#   3. the tests that run threads at once (test suites named ...Threads) under ThreadSanitizer;
#   4. a 60 s libFuzzer run over the saved state, the editor's settings file and the editor's first
#      size (tools/fuzz.sh).
# The benchmarks are built and run once briefly; they report, they do not pass or fail.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/tools/setup.sh"

# Everything that draws, fonts and the clipboard included, needs an X display: give the tests a
# virtual one of their own, with a window manager as on any desktop.
if [[ -z ${QUILLBEAT_IN_XVFB:-} ]]; then
    export QUILLBEAT_IN_XVFB=1
    exec xvfb-run --auto-servernum --server-args="-screen 0 1920x1080x24" "${BASH_SOURCE[0]}" "$@"
fi

source "$root/tools/lib/desktop.sh"
start_window_manager
trap 'kill "$WINDOW_MANAGER_PID" 2>/dev/null || true' EXIT

release="$root/build"
sanitize="$root/build-sanitize"

cmake -S "$root" -B "$release" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$release" --parallel "$jobs"

cmake -S "$root" -B "$sanitize" -DCMAKE_BUILD_TYPE=Debug -DQUILLBEAT_SANITIZE=ON \
      -DQUILLBEAT_BUILD_HOST_TESTS=OFF -DQUILLBEAT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$sanitize" --parallel "$jobs" --target quillbeat_tests

echo "== benchmarks (for information) =="
"$release/benchmarks/quillbeat_benchmarks" --benchmark_min_time=0.05 || echo "benchmarks did not finish"

echo "== tests, Release =="
# One at a time: the tests share one X display and its clipboard.
ctest --test-dir "$release" --output-on-failure

echo "== end to end, the standalone program =="
"$root/tools/e2e/standalone.sh" "$release"

echo "== unit tests, Debug, AddressSanitizer and UndefinedBehaviorSanitizer =="
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$sanitize" --output-on-failure

echo "== threaded tests, ThreadSanitizer =="
thread="$root/build-sanitize-thread"
cmake -S "$root" -B "$thread" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBEAT_TSAN=ON \
      -DQUILLBEAT_BUILD_HOST_TESTS=OFF -DQUILLBEAT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$thread" --parallel "$jobs" --target quillbeat_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$thread" --output-on-failure --no-tests=error -R 'Threads\.'

echo "== fuzzing the saved state, the editor's settings file and the editor's first size =="
"$root/tools/fuzz.sh" 60
