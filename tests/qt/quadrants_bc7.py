"""A 256 × 256 BC7 file of four solid quadrants, the picture the viewer test looks for on screen:
quadrants_bc7.py OUT. Each 4 × 4 block is BC7 mode 6 with both endpoints the quadrant's colour."""
import struct
import sys

# Top left, top right, bottom left, bottom right: 7-bit endpoint values with the shared low bit 1,
# so the colours are (value << 1) | 1.
QUADRANTS = [(127, 0, 0), (0, 127, 0), (0, 0, 127), (127, 127, 0)]
SIDE = 256


def colour(quadrant):
    return tuple((value << 1) | 1 for value in QUADRANTS[quadrant])


def mode6_block(r, g, b):
    bits = 1 << 6  # mode 6
    for position, value in enumerate((r, r, g, g, b, b, 127, 127)):
        bits |= value << (7 + 7 * position)
    bits |= 1 << 63 | 1 << 64  # both endpoints' low bit; every index 0
    return bits.to_bytes(16, "little")


def quadrants_file():
    header = bytearray(124)
    struct.pack_into("<7I", header, 0, 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000, SIDE, SIDE, SIDE * SIDE, 0, 1)
    struct.pack_into("<2I4s", header, 72, 32, 0x4, b"DX10")
    struct.pack_into("<I", header, 104, 0x1000)
    dx10 = struct.pack("<5I", 98, 3, 0, 1, 0)  # BC7_UNORM, 2D texture, one item
    blocks = bytearray()
    for row in range(SIDE // 4):
        for column in range(SIDE // 4):
            blocks += mode6_block(*QUADRANTS[(row >= SIDE // 8) * 2 + (column >= SIDE // 8)])
    return b"DDS " + bytes(header) + dx10 + bytes(blocks)


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(quadrants_file())
