#!/usr/bin/env bash
# Open + whole-page decode by path with one thread against the default count, optionally held to
# some processors (BRELLIN_CPUS=2,3 runs both under taskset there, as on a two-core machine).
# The two runs take turns for BRELLIN_ROUNDS rounds (default 6), so that the machine's drift
# (its memory, its neighbours on a shared host) falls on both alike; each round's medians are
# pooled and the ratio is of the medians over the rounds. Arguments go to brellin-bench, e.g.
# --match bc1,bc4.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
rounds=${BRELLIN_ROUNDS:-6}
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target brellin-bench >/dev/null
bash bench/make_inputs.sh build/linux/brellin-bench
pin=()
[ -n "${BRELLIN_CPUS:-}" ] && pin=(taskset -c "$BRELLIN_CPUS")
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for ((round = 1; round <= rounds; round++)); do
  for threads in 1 default; do
    if [ "$threads" = 1 ]; then runner=(env BRELLIN_THREADS=1); else runner=(env -u BRELLIN_THREADS); fi
    "${runner[@]}" "${pin[@]}" ./build/linux/brellin-bench --inputs bench/inputs --only peer --repeat 7 --tsv "$@" |
      awk -F'\t' -v threads="$threads" '$1 == "time" { print threads "\t" $2 "\t" $3 }' >>"$out"
  done
done
/usr/bin/python3 - "$out" "${BRELLIN_CPUS:-all}" <<'PYTHON'
import collections, statistics, sys
times = collections.defaultdict(list)
for line in open(sys.argv[1]):
    threads, case, ms = line.rstrip("\n").split("\t")
    times[(case, threads)].append(float(ms))
print(f"processors: {sys.argv[2]}; medians over rounds of each run's median, ms")
print(f"{'case':<45} {'1 thread':>9} {'default':>9} {'ratio':>7}")
for case in sorted({case for case, _ in times}):
    one, many = statistics.median(times[(case, "1")]), statistics.median(times[(case, "default")])
    print(f"{case:<45} {one:9.2f} {many:9.2f} {one / many:6.2f}x")
PYTHON
