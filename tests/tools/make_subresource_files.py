#!/usr/bin/python3
"""Test data for decoding any subresource of a DDS file: every mip level, cube face, array item and
volume slice. Writes tests/fixtures/subresources/: the generated DDS files, cut (truncated) copies,
the expected pixels of every subresource, manifest.tsv and peer_checks.tsv.
Usage: make_subresource_files.py [FIXTURES_DIR]   (default: the tests/fixtures beside this folder)

Seeded: every run writes the same generated files and the same expected pixels. The files made by
outside writers are committed and never remade here (nvcompress's BC1 is not the same run to run);
OUTSIDE_FILES below lists the commands that made them.

Expected pixels: NAME.m<mip>[.f<face or item>][.s<slice>].rgba in subresources/expected/, the red,
green, blue, alpha bytes of each pixel, rows top-down, no padding (width * height * 4 bytes).
Where they come from (the manifest's peer column):
- generated uncompressed files: the pixels the generator wrote ("generator"); the peers are only
  checked against them;
- block-compressed and outside files: an outside decoder reading a cut-out, a standalone DDS file
  holding that subresource alone (a header with the subresource's size, one level, and its bytes,
  taken at the offset this script computes). Pillow 9.4 is the reference where it reads the format;
  ImageMagick 6.9.11 where Pillow is known wrong (X8R8G8B8). Every other peer that reads the format
  is run on the same cut-out, and ImageMagick also on the whole file (it reads each cube face and
  volume slice of level 0 as a frame, with its own idea of the offsets); peer_checks.tsv records
  each comparison.

Offsets (the layout the manifest's offset and size follow): the data starts after the 128-byte
header, plus 20 bytes with the DX10 extension. Images (array items; cube faces +X -X +Y -Y +Z -Z,
only the faces whose caps2 bit is set; cube arrays item after item, six faces each) follow one
another; each image holds mip levels 0 .. n-1 in order; level m is max(1, w >> m) by
max(1, h >> m) with max(1, d >> m) slices, all slices of a level together, slice after slice. A
slice of a block format is ceil(w / 4) * ceil(h / 4) blocks (at least one), rows of blocks
top-down; an uncompressed slice is h rows of w * bytes-per-pixel, no padding. A mip count of 0 in
the header means 1.
"""

import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dds_container as C  # noqa: E402
from dds_blocks import Blocks  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
FACE_NAMES = ("+X", "-X", "+Y", "-Y", "+Z", "-Z")
DX10_TEXTURE3D = 4

# The outside writers' files this data uses: (path under the fixtures folder, command). The files
# in dds/ were made for tests/fixtures/manifest.tsv; the ones in subresources/ for this folder.
# Run in tests/fixtures/src. Rerunning nvcompress gives other BC1 bytes: keep the committed files.
OUTSIDE_FILES = (
    ("dds/nv_bc1_mips_64x32.dds", "nvcompress -bc1 rgb_64x32.png"),
    ("dds/nv_bc1_mips_13x7.dds", "nvcompress -bc1 rgb_13x7.png"),
    ("dds/nv_rgb_mips_64x32.dds", "nvcompress -rgb -alpha rgba_64x32.png"),
    ("dds/nv_rgb_mips_13x7.dds", "nvcompress -rgb -alpha rgba_13x7.png"),
    ("dds/im_dxt1_64x32.dds", "convert rgb_64x32.png -define dds:compression=dxt1 OUT"),
    ("subresources/im_dxt1_mips4_64x32.dds",
     "convert rgb_64x32.png -define dds:compression=dxt1 -define dds:mipmaps=4 OUT"),
    ("dds/im_nonealpha_64x32.dds", "convert rgba_64x32.png -define dds:compression=none OUT"),
    ("dds/nvassemble_cube_X8R8G8B8_32x32.dds", "nvassemble -cube face0.png .. face5.png (hue rotated 33k)"),
    ("dds/nv_cube_bc1_mips_32x32.dds", "nvcompress -bc1 (the nvassemble cube map)"),
)


def Rng(key):
    return random.Random(zlib.crc32(key.encode()))


# ---------------------------------------------------------------------------------------------
# Formats: how a level's bytes are sized, how a cut-out header is written, who reads it.

