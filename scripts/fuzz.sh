#!/usr/bin/env bash
# Builds the fuzz targets (i386 and, for the inner code, 64-bit) and runs each for a while.
#   bash scripts/fuzz.sh [seconds per target, default 600] [parallel processes per target, default 4]
# New inputs go to build/fuzz-work/<target>/corpus; findings (crash-*, leak-*, timeout-*, oom-*)
# to build/fuzz-work/<target>/. Exits non-zero when any target found something: then copy the
# input into fuzz/regressions/ once it is fixed, so the replay test keeps it fixed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
seconds=${1:-600}
workers=${2:-4}
only=${FUZZ_TARGETS:-}   # e.g. FUZZ_TARGETS="host_road_fuzzer" to run one

bash fuzz/build.sh

status=0
for binary in $(bash fuzz/build.sh --list); do
  name=$(basename "$(dirname "$binary")")-$(basename "$binary")
  if [ -n "$only" ] && ! grep -qw "$(basename "$binary")" <<<"$only"; then continue; fi
  work=build/fuzz-work/$name
  mkdir -p "$work/corpus"
  cp -n fuzz/corpus/* "$work/corpus/" 2>/dev/null || true
  # A copy: each forked job starts the program anew, and a rebuild meanwhile must not reach it.
  cp "$binary" "$work/fuzzer"
  echo "=== $name: ${seconds}s on $workers processes"
  if ! "$work/fuzzer" -fork="$workers" -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=2048 -timeout=30 \
      -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" fuzz/regressions >"$work/log.txt" 2>&1; then
    status=1
    echo "FINDING in $name: see $work/log.txt"
    grep -E "ERROR|runtime error|check failed|SUMMARY|artifact" "$work/log.txt" | head -20 || true
  fi
  grep -E "^#[0-9]+.*(DONE|INITED)|stat::number_of_executed_units|exec/s" "$work/log.txt" | tail -3 || true
done
exit $status
