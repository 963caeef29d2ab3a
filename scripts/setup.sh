#!/usr/bin/env bash
# Installs every Debian package the builds and the test suites need. Does nothing when all are present.
set -euo pipefail

packages=(
  cmake ninja-build make g++ g++-multilib
  g++-mingw-w64-i686 mingw-w64-i686-dev binutils-mingw-w64-i686
  wine wine32:i386 xvfb xauth xdotool x11-apps imagemagick
  clang libclang-rt-14-dev llvm
  libpng-dev:i386 zlib1g-dev:i386
  python3-pil icoutils valgrind libc6-dbg:i386 libnvtt-bin
  libcli11-dev libpng-dev zlib1g-dev libdeflate-dev libopenexr-dev  # the desktop tool, native (libpng for its tests)
  openexr util-linux  # its tests: OpenEXR's own exrheader and exrinfo; setpriv and mount
  python3-gi gir1.2-gnomedesktop-3.0 bubblewrap python3-numpy  # its tests: GNOME's thumbnail factory, sandboxed
  libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386  # 32-bit OpenGL: wine's Direct3D 9 device on the virtual display
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 wine64  # Explorer's 64-bit thumbnail provider
  qtbase5-dev qt6-base-dev qttools5-dev-tools qt6-base-dev-tools  # the Qt plug-in, built against both, and their qtpaths
  python3-pyqt5 python3-pyqt6 gwenview dbus-daemon  # its tests: QImageReader from Python, a real viewer on a session bus
  libgdk-pixbuf-2.0-dev libgdk-pixbuf2.0-bin gir1.2-gdkpixbuf-2.0 pkg-config eog  # the gdk-pixbuf module and its clients
  dpkg-dev lintian wixl zip unzip man-db pkg-config  # the release: scripts/release.sh, and installing it in its tests
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
fi
$SUDO apt-get update -q
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
