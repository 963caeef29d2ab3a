#!/usr/bin/python3
"""Draws the module's icon and writes plugin/resources/brellin.ico.

The picture is a compressed-texture tile: four colour blocks in a 2x2 grid, each ruled into 4x4
texels, with "DDS" under it where there is room. The file holds nine images in the order the
resource compiler keeps them: 48, 32 and 16 pixels at 4 bpp, then at 8 bpp, then at 32 bpp.

The ICO bytes are written here rather than by Pillow, whose writer only stores 32-bit images.
Usage: make_icons.py [OUTPUT.ico]   (Debian's /usr/bin/python3 with Pillow)
"""
import os
import struct
import sys

from PIL import Image, ImageDraw

SIZES = (48, 32, 16)
DEPTHS = (4, 8, 32)

# The classic 16-colour palette, so the 4-bit images use the colours every display has.
VGA = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Block fill and ruling colours (top-left, top-right, bottom-left, bottom-right), all from VGA.
BLOCKS = [((255, 0, 0), (128, 0, 0)), ((0, 255, 0), (0, 128, 0)),
          ((0, 0, 255), (0, 0, 128)), ((255, 255, 0), (128, 128, 0))]
FRAME = (0, 0, 0)
LETTER = (0, 0, 0)

# 3x5 glyphs for the label.
GLYPHS = {
    "D": ["XX.", "X.X", "X.X", "X.X", "XX."],
    "S": [".XX", "X..", ".X.", "..X", "XX."],
}


def Draw(size):
    """The picture at one size, as RGBA with fully opaque or fully clear pixels."""
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    label = size >= 32
    scale = 2 if size >= 48 else 1
    labelHeight = 5 * scale + 2 * scale if label else 0
    margin = 1 if size <= 16 else 2
    tile = size - 2 * margin - labelHeight
    tile -= tile % 2
    left = (size - tile) // 2
    top = margin
    half = tile // 2
    for index, (fill, rule) in enumerate(BLOCKS):
        x0 = left + (index % 2) * half
        y0 = top + (index // 2) * half
        draw.rectangle([x0, y0, x0 + half - 1, y0 + half - 1], fill=fill + (255,))
        # Texel ruling: three inner lines each way where a block is big enough to show them.
        if half >= 12:
            for step in (1, 2, 3):
                offset = step * half // 4
                draw.line([x0 + offset, y0, x0 + offset, y0 + half - 1], fill=rule + (255,))
                draw.line([x0, y0 + offset, x0 + half - 1, y0 + offset], fill=rule + (255,))
    draw.rectangle([left, top, left + tile - 1, top + tile - 1], outline=FRAME + (255,))
    draw.line([left + half, top, left + half, top + tile - 1], fill=FRAME + (255,))
    draw.line([left, top + half, left + tile - 1, top + half], fill=FRAME + (255,))
    if label:
        text = "DDS"
        width = (len(text) * 4 - 1) * scale
        x = (size - width) // 2
        y = top + tile + scale + (scale // 2)
        for char in text:
            for row, bits in enumerate(GLYPHS[char]):
                for column, bit in enumerate(bits):
                    if bit == "X":
                        px = x + column * scale
                        py = y + row * scale
                        draw.rectangle([px, py, px + scale - 1, py + scale - 1], fill=LETTER + (255,))
            x += 4 * scale
    return image


def Palette(depth, image):
    if depth == 4:
        return list(VGA)
    # 8 bpp: the picture's own colours first, the rest of the 256 entries black.
    colours = sorted({pixel[:3] for pixel in image.getdata() if pixel[3] != 0})
    return colours + [(0, 0, 0)] * (256 - len(colours))


def RowBytes(bitsPerRow):
    return (bitsPerRow + 31) // 32 * 4


def EncodeImage(image, depth):
    """One icon image: BITMAPINFOHEADER, palette, XOR bitmap and AND mask, rows bottom-up."""
    size = image.width
    pixels = image.load()
    palette = Palette(depth, image) if depth < 32 else []
    lookup = {colour: index for index, colour in reversed(list(enumerate(palette)))}

    xor = bytearray()
    for y in reversed(range(size)):
        row = bytearray()
        if depth == 32:
            for x in range(size):
                r, g, b, a = pixels[x, y]
                row += bytes((b, g, r, a))
        else:
            indices = [lookup[pixels[x, y][:3]] if pixels[x, y][3] else 0 for x in range(size)]
            if depth == 8:
                row += bytes(indices)
            else:
                for x in range(0, size, 2):
                    row.append((indices[x] << 4) | indices[x + 1])
        row += bytes(RowBytes(size * depth) - len(row))
        xor += row

    mask = bytearray()
    for y in reversed(range(size)):
        row = bytearray(RowBytes(size))
        for x in range(size):
            if pixels[x, y][3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row

    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, depth, 0, len(xor) + len(mask), 0, 0,
                         len(palette), 0)
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + table + bytes(xor) + bytes(mask)


def WriteIco(path):
    images = []
    for depth in DEPTHS:
        for size in SIZES:
            images.append((size, depth, EncodeImage(Draw(size), depth)))
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for size, depth, data in images:
        colourCount = 16 if depth == 4 else 0
        out += struct.pack("<BBBBHHII", size, size, colourCount, 0, 1, depth, len(data), offset)
        offset += len(data)
    for _, _, data in images:
        out += data
    with open(path, "wb") as file:
        file.write(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "plugin", "resources", "brellin.ico")
    WriteIco(os.path.normpath(sys.argv[1] if len(sys.argv) > 1 else default))


if __name__ == "__main__":
    main()
