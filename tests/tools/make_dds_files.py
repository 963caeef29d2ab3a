#!/usr/bin/python3
"""Writes small DDS files with exactly known pixels, one for every format the loader reads, and
generated.tsv describing them. Usage: make_dds_files.py OUTDIR

Random but seeded: the same files every run. Next to each file whose pixels follow exactly from
the format's definition (everything not block-compressed) goes NAME.bgr, the blue, green, red
bytes of the image the loader shows (mip level 0 of the first face, slice or array item), rows
top-down without padding; a floating-point format's file also gets NAME.rgbaf, the red, green,
blue, alpha values of that image as little-endian single floats, unclamped. Block-compressed
files get no expectation; a file whose image holds
the same blocks as another names that one as its twin, so one reference serves both.

generated.tsv columns: file, width, height, format, expected FNV-1a 64 digest of the BGR bytes
(blank when not known exactly), expected BGR file (blank likewise), twin (blank when none).
"""

import os
import random
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import dds_container as C  # noqa: E402
from dds_blocks import BlockBytes, Blocks  # noqa: E402
from dds_pixels import (ChannelFormat, MaskFormat, PairFormat, PaletteFormat, R9G9B9E5,  # noqa: E402
                        R11G11B10Float)

SIZE = (7, 5)  # odd width: rows of 1-, 2- and 3-byte pixels are not 4-byte aligned
BLOCK_SIZES = ((1, 1), (2, 2), (3, 5), (13, 7), (29, 29))


