#!/usr/bin/python3
"""Reads every fixture DDS file with decoders nobody on this project wrote and prints
peer_digests.tsv: file (relative to tests/fixtures), peer, what the peer showed, FNV-1a 64 digest
of its blue, green, red bytes, and whether that matches the generator's exact expectation (yes,
no, or - when there is none). Files a peer cannot read are left out.

Peers: Pillow (Image.open, then RGB), the source pictures of the outside tools' lossless fixtures (manifest rows with
tolerance 0), BC4 and BC5 decoded here by their definition (endpoints, signed ones clamped to
-127, interpolated as exact fractions, mapped by the rules below; BC4's one channel grey, as
the loader shows it), and, when the path of the mesa_block_peer program is given,
Mesa's block decoders for BC4, BC5, BC6H and BC7: its floats become bytes by the generator's rules
(unsigned round(v * 255), signed round((v + 1) * 127.5), clamped to 0..1 or -1..1 first), its
BC7 bytes stay as they are, and channels the format lacks show as Mesa gives them (green and blue
0 for BC4, blue 0 for BC5).
Usage: peer_digests.py FIXTURES_DIR [MESA_BLOCK_PEER] > FIXTURES_DIR/peer_digests.tsv"""

import csv
import glob
import os
import struct
import subprocess
import sys
from fractions import Fraction

import PIL
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dds_pixels import FloatTo8, RoundHalfUp  # noqa: E402
from make_dds_files import Fnv1a64  # noqa: E402

# Format label (as in the manifests) to (Mesa format, bytes a block, signed).
MESA_FORMATS = {
    "ATI1": ("bc4", 8, False), "BC4U": ("bc4", 8, False), "DX10_BC4_UNORM": ("bc4", 8, False),
    "FourCC:ATI1": ("bc4", 8, False),
    "BC4S": ("bc4s", 8, True), "DX10_BC4_SNORM": ("bc4s", 8, True),
    "ATI2": ("bc5", 16, False), "BC5U": ("bc5", 16, False), "DX10_BC5_UNORM": ("bc5", 16, False),
    "FourCC:ATI2": ("bc5", 16, False),
    "BC5S": ("bc5s", 16, True), "DX10_BC5_SNORM": ("bc5s", 16, True),
    "DX10_BC6H_UF16": ("bc6h", 16, False), "DX10_BC6H_SF16": ("bc6hs", 16, False),
    "DX10_BC7_UNORM": ("bc7", 16, False), "DX10_BC7_UNORM_SRGB": ("bc7", 16, False),
}


def Rows(path):
    with open(path) as f:
        return list(csv.DictReader(f, delimiter="\t"))


def PillowBgr(path):
    with Image.open(path) as image:
        image.load()
        mode = image.mode
        rgb = image.convert("RGB").tobytes()
    bgr = bytearray(rgb)
    bgr[0::3], bgr[2::3] = rgb[2::3], rgb[0::3]
    return mode, bytes(bgr)


def SignedTo8FromFloat(v):
    v = max(-1.0, min(1.0, v))
    return RoundHalfUp((Fraction(v) + 1) * Fraction(255, 2))


