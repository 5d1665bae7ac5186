#!/usr/bin/env bash
# By-hand fuzzing of the whole dialog with AFL++ (Debian package afl++): builds graph-paths
# instrumented, with AddressSanitizer and UndefinedBehaviorSanitizer, seeds the corpus from the
# transcripts' inputs and fuzzes standard input for the given time (default 15 minutes).
#
#   bash fuzz/run-afl.sh [SECONDS]
#
# Findings land in build/afl/findings/default/{crashes,hangs}; each crash is a transcript to
# write and a fault to mend. Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-900}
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
afl-fuzz -i "$build/corpus" -o "$build/findings" -x fuzz/dialog.dict -m none -t 1000 \
  -V "$seconds" -- "$build/graph-paths"
