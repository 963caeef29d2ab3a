"""DDS file layout: the 128-byte header, the optional DX10 extension and the numbers they use."""

import struct

# Header flags.
DDSD_CAPS = 0x1
DDSD_HEIGHT = 0x2
DDSD_WIDTH = 0x4
DDSD_PITCH = 0x8
DDSD_PIXELFORMAT = 0x1000
DDSD_MIPMAPCOUNT = 0x20000
DDSD_LINEARSIZE = 0x80000
DDSD_DEPTH = 0x800000

# Pixel-format flags.
DDPF_ALPHAPIXELS = 0x1
DDPF_ALPHA = 0x2
DDPF_FOURCC = 0x4
DDPF_PALETTEINDEXED8 = 0x20
DDPF_RGB = 0x40
DDPF_YUV = 0x200
DDPF_LUMINANCE = 0x20000
DDPF_BUMPDUDV = 0x80000

DDSCAPS_COMPLEX = 0x8
DDSCAPS_TEXTURE = 0x1000
DDSCAPS_MIPMAP = 0x400000

DDSCAPS2_CUBEMAP = 0x200
CUBE_FACE_BITS = (0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000)  # +X -X +Y -Y +Z -Z
DDSCAPS2_VOLUME = 0x200000

DX10_TEXTURE2D = 3
DX10_MISC_TEXTURECUBE = 0x4

# The DXGI formats the generator writes.
DXGI = {
    "R32G32B32A32_FLOAT": 2,
    "R32G32B32_FLOAT": 6,
    "R16G16B16A16_FLOAT": 10,
    "R16G16B16A16_UNORM": 11,
    "R16G16B16A16_SNORM": 13,
    "R10G10B10A2_UNORM": 24,
    "R11G11B10_FLOAT": 26,
    "R8G8B8A8_UNORM": 28,
    "R8G8B8A8_UNORM_SRGB": 29,
    "R16G16_UNORM": 35,
    "R32_FLOAT": 41,
    "R8G8_UNORM": 49,
    "R16_FLOAT": 54,
    "R16_UNORM": 56,
    "R8_UNORM": 61,
    "A8_UNORM": 65,
    "R9G9B9E5_SHAREDEXP": 67,
    "BC1_UNORM": 71,
    "BC1_UNORM_SRGB": 72,
    "BC2_UNORM": 74,
    "BC2_UNORM_SRGB": 75,
    "BC3_UNORM": 77,
    "BC3_UNORM_SRGB": 78,
    "BC4_UNORM": 80,
    "BC4_SNORM": 81,
    "BC5_UNORM": 83,
    "BC5_SNORM": 84,
    "B5G6R5_UNORM": 85,
    "B5G5R5A1_UNORM": 86,
    "B8G8R8A8_UNORM": 87,
    "B8G8R8X8_UNORM": 88,
    "BC6H_UF16": 95,
    "BC6H_SF16": 96,
    "BC7_UNORM": 98,
    "BC7_UNORM_SRGB": 99,
    "YUY2": 107,
    "B4G4R4A4_UNORM": 115,
}


def FourCC(text):
    return struct.unpack("<I", text.encode("ascii"))[0]


def PixelFormat(flags, fourcc=0, bits=0, r=0, g=0, b=0, a=0):
    return struct.pack("<8I", 32, flags, fourcc, bits, r, g, b, a)


def Header(width, height, pixel_format, pitch=None, linear_size=None, mips=0, depth=0, caps2=0):
    """The magic and the 124-byte header. pitch or linear_size says which size field is valid."""
    flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT
    size_field = 0
    if pitch is not None:
        flags |= DDSD_PITCH
        size_field = pitch
    elif linear_size is not None:
        flags |= DDSD_LINEARSIZE
        size_field = linear_size
    caps = DDSCAPS_TEXTURE
    if mips:
        flags |= DDSD_MIPMAPCOUNT
        caps |= DDSCAPS_COMPLEX | DDSCAPS_MIPMAP
    if depth:
        flags |= DDSD_DEPTH
    if caps2:
        caps |= DDSCAPS_COMPLEX
    head = struct.pack("<7I", 124, flags, height, width, size_field, depth, mips) + bytes(44)
    head += pixel_format
    head += struct.pack("<5I", caps, caps2, 0, 0, 0)
    assert len(head) == 124
    return b"DDS " + head


def Dx10Extension(dxgi_format, array_size=1, cube=False, alpha_mode=0):
    """alpha_mode: the second flags' alpha mode (1 straight, 2 premultiplied, 3 opaque, 4 custom)."""
    return struct.pack("<5I", dxgi_format, DX10_TEXTURE2D, DX10_MISC_TEXTURECUBE if cube else 0, array_size,
                       alpha_mode)
