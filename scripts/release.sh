#!/usr/bin/env bash
# Builds the release into dist/, in Release mode from nothing (build/release is made afresh):
#   brellin_VERSION_amd64.deb       what `cmake --install` puts under /usr (the tool, its thumbnailer
#                                   entry and manual page, and every loader module the build has),
#                                   stripped, with the licence and dpkg-shlibdeps' dependencies
#   brellin-VERSION-windows.zip     Brellin.dll (32-bit, stripped), the shell DLLs, README-Windows.txt,
#                                   the licence
#   brellin-VERSION-x64.msi         the shell DLLs, per machine, registered from shell/registry.tsv
#   debug/                          the stripped files' debugging information, each beside its path
#   SHA256SUMS                      of all of them
# VERSION is the CMake project version. Run scripts/setup.sh once before.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
umask 022
jobs=${BRELLIN_JOBS:-$(nproc)}
version=$(sed -n 's/^project(Brellin VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "no project version in CMakeLists.txt" >&2; exit 1; }
build=$here/build/release
dist=$here/dist
rm -rf "$build" "$dist"
mkdir -p "$build" "$dist/debug"
# The packages' file dates are the last commit's, and no path of this clone is in the binaries.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
flags="-g -ffile-prefix-map=$here=."

# A Release tree of a preset's shipped targets alone, with debugging information to keep apart.
configure() {  # configure PRESET [CMAKE ARGS...]
  local preset=$1
  shift
  cmake --preset "$preset" -B "$build/$preset" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRELLIN_TESTS=OFF \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" "$@" >/dev/null
}
has_preset() { grep -q "\"name\": \"$1\"" CMakePresets.json; }

# Keeps FILE's debugging information in dist/debug/WHERE.debug, strips FILE and links the two.
# PREFIX: the binutils of FILE's target ("" native, i686-w64-mingw32-, x86_64-w64-mingw32-).
split_debug() {
  local prefix=$1 file=$2 where=$3
  mkdir -p "$(dirname "$dist/debug/$where")"
  "${prefix}objcopy" --only-keep-debug "$file" "$dist/debug/$where.debug"
  "${prefix}strip" --strip-unneeded --remove-section=.comment "$file"
  (cd "$(dirname "$dist/debug/$where")" && "${prefix}objcopy" --add-gnu-debuglink="$(basename "$where").debug" "$file")
}

# The native presets whose install rules make the package: the desktop tool with its thumbnailer
# entry and manual page, and each loader module there is (its install component, at the folder
# its host reads); every one is installed whole under /usr.
native=()
for preset in desktop pixbuf qt5 qt6; do
  has_preset "$preset" && native+=("$preset")
done
# With Debian's hardening: fortified calls, stack protector, read-only relocations bound at load.
harden="-D_FORTIFY_SOURCE=2 -fstack-protector-strong"
link_harden="-Wl,-z,relro -Wl,-z,now"
for preset in "${native[@]}"; do
  echo "== native: $preset"
  configure "$preset" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_C_FLAGS="$flags $harden" -DCMAKE_CXX_FLAGS="$flags $harden" \
            -DCMAKE_EXE_LINKER_FLAGS="$link_harden" -DCMAKE_SHARED_LINKER_FLAGS="$link_harden" \
            -DCMAKE_MODULE_LINKER_FLAGS="$link_harden"
  cmake --build "$build/$preset" -j "$jobs"
done
echo "== Windows, 32-bit: the viewer's plug-in"
configure windows
cmake --build "$build/windows" -j "$jobs" --target Brellin
echo "== Windows, 64-bit: the shell DLL"
configure windows64
cmake --build "$build/windows64" -j "$jobs"
if has_preset windows32-shell; then
  echo "== Windows, 32-bit: the shell DLL for 32-bit WIC programs"
  configure windows32-shell
  cmake --build "$build/windows32-shell" -j "$jobs"
fi

echo "== brellin_${version}_amd64.deb"
root=$build/deb
for preset in "${native[@]}"; do
  DESTDIR=$root cmake --install "$build/$preset" >/dev/null
done
find "$root" -type f -exec sh -c 'head -c 4 "$1" | grep -q "^.ELF"' sh {} \; -print | sort >"$build/elf-files"
while read -r file; do
  split_debug "" "$file" "${file#"$root"/}"
done <"$build/elf-files"
doc=$root/usr/share/doc/brellin
mkdir -p "$doc"
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
  printf 'Upstream-Name: Brellin\n\nFiles: *\nCopyright: 2026 the Brellin developers\nLicense: Expat\n'
  sed -e 's/^$/./' -e 's/^/ /' LICENSE
} >"$doc/copyright"
# A native package's changelog.gz is in Debian's format: it points at the project's own.
gzip -9n <CHANGELOG.md >"$doc/CHANGELOG.md.gz"
printf 'brellin (%s) unstable; urgency=medium\n\n  * Release %s: what it brings is in\n    /usr/share/doc/brellin/CHANGELOG.md.gz.\n\n -- the Brellin developers <brellin@example.com>  %s\n' \
  "$version" "$version" "$(date -u -R -d "@$SOURCE_DATE_EPOCH")" | gzip -9n >"$doc/changelog.gz"
