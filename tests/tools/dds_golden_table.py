#!/usr/bin/python3
"""Writes tests/fixtures/golden.tsv: for every fixture in manifest.tsv, the width, height and a
64-bit FNV-1a digest of the blue, green, red bytes of mip level 0 (row-major, no padding), as an
outside decoder sees them, so the golden test checks our loader against no code of ours.

Where the file is lossless (a reference picture with tolerance 0 or 1) the picture itself is the
reference (grey ones through Pillow's L conversion); otherwise Pillow's own DDS decoder is (BC4
grey, as we show it).
Run with Debian's python (Pillow 9.4): /usr/bin/python3 tests/tools/dds_golden_table.py
"""
import os
import sys

from PIL import Image

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'fixtures')


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def bgr_of(image):
    if image.mode == 'L':
        grey = image.tobytes()
        return bytes(b for g in grey for b in (g, g, g))
    rgb = image.convert('RGB').tobytes()
    return bytes(b for i in range(0, len(rgb), 3) for b in (rgb[i + 2], rgb[i + 1], rgb[i]))


def reference(row):
    path, ref, channels, tolerance = row['file'], row['reference'], row['ref_channels'], row['ref_tol']
    if ref.startswith('src:') and tolerance in ('0', '1'):
        picture = Image.open(os.path.join(FIXTURES, ref[4:]))
        picture = picture.convert('L') if channels == 'L' else picture.convert('RGB')
        return bgr_of(picture), 'picture'
    decoded = Image.open(os.path.join(FIXTURES, path))
    decoded.load()
    return bgr_of(decoded), 'pillow'


def main():
    with open(os.path.join(FIXTURES, 'manifest.tsv')) as f:
        header = f.readline().rstrip('\n').split('\t')
        rows = [dict(zip(header, line.rstrip('\n').split('\t'))) for line in f if line.strip()]
    out = ['file\twidth\theight\tdigest\treference']
    for row in rows:
        bgr, source = reference(row)
        width, height = int(row['width']), int(row['height'])
        assert len(bgr) == width * height * 3, row['file']
        out.append('%s\t%d\t%d\t%016x\t%s' % (row['file'], width, height, fnv1a64(bgr), source))
    with open(os.path.join(FIXTURES, 'golden.tsv'), 'w') as f:
        f.write('\n'.join(out) + '\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
