#!/usr/bin/env bash
# Every product folder includes only itself and the layers below it (ARCHITECTURE.md): a header
# of a higher layer reached from below would make the layers lie. Reads the sources, not the
# build; the arguments (MODULE SYSTEM_NAME BINARY_DIR) are not needed.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cd "$here"

# Folder, then the folders its files may include from.
rules=(
  "dds:dds"
  "parallel:parallel dds"
  "abi:abi"
  "graphics:graphics parallel dds"
  "image:image graphics parallel dds abi"
  "decode:decode image graphics parallel dds abi"
  "plugin:plugin decode image graphics parallel dds abi"
  "host:host abi"
  # The thumbnail's level, fit and box filter, shared by the desktop tool and the shell's provider.
  "thumbnail:thumbnail parallel dds"
  # The desktop tool and the shell's thumbnail provider stand on the codec alone.
  "desktop:desktop thumbnail parallel dds"
  "shell:shell thumbnail parallel dds"
  # The Qt image-format plug-in likewise.
  "qt:qt thumbnail parallel dds"
  # The gdk-pixbuf loader module likewise.
  "pixbuf:pixbuf thumbnail parallel dds"
  # The codec's tests and the DDS files built byte by byte for both suites: no platform.
  "tests/codec:dds tests/codec tests/builders tests/fixtures"
  "tests/builders:dds tests/builders"
  # The desktop tool's reference decoder: the codec and nothing of the tool.
  "tests/desktop:dds"
  # The desktop tool's PNG writer on its own, read back by libpng.
  "tests/png_writer:desktop parallel dds"
)

status=0
for rule in "${rules[@]}"; do
  folder=${rule%%:*}
  allowed=${rule#*:}
  pattern="^(${allowed// /|})/"
  while IFS=: read -r file line included; do
    if ! grep -Eq "$pattern" <<<"$included"; then
      echo "FAIL: $file:$line includes $included, above or beside $folder/"
      status=1
    fi
  done < <(grep -rnoE --include='*.h' --include='*.cpp' '^#include "[^"]+"' "$folder" | sed -E 's/#include "([^"]+)"/\1/' |
           grep -vE ':[^/]+\.moc$')  # moc's output for the file itself
done
[ $status -eq 0 ] && echo "layers ok"
exit $status