class Fmt:
    def __init__(self, name, block_bytes=0, pixel_bytes=0, legacy_pf=None, dxgi=None):
        self.name, self.block_bytes, self.pixel_bytes = name, block_bytes, pixel_bytes
        self.legacy_pf, self.dxgi = legacy_pf, dxgi

    def SliceBytes(self, w, h):
        if self.block_bytes:
            return max(1, (w + 3) // 4) * max(1, (h + 3) // 4) * self.block_bytes
        return w * h * self.pixel_bytes

    def SizeField(self, w, h):
        if self.block_bytes:
            return {"linear_size": self.SliceBytes(w, h)}
        return {"pitch": w * self.pixel_bytes}


def _Masks(bits, r, g, b, a):
    flags = C.DDPF_RGB | (C.DDPF_ALPHAPIXELS if a else 0)
    return C.PixelFormat(flags, 0, bits, r, g, b, a)


DX10_PF = C.PixelFormat(C.DDPF_FOURCC, C.FourCC("DX10"))
DXT1 = Fmt("DXT1", block_bytes=8, legacy_pf=C.PixelFormat(C.DDPF_FOURCC, C.FourCC("DXT1")), dxgi="BC1_UNORM")
BC7 = Fmt("BC7_UNORM", block_bytes=16, dxgi="BC7_UNORM")
A8R8G8B8 = Fmt("A8R8G8B8", pixel_bytes=4, legacy_pf=_Masks(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000))
X8R8G8B8 = Fmt("X8R8G8B8", pixel_bytes=4, legacy_pf=_Masks(32, 0xFF0000, 0xFF00, 0xFF, 0))
# R8G8B8A8_UNORM bytes are the legacy A8B8G8R8 layout.
R8G8B8A8 = Fmt("R8G8B8A8_UNORM", pixel_bytes=4, legacy_pf=_Masks(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000),
               dxgi="R8G8B8A8_UNORM")


def Dx10(dxgi, dimension=C.DX10_TEXTURE2D, misc=0, array_size=1):
    return struct.pack("<5I", C.DXGI[dxgi], dimension, misc, array_size, 0)


# ---------------------------------------------------------------------------------------------
# Reading a header into its subresources.

class Sub:
    def __init__(self, image, mip, slice_, w, h, offset, size, face=None):
        self.image, self.mip, self.slice, self.w, self.h = image, mip, slice_, w, h
        self.offset, self.size, self.face = offset, size, face


def Describe(data):
    """(format, data start, kind, list of Sub) from a DDS file's header."""
    (_, flags, h, w, _, depth, mips) = struct.unpack_from("<7I", data, 4)
    pf_flags, fourcc, bits, r, g, b, a = struct.unpack_from("<I4s5I", data, 80)
    caps2 = struct.unpack_from("<I", data, 112)[0]
    mips = max(1, mips)
    start = 128
    faces = [0]
    kind = "2d"
    if fourcc == b"DX10":
        dxgi, dimension, misc, array_size = struct.unpack_from("<4I", data, 128)
        start = 148
        fmt = {C.DXGI["BC1_UNORM"]: DXT1, C.DXGI["BC7_UNORM"]: BC7, C.DXGI["R8G8B8A8_UNORM"]: R8G8B8A8}[dxgi]
        if dimension == DX10_TEXTURE3D:
            kind, faces = "volume", [0]
        elif misc & C.DX10_MISC_TEXTURECUBE:
            kind = "cube" if array_size == 1 else "cubearray"
            faces = list(range(6 * array_size))
        else:
            kind = "array" if array_size > 1 else "2d"
            faces = list(range(array_size))
            depth = 0
    else:
        if fourcc == b"DXT1":
            fmt = DXT1
        elif (bits, r, g, b, a) == (32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000):
            fmt = A8R8G8B8
        elif (bits, r, g, b, a) == (32, 0xFF0000, 0xFF00, 0xFF, 0):
            fmt = X8R8G8B8
        else:
            raise ValueError("format")
        if caps2 & C.DDSCAPS2_CUBEMAP:
            kind = "cube"
            faces = [k for k, bit in enumerate(C.CUBE_FACE_BITS) if caps2 & bit]
        elif caps2 & C.DDSCAPS2_VOLUME:
            kind = "volume"
        if kind != "volume":
            depth = 0
    subs = []
    offset = start
    for face in faces:
        for m in range(mips):
            mw, mh, md = max(1, w >> m), max(1, h >> m), max(1, depth >> m)
            size = fmt.SliceBytes(mw, mh)
            for s in range(md):
                subs.append(Sub(face, m, s, mw, mh, offset, size, face))
                offset += size
    return fmt, start, kind, subs


# ---------------------------------------------------------------------------------------------
# Generated files: exactly known pixels for the uncompressed ones, seeded blocks for the others.

def RandomPixels(rng, w, h):
    return bytes(rng.getrandbits(8) for _ in range(w * h * 4))


def ToStored(fmt, rgba):
    """RGBA bytes in the order the format stores them."""
    if fmt is R8G8B8A8:
        return rgba
    out = bytearray(rgba)  # A8R8G8B8: blue, green, red, alpha in memory
    out[0::4], out[2::4] = rgba[2::4], rgba[0::4]
    return bytes(out)


def Generated():
    """(name, bytes, {(image, mip, slice): rgba or None}) for each generated file."""
    files = []

    def Build(name, fmt, w, h, mips, images, depth=0, head=None, family=None):
        rng = Rng(name)
        data = bytearray(head)
        pixels = {}
        for image in images:
            for m in range(mips):
                mw, mh, md = max(1, w >> m), max(1, h >> m), max(1, depth >> m)
                for s in range(md):
                    if family:
                        data += Blocks(family, rng, mw, mh)
                        pixels[(image, m, s)] = None
                    else:
                        rgba = RandomPixels(rng, mw, mh)
                        data += ToStored(fmt, rgba)
                        pixels[(image, m, s)] = rgba
        files.append((name, bytes(data), pixels))

    all_faces = C.DDSCAPS2_CUBEMAP | sum(C.CUBE_FACE_BITS)

    # BC7 mip chain, odd sizes: 20x12, 10x6, 5x3, 2x1, 1x1 (no outside writer here writes BC7).
    head = C.Header(20, 12, DX10_PF, linear_size=BC7.SliceBytes(20, 12), mips=5) + Dx10("BC7_UNORM")
    Build("bc7_mips_20x12.dds", BC7, 20, 12, 5, [0], head=head, family="bc7")

    # Legacy volume: DDSCAPS2_VOLUME and depth 5, with its full chain 6x4x5, 3x2x2, 1x1x1.
    head = C.Header(6, 4, A8R8G8B8.legacy_pf, pitch=24, mips=3, depth=5, caps2=C.DDSCAPS2_VOLUME)
    Build("volume_a8r8g8b8_mips_6x4x5.dds", A8R8G8B8, 6, 4, 3, [0], depth=5, head=head)

    # Legacy volume of DXT1 blocks: 8x8x3, 4x4x1; each slice its own grid of blocks.
    head = C.Header(8, 8, DXT1.legacy_pf, linear_size=32, mips=2, depth=3, caps2=C.DDSCAPS2_VOLUME)
    Build("volume_dxt1_mips_8x8x3.dds", DXT1, 8, 8, 2, [0], depth=3, head=head, family="bc1")

    # DX10 TEXTURE3D: 5x3x4, 2x1x2, 1x1x1.
    head = C.Header(5, 3, DX10_PF, pitch=20, mips=3, depth=4, caps2=C.DDSCAPS2_VOLUME)
    head += Dx10("R8G8B8A8_UNORM", dimension=DX10_TEXTURE3D)
    Build("volume_dx10_r8g8b8a8_mips_5x3x4.dds", R8G8B8A8, 5, 3, 3, [0], depth=4, head=head)

    # DX10 array of three items, each 7x5, 3x2, 1x1.
    head = C.Header(7, 5, DX10_PF, pitch=28, mips=3) + Dx10("R8G8B8A8_UNORM", array_size=3)
    Build("array3_dx10_r8g8b8a8_mips_7x5.dds", R8G8B8A8, 7, 5, 3, [0, 1, 2], head=head)

    # DX10 array of two BC1 items, each 12x8, 6x4, 3x2, 1x1.
    head = C.Header(12, 8, DX10_PF, linear_size=48, mips=4) + Dx10("BC1_UNORM", array_size=2)
    Build("array2_dx10_bc1_mips_12x8.dds", DXT1, 12, 8, 4, [0, 1], head=head, family="bc1")

    # DX10 cube array: two cubes (twelve faces), each face 4x4, 2x2, 1x1.
    head = C.Header(4, 4, DX10_PF, pitch=16, mips=3, caps2=all_faces)
    head += Dx10("R8G8B8A8_UNORM", misc=C.DX10_MISC_TEXTURECUBE, array_size=2)
    Build("cubearray2_dx10_r8g8b8a8_mips_4x4.dds", R8G8B8A8, 4, 4, 3, list(range(12)), head=head)

    # Legacy cube map holding only faces +X, +Y and -Z, each 5x3, 2x1, 1x1.
    bits = C.DDSCAPS2_CUBEMAP | C.CUBE_FACE_BITS[0] | C.CUBE_FACE_BITS[2] | C.CUBE_FACE_BITS[5]
    head = C.Header(5, 3, A8R8G8B8.legacy_pf, pitch=20, mips=3, caps2=bits)
    Build("cube_partial_a8r8g8b8_mips_5x3.dds", A8R8G8B8, 5, 3, 3, [0, 2, 5], head=head)
    return files


# Cut copies: (name, source under the fixtures folder, what to keep, why).
def Cuts(fixtures):
    def Sized(path):
        return os.path.getsize(os.path.join(fixtures, path))

    def SubOf(path, image, mip, slice_=0):
        data = open(os.path.join(fixtures, path), "rb").read()
        for s in Describe(data)[3]:
            if (s.image, s.mip, s.slice) == (image, mip, slice_):
                return s
        raise KeyError(path)

    src = "subresources/im_dxt1_mips4_64x32.dds"
    level3 = SubOf(src, 0, 3)
    cube = "dds/nvassemble_cube_X8R8G8B8_32x32.dds"
    face3 = SubOf(cube, 3, 0)
    vol = "subresources/volume_a8r8g8b8_mips_6x4x5.dds"
    vol_level1 = SubOf(vol, 0, 1, 0)
    arr = "subresources/array3_dx10_r8g8b8a8_mips_7x5.dds"
    item1_mip1 = SubOf(arr, 1, 1)
    bc7 = "subresources/bc7_mips_20x12.dds"
    return (
        ("cut_im_dxt1_mips4_64x32_in_mip3.dds", src, level3.offset + level3.size // 2,
         "five DXT1 levels, cut halfway into level 3"),
        ("cut_nvassemble_cube_32x32_in_face3.dds", cube, face3.offset + 1000,
         "six X8R8G8B8 faces, faces 0-2 whole, cut 1000 bytes into face 3"),
        ("cut_volume_a8r8g8b8_mips_6x4x5_in_mip1.dds", vol, vol_level1.offset + 10,
         "volume: level 0 (all five slices) whole, cut 10 bytes into slice 0 of level 1"),
        ("cut_array3_dx10_r8g8b8a8_mips_7x5_in_item1_mip1.dds", arr, item1_mip1.offset + item1_mip1.size - 4,
         "array: item 0 whole, item 1 level 0 whole, level 1 short by 4 bytes, item 2 absent"),
        ("cut_bc7_mips_20x12_last_byte.dds", bc7, Sized(bc7) - 1,
         "BC7 chain short by one byte: only the 1x1 level is short"),
    )


# ---------------------------------------------------------------------------------------------
# Peers.

def CutOut(fmt, sub, data, legacy=False):
    """A standalone DDS file holding one subresource."""
    body = data[sub.offset:sub.offset + sub.size]
    assert len(body) == sub.size
    if fmt.legacy_pf is not None and (legacy or fmt.dxgi is None or fmt is DXT1):
        return C.Header(sub.w, sub.h, fmt.legacy_pf, **fmt.SizeField(sub.w, sub.h)) + body
    return C.Header(sub.w, sub.h, DX10_PF, **fmt.SizeField(sub.w, sub.h)) + Dx10(fmt.dxgi) + body


def Pillow(path):
    with Image.open(path) as im:
        im.load()
        return [im.convert("RGBA").tobytes()]


def Magick(path):
    """ImageMagick's frames of a file, RGBA bytes each."""
    out = subprocess.run(["identify", "-format", "%w %h\n", path], capture_output=True, text=True)
    if out.returncode:
        raise RuntimeError(out.stderr.strip())
    sizes = [tuple(map(int, line.split())) for line in out.stdout.split("\n") if line]
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True, check=True).stdout
    frames, at = [], 0
    for w, h in sizes:
        frames.append(raw[at:at + w * h * 4])
        at += w * h * 4
    assert at == len(raw)
    return frames


