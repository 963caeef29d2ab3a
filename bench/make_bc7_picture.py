"""Writes a picture as a DX10 BC7_UNORM file, every block in mode 6 (one line through RGBA, 4-bit
indices) with its endpoints the block's per-channel least and greatest values: a plain encoder,
but its blocks carry the picture's detail. make_bc7_picture.py PICTURE OUT.dds"""
import struct
import sys

import numpy
from PIL import Image


def mode6_blocks(rgba):
    height, width, _ = rgba.shape
    blocks = rgba.reshape(height // 4, 4, width // 4, 4, 4).transpose(0, 2, 1, 3, 4).reshape(-1, 16, 4)
    low = blocks.min(axis=1) >> 1  # 7-bit endpoints, p-bits 0
    high = blocks.max(axis=1) >> 1
    c0, c1 = (low << 1).astype(numpy.float64), (high << 1).astype(numpy.float64)
    span = c1 - c0
    length = (span * span).sum(axis=1)
    t = ((blocks - c0[:, None, :]) * span[:, None, :]).sum(axis=2) / numpy.maximum(length, 1)[:, None]
    index = numpy.rint(numpy.clip(t, 0, 1) * 15).astype(numpy.uint64)
    # The first index is stored in 3 bits: swap the endpoints where it would need 4.
    swap = index[:, 0] >= 8
    low[swap], high[swap] = high[swap].copy(), low[swap].copy()
    index[swap] = 15 - index[swap]
    low, high = low.astype(numpy.uint64), high.astype(numpy.uint64)
    first = numpy.full(len(blocks), 1 << 6, dtype=numpy.uint64)
    for channel in range(4):
        first |= low[:, channel] << numpy.uint64(7 + 14 * channel)
        first |= high[:, channel] << numpy.uint64(14 + 14 * channel)
    second = index[:, 0] << numpy.uint64(1)  # after P1 (0)
    for i in range(1, 16):
        second |= index[:, i] << numpy.uint64(4 * i)
    return numpy.stack([first, second], axis=1).astype("<u8").tobytes()


def main():
    rgba = numpy.asarray(Image.open(sys.argv[1]).convert("RGBA"))
    side_y, side_x = rgba.shape[0] // 4 * 4, rgba.shape[1] // 4 * 4
    rgba = rgba[:side_y, :side_x]
    header = bytearray(124)
    struct.pack_into("<7I", header, 0, 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000, side_y, side_x,
                     (side_x // 4) * (side_y // 4) * 16, 0, 1)
    struct.pack_into("<2I4s", header, 72, 32, 0x4, b"DX10")
    struct.pack_into("<I", header, 104, 0x1000)
    dx10 = struct.pack("<5I", 98, 3, 0, 1, 0)  # BC7_UNORM, 2D texture, one item
    with open(sys.argv[2], "wb") as out:
        out.write(b"DDS " + bytes(header) + dx10 + mode6_blocks(rgba))


if __name__ == "__main__":
    main()
