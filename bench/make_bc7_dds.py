"""Writes a DX10 BC7_UNORM file of seeded random blocks: make_bc7_dds.py OUT SIDE MIPS."""
import random
import struct
import sys


def bc7_file(side, mips):
    header = bytearray(124)
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | (0x20000 if mips > 1 else 0)
    struct.pack_into("<7I", header, 0, 124, flags, side, side, max(1, side // 4) * 16 * max(1, side // 4), 0, mips)
    struct.pack_into("<2I4s", header, 72, 32, 0x4, b"DX10")
    struct.pack_into("<I", header, 104, 0x1000 | ((0x400000 | 0x8) if mips > 1 else 0))
    dx10 = struct.pack("<5I", 98, 3, 0, 1, 0)  # BC7_UNORM, 2D texture, one item
    blocks = sum(max(1, (side >> level) // 4) ** 2 for level in range(mips))
    return b"DDS " + bytes(header) + dx10 + random.Random(side * 31 + mips).randbytes(blocks * 16)


if __name__ == "__main__":
    out, side, mips = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    with open(out, "wb") as file:
        file.write(bc7_file(side, mips))