def DefinitionBgr(path, width, height, label):
    """BC4 or BC5 by the definition: exact fractions, then the generator's byte rules."""
    mesa, block_bytes, signed = MESA_FORMATS[label]
    data = open(path, "rb").read()
    offset = 128 + (20 if data[84:88] == b"DX10" else 0)
    across = (width + 3) // 4

    def Palette(b0, b1):
        if signed:
            b0, b1 = (b - 256 if b > 127 else b for b in (b0, b1))
        raw0, raw1 = b0, b1
        if signed:
            b0, b1 = max(b0, -127), max(b1, -127)
        values = [Fraction(b0), Fraction(b1)]
        if raw0 > raw1:
            values += [Fraction((7 - i) * b0 + i * b1, 7) for i in range(1, 7)]
        else:
            values += [Fraction((5 - i) * b0 + i * b1, 5) for i in range(1, 5)]
            values += [Fraction(-127 if signed else 0), Fraction(127 if signed else 255)]
        if signed:
            return [RoundHalfUp((v + 127) * Fraction(255, 254)) for v in values]
        return [RoundHalfUp(v) for v in values]

    def Channel(block, x, y):
        palette = Palette(block[0], block[1])
        return palette[(int.from_bytes(block[2:8], "little") >> (3 * (y * 4 + x))) & 7]

    bgr = bytearray()
    for y in range(height):
        for x in range(width):
            at = offset + ((y // 4) * across + x // 4) * block_bytes
            red = Channel(data[at:at + 8], x % 4, y % 4)
            if block_bytes == 16:
                bgr += bytes((0, Channel(data[at + 8:at + 16], x % 4, y % 4), red))
            else:
                bgr += bytes((red, red, red))
    return mesa, bytes(bgr)


def SourcePictureBgr(fixtures, reference):
    return PillowBgr(os.path.join(fixtures, reference[len("src:"):]))


def MesaBgr(tool, path, width, height, label):
    mesa, block_bytes, signed = MESA_FORMATS[label]
    data = open(path, "rb").read()
    offset = 128 + (20 if data[84:88] == b"DX10" else 0)
    across, down = (width + 3) // 4, (height + 3) // 4
    count = across * down
    blocks = data[offset:offset + count * block_bytes]
    out = subprocess.run([tool, mesa, str(count)], input=blocks, capture_output=True, check=True).stdout
    floats = mesa != "bc7"
    texel_bytes = 16 if floats else 4
    bgr = bytearray()
    for y in range(height):
        for x in range(width):
            block = (y // 4) * across + x // 4
            at = (block * 16 + (y % 4) * 4 + x % 4) * texel_bytes
            if floats:
                r, g, b, _ = struct.unpack_from("<4f", out, at)
                to8 = SignedTo8FromFloat if signed else FloatTo8
                # Channels the format lacks come back as 0: no rule applies to them.
                present = {"bc4": 1, "bc4s": 1, "bc5": 2, "bc5s": 2}.get(mesa, 3)
                values = [to8(c) if i < present else 0 for i, c in enumerate((r, g, b))]
                bgr += bytes((values[2], values[1], values[0]))
            else:
                r, g, b, _ = out[at:at + 4]
                bgr += bytes((b, g, r))
    return mesa, bytes(bgr)


def main():
    fixtures = sys.argv[1]
    tool = sys.argv[2] if len(sys.argv) > 2 else None
    files = []
    sources = {}
    for r in Rows(os.path.join(fixtures, "manifest.tsv")):
        files.append((r["file"], int(r["width"]), int(r["height"]), r["format"], ""))
        if r["ref_tol"] == "0" and r["ref_channels"] == "RGB" and r["reference"].startswith("src:"):
            sources[r["file"]] = r["reference"]
    files += [("generated/" + r["file"], int(r["width"]), int(r["height"]), r["format"], r["expected_digest"])
              for r in Rows(os.path.join(fixtures, "generated", "generated.tsv"))]
    print("file\tpeer\tmode\tdigest\tmatches_expectation")
    for name, width, height, label, want in sorted(files):
        path = os.path.join(fixtures, name)
        readings = []
        try:
            mode, bgr = PillowBgr(path)
            readings.append(("Pillow " + PIL.__version__, mode, bgr))
        except Exception:  # noqa: BLE001 - a refusal just means Pillow does not read it
            pass
        if name in sources:
            readings.append(("source picture",) + SourcePictureBgr(fixtures, sources[name]))
        if label in MESA_FORMATS and MESA_FORMATS[label][0] in ("bc4", "bc4s", "bc5", "bc5s"):
            readings.append(("definition, exact fractions",) + DefinitionBgr(path, width, height, label))
        if tool and label in MESA_FORMATS:
            readings.append(("Mesa 22.3 OSMesa",) + MesaBgr(tool, path, width, height, label))
        for peer, mode, bgr in readings:
            digest = Fnv1a64(bgr)
            verdict = "-" if not want else ("yes" if want == digest else "no")
            print("\t".join((name, peer, mode, digest, verdict)))


if __name__ == "__main__":
    main()