def Fnv1a64(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def Rng(key):
    return random.Random(zlib.crc32(key.encode()))


def Pf(flags, bits=0, r=0, g=0, b=0, a=0):
    return C.PixelFormat(flags, 0, bits, r, g, b, a)


def PfFourCC(code):
    value = code if isinstance(code, int) else C.FourCC(code)
    return C.PixelFormat(C.DDPF_FOURCC, value)


DX10_PF = PfFourCC("DX10")
RGB, RGBA = C.DDPF_RGB, C.DDPF_RGB | C.DDPF_ALPHAPIXELS
LUM, LUMA = C.DDPF_LUMINANCE, C.DDPF_LUMINANCE | C.DDPF_ALPHAPIXELS

# Legacy formats by bit masks: (name, pixel-format flags, bits, r, g, b, a, codec options).
# Missing colour channels read 255 where the texture library reads the format (G16R16, A8), 0
# for the signed formats it does not load.
MASK_FORMATS = (
    ("R8G8B8", RGB, 24, 0xFF0000, 0xFF00, 0xFF, 0, {}),
    ("A8R8G8B8", RGBA, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, {}),
    ("X8R8G8B8", RGB, 32, 0xFF0000, 0xFF00, 0xFF, 0, {}),
    ("A8B8G8R8", RGBA, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, {}),
    ("X8B8G8R8", RGB, 32, 0xFF, 0xFF00, 0xFF0000, 0, {}),
    ("R5G6B5", RGB, 16, 0xF800, 0x7E0, 0x1F, 0, {}),
    ("X1R5G5B5", RGB, 16, 0x7C00, 0x3E0, 0x1F, 0, {}),
    ("A1R5G5B5", RGBA, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, {}),
    ("A4R4G4B4", RGBA, 16, 0xF00, 0xF0, 0xF, 0xF000, {}),
    ("X4R4G4B4", RGB, 16, 0xF00, 0xF0, 0xF, 0, {}),
    ("R3G3B2", RGB, 8, 0xE0, 0x1C, 0x3, 0, {}),
    ("A8R3G3B2", RGBA, 16, 0xE0, 0x1C, 0x3, 0xFF00, {}),
    # 10:10:10:2 with the masks D3DX writes, red's and blue's swapped: A2B10G10R10, red in bits
    # 0-9, carries the red mask 0x3FF00000. The pixels are read by the format, not the masks.
    ("A2B10G10R10", RGBA, 32, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000, {"red_blue_swapped": True}),
    ("A2R10G10B10", RGBA, 32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000, {"red_blue_swapped": True}),
    ("G16R16", RGB, 32, 0xFFFF, 0xFFFF0000, 0, 0, {"missing": 255}),
    ("L8", LUM, 8, 0xFF, 0, 0, 0, {"luminance": True}),
    ("A8L8", LUMA, 16, 0xFF, 0, 0, 0xFF00, {"luminance": True}),
    ("A4L4", LUMA, 8, 0xF, 0, 0, 0xF0, {"luminance": True}),
    ("L16", LUM, 16, 0xFFFF, 0, 0, 0, {"luminance": True}),
    ("A8", C.DDPF_ALPHA, 8, 0, 0, 0, 0xFF, {"missing": 255}),
    ("V8U8", C.DDPF_BUMPDUDV, 16, 0xFF, 0xFF00, 0, 0, {"signed": True}),
    ("Q8W8V8U8", C.DDPF_BUMPDUDV, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, {"signed": True}),
    ("V16U16", C.DDPF_BUMPDUDV, 32, 0xFFFF, 0xFFFF0000, 0, 0, {"signed": True}),
)

# Headers as writers in circulation write them, wrong or redundant fields and all, each with the
# format its writer meant: (file label, format label, pixel format as written, codec).
DX10_LEFT_IN = C.FourCC("DX10")  # gli leaves it in legacy headers, without the FourCC flag
L8_CODEC = MaskFormat(8, 0xFF, luminance=True)
A8L8_CODEC = MaskFormat(16, 0xFF, a=0xFF00, luminance=True)
WRITER_HEADERS = (
    # Pillow's writer copies the grey mask into all three; L8's 0xFF000000 does not fit 8 bits,
    # nor LA's alpha 0xFF000000 its 16.
    ("L8_pillow", "L8, Pillow's header", Pf(LUM, 8, 0xFF000000, 0xFF000000, 0xFF000000), L8_CODEC),
    ("A8L8_pillow", "A8L8, Pillow's header", Pf(LUMA, 16, 0xFF, 0xFF, 0xFF, 0xFF000000), A8L8_CODEC),
    ("L8_grey_in_all_masks", "L8, grey in all masks", Pf(LUM, 8, 0xFF, 0xFF, 0xFF), L8_CODEC),
    ("A8L8_grey_in_all_masks", "A8L8, grey in all masks", Pf(LUMA, 16, 0xFF, 0xFF, 0xFF, 0xFF00), A8L8_CODEC),
    # KDE's writer sets the RGB flag on its grey images too.
    ("L8_kde", "L8, KDE's header", Pf(LUM | RGB, 8, 0xFF), L8_CODEC),
    # A palette image with the bit count left 0: one byte a pixel, exactly.
    ("P8_bitcount0", "P8, bit count 0", Pf(C.DDPF_PALETTEINDEXED8, 0), PaletteFormat(False)),
    ("L8_gli", "L8, gli's header", C.PixelFormat(LUM, DX10_LEFT_IN, 8, 0xFF), L8_CODEC),
    ("A8_gli", "A8, gli's header", C.PixelFormat(C.DDPF_ALPHA, DX10_LEFT_IN, 8, a=0xFF),
     MaskFormat(8, a=0xFF, missing=255)),
    ("R8G8B8_gli", "R8G8B8, gli's header", C.PixelFormat(RGB, DX10_LEFT_IN, 24, 0xFF0000, 0xFF00, 0xFF),
     MaskFormat(24, 0xFF0000, 0xFF00, 0xFF)),
)

# Legacy formats by FourCC number or code: (name, FourCC, codec).
FOURCC_FORMATS = (
    ("A16B16G16R16", 36, ChannelFormat("u16", "rgba")),
    ("Q16W16V16U16", 110, ChannelFormat("s16", "rgba")),
    ("R16F", 111, ChannelFormat("f16", "r", missing=255)),
    ("G16R16F", 112, ChannelFormat("f16", "rg", missing=255)),
    ("A16B16G16R16F", 113, ChannelFormat("f16", "rgba")),
    ("R32F", 114, ChannelFormat("f32", "r", missing=255)),
    ("G32R32F", 115, ChannelFormat("f32", "rg", missing=255)),
    ("A32B32G32R32F", 116, ChannelFormat("f32", "rgba")),
    ("UYVY", "UYVY", PairFormat(("U", "Y0", "V", "Y1"), yuv=True)),
    ("YUY2", "YUY2", PairFormat(("Y0", "U", "Y1", "V"), yuv=True)),
    # Shared red and blue: as 16-bit words, green low and red (first pixel) or blue (second) high.
    ("R8G8_B8G8", "RGBG", PairFormat(("Y0", "V", "Y1", "U"), yuv=False)),
    # Green high, red (first) or blue (second) low.
    ("G8R8_G8B8", "GRGB", PairFormat(("V", "Y0", "U", "Y1"), yuv=False)),
)

# DX10 headers, uncompressed: (DXGI name, codec). No texture library reads these, so missing
# colour channels read 0.
DX10_FORMATS = (
    ("R8G8B8A8_UNORM", MaskFormat(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)),
    ("R8G8B8A8_UNORM_SRGB", MaskFormat(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)),
    ("B8G8R8A8_UNORM", MaskFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
    ("B8G8R8X8_UNORM", MaskFormat(32, 0xFF0000, 0xFF00, 0xFF)),
    ("R10G10B10A2_UNORM", MaskFormat(32, 0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000)),
    ("R11G11B10_FLOAT", R11G11B10Float()),
    ("R9G9B9E5_SHAREDEXP", R9G9B9E5()),
    ("R16G16B16A16_UNORM", ChannelFormat("u16", "rgba")),
    ("R16G16B16A16_SNORM", ChannelFormat("s16", "rgba")),
    ("R16G16B16A16_FLOAT", ChannelFormat("f16", "rgba")),
    ("R32G32B32A32_FLOAT", ChannelFormat("f32", "rgba")),
    ("R32G32B32_FLOAT", ChannelFormat("f32", "rgb")),
    ("R8_UNORM", MaskFormat(8, 0xFF, luminance=True)),
    ("R8G8_UNORM", MaskFormat(16, 0xFF, 0xFF00)),
    ("R16_UNORM", MaskFormat(16, 0xFFFF, luminance=True)),
    ("R16G16_UNORM", MaskFormat(32, 0xFFFF, 0xFFFF0000)),
    ("R32_FLOAT", ChannelFormat("f32", "l")),
    ("R16_FLOAT", ChannelFormat("f16", "l")),
    ("A8_UNORM", MaskFormat(8, a=0xFF)),
    ("B5G6R5_UNORM", MaskFormat(16, 0xF800, 0x7E0, 0x1F)),
    ("B5G5R5A1_UNORM", MaskFormat(16, 0x7C00, 0x3E0, 0x1F, 0x8000)),
    ("B4G4R4A4_UNORM", MaskFormat(16, 0xF00, 0xF0, 0xF, 0xF000)),
    ("YUY2", PairFormat(("Y0", "U", "Y1", "V"), yuv=True)),
)

# Block formats: (label, FourCC or DXGI name, block family, twin label). The twin holds the same
# blocks, so the texture library's or a peer's reading of it is the reference.
BLOCK_FORMATS = (
    ("DXT1", "DXT1", "bc1", None),
    ("DXT3", "DXT3", "bc2", None),
    ("DXT5", "DXT5", "bc3", None),
    ("ATI1", "ATI1", "bc4u", None),
    ("ATI2", "ATI2", "bc5u", None),
    ("BC4U", "BC4U", "bc4u", "ATI1"),
    ("BC4S", "BC4S", "bc4s", None),
    ("BC5U", "BC5U", "bc5u", "ATI2"),
    ("BC5S", "BC5S", "bc5s", None),
    ("DX10_BC1_UNORM", "BC1_UNORM", "bc1", "DXT1"),
    ("DX10_BC1_UNORM_SRGB", "BC1_UNORM_SRGB", "bc1", "DXT1"),
    ("DX10_BC2_UNORM", "BC2_UNORM", "bc2", "DXT3"),
    ("DX10_BC2_UNORM_SRGB", "BC2_UNORM_SRGB", "bc2", "DXT3"),
    ("DX10_BC3_UNORM", "BC3_UNORM", "bc3", "DXT5"),
    ("DX10_BC3_UNORM_SRGB", "BC3_UNORM_SRGB", "bc3", "DXT5"),
    ("DX10_BC4_UNORM", "BC4_UNORM", "bc4u", "ATI1"),
    ("DX10_BC4_SNORM", "BC4_SNORM", "bc4s", "BC4S"),
    ("DX10_BC5_UNORM", "BC5_UNORM", "bc5u", "ATI2"),
    ("DX10_BC5_SNORM", "BC5_SNORM", "bc5s", "BC5S"),
    ("DX10_BC6H_UF16", "BC6H_UF16", "bc6hu", None),
    ("DX10_BC6H_SF16", "BC6H_SF16", "bc6hs", None),
    ("DX10_BC7_UNORM", "BC7_UNORM", "bc7", None),
    ("DX10_BC7_UNORM_SRGB", "BC7_UNORM_SRGB", "bc7", "DX10_BC7_UNORM"),
)


class Writer:
    def __init__(self, out_dir):
        self.outDir = out_dir
        self.rows = []

    def Add(self, name, width, height, label, data, bgr=None, twin=None, rgba_floats=None):
        with open(os.path.join(self.outDir, name), "wb") as f:
            f.write(data)
        if rgba_floats is not None:
            assert len(rgba_floats) == width * height * 16, name
            with open(os.path.join(self.outDir, name[:-4] + ".rgbaf"), "wb") as f:
                f.write(rgba_floats)
        digest = bgr_name = ""
        if bgr is not None:
            assert len(bgr) == width * height * 3, name
            bgr_name = name[:-4] + ".bgr"
            with open(os.path.join(self.outDir, bgr_name), "wb") as f:
                f.write(bgr)
            digest = Fnv1a64(bgr)
        self.rows.append((name, str(width), str(height), label, digest, bgr_name, twin or ""))

    def Finish(self):
        with open(os.path.join(self.outDir, "generated.tsv"), "w") as f:
            f.write("file\twidth\theight\tformat\texpected_digest\texpected_bgr\ttwin\n")
            for row in self.rows:
                f.write("\t".join(row) + "\n")


def Levels(width, height, count):
    return [(max(1, width >> i), max(1, height >> i)) for i in range(count)]


def Surfaces(codec, rng, width, height, images=1, mips=1):
    """The stored bytes of `images` faces, slices or items with `mips` levels each, and the first
    one's level 0 (an Image)."""
    data = bytearray()
    first = None
    for _ in range(images):
        for w, h in Levels(width, height, mips):
            image = codec.Make(rng, w, h)
            data += image.data
            first = first or image
    return bytes(data), first


def WriteUncompressed(writer, name, label, pf, codec, width, height, dx10=None, images=1, mips=0, depth=0,
                      caps2=0, array_size=1, cube=False):
    rng = Rng(name)
    head = C.Header(width, height, pf, pitch=codec.Pitch(width), mips=mips, depth=depth, caps2=caps2)
    if dx10 is not None:
        head += C.Dx10Extension(C.DXGI[dx10], array_size, cube)
    if isinstance(codec, PaletteFormat):
        head += codec.MakePalette(rng)
    data, first = Surfaces(codec, rng, width, height, images * max(depth, 1), max(mips, 1))
    writer.Add(name, width, height, label, head + data, first.bgr, rgba_floats=first.rgbaFloats)


def FlatName(label, width, height):
    return "%s_%dx%d.dds" % (label.lower(), width, height)


def WriteBlocks(writer, label, code, family, twin, width, height, images=1, mips=0, caps2=0, cube=False,
                array_size=1, name=None):
    dx10 = code in C.DXGI
    pf = DX10_PF if dx10 else PfFourCC(code)
    level0 = Blocks(family, Rng("%s-%dx%d" % (family, width, height)), width, height)
    head = C.Header(width, height, pf, linear_size=len(level0), mips=mips, caps2=caps2)
    if dx10:
        head += C.Dx10Extension(C.DXGI[code], array_size, cube)
    # The first image's level 0 comes from the twin's seed; the rest from the file's own.
    rest = Rng("rest-" + (name or label))
    data = bytearray()
    for image in range(images):
        for level, (w, h) in enumerate(Levels(width, height, max(mips, 1))):
            data += level0 if image == 0 and level == 0 else Blocks(family, rest, w, h)
    assert len(level0) == ((width + 3) // 4) * ((height + 3) // 4) * BlockBytes(family)
    writer.Add(name or FlatName(label, width, height), width, height, label, head + bytes(data), None,
               FlatName(twin, width, height) if twin else None)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_dds_files.py OUTDIR")
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    writer = Writer(out_dir)
    w, h = SIZE

    for label, flags, bits, r, g, b, a, options in MASK_FORMATS:
        options = dict(options)
        red, blue = (b, r) if options.pop("red_blue_swapped", False) else (r, b)
        WriteUncompressed(writer, FlatName(label, w, h), label, Pf(flags, bits, r, g, b, a),
                          MaskFormat(bits, red, g, blue, a, **options), w, h)
    for label, format_label, pf, codec in WRITER_HEADERS:
        WriteUncompressed(writer, FlatName(label, w, h), format_label, pf, codec, w, h)
    for label, code, codec in FOURCC_FORMATS:
        WriteUncompressed(writer, FlatName(label, w, h), label, PfFourCC(code), codec, w, h)
    # The pair formats at 7 wide leave the last pair half shown; an even width as well.
    WriteUncompressed(writer, FlatName("UYVY", 8, 3), "UYVY", PfFourCC("UYVY"), FOURCC_FORMATS[8][2], 8, 3)
    WriteUncompressed(writer, FlatName("P8", w, h), "P8", Pf(C.DDPF_PALETTEINDEXED8, 8), PaletteFormat(False), w, h)
    WriteUncompressed(writer, FlatName("A8P8", w, h), "A8P8",
                      Pf(C.DDPF_PALETTEINDEXED8 | C.DDPF_ALPHAPIXELS, 16, a=0xFF00), PaletteFormat(True), w, h)
    for dxgi, codec in DX10_FORMATS:
        label = "DX10_" + dxgi
        WriteUncompressed(writer, FlatName(label, w, h), label, DX10_PF, codec, w, h, dx10=dxgi)

    for label, code, family, twin in BLOCK_FORMATS:
        for bw, bh in BLOCK_SIZES:
            WriteBlocks(writer, label, code, family, twin, bw, bh)

    # Mip chains, cube maps, volumes and arrays: the loader shows level 0 of the first image.
    argb = [m for m in MASK_FORMATS if m[0] == "A8R8G8B8"][0]
    argb_pf = Pf(argb[1], argb[2], argb[3], argb[4], argb[5], argb[6])
    argb_codec = MaskFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
    all_faces = C.DDSCAPS2_CUBEMAP | sum(C.CUBE_FACE_BITS)
    WriteUncompressed(writer, "mips3_a8r8g8b8_7x5.dds", "A8R8G8B8", argb_pf, argb_codec, 7, 5, mips=3)
    WriteUncompressed(writer, "cube_a8r8g8b8_5x5.dds", "A8R8G8B8", argb_pf, argb_codec, 5, 5, images=6,
                      caps2=all_faces)
    # Only +Y and -Z stored: the first stored face is +Y.
    WriteUncompressed(writer, "cube_partial_a8r8g8b8_5x5.dds", "A8R8G8B8", argb_pf, argb_codec, 5, 5, images=2,
                      caps2=C.DDSCAPS2_CUBEMAP | C.CUBE_FACE_BITS[2] | C.CUBE_FACE_BITS[5])
    WriteUncompressed(writer, "volume_a8r8g8b8_5x4x3.dds", "A8R8G8B8", argb_pf, argb_codec, 5, 4, depth=3,
                      caps2=C.DDSCAPS2_VOLUME)
    WriteBlocks(writer, "DXT1", "DXT1", "bc1", "DXT1", 13, 7, images=6, mips=3, caps2=all_faces,
                name="cube_mips_dxt1_13x7.dds")
    rgba = MaskFormat(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000)
    WriteUncompressed(writer, "array2_dx10_r8g8b8a8_unorm_5x3.dds", "DX10_R8G8B8A8_UNORM", DX10_PF, rgba, 5, 3,
                      dx10="R8G8B8A8_UNORM", images=2, array_size=2)
    WriteUncompressed(writer, "cube_dx10_r8g8b8a8_unorm_4x4.dds", "DX10_R8G8B8A8_UNORM", DX10_PF, rgba, 4, 4,
                      dx10="R8G8B8A8_UNORM", images=6, caps2=all_faces, cube=True)
    WriteBlocks(writer, "DX10_BC7_UNORM", "BC7_UNORM", "bc7", "DX10_BC7_UNORM", 13, 7, images=2, array_size=2,
                name="array2_dx10_bc7_unorm_13x7.dds")
    WriteBlocks(writer, "DX10_BC3_UNORM", "BC3_UNORM", "bc3", "DXT5", 13, 7, images=6, caps2=all_faces, cube=True,
                name="cube_dx10_bc3_unorm_13x7.dds")
    writer.Finish()


if __name__ == "__main__":
    main()
