"""Uncompressed pixel formats: random pixels in the stored layout and the exact blue, green, red
bytes each pixel means, worked out from the format's definition:
- unsigned channels narrower than 8 bits expand by bit replication, 8 bits stay, wider round to
  nearest (v * 255 / max, half up);
- floats clamp to 0..1, then round(v * 255) half up;
- signed channels map -1..1 to 0..255 as round((v + 1) * 127.5) half up, the most negative code
  counting as -max (so -128 reads as -127);
- a missing colour channel reads as `missing` (255 where the texture library reads the format,
  0 elsewhere); luminance is grey; palette indices look up the palette.
The floating-point formats also give their values unclamped, as the red, green, blue, alpha
single floats the codec's float sink holds (a missing colour 0 or 1 as above, alpha 1 when none).
"""

import math
import struct
from fractions import Fraction

HALF = Fraction(1, 2)


def RoundHalfUp(value):
    return math.floor(Fraction(value) + HALF)


def ExpandUnsigned(v, bits):
    if bits == 8:
        return v
    if bits > 8:
        return RoundHalfUp(Fraction(v * 255, (1 << bits) - 1))
    out = 0
    shift = 8 - bits
    while shift > -bits:
        out |= (v << shift) if shift >= 0 else (v >> -shift)
        shift -= bits
    return out & 0xFF


def SignedTo8(s, bits):
    top = (1 << (bits - 1)) - 1
    s = max(s, -top)
    return RoundHalfUp(Fraction(s, top) * Fraction(255, 2) + Fraction(255, 2))


def FloatTo8(v):
    if v != v or v <= 0:  # NaN counts as 0
        return 0
    if v >= 1:
        return 255
    return RoundHalfUp(Fraction(v) * 255)


def SignedRaw(v, bits):
    """Two's-complement value of a `bits`-wide field."""
    return v - (1 << bits) if v & (1 << (bits - 1)) else v


def MaskShiftBits(mask):
    if mask == 0:
        return 0, 0
    shift = (mask & -mask).bit_length() - 1
    return shift, bin(mask).count("1")


class Image:
    """One stored image: the bytes as they sit in the file, the BGR bytes they mean and, for the
    floating-point formats, their RGBA float values as little-endian single floats."""

    def __init__(self, data, bgr, rgba_floats=None):
        self.data = data
        self.bgr = bgr
        self.rgbaFloats = rgba_floats


def RgbaFloatBytes(pixels):
    """(r, g, b, a) values, each exactly a single float, as little-endian single floats."""
    return b"".join(struct.pack("<4f", *(float(v) for v in p)) for p in pixels)


class MaskFormat:
    """Pixels of `bits` bits read through masks. luminance: the red mask holds grey."""

    def __init__(self, bits, r=0, g=0, b=0, a=0, luminance=False, missing=0, signed=False):
        self.bits = bits
        self.masks = (r, g, b)
        self.alpha = a
        self.luminance = luminance
        self.missing = missing
        self.signed = signed
        self.bytesPerPixel = bits // 8

    def Pitch(self, width):
        return width * self.bytesPerPixel

    def Channel(self, pixel, mask):
        shift, bits = MaskShiftBits(mask)
        if bits == 0:
            return self.missing
        v = (pixel & mask) >> shift
        if self.signed:
            return SignedTo8(SignedRaw(v, bits), bits)
        return ExpandUnsigned(v, bits)

    def Make(self, rng, width, height):
        data = bytearray()
        bgr = bytearray()
        for _ in range(width * height):
            pixel = rng.getrandbits(self.bits)
            data += pixel.to_bytes(self.bytesPerPixel, "little")
            if self.luminance:
                grey = self.Channel(pixel, self.masks[0])
                bgr += bytes((grey, grey, grey))
            else:
                r, g, b = (self.Channel(pixel, m) for m in self.masks)
                bgr += bytes((b, g, r))
        return Image(bytes(data), bytes(bgr))


