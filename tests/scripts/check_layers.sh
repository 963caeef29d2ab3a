#!/usr/bin/env bash
# Every product folder includes only itself and the layers below it (ARCHITECTURE.md): a header
# of a higher layer reached from below would make the layers lie. Reads the sources, not the
# build; the arguments (MODULE SYSTEM_NAME BINARY_DIR) are not needed.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"

# Folder, then the folders its files may include from.
rules=(
  # The float-control keeper, the pixel pack and the invariant check, under everything.
  "base:base"
  "dds:dds base"
  "parallel:parallel dds base"
  "abi:abi"
  "graphics:graphics parallel dds base"
  "image:image graphics parallel dds base abi"
  "decode:decode image graphics parallel dds base abi"
  "plugin:plugin decode image graphics parallel dds base abi"
  "host:host abi"
  # The thumbnail's level, fit and box filter, shared by the desktop tool and the shell's provider.
  "thumbnail:thumbnail parallel dds base"
  # The desktop tool and the shell's thumbnail provider stand on the codec alone.
  "desktop:desktop thumbnail parallel dds base"
  "shell:shell thumbnail parallel dds base"
  # The Qt image-format plug-in likewise.
  "qt:qt thumbnail parallel dds base"
  # The gdk-pixbuf loader module likewise.
  "pixbuf:pixbuf thumbnail parallel dds base"
  # The codec's tests and the DDS files built byte by byte for both suites: no platform.
  "tests/codec:dds base tests/codec tests/builders tests/fixtures"
  "tests/builders:dds tests/builders"
  # The desktop tool's reference decoder: the codec and nothing of the tool.
  "tests/desktop:dds"
  # The desktop tool's PNG writer on its own, read back by libpng.
  "tests/png_writer:desktop parallel dds base"
)

status=0
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  allowed=${rule#*:}
  # The project's version (brellin_version.h, made by CMake from cmake/version.h.in) lies under all.
  pattern="^((${allowed// /|})/|brellin_version\.h$)"
  while IFS=: read -r file line included; do
    if ! grep -Eq "$pattern" <<<"$included"; then
      echo "FAIL: $file:$line includes $included, above or beside $folder/"
      status=1
    fi
  done < <(grep -rnoE --include='*.h' --include='*.cpp' '^#include "[^"]+"' "$folder" | sed -E 's/#include "([^"]+)"/\1/' |
           grep -vE ':[^/]+\.moc$')  # moc's output for the file itself
done
# The codec's face: outside dds/ and its own tests, only the public headers, never dds/impl/.
while IFS=: read -r file line included; do
  echo "FAIL: $file:$line includes $included, the codec's inside"
  status=1
done < <(grep -rnoE --include='*.h' --include='*.cpp' '^#include "dds/impl/[^"]+"' \
           base parallel abi graphics image decode plugin host thumbnail desktop shell qt 2>/dev/null |
         sed -E 's/#include "([^"]+)"/\1/')
[ $status -eq 0 ] && echo "layers ok"
exit $status
