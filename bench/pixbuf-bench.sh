#!/usr/bin/env bash
# The gdk-pixbuf module's speed and memory rows, measured on this machine through GdkPixbuf with the
# built module (a loaders cache of its own, nothing installed):
#  1. new_from_file of a 4096 x 4096 BC7 file against the codec's own RGBA decode on all cores (1.5 x);
#  2. new_from_file_at_scale 256 of a 4096 x 4096 file with mips (a fiftieth of 1), with the part
#     gdk-pixbuf's own reading of the file takes;
#  3. peak memory of an incremental load and of get_file_info.
# Usage: bench/pixbuf-bench.sh [BUILD_DIR]  (default build/pixbuf, built by the pixbuf preset)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/pixbuf}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$here/bench/make_bc7_dds.py" "$work/big.dds" 4096 1
/usr/bin/python3 "$here/bench/make_bc7_dds.py" "$work/big_mips.dds" 4096 13
GDK_PIXBUF_MODULE_FILE=$build/loaders.cache /usr/bin/python3 "$here/bench/pixbuf/pixbuf_bench.py" "$work" \
  "$build/codec_decode_time"