# Stored channel types: (struct code, bytes).
_TYPES = {"u16": ("<H", 2), "s8": ("<b", 1), "s16": ("<h", 2), "f16": ("<e", 2), "f32": ("<f", 4)}

# Floats worth having: both ends, the rounding midpoint 0.5, and values outside 0..1 that tell
# clamping from wrapping.
_FLOAT_SPECIALS = (0.0, 1.0, 0.5, -0.0, -1.0, -0.25, 1.5, 2.75, 100.0, -300.0, 0.75, 0.001953125)


class ChannelFormat:
    """Whole-byte channels in stored order; roles r, g, b, a (a signed format's U, V, W, Q are
    r, g, b, a), or l for a lone channel shown grey. Colour roles not listed read as `missing`."""

    def __init__(self, kind, roles, missing=0):
        self.code, self.size = _TYPES[kind]
        self.kind = kind
        self.roles = roles
        self.missing = missing
        self.bytesPerPixel = self.size * len(roles)

    def Pitch(self, width):
        return width * self.bytesPerPixel

    def Random(self, rng, index):
        if self.kind == "f16" or self.kind == "f32":
            if index < len(_FLOAT_SPECIALS):
                v = _FLOAT_SPECIALS[index]
            else:
                v = rng.uniform(-0.4, 1.4)
            # The stored value, rounded to the type, is what the expectation uses.
            return struct.unpack(self.code, struct.pack(self.code, v))[0]
        bits = self.size * 8
        if self.kind.startswith("s"):
            specials = (-(1 << (bits - 1)), -(1 << (bits - 1)) + 1, 0, (1 << (bits - 1)) - 1, -1, 1)
            if index < len(specials):
                return specials[index]
            return SignedRaw(rng.getrandbits(bits), bits)
        return rng.getrandbits(bits)

    def To8(self, v):
        if self.kind.startswith("f"):
            return FloatTo8(v)
        if self.kind.startswith("s"):
            return SignedTo8(v, self.size * 8)
        return ExpandUnsigned(v, self.size * 8)

    def Make(self, rng, width, height):
        data = bytearray()
        bgr = bytearray()
        sample = 0
        for _ in range(width * height):
            values = {}
            for role in self.roles:
                # Specials go round the channels so each channel meets several of them.
                v = self.Random(rng, sample)
                sample += 1
                data += struct.pack(self.code, v)
                values[role] = v
            grey = values.get("l")
            bgr += bytes(self.To8(values[c]) if c in values else self.To8(grey) if grey is not None
                         else self.missing for c in "bgr")
        return Image(bytes(data), bytes(bgr), self.Floats(bytes(data)) if self.kind.startswith("f") else None)

    def Floats(self, data):
        """The stored values read back by numpy's own decode of the bytes, as RGBA floats."""
        import numpy

        stored = numpy.frombuffer(data, dtype="<f2" if self.kind == "f16" else "<f4").astype(numpy.float32)
        missing = numpy.float32(self.missing / 255)
        out = numpy.empty((len(stored) // len(self.roles), 4), dtype="<f4")
        pixels = stored.reshape(-1, len(self.roles))
        for i, role in enumerate("rgba"):
            source = role if role in self.roles else "l" if role != "a" and "l" in self.roles else None
            out[:, i] = pixels[:, self.roles.index(source)] if source else (
                numpy.float32(1) if role == "a" else missing)
        return out.tobytes()


def _SmallFloat(bits, mantissa_bits):
    """Value of an unsigned 11- or 10-bit float (5 exponent bits)."""
    exponent = bits >> mantissa_bits
    mantissa = bits & ((1 << mantissa_bits) - 1)
    if exponent == 0:
        return Fraction(mantissa, 1 << mantissa_bits) * Fraction(1, 1 << 14)
    return (1 + Fraction(mantissa, 1 << mantissa_bits)) * Fraction(2) ** (exponent - 15)


class R11G11B10Float:
    bytesPerPixel = 4

    def Pitch(self, width):
        return width * 4

    def Make(self, rng, width, height):
        data = bytearray()
        bgr = bytearray()
        floats = []
        for _ in range(width * height):
            # Exponent 31 (infinity, NaN) left out.
            r = rng.randrange(0, 31 << 6)
            g = rng.randrange(0, 31 << 6)
            b = rng.randrange(0, 31 << 5)
            data += (r | g << 11 | b << 22).to_bytes(4, "little")
            bgr += bytes(FloatTo8(_SmallFloat(c, m)) for c, m in ((b, 5), (g, 6), (r, 6)))
            floats.append((_SmallFloat(r, 6), _SmallFloat(g, 6), _SmallFloat(b, 5), 1))
        return Image(bytes(data), bytes(bgr), RgbaFloatBytes(floats))


class R9G9B9E5:
    bytesPerPixel = 4

    def Pitch(self, width):
        return width * 4

    def Make(self, rng, width, height):
        data = bytearray()
        bgr = bytearray()
        floats = []
        for _ in range(width * height):
            pixel = rng.getrandbits(32)
            data += pixel.to_bytes(4, "little")
            scale = Fraction(2) ** ((pixel >> 27) - 15 - 9)
            r, g, b = ((pixel >> s) & 0x1FF for s in (0, 9, 18))
            bgr += bytes(FloatTo8(c * scale) for c in (b, g, r))
            floats.append((r * scale, g * scale, b * scale, 1))
        return Image(bytes(data), bytes(bgr), RgbaFloatBytes(floats))


def YuvToBgr(y, u, v):
    """BT.601 studio range, in the integer form Microsoft documents for 8-bit YUV."""
    c, d, e = y - 16, u - 128, v - 128

    def Clip(x):
        return max(0, min(255, x))

    r = Clip((298 * c + 409 * e + 128) >> 8)
    g = Clip((298 * c - 100 * d - 208 * e + 128) >> 8)
    b = Clip((298 * c + 516 * d + 128) >> 8)
    return bytes((b, g, r))


class PairFormat:
    """Two pixels in four bytes. order names the bytes: Y0 Y1 are the two pixels' luma (or green),
    U V (or B R) are shared."""

    bytesPerPixel = 2

    def __init__(self, order, yuv):
        self.order = order
        self.yuv = yuv

    def Pitch(self, width):
        return (width + 1) // 2 * 4

    def Make(self, rng, width, height):
        data = bytearray()
        bgr = bytearray()
        for _ in range(height):
            for x in range(0, width, 2):
                quad = bytes(rng.getrandbits(8) for _ in range(4))
                data += quad
                part = dict(zip(self.order, quad))
                for first in (True, False):
                    if not first and x + 1 >= width:
                        break
                    luma = part["Y0" if first else "Y1"]
                    if self.yuv:
                        bgr += YuvToBgr(luma, part["U"], part["V"])
                    else:
                        bgr += bytes((part["U"], luma, part["V"]))
        return Image(bytes(data), bytes(bgr))


class PaletteFormat:
    """P8 (8-bit index) or A8P8 (index in the low byte, alpha in the high byte). The 256-entry
    palette of red, green, blue, flags bytes sits right after the header."""

    def __init__(self, with_alpha):
        self.withAlpha = with_alpha
        self.bytesPerPixel = 2 if with_alpha else 1

    def Pitch(self, width):
        return width * self.bytesPerPixel

    def MakePalette(self, rng):
        self.palette = [tuple(rng.getrandbits(8) for _ in range(4)) for _ in range(256)]
        return b"".join(bytes(entry) for entry in self.palette)

    def Make(self, rng, width, height):
        data = bytearray()
        bgr = bytearray()
        for _ in range(width * height):
            index = rng.getrandbits(8)
            data.append(index)
            if self.withAlpha:
                data.append(rng.getrandbits(8))
            r, g, b, _ = self.palette[index]
            bgr += bytes((b, g, r))
        return Image(bytes(data), bytes(bgr))
