#!/usr/bin/env bash
# Fills bench/inputs/detail/ (git-ignored) with 16 files of 4096 x 4096 with real-world detail for
# the PNG rows of bench/desktop-bench.sh: four pictures (ImageMagick's built-in wizard: and rose:
# tiled at their own scale, logo: enlarged with fine grain, a screenshot Debian ships with
# gwenview's handbook tiled) each as BC1 and BC3 (nvcompress), BC7 (make_bc7_picture.py) and
# A8R8G8B8 (ImageMagick). Files already there are kept.
# Usage: make_detail_pictures.sh
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$here/bench/inputs/detail
mkdir -p "$out"
magick=/usr/bin/convert  # ImageMagick's own, not a stand-in earlier on the PATH
screenshot=/usr/share/doc/HTML/en/gwenview/view_mode.png

picture() {  # picture NAME IMAGEMAGICK-ARGUMENTS...
  local name=$1
  shift
  [ -e "$out/$name.png" ] && return 0
  "$magick" "$@" -alpha set -channel A -evaluate set 100% +channel -depth 8 "png32:$out/$name.png.part"
  mv "$out/$name.png.part" "$out/$name.png"
}
picture wizard -size 4096x4096 tile:wizard:
picture rose -size 4096x4096 tile:rose:
picture logo logo: -filter Lanczos -resize 4096x4096! -seed 7 -attenuate 0.4 +noise Gaussian
if [ -e "$screenshot" ]; then
  picture screenshot -size 4096x4096 "tile:$screenshot"
else
  picture screenshot -size 4096x4096 tile:granite:  # gwenview's handbook not installed
fi

for name in wizard rose logo screenshot; do
  png=$out/$name.png
  [ -e "$out/$name-bc1.dds" ] || nvcompress -bc1 -fast -nomips "$png" "$out/$name-bc1.dds" >/dev/null
  [ -e "$out/$name-bc3.dds" ] || nvcompress -bc3 -alpha -fast -nomips "$png" "$out/$name-bc3.dds" >/dev/null
  [ -e "$out/$name-bc7.dds" ] || /usr/bin/python3 "$here/bench/make_bc7_picture.py" "$png" "$out/$name-bc7.dds"
  [ -e "$out/$name-argb.dds" ] ||
    "$magick" "$png" -define dds:compression=none -define dds:mipmaps=0 "$out/$name-argb.dds"
done
