#!/usr/bin/env bash
# Times the plug-in's open + whole-page decode against other DDS readers on the same 4096x4096
# files, in one run: Pillow (inside Python), ImageMagick's convert and nvdecompress (whole
# processes, as a user runs them) and wine's d3dx9_39 (inside a small Windows program). Prints
# one table; peers that are not installed are left out. BRELLIN_PEER_RUNS sets the repetitions
# (default 5).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
runs=${BRELLIN_PEER_RUNS:-5}
out=build/bench-peers
mkdir -p "$out"
rm -f "$out"/*.tsv

cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)" --target brellin-bench >/dev/null
bash bench/make_inputs.sh build/linux/brellin-bench
files=(bench/inputs/*-4096.dds)

echo "timing the plug-in" >&2
./build/linux/brellin-bench --inputs bench/inputs --only peer --tsv --repeat "$runs" >"$out/plugin.tsv"

if /usr/bin/python3 -c "import PIL" 2>/dev/null; then
  echo "timing Pillow" >&2
  /usr/bin/python3 bench/peers/time_pillow.py "$runs" "${files[@]}" >"$out/pillow.tsv"
fi
if command -v convert >/dev/null; then
  echo "timing ImageMagick" >&2
  /usr/bin/python3 bench/peers/time_command.py imagemagick "$runs" "${files[@]}" >"$out/imagemagick.tsv"
fi
if command -v nvdecompress >/dev/null; then
  echo "timing nvdecompress" >&2
  /usr/bin/python3 bench/peers/time_command.py nvdecompress "$runs" "${files[@]}" >"$out/nvdecompress.tsv"
fi
if command -v i686-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; then
  echo "timing d3dx9_39 under wine" >&2
  i686-w64-mingw32-g++-posix -std=c++17 -O2 -Wall -Wextra -Werror -static -static-libgcc -static-libstdc++ \
    -o "$out/d3dx9-load-time.exe" bench/peers/d3dx9_load_time.cpp -ld3dx9_39 -ld3d9
  windowsFiles=()
  for file in "${files[@]}"; do windowsFiles+=("Z:$here/$file"); done
  # A prefix of its own: a test run ending its wine session on the project's prefix would stop
  # this program too.
  WINEPREFIX=$here/$out/wineprefix bash scripts/wine-session.sh 24 wine "$out/d3dx9-load-time.exe" "$runs" \
    "${windowsFiles[@]}" | tr -d '\r' >"$out/d3dx9.tsv" || echo "the d3dx9_39 timing stopped early" >&2
fi

/usr/bin/python3 bench/peers/peer_table.py "$out/plugin.tsv" $(ls "$out"/*.tsv | grep -v '/plugin.tsv$')
