#!/usr/bin/env bash
# Builds the Linux plug-in and brellin-bench, makes the 4096x4096 inputs in bench/inputs/ (with
# nvcompress and ImageMagick where installed, plus the benchmark's own synthetic files) and runs
# the benchmark on them. Arguments go to brellin-bench, e.g. --repeat 31 or --only decode.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target brellin-bench >/dev/null
bash bench/make_inputs.sh build/linux/brellin-bench
exec ./build/linux/brellin-bench --inputs bench/inputs "$@"
