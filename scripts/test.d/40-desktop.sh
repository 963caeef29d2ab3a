# The desktop tool, native 64-bit: built, installed under /usr/local (GNOME's sandbox for
# thumbnailers binds /usr and nothing of the build folder), then its suites, GNOME's thumbnail
# factory among them, run against the built and the installed program.
set -euo pipefail
cmake --preset desktop >/dev/null
cmake --build --preset desktop -j "${BRELLIN_JOBS:-2}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO cmake --install build/desktop >/dev/null
ctest --preset desktop -j "${BRELLIN_JOBS:-2}"
