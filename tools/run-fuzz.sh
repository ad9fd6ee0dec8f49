#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang (libFuzzer, AddressSanitizer,
# UBSan) in a build tree of their own and runs each on its seed corpus for an
# equal share of a fixed time. Any crash, leak, sanitizer report or time-out
# ends the run with a failure; the input that caused it is kept in the build
# tree (its path is printed).
#
#   tools/run-fuzz.sh [seconds in all, default 60]   (FUZZ_BUILD: build tree)
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-60}
build=${FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DQUILLFEN_FUZZ=ON -DQUILLFEN_PERF=OFF \
  -DQUILLFEN_LTO=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz-targets
mapfile -t targets < "$build/fuzz-targets.txt"
share=$(( total / ${#targets[@]} ))
[ "$share" -ge 1 ] || share=1
failed=0
for name in "${targets[@]}"; do
  seeds=tests/fuzz/corpus/$name
  work=$build/fuzz-work/$name
  artifacts=$build/fuzz-artifacts/$name/
  mkdir -p "$work" "$artifacts"
  log=$build/fuzz-work/$name.log
  # New inputs go to the work folder, never into the repository's seeds.
  if ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
     "$build/fuzz-$name" -max_total_time="$share" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$artifacts" "$work" "$seeds" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    echo "fuzz $name: ${runs:-?} executions in ${share} s, nothing found"
  else
    failed=1
    echo "fuzz $name: FAILED (log: $log)"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written)' "$log" | head -n 20 || true
  fi
done
exit "$failed"
