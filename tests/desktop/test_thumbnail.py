"""brellin thumbnail: the level it shrinks from, the box filter, alpha, and refusals that leave nothing."""
import os
import tempfile
import time
import unittest
from pathlib import Path

import numpy

from desktop_support import FIXTURES, assert_close_where_visible, area_mean, codec_rgba, pillow_reduce, png_pixels, run


class ThumbnailPixels(unittest.TestCase):
    def thumbnail(self, fixture, size):
        with tempfile.TemporaryDirectory() as folder:
            out = Path(folder, "thumb.png")
            done = run("thumbnail", FIXTURES / fixture, out, "--size", size)
            self.assertEqual(done.returncode, 0, done.stderr)
            return png_pixels(out)

    def test_a_mip_level_of_the_size_is_taken_whole(self):
        # fixture, size, the level whose pixels the thumbnail is.
        cases = [
            ("dds/nv_bc1_mips_256x256.dds", 64, 2),
            ("dds/nv_bc1_mips_256x256.dds", 256, 0),
            ("dds/nv_bc1_mips_64x32.dds", 16, 2),
            ("dds/im_dxt5_mips3_256x256.dds", 128, 1),
            ("dds/nv_cube_bc1_mips_32x32.dds", 8, 2),  # face +X
            ("generated/dx10_bc7_unorm_13x7.dds", 256, 0),  # never enlarged
        ]
        for fixture, size, level in cases:
            with self.subTest(fixture, size=size):
                mode, pixels = self.thumbnail(fixture, size)
                self.assertEqual(mode, "RGBA")
                numpy.testing.assert_array_equal(pixels, codec_rgba(FIXTURES / fixture, mip=level))

    def test_between_levels_the_next_larger_is_box_filtered(self):
        # fixture, size, level shrunk from, thumbnail's width and height.
        cases = [
            ("dds/nv_bc1_mips_256x256.dds", 100, 1, 100, 100),
            ("dds/nv_rgb_nomips_256x256.dds", 100, 0, 100, 100),  # A8R8G8B8: alpha kept
            ("dds/nv_bc3_mips_64x32.dds", 24, 1, 24, 12),
            ("generated/dx10_bc7_unorm_13x7.dds", 5, 0, 5, 3),
            ("generated/dx10_bc6h_uf16_29x29.dds", 10, 0, 10, 10),
        ]
        for fixture, size, level, width, height in cases:
            with self.subTest(fixture, size=size):
                mode, pixels = self.thumbnail(fixture, size)
                expected = area_mean(codec_rgba(FIXTURES / fixture, mip=level), width, height)
                if mode == "RGB":
                    pixels = numpy.dstack([pixels, numpy.full(pixels.shape[:2], 255, numpy.uint8)])
                assert_close_where_visible(self, pixels, expected, tolerance=1)

    def test_a_whole_factor_agrees_with_pillow(self):
        # A8R8G8B8 with alpha and no mips: 256 to 64 is the mean of each 4 × 4 block.
        fixture = "dds/nv_rgb_nomips_256x256.dds"
        mode, pixels = self.thumbnail(fixture, 64)
        self.assertEqual(mode, "RGBA")
        # Pillow keeps its premultiplied means in bytes: a colour under alpha 64 may move by 3.
        assert_close_where_visible(self, pixels, pillow_reduce(codec_rgba(FIXTURES / fixture), 4), tolerance=3)

    def test_no_alpha_no_alpha_channel(self):
        mode, _ = self.thumbnail("generated/dx10_bc6h_uf16_29x29.dds", 16)
        self.assertEqual(mode, "RGB")


def dds_header(width, height, mips, fourcc=b"DXT1"):
    """A legacy header over no pixels at all: what a hostile file claims costs nothing to make."""
    header = bytearray(128)
    header[0:4] = b"DDS "
    fields = {4: 124, 8: 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000, 12: height, 16: width, 28: mips, 76: 32, 80: 0x4}
    for at, value in fields.items():
        header[at:at + 4] = value.to_bytes(4, "little")
    header[84:88] = fourcc
    header[108:112] = (0x1000 | 0x400000).to_bytes(4, "little")
    return bytes(header)


class ThumbnailRefusals(unittest.TestCase):
    def test_bad_files_get_a_reason_and_no_output_in_bounded_time(self):
        good = (FIXTURES / "dds/nv_bc1_mips_256x256.dds").read_bytes()
        cases = {
            "truncated": (good[:20000], "data too short"),
            "header only": (good[:128], "data too short"),
            "cut header": (good[:60], "header too short"),
            "not dds": (b"\x89PNG\r\n\x1a\n" + bytes(200), "not a DDS file"),
            "empty": (b"", "empty file"),
            "huge claim with mips": (dds_header(16384, 16384, 15), "data too short"),
            "over the side limit": (dds_header(65536, 4, 1), "size over the limits: 16,384 at most, 65,536 asked"),
            "unknown fourcc": (dds_header(4, 4, 1, b"ABCD") + bytes(64), "unsupported format"),
        }
        with tempfile.TemporaryDirectory() as folder:
            for name, (content, reason) in cases.items():
                with self.subTest(name):
                    source = Path(folder, "in.dds")
                    source.write_bytes(content)
                    out = Path(folder, "out.png")
                    start = time.monotonic()
                    done = run("thumbnail", source, out, "--size", 128, timeout=10)
                    self.assertLess(time.monotonic() - start, 5)
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(reason, done.stderr)
                    self.assertEqual(sorted(os.listdir(folder)), ["in.dds"])

    def test_bad_usage_is_status_2(self):
        fixture = FIXTURES / "dds/nv_bc1_mips_256x256.dds"
        for args in (["thumbnail", fixture, "/tmp/x.png"], ["thumbnail", fixture, "/tmp/x.png", "--size", "0"],
                     ["thumbnail", fixture, "--size", "64"]):
            with self.subTest(args[2:]):
                self.assertEqual(run(*args).returncode, 2)


if __name__ == "__main__":
    unittest.main()
