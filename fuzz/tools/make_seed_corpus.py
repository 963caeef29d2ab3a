#!/usr/bin/env python3
"""Builds fuzz/corpus: small valid files copied from tests/fixtures (one or two sizes of every
format) and hand-made malformed files patched from a valid header template. Run from anywhere;
the output is committed, so run it again only to change the seeds."""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FIXTURES = os.path.join(ROOT, "tests", "fixtures")
OUT = os.path.join(ROOT, "fuzz", "corpus")
MAX_SEED = 4096

# Sizes worth keeping: odd sizes cross partial blocks; the rest only repeat a format.
KEEP_SUFFIXES = ("_13x7.dds", "_7x5.dds", "_5x5.dds", "_5x3.dds", "_4x4.dds", "_8x3.dds", "_5x4x3.dds")
EXTRA = ("dx10_bc7_unorm_29x29.dds", "dx10_bc6h_uf16_29x29.dds", "dx10_bc6h_sf16_29x29.dds",
         "dxt1_1x1.dds", "im_dxt5_mips3_64x32.dds", "nv_bc1_mips_1x1.dds")


def copy_fixtures():
    copied = 0
    for folder in ("generated", "dds"):
        path = os.path.join(FIXTURES, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            full = os.path.join(path, name)
            if not name.endswith(".dds") or os.path.getsize(full) > MAX_SEED:
                continue
            if name.endswith(KEEP_SUFFIXES) or name in EXTRA:
                shutil.copyfile(full, os.path.join(OUT, "ok_" + name))
                copied += 1
    return copied


def fourcc(text):
    return struct.unpack("<I", text.encode("ascii"))[0]


def header(width=8, height=8, flags=0x1007, pitch=0, depth=0, mips=0, pf_flags=0x4, four=fourcc("DXT1"),
           bits=0, masks=(0, 0, 0, 0), caps=0x1000, caps2=0, size=124, pf_size=32):
    fields = [size, flags, height, width, pitch, depth, mips] + [0] * 11
    fields += [pf_size, pf_flags, four, bits] + list(masks) + [caps, caps2, 0, 0, 0]
    return b"DDS " + struct.pack("<31I", *fields)


def dx10(dxgi=71, dimension=3, misc=0, array=1, misc2=0):
    return struct.pack("<5I", dxgi, dimension, misc, array, misc2)


def blocks(count, block=8):
    # A repeating, non-trivial pattern so decoders take several paths.
    return bytes((i * 37 + 11) & 0xFF for i in range(count * block))


def malformed():
    bc1 = header() + blocks(4)
    rgb32 = header(pf_flags=0x41, four=0, bits=32, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000))
    rgb32_file = rgb32 + blocks(64, 4)
    seeds = {
        "bad_magic.dds": b"DDS!" + bc1[4:],
        "bad_header_size.dds": header(size=100) + blocks(4),
        "bad_pf_size.dds": header(pf_size=0) + blocks(4),
        "bad_zero_width.dds": header(width=0) + blocks(4),
        "bad_zero_height.dds": header(height=0) + blocks(4),
        "bad_width_int_max.dds": header(width=0x7FFFFFFF, height=1) + blocks(4),
        "bad_32768_square.dds": header(width=32768, height=32768, pf_flags=0x41, four=0, bits=32,
                                       masks=(0xFF0000, 0xFF00, 0xFF, 0)) + blocks(16),
        "bad_16385_wide.dds": header(width=16385, height=4) + blocks(16),
        "bad_mips_255.dds": header(mips=255, flags=0x21007) + blocks(4),
        "ok_lying_pitch.dds": header(pitch=0xFFFFFFFF, flags=0x80007) + blocks(4),
        "bad_header_only.dds": header(),
        "bad_cut_header.dds": bc1[:64],
        "bad_cut_first_row.dds": bc1[:128 + 8],
        "bad_cut_last_row.dds": bc1[:-1],
        "bad_unknown_fourcc.dds": header(four=fourcc("ABCD")) + blocks(4),
        "bad_numeric_fourcc.dds": header(four=0x12345) + blocks(4, 16),
        "bad_dx10_cut.dds": header(four=fourcc("DX10")) + dx10()[:10],
        "bad_dx10_array_0.dds": header(four=fourcc("DX10")) + dx10(array=0) + blocks(4),
        "bad_dx10_array_huge.dds": header(four=fourcc("DX10")) + dx10(array=0xFFFFFFFF) + blocks(4),
        "bad_dx10_format_0.dds": header(four=fourcc("DX10")) + dx10(dxgi=0) + blocks(4),
        "bad_dx10_format_huge.dds": header(four=fourcc("DX10")) + dx10(dxgi=0xFFFFFFFF) + blocks(4),
        "bad_dx10_volume_deep.dds": header(four=fourcc("DX10"), depth=0xFFFFFFFF, flags=0x801007)
        + dx10(dimension=4) + blocks(4),
        "bad_cube_no_faces.dds": header(caps=0x1008, caps2=0x200) + blocks(4),
        "bad_cube_cut.dds": header(caps=0x1008, caps2=0xFE00) + blocks(4 * 3),
        "bad_volume_deep.dds": header(pf_flags=0x41, four=0, bits=32, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000),
                                      depth=0x40000000, flags=0x801007, caps=0x1008, caps2=0x200000)
        + blocks(64, 4),
        "bad_p8_no_palette.dds": header(pf_flags=0x20, four=0, bits=8) + blocks(8),
        "bad_masks_overlap.dds": header(pf_flags=0x41, four=0, bits=32,
                                        masks=(0xFFFF0000, 0x00FFFF00, 0xFF, 0xFF000000)) + blocks(64, 4),
        "bad_masks_zero.dds": header(pf_flags=0x40, four=0, bits=32) + blocks(64, 4),
        "bad_bitcount_0.dds": header(pf_flags=0x40, four=0, bits=0, masks=(0xFF0000, 0xFF00, 0xFF, 0)) + blocks(8),
        "bad_bitcount_7.dds": header(pf_flags=0x40, four=0, bits=7, masks=(0x70, 0xC, 0x3, 0)) + blocks(8),
        "bad_bitcount_huge.dds": header(pf_flags=0x40, four=0, bits=0xFFFFFFF8,
                                        masks=(0xFF0000, 0xFF00, 0xFF, 0)) + blocks(8),
        "bad_mask_beyond_bits.dds": header(pf_flags=0x40, four=0, bits=16,
                                           masks=(0xFF0000, 0xFF00, 0xFF, 0)) + blocks(64, 2),
        "bad_no_format_flags.dds": header(pf_flags=0, four=0) + blocks(64, 4),
        "bad_empty.dds": b"",
        "bad_magic_only.dds": b"DDS ",
    }
    # The whole road's target and rectangle come from the last 20 bytes: a few chosen ones.
    for mode, name in ((0x20, "absurd_target"), (0x21, "absurd_target_far_crop"), (0x04, "crop_scaled"),
                       (0x48, "restart_no_stop"), (0x11, "far_rects")):
        for index in range(0, 18, 3):
            trailer = bytes([mode, index]) + struct.pack("<8h", -1, 3, 9, 4, 2, -2, 30000, 5) + bytes([7, 0])
            seeds["road_%s_%02d.dds" % (name, index)] = rgb32_file + trailer
    return seeds


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    os.makedirs(OUT)
    copied = copy_fixtures()
    seeds = malformed()
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as out:
            out.write(data)
    print("%d fixtures and %d made seeds in %s" % (copied, len(seeds), OUT))


if __name__ == "__main__":
    main()
