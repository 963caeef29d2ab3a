#!/usr/bin/python3
"""Makes the golden block tables in tests/fixtures/blocks/ from decoders that nobody on this
project wrote. Run once by hand (needs Debian's python3-pil, imagemagick, libosmesa6-dev);
the C++ tests include the tables and need none of these.

Blocks are random (fixed seed) with the mode fields forced so that every BC7 mode and
partition and every BC6H mode and partition occur. A table is written only from values the
peers agree on; any disagreement stops the script.

Peers:
  BC1/BC2/BC3  Pillow 9.4 (DXT1/DXT3/DXT5) and ImageMagick 6.9 (convert), bit-identical.
  BC4/BC5      Pillow 9.4 (ATI1/ATI2) and Mesa 22.3 (OSMesa, softpipe, RGTC), bit-identical.
  BC4S/BC5S    Mesa (SIGNED_RED/RG_RGTC). Mesa truncates interpolated values to whole SNORM
               steps, we keep the exact fraction: the table stores Mesa's value and marks
               which texels must match exactly (endpoints and the -1/+1 extremes).
  BC6H UF/SF   Mesa (RGB_BPTC_UNSIGNED/SIGNED_FLOAT), as half floats. (Pillow 9.4 interpolates
               BC6H without the +32 rounding term and truncates to 8 bits: not used.)
  BC7          Pillow 9.4 (DX10 header, BC7_UNORM) and Mesa (RGBA_BPTC_UNORM), bit-identical.
"""
import io
import os
import random
import struct
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "fixtures", "blocks")
WORK = tempfile.mkdtemp(prefix="blocks-")


def dds_file(blocks, fourcc, dxgi=None):
    """A DDS file of one row of 4x4 blocks."""
    width, height = 4 * len(blocks), 4
    header = struct.pack("<4s7I44x", b"DDS ", 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000,
                         height, width, len(b"".join(blocks)), 0, 1)
    pixel_format = struct.pack("<2I4s5I", 32, 0x4, fourcc, 0, 0, 0, 0, 0)
    caps = struct.pack("<5I", 0x1000, 0, 0, 0, 0)
    extra = struct.pack("<5I", dxgi, 3, 0, 1, 0) if fourcc == b"DX10" else b""
    return header + pixel_format + caps + extra + b"".join(blocks)


def texels_by_block(rows, count, channels):
    """Row-major pixels of a 4N x 4 image as 16 texels a block."""
    out = []
    for b in range(count):
        texels = []
        for y in range(4):
            start = (y * 4 * count + 4 * b) * channels
            texels.extend(rows[start:start + 4 * channels])
        out.append(bytes(texels))
    return out


def pillow_decode(blocks, fourcc, dxgi=None, mode="RGBA"):
    image = Image.open(io.BytesIO(dds_file(blocks, fourcc, dxgi)))
    image.load()
    data = image.convert(mode).tobytes()
    return texels_by_block(data, len(blocks), len(mode))


def magick_decode(blocks, fourcc):
    path = os.path.join(WORK, "magick.dds")
    with open(path, "wb") as f:
        f.write(dds_file(blocks, fourcc))
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                          stdout=subprocess.PIPE).stdout
    return texels_by_block(data, len(blocks), 4)


MESA_TOOL = os.path.join(WORK, "mesa_block_peer")


def mesa_decode(blocks, name):
    # softpipe samples through Mesa's reference format code; llvmpipe's own RGTC decoding
    # rounds the 6-value mode differently from every other decoder.
    env = dict(os.environ, GALLIUM_DRIVER="softpipe")
    data = subprocess.run([MESA_TOOL, name, str(len(blocks))], input=b"".join(blocks),
                          check=True, stdout=subprocess.PIPE, env=env).stdout
    size = (16 * 4 * 4) if name != "bc7" else 64
    return [data[i * size:(i + 1) * size] for i in range(len(blocks))]


def floats(texels):
    return struct.unpack("<64f", texels)


def rgba_to_bgra(texels):
    out = bytearray(texels)
    for i in range(0, 64, 4):
        out[i], out[i + 2] = texels[i + 2], texels[i]
    return bytes(out)


