# Every fuzz target for a bounded time (60 s each, or $BRELLIN_FUZZ_SECONDS), from the committed
# corpus and regressions; the Qt handler's header path and the gdk-pixbuf module's header and
# increment handling, thin layers over the codec the others already cover, a quarter of that each.
# Fails on any finding; the input is left in build/fuzz-ci/<target>/.
set -euo pipefail
seconds=${BRELLIN_FUZZ_SECONDS:-60}
bash fuzz/build.sh
status=0
for binary in $(bash fuzz/build.sh --list); do
  name=$(basename "$(dirname "$binary")")-$(basename "$binary")
  work=build/fuzz-ci/$name
  rm -rf "$work"
  mkdir -p "$work/corpus"
  cp fuzz/corpus/* "$work/corpus/"
  budget=$seconds
  case $(basename "$binary") in
    qt_handler_fuzzer | pixbuf_load_fuzzer) budget=$(((seconds + 3) / 4)) ;;
  esac
  if "$binary" -max_total_time="$budget" -max_len=1048576 -rss_limit_mb=2048 -timeout=30 \
      -artifact_prefix="$work/" -print_final_stats=1 "$work/corpus" fuzz/regressions >"$work/log.txt" 2>&1; then
    echo "$name: $(grep -oE 'stat::number_of_executed_units: [0-9]+' "$work/log.txt" | grep -oE '[0-9]+') runs, no finding"
  else
    status=1
    echo "$name: FINDING (see $work/log.txt)"
    grep -E "ERROR|runtime error|check failed|SUMMARY|Test unit written" "$work/log.txt" | head -20 || true
  fi
done
exit $status