def NvDecompress(path):
    subprocess.run(["nvdecompress", path], capture_output=True, check=True)
    tga = path[:-4] + ".tga"
    with Image.open(tga) as im:
        return [im.convert("RGBA").tobytes()]


# Which peers read a cut-out of each format, the reference first. Pillow reads X8R8G8B8 as three
# bytes a pixel and ImageMagick ignores the masks of A8B8G8R8 (tests/fixtures/README.md): they
# are not run there. nvdecompress 2.0.8 reads no DX10 header (it writes a black picture).
CUT_PEERS = {
    "DXT1": (("Pillow 9.4", Pillow, False), ("ImageMagick 6.9.11", Magick, False),
             ("nvdecompress 2.0.8", NvDecompress, False)),
    "A8R8G8B8": (("Pillow 9.4", Pillow, True), ("ImageMagick 6.9.11", Magick, True),
                 ("nvdecompress 2.0.8", NvDecompress, True)),
    "X8R8G8B8": (("ImageMagick 6.9.11", Magick, True), ("nvdecompress 2.0.8", NvDecompress, True)),
    "R8G8B8A8_UNORM": (("Pillow 9.4", Pillow, False), ("Pillow 9.4 (as A8B8G8R8)", Pillow, True),
                       ("nvdecompress 2.0.8 (as A8B8G8R8)", NvDecompress, True)),
    "BC7_UNORM": (("Pillow 9.4", Pillow, False),),
}


