#!/usr/bin/python3
"""Writes the DDS files of tests/fixtures/premultiplied/ whose straight pixels follow exactly from
their stored ones, each with NAME.rgba, the straight red, green, blue, alpha bytes an RGBA output
shows, rows top-down, and manifest.tsv of every file in the folder (the nvcompress one too, made
as README.md says). Usage: make_premultiplied_files.py OUTDIR

- Premultiplied (DX10 alpha mode 2): a colour c stored under an alpha a > 0 is c ÷ a straight,
  round(c × 255 ÷ a) half up in bytes, at most 255; under alpha 0 it is 0. A row of alpha 255 and
  a row of alpha 0 are among them.
- P8 with and without ALPHAPIXELS over one palette whose fourth bytes are 0, 128, 255: the pixels
  are opaque without the flag, and the fourth byte is their alpha with it.
"""

import math
import os
import struct
import sys
from fractions import Fraction

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dds_container as C  # noqa: E402

DX10 = C.PixelFormat(C.DDPF_FOURCC, C.FourCC("DX10"))
PREMULTIPLIED = 2


def Straight(colour, alpha):
    """The straight value of a premultiplied one, both 0..1 (Fractions), clamped, as a byte."""
    if alpha <= 0:
        return 0
    return min(255, math.floor(Fraction(colour) / Fraction(alpha) * 255 + Fraction(1, 2)))


def StraightRgba(pixels, scale):
    """Stored (r, g, b, a) values of 0..scale as straight RGBA bytes."""
    out = bytearray()
    for *rgb, a in pixels:
        out += bytes(Straight(Fraction(c, scale), Fraction(a, scale)) for c in rgb)
        out.append(min(255, math.floor(Fraction(a, scale) * 255 + Fraction(1, 2))))
    return bytes(out)


# 5 x 3 stored pixels: a row at alpha 255, one between (the white of alpha 195 shows white, a
# colour above its alpha full), a row at alpha 0 (some with colour left in).
BYTES = [
    (10, 20, 30, 255), (255, 0, 128, 255), (0, 0, 0, 255), (255, 255, 255, 255), (1, 2, 3, 255),
    (195, 195, 195, 195), (64, 32, 0, 128), (1, 0, 0, 2), (100, 50, 25, 200), (200, 0, 0, 100),
    (0, 0, 0, 0), (7, 8, 9, 0), (255, 255, 255, 0), (0, 0, 0, 0), (1, 1, 1, 0),
]

# Half floats, exact: 0.75 under 0.75 is white; 1.5 under 0.5 is 3.0 (clamped in bytes); alpha 0
# and alpha 1 rows.
HALVES = [
    (0.25, 0.5, 0.75, 1.0), (1.0, 0.0, 0.5, 1.0), (0.0, 0.0, 0.0, 1.0), (2.0, 1.0, 0.125, 1.0), (0.5, 0.5, 0.5, 1.0),
    (0.75, 0.75, 0.75, 0.75), (0.25, 0.125, 0.0, 0.5), (1.5, 0.25, 0.0, 0.5), (0.0625, 0.03125, 0.0, 0.125),
    (0.1, 0.2, 0.3, 0.4),
    (0.0, 0.0, 0.0, 0.0), (0.5, 0.25, 0.125, 0.0), (1.0, 1.0, 1.0, 0.0), (0.0, 0.0, 0.0, 0.0), (3.0, 2.0, 1.0, 0.0),
]

# Palette entries 0..3: red, green, blue, fourth byte.
PALETTE = [(200, 100, 50, 0), (10, 20, 30, 128), (255, 255, 255, 255), (0, 0, 0, 0)]
P8_INDICES = [0, 1, 2, 3]


def HalfValue(v):
    """v rounded to a half float, as a Fraction."""
    return Fraction(struct.unpack("<e", struct.pack("<e", v))[0])


# The manifest: file, its maker, size, the alpha mode the information call reports, the straight
# RGBA bytes and how far each may be from them.
COLUMNS = ("file", "producer", "width", "height", "alpha", "expected", "tolerance")
NVCOMPRESS_ROW = ("nv_bc3_premultiplied_as_dxt4_16x8.dds",
                  "nvcompress -bc3 -alpha -nomips of premultiplied_16x8.png, FourCC relabelled DXT4", "16", "8",
                  "premultiplied", "nv_bc3_premultiplied_as_dxt4_16x8.rgba", "1")
MAKER = "make_premultiplied_files.py"


def Write(out_dir, rows, name, width, height, alpha, data, rgba):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(data)
    with open(os.path.join(out_dir, name[:-4] + ".rgba"), "wb") as f:
        f.write(rgba)
    rows.append((name, MAKER, str(width), str(height), alpha, name[:-4] + ".rgba", "0"))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_premultiplied_files.py OUTDIR")
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    width, height = 5, 3
    rows = []

    head = C.Header(width, height, DX10, pitch=width * 4) + C.Dx10Extension(
        C.DXGI["R8G8B8A8_UNORM"], alpha_mode=PREMULTIPLIED)
    Write(out_dir, rows, "dx10_r8g8b8a8_unorm_premultiplied_5x3.dds", width, height, "premultiplied",
          head + b"".join(bytes(p) for p in BYTES), StraightRgba(BYTES, 255))

    head = C.Header(width, height, DX10, pitch=width * 8) + C.Dx10Extension(
        C.DXGI["R16G16B16A16_FLOAT"], alpha_mode=PREMULTIPLIED)
    data = b"".join(struct.pack("<4e", *p) for p in HALVES)
    values = [tuple(HalfValue(v) for v in p) for p in HALVES]
    straight = bytearray()
    for *rgb, a in values:
        straight += bytes(Straight(c, a) for c in rgb)
        straight.append(min(255, max(0, math.floor(a * 255 + Fraction(1, 2)))))
    Write(out_dir, rows, "dx10_r16g16b16a16_float_premultiplied_5x3.dds", width, height, "premultiplied",
          head + data, bytes(straight))

    palette = b"".join(bytes(entry) for entry in PALETTE) + bytes(4 * (256 - len(PALETTE)))
    for name, flags, mode in (("p8_4x1.dds", C.DDPF_PALETTEINDEXED8, "none"),
                              ("p8_alphapixels_4x1.dds", C.DDPF_PALETTEINDEXED8 | C.DDPF_ALPHAPIXELS, "straight")):
        head = C.Header(4, 1, C.PixelFormat(flags, 0, 8), pitch=4)
        alpha = flags & C.DDPF_ALPHAPIXELS
        rgba = b"".join(bytes(PALETTE[i][:3]) + bytes([PALETTE[i][3] if alpha else 255]) for i in P8_INDICES)
        Write(out_dir, rows, name, 4, 1, mode, head + palette + bytes(P8_INDICES), rgba)
    with open(os.path.join(out_dir, "manifest.tsv"), "w") as f:
        for row in (COLUMNS, *rows, NVCOMPRESS_ROW):
            f.write("\t".join(row) + "\n")


if __name__ == "__main__":
    main()