find "$root/usr/share/man" -type f -name '*.[0-9]' -exec gzip -9n {} \;
# dpkg-shlibdeps reads the binaries' needs against the installed libraries' shlibs files.
mkdir -p "$build/shlibdeps/debian"
touch "$build/shlibdeps/debian/control"
depends=$(cd "$build/shlibdeps" && xargs dpkg-shlibdeps -O -e <"$build/elf-files" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }
modules=""
for module in "$root"/usr/lib/*/gdk-pixbuf-2.0/*/loaders/*.so; do
  [ -e "$module" ] && modules+=$'\n'" It also holds the gdk-pixbuf loader module, so GTK programs (Eye of GNOME,"$'\n'" gThumb, Ristretto) open DDS files."; break
done
for module in "$root"/usr/lib/*/qt*/plugins/imageformats/*.so; do
  [ -e "$module" ] && { modules+=$'\n'" It also holds the Qt 5 and Qt 6 image plug-ins, so Qt programs (Gwenview and"$'\n'" every other QImageReader user) open DDS files."; break; }
done
mkdir -p "$root/DEBIAN"
sed -e "s/@VERSION@/$version/" -e "s/@INSTALLED_SIZE@/$(du -sk --exclude=DEBIAN "$root" | cut -f1)/" \
    -e "s/@DEPENDS@/$depends/" packaging/debian-control.in | MODULES=$modules perl -pe 's/\@MODULES\@/$ENV{MODULES}/' \
    >"$root/DEBIAN/control"
(cd "$root" && find usr -type f | sort | xargs md5sum) >"$root/DEBIAN/md5sums"
find "$root" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
deb=$dist/brellin_${version}_amd64.deb
dpkg-deb --root-owner-group -Zxz --build "$root" "$deb" >/dev/null
lintian --fail-on error "$deb"

echo "== brellin-${version}-windows.zip"
windows=$build/windows-files
mkdir -p "$windows"
cp "$build/windows/Brellin.dll" "$windows/"
split_debug i686-w64-mingw32- "$windows/Brellin.dll" windows/Brellin.dll
# The shell DLLs: the 64-bit ones beside the plug-in, a 32-bit build of the same name in 32-bit/.
shell=()
for dll in "$build"/windows64/*.dll; do
  cp "$dll" "$windows/"
  split_debug x86_64-w64-mingw32- "$windows/${dll##*/}" "windows/${dll##*/}"
  shell+=("windows-files/${dll##*/}:64")
done
for dll in "$build"/windows32-shell/*.dll; do
  [ -e "$dll" ] || continue
  mkdir -p "$windows/32-bit"
  cp "$dll" "$windows/32-bit/"
  split_debug i686-w64-mingw32- "$windows/32-bit/${dll##*/}" "windows/32-bit/${dll##*/}"
  shell+=("windows-files/32-bit/${dll##*/}:32")
done
sed "s/@VERSION@/$version/g" packaging/README-Windows.txt | sed 's/$/\r/' >"$windows/README-Windows.txt"
sed 's/$/\r/' LICENSE >"$windows/LICENSE.txt"
find "$windows" -exec touch -d "@$SOURCE_DATE_EPOCH" {} +
zip_name=brellin-${version}-windows
mkdir -p "$build/zip/$zip_name"
cp -pr "$windows"/. "$build/zip/$zip_name/"
touch -d "@$SOURCE_DATE_EPOCH" "$build/zip/$zip_name"
(cd "$build/zip" && find "$zip_name" | sort | zip -X -q "$dist/$zip_name.zip" -@)

echo "== brellin-${version}-x64.msi"
# wixl takes the sources' paths relative to the folder it runs in.
/usr/bin/python3 packaging/msi_source.py "$version" shell/registry.tsv windows-files/LICENSE.txt "$build/brellin.wxs" \
  "${shell[@]}"
(cd "$build" && wixl -a x64 -o "$dist/brellin-${version}-x64.msi" brellin.wxs)

(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort | xargs sha256sum >SHA256SUMS)
echo "== dist/"
(cd "$dist" && ls -l brellin* && find debug -type f | sort)