def write_table(name, title, records):
    """records: (block bytes, expected bytes[, flags bytes]) -> one hex line each."""
    records = list(records)
    path = os.path.join(OUT, name + ".inc")
    with open(path, "w") as f:
        f.write('R"golden(\n')
        f.write("# " + title + "\n# Made by tests/tools/make_block_fixtures.py; one block a line.\n")
        for record in records:
            f.write(" ".join(part.hex() for part in record) + "\n")
        f.write(')golden"\n')
    print("wrote", path, len(records), "blocks")


def agree(name, a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            sys.exit("%s: peers disagree on block %d" % (name, i))


def bc1_blocks(rng, count):
    blocks = [bytes(rng.getrandbits(8) for _ in range(8)) for _ in range(count)]
    # Equal endpoints select the 3-colour mode: make sure a few occur.
    for i in range(0, count, 16):
        b = bytearray(blocks[i])
        b[2:4] = b[0:2]
        blocks[i] = bytes(b)
    return blocks


def alpha_half(rng, allow_minus_128=True):
    while True:
        b = bytes(rng.getrandbits(8) for _ in range(8))
        if allow_minus_128 or (b[0] != 0x80 and b[1] != 0x80):
            return b


def make_bc1_to_bc3(rng):
    colour = bc1_blocks(rng, 256)
    expected = [rgba_to_bgra(t) for t in pillow_decode(colour, b"DXT1")]
    agree("bc1", expected, [rgba_to_bgra(t) for t in magick_decode(colour, b"DXT1")])
    write_table("bc1", "BC1 (DXT1): block, 16 BGRA texels. Pillow 9.4 = ImageMagick 6.9.",
                zip(colour, expected))

    for name, fourcc, title in (("bc2", b"DXT3", "BC2 (DXT3)"), ("bc3", b"DXT5", "BC3 (DXT5)")):
        blocks = [alpha_half(rng) + c for c in bc1_blocks(rng, 256)]
        expected = [rgba_to_bgra(t) for t in pillow_decode(blocks, fourcc)]
        agree(name, expected, [rgba_to_bgra(t) for t in magick_decode(blocks, fourcc)])
        write_table(name, title + ": block, 16 BGRA texels. Pillow 9.4 = ImageMagick 6.9.",
                    zip(blocks, expected))


def make_bc4_bc5(rng):
    bc4 = [alpha_half(rng) for _ in range(256)]
    red = [bytes(t) for t in pillow_decode(bc4, b"ATI1", mode="L")]
    mesa = [bytes(round(v * 255) for v in floats(t)[0::4]) for t in mesa_decode(bc4, "bc4")]
    agree("bc4", red, mesa)
    write_table("bc4", "BC4 (ATI1) unsigned: block, 16 red values. Pillow 9.4 = Mesa 22.3.",
                zip(bc4, red))

    bc5 = [alpha_half(rng) + alpha_half(rng) for _ in range(256)]
    rgb = pillow_decode(bc5, b"ATI2", mode="RGB")
    red_green = [bytes(v for i, v in enumerate(t) if i % 3 != 2) for t in rgb]
    mesa = []
    for t in mesa_decode(bc5, "bc5"):
        f = floats(t)
        mesa.append(bytes(round(f[4 * i + c] * 255) for i in range(16) for c in (0, 1)))
    agree("bc5", red_green, mesa)
    write_table("bc5", "BC5 (ATI2) unsigned: block, 16 red/green pairs. Pillow 9.4 = Mesa 22.3.",
                zip(bc5, red_green))

    def snorm_to_unorm(f):
        v = round(f * 127)
        return ((v + 127) * 510 + 254) // 508

    def exact_texels(half):
        """1 where the index picks a stored endpoint or the -1/+1 extremes of the 6-value mode."""
        r0, r1 = struct.unpack("<bb", half[:2])
        indices = int.from_bytes(half[2:], "little")
        out = []
        for i in range(16):
            index = indices >> (3 * i) & 7
            out.append(1 if index < 2 or (r0 <= r1 and index >= 6) else 0)
        return out

    # -128 endpoints are left out: Mesa does not clamp them to -127 (the hand-made cases do).
    bc4s = [alpha_half(rng, False) for _ in range(256)]
    records = []
    for block, t in zip(bc4s, mesa_decode(bc4s, "bc4s")):
        f = floats(t)
        records.append((block, bytes(snorm_to_unorm(f[4 * i]) for i in range(16)),
                        bytes(exact_texels(block))))
    write_table("bc4s", "BC4 signed: block, 16 red values (Mesa 22.3, mapped -127..127 -> "
                "0..255), 16 flags: 1 = must match exactly, 0 = within 1.", records)

    bc5s = [alpha_half(rng, False) + alpha_half(rng, False) for _ in range(256)]
    records = []
    for block, t in zip(bc5s, mesa_decode(bc5s, "bc5s")):
        f = floats(t)
        red_flags, green_flags = exact_texels(block[:8]), exact_texels(block[8:])
        records.append((block,
                        bytes(snorm_to_unorm(f[4 * i + c]) for i in range(16) for c in (0, 1)),
                        bytes(flags[i] for i in range(16) for flags in (red_flags, green_flags))))
    write_table("bc5s", "BC5 signed: block, 16 red/green pairs (Mesa 22.3, mapped -127..127 -> "
                "0..255), 32 flags: 1 = must match exactly, 0 = within 1.", records)


def set_low_bits(block, value, count):
    """Replaces the low `count` bits of the block (as a 128-bit little-endian number)."""
    n = int.from_bytes(block, "little")
    n = (n & ~((1 << count) - 1)) | value
    return n.to_bytes(16, "little")


def set_bits(block, pos, count, value):
    n = int.from_bytes(block, "little")
    n = (n & ~(((1 << count) - 1) << pos)) | (value << pos)
    return n.to_bytes(16, "little")


def random_block(rng):
    return bytes(rng.getrandbits(8) for _ in range(16))


def make_bc7(rng):
    partition_bits = [4, 6, 6, 6, 0, 0, 0, 6]
    blocks = []
    for mode in range(8):
        partitions = 1 << partition_bits[mode]
        count = max(32, partitions)
        for i in range(count):
            block = set_low_bits(random_block(rng), 1 << mode, mode + 1)
            if partition_bits[mode]:
                block = set_bits(block, mode + 1, partition_bits[mode], i % partitions)
            blocks.append(block)
    expected = [rgba_to_bgra(t) for t in pillow_decode(blocks, b"DX10", 98)]
    agree("bc7", expected, [rgba_to_bgra(t) for t in mesa_decode(blocks, "bc7")])
    write_table("bc7", "BC7: block, 16 BGRA texels. Pillow 9.4 = Mesa 22.3. Every mode and "
                "partition.", zip(blocks, expected))


def make_bc6h(rng):
    two_region = [0, 1, 2, 6, 10, 14, 18, 22, 26, 30]
    one_region = [3, 7, 11, 15]
    reserved = [19, 23, 27, 31]
    blocks = []
    # Each two-region mode takes half of the 32 partitions: every partition occurs 5 times.
    for k, mode in enumerate(two_region):
        for i in range(16):
            block = set_low_bits(random_block(rng), mode, 2 if mode < 2 else 5)
            blocks.append(set_bits(block, 77, 5, (16 * k + i) % 32))
    for mode in one_region:
        blocks.extend(set_low_bits(random_block(rng), mode, 5) for _ in range(12))
    for mode in reserved:
        blocks.extend(set_low_bits(random_block(rng), mode, 5) for _ in range(2))
    for name, title in (("bc6h", "BC6H UF16"), ("bc6hs", "BC6H SF16")):
        records = []
        for block, t in zip(blocks, mesa_decode(blocks, name)):
            f = floats(t)
            halves = struct.pack("<48e", *(f[4 * i + c] for i in range(16) for c in range(3)))
            if struct.unpack("<48e", halves) != tuple(f[4 * i + c] for i in range(16)
                                                        for c in range(3)):
                sys.exit(name + ": Mesa returned a value that is not a half float")
            records.append((block, halves))
        write_table(name, title + ": block, 16 texels of red, green, blue half floats "
                    "(little-endian). Mesa 22.3. Every mode, every partition, reserved modes.",
                    records)


def main():
    os.makedirs(OUT, exist_ok=True)
    subprocess.run(["gcc", "-O1", os.path.join(HERE, "mesa_block_peer.c"), "-o", MESA_TOOL,
                    "-lOSMesa"], check=True)
    rng = random.Random(20240611)
    make_bc1_to_bc3(rng)
    make_bc4_bc5(rng)
    make_bc7(rng)
    make_bc6h(rng)


if __name__ == "__main__":
    main()
