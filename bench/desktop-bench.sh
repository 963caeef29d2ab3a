#!/usr/bin/env bash
# The desktop tool's two speed targets, measured on this machine:
#  1. convert of 200 fixture-sized files (BC1, BC7, A8R8G8B8) with the default jobs against
#     --jobs 1: the speed-up must reach 0.7 x cores (cores counted up to 8);
#  2. a 256-pixel thumbnail of a 4096 x 4096 BC7 file: with mips within 5 ms of process start,
#     without mips within the time the codec takes to decode level 0;
#  3. PNG writing: convert of 16 files of 4096 x 4096 with real-world detail (BC1, BC3, BC7,
#     A8R8G8B8; bench/make_detail_pictures.sh) at each --level against a pool of as many Pillow
#     processes as cores: default at least 3 x faster than the pool at Pillow's default level and
#     no larger, fast at least 6 x and at most 1.4 x its size, small at least 5 % smaller than the
#     pool at Pillow's level 9.
# Usage: bench/desktop-bench.sh [BUILD_DIR]  (default build/desktop, built by the desktop preset)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/desktop}
brellin=$build/brellin
codec_rgba=$build/codec_rgba
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { local start=$EPOCHREALTIME; "$@" >/dev/null 2>&1 || true; echo "$EPOCHREALTIME - $start" | bc -l; }
# The best of runs: the least disturbed by the rest of the machine.
best_of() {
  local runs=$1 best=""
  shift
  for _ in $(seq "$runs"); do
    local t
    t=$(seconds "$@")
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
  done
  echo "$best"
}

# 1. Folder conversion.
mkdir -p "$work/in"
/usr/bin/python3 "$here/bench/make_bc7_dds.py" "$work/bc7.dds" 256 9
for i in $(seq 0 199); do
  case $((i % 3)) in
    0) cp "$here/tests/fixtures/dds/nv_bc1_mips_256x256.dds" "$work/in/bc1_$i.dds" ;;
    1) cp "$work/bc7.dds" "$work/in/bc7_$i.dds" ;;
    2) cp "$here/tests/fixtures/dds/nv_rgb_mips_256x256.dds" "$work/in/argb_$i.dds" ;;
  esac
done
cores=$(nproc)
counted=$((cores < 8 ? cores : 8))
one=$(best_of 3 "$brellin" convert "$work/in" -o "$work/out1" --jobs 1 --force)
all=$(best_of 3 "$brellin" convert "$work/in" -o "$work/outN" --force)
speedup=$(echo "$one / $all" | bc -l)
target=$(echo "0.7 * $counted" | bc -l)
printf 'convert 200 files: --jobs 1 %.3f s, default jobs (%d cores) %.3f s: %.2f x (target %.2f x)\n' \
  "$one" "$cores" "$all" "$speedup" "$target"
status=0
(( $(echo "$speedup >= $target" | bc -l) )) || { echo "FAIL: convert speed-up below target"; status=1; }

# 2. Thumbnails of a 4096 x 4096 BC7 file.
/usr/bin/python3 "$here/bench/make_bc7_dds.py" "$work/big_mips.dds" 4096 13
/usr/bin/python3 "$here/bench/make_bc7_dds.py" "$work/big.dds" 4096 1
start=$(best_of 50 "$brellin" --version)
mips=$(best_of 50 "$brellin" thumbnail "$work/big_mips.dds" "$work/t1.png" --size 256 --force)
flat=$(best_of 5 "$brellin" thumbnail "$work/big.dds" "$work/t2.png" --size 256 --force)
# The decode alone, in the process, from memory: the least a thumbnail without mips can cost.
decode=$(for _ in 1 2 3 4 5; do "$codec_rgba" "$work/big.dds" 0 0 0 --time; done | sort -n | head -1)
decode=$(echo "$decode / 1000" | bc -l)
printf 'thumbnail 256 of 4096^2 BC7 with mips: %.1f ms (process start %.1f ms, so %.1f ms of work; target 5 ms)\n' \
  "$(echo "$mips * 1000" | bc -l)" "$(echo "$start * 1000" | bc -l)" "$(echo "($mips - $start) * 1000" | bc -l)"
printf 'thumbnail 256 of 4096^2 BC7 without mips: %.1f ms (the codec decoding level 0: %.1f ms)\n' \
  "$(echo "$flat * 1000" | bc -l)" "$(echo "$decode * 1000" | bc -l)"
(( $(echo "$mips - $start <= 0.005" | bc -l) )) || { echo "FAIL: thumbnail with mips over 5 ms"; status=1; }
(( $(echo "$flat <= $decode" | bc -l) )) || { echo "FAIL: thumbnail without mips slower than decoding level 0"; status=1; }

# 3. PNG writing.
bash "$here/bench/make_detail_pictures.sh"
detail=$here/bench/inputs/detail
files=("$detail"/*.dds)
pool() {  # pool LEVEL OUT: the best wall time of three runs and the bytes written
  local best="" bytes=0
  for _ in 1 2 3; do
    local t b
    read -r t b < <(/usr/bin/python3 "$here/bench/peers/pillow_convert_pool.py" "$cores" "$1" "$2" "${files[@]}")
    if [ -z "$best" ] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
    bytes=$b
  done
  echo "$best $bytes"
}
read -r pillow_time pillow_bytes < <(pool 6 "$work/pillow6")
read -r pillow9_time pillow9_bytes < <(pool 9 "$work/pillow9")
printf 'Pillow pool of %d, 16 files of 4096^2: level 6 (its default) %.2f s, %.1f MB; level 9 %.2f s, %.1f MB\n' \
  "$cores" "$pillow_time" "$(echo "$pillow_bytes / 1000000" | bc -l)" "$pillow9_time" \
  "$(echo "$pillow9_bytes / 1000000" | bc -l)"
for level in fast default small; do
  t=$(best_of 3 "$brellin" convert "$detail" -o "$work/png_$level" --level "$level" --force)
  bytes=$(cat "$work/png_$level"/*.png | wc -c)
  speed=$(echo "$pillow_time / $t" | bc -l)
  size=$(echo "$bytes / $pillow_bytes" | bc -l)
  size9=$(echo "$bytes / $pillow9_bytes" | bc -l)
  printf 'convert --level %-7s %.2f s, %.1f MB: %.2f x the pool'"'"'s speed, %.3f x its size at level 6, %.3f x at level 9\n' \
    "$level" "$t" "$(echo "$bytes / 1000000" | bc -l)" "$speed" "$size" "$size9"
  case $level in
    fast) (( $(echo "$speed >= 6 && $size <= 1.4" | bc -l) )) || { echo "FAIL: --level fast"; status=1; } ;;
    default) (( $(echo "$speed >= 3 && $size <= 1.0" | bc -l) )) || { echo "FAIL: --level default"; status=1; } ;;
    small) (( $(echo "$size9 <= 0.95" | bc -l) )) || { echo "FAIL: --level small"; status=1; } ;;
  esac
done
exit $status
