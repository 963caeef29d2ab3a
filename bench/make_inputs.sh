#!/usr/bin/env bash
# Fills bench/inputs/ (git-ignored) with the benchmark's 4096x4096 inputs: files written by the
# outside tools that are installed (nvcompress, ImageMagick) from one generated picture, and the
# benchmark's own synthetic set. Files already there are kept, so a second run costs nothing.
# Usage: make_inputs.sh BENCH_PROGRAM
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bench=$1
inputs=$here/bench/inputs
mkdir -p "$inputs"

if [ ! -e "$inputs/gen-bc1-4096.dds" ]; then
  echo "writing the synthetic inputs" >&2
  "$bench" --write-inputs "$inputs"
fi

# The picture: a seeded plasma with fine noise (so block encoders meet detail) and an alpha ramp.
picture=$inputs/picture-4096.tga
if command -v convert >/dev/null && [ ! -e "$picture" ]; then
  echo "making the 4096x4096 picture" >&2
  convert -size 1024x1024 -seed 1234 plasma:fractal -resize 4096x4096 -attenuate 0.3 +noise Uniform \
    \( -size 4096x4096 gradient: \) -compose CopyOpacity -composite -depth 8 "tga:$picture.part"
  mv "$picture.part" "$picture"
fi
[ -e "$picture" ] || { echo "no ImageMagick: only the synthetic inputs" >&2; exit 0; }

produce() {  # produce OUTPUT COMMAND... (COMMAND writes OUTPUT.part)
  local output=$1
  shift
  [ -e "$output" ] && return 0
  echo "writing ${output##*/}" >&2
  if "$@" >/dev/null 2>&1 && [ -s "$output.part" ]; then
    mv "$output.part" "$output"
  else
    rm -f "$output.part"
    echo "  failed: $*" >&2
  fi
}

if command -v nvcompress >/dev/null; then
  for format in bc1 bc2 bc3 bc4 bc5; do
    flags=(-"$format" -fast -nomips)
    case $format in bc2 | bc3) flags+=(-alpha) ;; esac
    produce "$inputs/nvtt-$format-4096.dds" nvcompress "${flags[@]}" "$picture" "$inputs/nvtt-$format-4096.dds.part"
  done
  produce "$inputs/nvtt-rgba-4096.dds" nvcompress -rgb -alpha -nomips "$picture" "$inputs/nvtt-rgba-4096.dds.part"
else
  echo "no nvcompress (Debian package libnvtt-bin): skipping its inputs" >&2
fi

for compression in dxt1 dxt5 none; do
  name=$compression
  [ "$compression" = none ] && name=a8r8g8b8
  produce "$inputs/im-$name-4096.dds" convert "$picture" -define dds:compression=$compression -define dds:mipmaps=0 \
    "dds:$inputs/im-$name-4096.dds.part"
done
