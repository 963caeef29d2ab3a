#!/usr/bin/env bash
# Sets up the machine, builds the plug-in and decodes the bundled sample through it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target brellin-host
sample=samples/sample.dds
out=build/sample.png
./build/linux/brellin-host info "$sample"
./build/linux/brellin-host decode "$sample" "$out"
echo "decoded $sample into $out"
