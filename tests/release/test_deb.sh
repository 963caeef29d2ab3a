#!/usr/bin/env bash
# The Debian package of dist/ as a user has it: installed with apt, checked in place with nothing
# of the build tree (tests/release/test_installed_deb.py, and GNOME's thumbnail factory on the
# package's entry), removed with apt; then no file of it may be left and the gdk-pixbuf loaders
# cache must be as before. It changes /usr: run it under flock /tmp/desktop-install.lock.
# Needs CODEC_RGBA (the codec's reference decode) and FIXTURES.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^project(Brellin VERSION \([0-9.]*\) .*/\1/p' "$here/CMakeLists.txt")
deb=$here/dist/brellin_${version}_amd64.deb
apt() { flock /tmp/apt.lock env DEBIAN_FRONTEND=noninteractive apt-get -y -q "$@"; }
installed() { dpkg-query -W -f='${Status}' brellin 2>/dev/null | grep -q "install ok installed"; }

if installed; then
  echo "brellin is installed already: this test would remove it" >&2
  exit 1
fi
cache=$(pkg-config --variable=gdk_pixbuf_cache_file gdk-pixbuf-2.0)
work=$(mktemp -d)
cp "$cache" "$work/cache-before"
trap 'installed && apt remove brellin >/dev/null; rm -rf "$work"' EXIT

apt install --no-install-recommends "$deb" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
dpkg-query -L brellin >"$work/files"
status=0
BRELLIN_VERSION=$version /usr/bin/python3 -m unittest -v "$here/tests/release/test_installed_deb.py" || status=1
(cd "$here/tests/desktop" && INSTALL_PREFIX=/usr BRELLIN=/usr/bin/brellin /usr/bin/python3 -m unittest test_thumbnail_factory) ||
  status=1

apt remove brellin >"$work/remove.log" || { cat "$work/remove.log"; exit 1; }
while read -r path; do
  if [ -e "$path" ] && [ ! -d "$path" ]; then
    echo "left behind by apt remove: $path"
    status=1
  fi
done <"$work/files"
while read -r module; do
  if grep -qF "${module##*/}" "$cache"; then
    echo "the loaders cache still names ${module##*/}"
    status=1
  fi
done < <(grep '/gdk-pixbuf-2.0/.*\.so$' "$work/files" || true)
# Compared without comments and blank lines: Debian's trigger writes the same entries with a
# blank line more at the end than gdk-pixbuf-query-loaders --update-cache does.
entries() { grep -v -e '^#' -e '^$' "$1"; }
if ! diff -u <(entries "$work/cache-before") <(entries "$cache"); then
  echo "the loaders cache differs from the one before the package came"
  status=1
fi
[ $status -eq 0 ] && echo "package: installed, checked and removed without a trace"
exit $status
