# Explorer's 64-bit thumbnail provider: built with its test client, its imports and exports
# checked, then registered, asked for thumbnails and removed under wine64 in a 64-bit prefix of
# its own, all in one wine session. codec_rgba, the codec's decode built natively, is the
# reference where the fixtures hold no expected pixels.
set -euo pipefail
jobs=${BRELLIN_JOBS:-2}
cmake --preset windows64 >/dev/null
cmake --build --preset windows64 -j "$jobs"
cmake --preset desktop >/dev/null
cmake --build --preset desktop -j "$jobs" --target codec_rgba
bash tests/shell/check_dll.sh build/windows64/BrellinThumbnails.dll
export WINEARCH=win64 WINEPREFIX=$PWD/build/windows64/wineprefix
export THUMBNAILS_BUILD=$PWD/build/windows64 CODEC_RGBA=$PWD/build/desktop/codec_rgba FIXTURES=$PWD/tests/fixtures
# The thumbnails again with eight threads in bands of a row: workers started and joined inside the
# caller's process give the same bitmaps.
bash scripts/wine-session.sh 24 bash -c '
  /usr/bin/python3 -m unittest -v tests/shell/test_thumbnail_provider.py &&
  BRELLIN_THREADS=8 BRELLIN_MIN_BAND_BYTES=1 /usr/bin/python3 -m unittest -k Thumbnails tests/shell/test_thumbnail_provider.py'
