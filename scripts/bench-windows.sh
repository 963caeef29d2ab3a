#!/usr/bin/env bash
# Builds the Windows DLL and brellin-bench.exe and runs the benchmark under wine on the same
# inputs as scripts/bench.sh, on a virtual display (IDP_Init makes a Direct3D 9 device).
# Arguments go to brellin-bench, e.g. --only peer --match bc1 --repeat 5; BRELLIN_THREADS and
# BRELLIN_MIN_BAND_BYTES pass through wine to the DLL.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake --preset linux >/dev/null
cmake --preset windows >/dev/null
# The Linux build only writes the synthetic inputs when they are missing.
cmake --build --preset linux -j 4 --target brellin-bench >/dev/null
cmake --build --preset windows -j 4 --target brellin-bench >/dev/null
bash bench/make_inputs.sh build/linux/brellin-bench
# A prefix of its own: a test run ending its wine session on the project's prefix would stop
# the benchmark too.
export WINEPREFIX=$here/build/bench-windows/wineprefix
# The Windows C runtime ends lines with CR LF.
bash scripts/wine-session.sh 24 wine build/windows/brellin-bench.exe --inputs bench/inputs "$@" | tr -d '\r'
