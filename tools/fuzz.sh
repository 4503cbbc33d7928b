#!/usr/bin/env bash
# Builds the libFuzzer target over the saved state, the editor's settings file and the editor's
# first size with clang, and runs it for a bounded time on a copy of the seed corpus in
# tests/fuzz/corpus/, with the dictionary of XML tokens in tests/fuzz/xml.dict, so that a run never
# changes the repository. Exits non-zero on any crash, broken invariant, sanitizer report,
# time-out or memory blow-up; the input that caused it is left in the build tree.
#
#   tools/fuzz.sh [SECONDS] [PROCESSES]
#
#   SECONDS     how long the run takes (default 60)
#   PROCESSES   how many fuzzing processes run at once, in libFuzzer's fork mode (default 1)
#
# QUILLBEAT_FUZZ_BUILD picks the build directory.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUILLBEAT_FUZZ_BUILD:-$root/build-fuzz}
seconds=${1:-60}
processes=${2:-1}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLBEAT_FUZZ=ON \
    -DQUILLBEAT_BUILD_TESTS=OFF -DQUILLBEAT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target quillbeat_state_fuzzer

run="$build/fuzz-run"
rm -rf "$run"
mkdir -p "$run/corpus" "$run/crashes"
cp "$root/tests/fuzz/corpus/"* "$run/corpus/"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$root/tests/fuzz/ubsan.supp

parallel=()
if ((processes > 1)); then
    parallel=(-fork="$processes")
fi

# Inputs up to 10 KiB, so that a settings file can outgrow the 8 KiB that JUCE's parser first
# reads alone.
status=0
"$build/tests/fuzz/quillbeat_state_fuzzer" "$run/corpus" "${parallel[@]}" -dict="$root/tests/fuzz/xml.dict" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=10240 \
    -artifact_prefix="$run/crashes/" -print_final_stats=1 >"$run/log" 2>&1 || status=$?

# A fuzzing process that crashed or timed out leaves its folder of settings files behind.
for folder in /dev/shm/quillbeat-fuzz-* /tmp/quillbeat-fuzz-*; do
    if [[ -d $folder ]] && ! kill -0 "${folder##*-}" 2>/dev/null; then
        rm -rf "$folder"
    fi
done

grep -E '^(stat::|Done)' "$run/log" || true

if ((status != 0)) || compgen -G "$run/crashes/*" >/dev/null; then
    tail -n 60 "$run/log"
    echo "fuzz: failed (exit $status); inputs in $run/crashes/, full log in $run/log" >&2
    exit 1
fi

echo "fuzz: no crash in $seconds s"
