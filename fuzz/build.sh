#!/usr/bin/env bash
# Configures and builds the fuzz presets; with --list, prints the fuzz programs instead.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
presets=(fuzz fuzz64)
if [ "${1:-}" = "--list" ]; then
  for preset in "${presets[@]}"; do
    for binary in build/"$preset"/*_fuzzer; do
      [ -x "$binary" ] && echo "$binary"
    done
  done
  exit 0
fi
for preset in "${presets[@]}"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "${BRELLIN_JOBS:-$(nproc)}" >/dev/null
done