def Compare(got, want, channels):
    """'same' or how many pixels differ and by how much at most, in the given channels."""
    if got is None or len(got) != len(want):
        return "size %s" % (None if got is None else len(got))
    idx = [i for i, c in enumerate("RGBA") if c in channels]
    bad, worst = 0, 0
    for p in range(0, len(want), 4):
        d = max(abs(got[p + i] - want[p + i]) for i in idx)
        if d:
            bad += 1
            worst = max(worst, d)
    return "same" if not bad else "differs: %d of %d pixels, by up to %d" % (bad, len(want) // 4, worst)


# ---------------------------------------------------------------------------------------------

def ExpectedName(stem, kind, sub):
    name = "%s.m%d" % (stem, sub.mip)
    if kind != "2d":
        if kind != "volume":
            name += ".f%d" % sub.image
        if kind == "volume":
            name += ".s%d" % sub.slice
    return name + ".rgba"


def FaceLabel(kind, sub):
    if kind in ("cube",):
        return "%d(%s)" % (sub.image, FACE_NAMES[sub.image])
    if kind == "cubearray":
        return "%d(cube %d %s)" % (sub.image, sub.image // 6, FACE_NAMES[sub.image % 6])
    return str(sub.image)


def Main():
    fixtures = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "fixtures"))
    outdir = os.path.join(fixtures, "subresources")
    expdir = os.path.join(outdir, "expected")
    os.makedirs(expdir, exist_ok=True)
    for old in os.listdir(expdir):
        os.remove(os.path.join(expdir, old))
    tmp = tempfile.mkdtemp()

    generated = Generated()
    known = {}
    for name, data, pixels in generated:
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        known["subresources/" + name] = pixels
        # Every subresource a distinct picture, so that a wrong pick is seen.
        seen = [p for p in pixels.values() if p is not None]
        assert len(set(seen)) == len(seen), name
    cuts = Cuts(fixtures)
    cut_source = {}
    for name, src, keep, why in cuts:
        data = open(os.path.join(fixtures, src), "rb").read()[:keep]
        with open(os.path.join(outdir, name), "wb") as f:
            f.write(data)
        cut_source["subresources/" + name] = (src, why)

    producers = dict(OUTSIDE_FILES)
    producers.update({"subresources/" + n: "make_subresource_files.py (seeded)" for n, _, _ in generated})
    producers.update({k: "cut: first %d bytes of %s; %s" % (
        os.path.getsize(os.path.join(fixtures, k)), v[0], v[1]) for k, v in cut_source.items()})
    order = [p for p, _ in OUTSIDE_FILES] + ["subresources/" + n for n, _, _ in generated] + list(cut_source)

    manifest = [("file", "producer", "mip", "face_or_item", "slice", "width", "height", "format", "expected",
                 "peer", "channels", "tolerance", "offset", "size", "end", "present")]
    checks = [("file", "mip", "face_or_item", "slice", "peer", "read", "against", "result")]
    expected_of = {}  # (file, image, mip, slice) -> (expected path, peer, channels)

    for path in order:
        data = open(os.path.join(fixtures, path), "rb").read()
        fmt, start, kind, subs = Describe(data)
        source = cut_source.get(path, (None,))[0]
        stem = os.path.basename(source or path)[:-4]
        for sub in subs:
            key = (sub.image, sub.mip, sub.slice)
            present = max(0, min(sub.size, len(data) - sub.offset))
            row = [path, producers[path], sub.mip, FaceLabel(kind, sub), sub.slice, sub.w, sub.h, fmt.name]
            where = [sub.offset, sub.size, sub.offset + sub.size, present]
            if present < sub.size:
                manifest.append(row + ["too-short", "-", "-", "-"] + where)
                continue
            if source:  # a cut copy: the same bytes as its source, so the same expectation
                exp, peer, channels = expected_of[(source,) + key]
                assert data[sub.offset:sub.offset + sub.size] == open(
                    os.path.join(fixtures, source), "rb").read()[sub.offset:sub.offset + sub.size]
                manifest.append(row + [exp, peer, channels, 0] + where)
                continue
            label = (str(sub.mip), FaceLabel(kind, sub), str(sub.slice))
            channels = "RGB" if fmt is X8R8G8B8 else "RGBA"
            truth = known.get(path, {}).get(key)
            peer = "generator" if truth is not None else None
            for name, reader, legacy in CUT_PEERS[fmt.name]:
                cut = os.path.join(tmp, "cut.dds")
                with open(cut, "wb") as f:
                    f.write(CutOut(fmt, sub, data, legacy))
                got = reader(cut)[0]
                if truth is None:
                    truth, peer = got, name + " (cut-out)"
                    continue
                checks.append((path,) + label + (name, "cut-out", peer, Compare(got, truth, channels)))
            exp = "subresources/expected/" + ExpectedName(stem, kind, sub)
            assert len(truth) == sub.w * sub.h * 4
            with open(os.path.join(fixtures, exp), "wb") as f:
                f.write(truth)
            expected_of[(path,) + key] = (exp, peer, channels)
            manifest.append(row + [exp, peer, channels, 0] + where)

        if source:
            continue
        # The layout accounts for every byte the writer wrote.
        end = subs[-1].offset + subs[-1].size
        checks.append((path, "-", "-", "-", "layout", "file size", "end of the last subresource",
                       "same" if end == len(data) else "differs: file %d, layout %d" % (len(data), end)))
        assert end == len(data), path
        # Whole-file reads: Pillow and nvdecompress show the first subresource, ImageMagick each
        # face or slice of level 0 (where it reads the format).
        first = [s for s in subs if s.mip == 0]
        whole = []
        if fmt.name in ("DXT1", "A8R8G8B8", "BC7_UNORM", "R8G8B8A8_UNORM"):
            whole.append(("Pillow 9.4", Pillow))
        if fmt.name in ("DXT1", "A8R8G8B8", "X8R8G8B8"):
            whole.append(("ImageMagick 6.9.11", Magick))
            whole.append(("nvdecompress 2.0.8", NvDecompress))
        for name, reader in whole:
            copy = os.path.join(tmp, "whole.dds")
            shutil.copyfile(os.path.join(fixtures, path), copy)
            try:
                frames = reader(copy)
            except Exception as e:  # noqa: BLE001
                checks.append((path, "0", "-", "-", name, "whole file", "-", "refused: %s" % str(e).replace(copy, "FILE")[:90]))
                continue
            for i, got in enumerate(frames):
                sub = first[i] if i < len(first) else None
                if sub is None:
                    checks.append((path, "-", "-", "-", name, "whole file, frame %d" % i, "-", "extra frame"))
                    continue
                exp, peer, channels = expected_of[(path, sub.image, sub.mip, sub.slice)]
                want = open(os.path.join(fixtures, exp), "rb").read()
                label = (str(sub.mip), FaceLabel(kind, sub), str(sub.slice))
                checks.append((path,) + label + (name, "whole file, frame %d" % i, peer,
                                                 Compare(got, want, channels)))

    with open(os.path.join(outdir, "manifest.tsv"), "w") as f:
        f.writelines("\t".join(map(str, r)) + "\n" for r in manifest)
    with open(os.path.join(outdir, "peer_checks.tsv"), "w") as f:
        f.writelines("\t".join(map(str, r)) + "\n" for r in checks)
    shutil.rmtree(tmp)


if __name__ == "__main__":
    Main()
