#!/usr/bin/env bash
# By-hand fuzzing of the whole dialog with AFL++ (Debian package afl++): builds graph-paths
# instrumented, with AddressSanitizer and UndefinedBehaviorSanitizer, seeds the corpus from the
# transcripts' inputs and fuzzes standard input for the given time (default 15 minutes).
#
#   bash fuzz/run-afl.sh [SECONDS [INSTANCES]]
#
# Findings land in build/afl/findings/*/{crashes,hangs} (one folder per instance); each crash is
# a transcript to write and a fault to mend. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-900}
instances=${2:-1}
command -v afl-clang-fast++ >/dev/null || { echo "needs AFL++: apt-get install afl++" >&2; exit 2; }

build=build/afl
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRAPH_PATHS_TESTS=OFF \
  -DCMAKE_CXX_COMPILER=afl-clang-fast++ >/dev/null
AFL_USE_ASAN=1 AFL_USE_UBSAN=1 cmake --build "$build" --target graph-paths

# Seeds: every transcript input but those that only make sense under a memory limit.
rm -rf "$build/corpus" && mkdir -p "$build/corpus"
for input in tests/transcripts/*.in; do
  name=$(basename "$input" .in)
  limit=$(awk -F'\t' -v n="$name" '$1 == n { print $3 }' tests/transcripts/cases.tsv)
  [ "$limit" = "-" ] && cp "$input" "$build/corpus/"
done

# A huge vertex count makes the program write a huge listing after every pair, and is cut short
# by the time limit as a hang: look at hangs/ before counting them as faults.
export AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_NO_UI=1
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
rm -rf "$build/findings"
fuzz() {
  afl-fuzz -i "$build/corpus" -o "$build/findings" -x fuzz/dialog.dict -m none -t 1000 \
    -V "$seconds" "$@" -- "$build/graph-paths"
}
for ((i = 1; i < instances; i++)); do
  fuzz -S "secondary$i" >"$build/secondary$i.log" 2>&1 &
done
fuzz -M main
wait
for stats in "$build"/findings/*/fuzzer_stats; do
  grep -E '^(execs_done|saved_crashes|saved_hangs)' "$stats" | tr -s ' ' | paste -sd' ' |
    sed "s|^|$(basename "$(dirname "$stats")"): |"
done
