# The shell DLL (Explorer's thumbnail provider and property handler, the WIC decoder): built at 64
# bits with its test clients, its imports and exports checked, then registered, used and removed
# under wine64 in a 64-bit prefix of its own, all in one wine session; then the 32-bit build the
# same way under wine in a 32-bit prefix, for 32-bit WIC programs. codec_rgba, the codec's decode
# built natively, is the reference where the fixtures hold no expected pixels.
set -euo pipefail
jobs=${BRELLIN_JOBS:-2}
cmake --preset windows64 >/dev/null
cmake --build --preset windows64 -j "$jobs"
cmake --preset windows32-shell >/dev/null
cmake --build --preset windows32-shell -j "$jobs"
cmake --preset desktop >/dev/null
cmake --build --preset desktop -j "$jobs" --target codec_rgba
bash tests/shell/check_dll.sh build/windows64/BrellinShell.dll 64
bash tests/shell/check_dll.sh build/windows32-shell/BrellinShell.dll 32
export CODEC_RGBA=$PWD/build/desktop/codec_rgba FIXTURES=$PWD/tests/fixtures
# The thumbnails again with eight threads in bands of a row: workers started and joined inside the
# caller's process give the same bitmaps.
WINEARCH=win64 WINEPREFIX=$PWD/build/windows64/wineprefix THUMBNAILS_BUILD=$PWD/build/windows64 \
  SHELL_BUILD=$PWD/build/windows64 WINE=/usr/lib/wine/wine64 bash scripts/wine-session.sh 24 bash -c '
  /usr/bin/python3 -m unittest -v tests/shell/test_thumbnail_provider.py tests/shell/test_wic_decoder.py &&
  BRELLIN_THREADS=8 BRELLIN_MIN_BAND_BYTES=1 /usr/bin/python3 -m unittest -k Thumbnails -k Decoding \
    tests/shell/test_thumbnail_provider.py tests/shell/test_wic_decoder.py'
WINEARCH=win32 WINEPREFIX=$PWD/build/windows32-shell/wineprefix SHELL_BUILD=$PWD/build/windows32-shell \
  WINE=/usr/lib/wine/wine bash scripts/wine-session.sh 24 \
  /usr/bin/python3 -m unittest -v tests/shell/test_wic_decoder.py
