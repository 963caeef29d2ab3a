#!/usr/bin/env bash
# The Qt plug-in's speed targets, for Qt 5 and Qt 6 (builds the presets qt5 and qt6):
#  1. QImageReader::read of a 4096 x 4096 BC7 file within 1.5 x the codec's own RGBA decode on all cores;
#  2. with setScaledSize(256, 256) on the file with mips, under a fiftieth of that read.
# Usage: bench/qt-bench.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 bench/make_bc7_dds.py "$work/big.dds" 4096 1
/usr/bin/python3 bench/make_bc7_dds.py "$work/big_mips.dds" 4096 13
status=0
for version in 5 6; do
  cmake --preset qt$version >/dev/null
  cmake --build --preset qt$version -j "${BRELLIN_JOBS:-$(nproc)}" --target brellin_qt_plugin qt-reader-bench >/dev/null
  QT_PLUGIN_PATH=build/qt$version/plugins build/qt$version/qt-reader-bench "$work/big.dds" "$work/big_mips.dds" || status=1
done
exit $status
