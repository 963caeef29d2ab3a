# Every fuzz target for a bounded time, from the committed corpus and regressions: the step's 180 s
# shared among the targets (or $BRELLIN_FUZZ_SECONDS each). Fails on any finding; the input is left
# in build/fuzz-ci/<target>/.
set -euo pipefail
bash fuzz/build.sh
binaries=$(bash fuzz/build.sh --list)
seconds=${BRELLIN_FUZZ_SECONDS:-$((180 / $(wc -w <<<"$binaries")))}
status=0
for binary in $binaries; do
  name=$(basename "$(dirname "$binary")")-$(basename "$binary")
  work=build/fuzz-ci/$name
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp fuzz/corpus/* "$work/corpus/"
  if "$binary" -max_total_time="$seconds" -max_len=1048576 -rss_limit_mb=2048 -timeout=30 \
      -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" fuzz/regressions >"$work/log.txt" 2>&1; then
    echo "$name: $(grep -oE 'stat::number_of_executed_units: [0-9]+' "$work/log.txt" | grep -oE '[0-9]+') runs, no finding"
  else
    status=1
    echo "$name: FINDING (see $work/log.txt)"
    grep -E "ERROR|runtime error|check failed|SUMMARY|Test unit written" "$work/log.txt" | head -20 || true
  fi
done
exit $status
