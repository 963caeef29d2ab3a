# The Qt image-format plug-in, built against Debian's Qt 5 and Qt 6 and installed by `cmake --install`
# as its component into a staging folder, at the place each Qt's qtpaths names for plug-ins. Then,
# from there through Qt's own loader: one Python process a Qt version runs the QImageReader suite
# against the codec's reference decode (codec_rgba, from the desktop preset of 40-desktop.sh), the
# fuzz target replays its corpus on the handler, and Gwenview shows a BC7 file on a virtual display.
set -euo pipefail
jobs=${BRELLIN_JOBS:-2}
cmake --preset desktop >/dev/null
cmake --build --preset desktop -j "$jobs" --target codec_rgba >/dev/null
for version in 5 6; do
  cmake --preset qt$version >/dev/null
  cmake --build --preset qt$version -j "$jobs" >/dev/null
  stage=$PWD/build/qt$version/stage
  rm -rf "$stage"
  DESTDIR=$stage cmake --install build/qt$version --component qt$version >/dev/null
  plugins=$stage$(/usr/lib/qt$version/bin/qtpaths --plugin-dir)
  test -f "$plugins/imageformats/libbrellin_dds.so" || { echo "FAIL: not installed under $plugins/imageformats"; exit 1; }
  echo "Qt $version: installed as $(cd "$stage" && find . -type f | sed 's/^\.//')"
  exported=$(nm -D --defined-only "$plugins/imageformats/libbrellin_dds.so" | awk '$2 == "T" || $2 == "W" {print $3}' | sort | xargs)
  expected="qt_plugin_instance qt_plugin_query_metadata"
  [ "$version" = 6 ] && expected+="_v2"
  [ "$exported" = "$expected" ] || { echo "FAIL: exports $exported, not $expected"; exit 1; }
  build/qt$version/qt_handler_fuzzer_replay fuzz/corpus fuzz/regressions
  (cd tests/qt && QT_API=PyQt$version QT_PLUGIN_PATH=$plugins CODEC_RGBA=$PWD/../../build/desktop/codec_rgba \
     FIXTURES=$PWD/../fixtures /usr/bin/python3 -m unittest test_qt_reader)
  [ "$version" = 5 ] && qt5_plugins=$plugins
done
(cd tests/qt && QT_PLUGIN_PATH=$qt5_plugins xvfb-run -a -s "-screen 0 1024x768x24" \
   dbus-run-session /usr/bin/python3 viewer_shows_bc7.py 2> >(grep -v "fd limit" >&2))
