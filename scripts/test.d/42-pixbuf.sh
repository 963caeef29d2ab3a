# The gdk-pixbuf loader module, native 64-bit: built, then its clients (GdkPixbuf, gdk-pixbuf-thumbnailer,
# Eye of GNOME under Xvfb) run on the built module through a loaders cache of its own. Last, under a lock
# as the desktop step's install, `cmake --install` into gdk-pixbuf's module folder and the uninstall
# target: the system's cache names the module, a program without the test cache opens a DDS file, and
# both are gone again after.
set -euo pipefail
cmake --preset pixbuf >/dev/null
cmake --build --preset pixbuf -j "${BRELLIN_JOBS:-2}"
ctest --preset pixbuf
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
cache=$(pkg-config --variable=gdk_pixbuf_cache_file gdk-pixbuf-2.0)
fail() { echo "FAIL: $*"; exit 1; }
listed() { grep -q libpixbufloader-brellin-dds.so "$cache"; }
opens() {
  env -u GDK_PIXBUF_MODULE_FILE /usr/bin/python3 -c "import gi, sys; gi.require_version('GdkPixbuf', '2.0')
from gi.repository import GdkPixbuf
info = GdkPixbuf.Pixbuf.get_file_info(sys.argv[1])[0]
sys.exit(0 if info is not None and info.get_name() == 'dds' else 1)" tests/fixtures/dds/nv_bc1_mips_256x256.dds
}
(
  flock 9
  staged=$(mktemp -d)
  DESTDIR=$staged cmake --install build/pixbuf --component pixbuf >/dev/null
  test -f "$staged$(pkg-config --variable=gdk_pixbuf_moduledir gdk-pixbuf-2.0)/libpixbufloader-brellin-dds.so"
  rm -rf "$staged"
  if listed; then fail "a staged install changed the system's loaders cache"; fi
  $SUDO cmake --install build/pixbuf --component pixbuf >/dev/null
  listed || fail "the installed module is not in $cache"
  opens || fail "GdkPixbuf does not open a DDS file with the installed module"
  $SUDO cmake --build build/pixbuf --target uninstall >/dev/null
  if listed || opens; then fail "the module is still found after uninstalling"; fi
  echo "pixbuf install and uninstall: ok"
) 9>/tmp/pixbuf-install.lock
