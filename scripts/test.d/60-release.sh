# The release, built once by scripts/release.sh from this clean clone (the earlier steps' build
# folders are not reused: the release is built with its own flags, the shipped targets alone),
# then tested by installing it as a user would:
# - the Debian package with apt, checked in place and removed (under the install lock: it
#   changes /usr and the loaders cache);
# - under wine64 the installer in a fresh 64-bit prefix, its registration used by the thumbnail
#   client, then removed; the zip's DLLs against the installed ones;
# - under wine the zip's Brellin.dll through the plug-in's module tests.
# The test programs (codec_rgba, the thumbnail client, the module tests) come from the earlier
# steps' build folders when they are there, else are built here.
set -euo pipefail
jobs=${BRELLIN_JOBS:-2}
here=$PWD
version=$(sed -n 's/^project(Brellin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
bash scripts/release.sh

cmake --preset desktop >/dev/null
cmake --build --preset desktop -j "$jobs" --target codec_rgba
cmake --preset windows64 >/dev/null
cmake --build --preset windows64 -j "$jobs"  # the shell DLL's test clients
if grep -q '"name": "windows32-shell"' CMakePresets.json; then
  cmake --preset windows32-shell >/dev/null
  cmake --build --preset windows32-shell -j "$jobs"
fi
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs" --target module_tests
export CODEC_RGBA=$here/build/desktop/codec_rgba FIXTURES=$here/tests/fixtures BRELLIN_VERSION=$version DIST=$here/dist

echo "== the Debian package"
flock /tmp/desktop-install.lock bash tests/release/test_deb.sh

echo "== the installer and the zip under wine64"
prefix=$here/build/release/wineprefix
rm -rf "$prefix"
WINEARCH=win64 WINEPREFIX=$prefix THUMBNAILS_BUILD=$here/build/windows64 SHELL_BUILD=$here/build/windows64 \
  SHELL32_BUILD=$here/build/windows32-shell WINE=/usr/lib/wine/wine64 \
  bash scripts/wine-session.sh 24 /usr/bin/python3 -m unittest -v tests/release/test_windows.py

echo "== the zip's Brellin.dll through the module tests"
plugin=$here/build/release/zip-plugin
rm -rf "$plugin"
mkdir -p "$plugin"
unzip -q -j "dist/brellin-$version-windows.zip" "*/Brellin.dll" -d "$plugin"
cp build/windows/module_tests.exe "$plugin/"
(cd "$plugin" && bash "$here/scripts/wine-session.sh" 24 bash -c '
  wine module_tests.exe &&
  BRELLIN_HOSTILE_FLOAT_CONTROLS=1 wine module_tests.exe')
