"""brellin convert keeps the file's precision: 16-bit PNGs for formats of more than 8 bits a channel,
read back by ImageMagick, and OpenEXR files of the unclamped values, read back by OpenEXR's own library
and tools, against the codec's float layout and the fixtures' own values."""
import subprocess
import tempfile
import unittest
from pathlib import Path

import numpy

from desktop_support import FIXTURES, codec_float, codec_rgba, exr_values, magick_rgba16, png_header, png_pixels, run

GREY, GREY_ALPHA, RGB, RGBA = 0, 4, 2, 6  # PNG colour types


def sixteen(values):
    return numpy.rint(numpy.clip(values, 0, 1) * 65535).astype(numpy.uint16)


class SixteenBitPngs(unittest.TestCase):
    def test_wide_formats_write_16_bits_of_the_codec_values(self):
        # fixture, colour type; the codec's float values are the truth.
        cases = [
            ("generated/l16_7x5.dds", GREY),
            ("generated/dx10_r16g16b16a16_unorm_7x5.dds", RGBA),
            ("generated/a16b16g16r16_7x5.dds", RGBA),
            ("generated/g16r16_7x5.dds", RGB),
            ("generated/a2b10g10r10_7x5.dds", RGBA),
            ("generated/dx10_r10g10b10a2_unorm_7x5.dds", RGBA),
            ("generated/a16b16g16r16f_7x5.dds", RGBA),  # HDR clamped to [0, 1] in a PNG
            ("generated/dx10_bc6h_uf16_29x29.dds", RGB),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for fixture, colour in cases:
                with self.subTest(fixture):
                    out = Path(folder, "wide.png")
                    done = run("convert", FIXTURES / fixture, "-o", out, "-f")
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertEqual(png_header(out), (16, colour))
                    expected = sixteen(codec_float(FIXTURES / fixture))
                    if colour in (GREY, GREY_ALPHA):
                        expected[..., 1] = expected[..., 2] = expected[..., 0]
                    if colour in (GREY, RGB):
                        expected[..., 3] = 65535
                    numpy.testing.assert_array_equal(magick_rgba16(out), expected.reshape(-1))

    def test_l16_keeps_its_levels(self):
        with tempfile.TemporaryDirectory() as folder:
            out = Path(folder, "l16.png")
            self.assertEqual(run("convert", FIXTURES / "generated/l16_7x5.dds", "-o", out).returncode, 0)
            mode, pixels = png_pixels(out)
            self.assertIn(mode, ("I", "I;16"))
            # The stored 16-bit values themselves: L16's bytes after the 128-byte header.
            stored = numpy.frombuffer((FIXTURES / "generated/l16_7x5.dds").read_bytes()[128:128 + 70], "<u2")
            numpy.testing.assert_array_equal(pixels.reshape(-1), stored)
            self.assertTrue((stored % 257 != 0).any(), "the fixture holds levels no 8-bit value gives")

    def test_depth_chosen_by_hand(self):
        with tempfile.TemporaryDirectory() as folder:
            narrow = Path(folder, "narrow.png")
            self.assertEqual(run("convert", FIXTURES / "generated/l16_7x5.dds", "-o", narrow, "--depth", "8").returncode, 0)
            self.assertEqual(png_header(narrow), (8, GREY))
            numpy.testing.assert_array_equal(png_pixels(narrow)[1], codec_rgba(FIXTURES / "generated/l16_7x5.dds")[..., 0])
            wide = Path(folder, "wide.png")
            bc1 = FIXTURES / "dds/nv_bc1_mips_256x256.dds"
            self.assertEqual(run("convert", bc1, "-o", wide, "--depth", "16").returncode, 0)
            self.assertEqual(png_header(wide), (16, RGBA))
            numpy.testing.assert_array_equal(magick_rgba16(wide), codec_rgba(bc1).reshape(-1).astype(numpy.uint16) * 257)
            self.assertEqual(run("convert", bc1, "-o", wide, "--depth", "12").returncode, 2)


class OpenExrOutputs(unittest.TestCase):
    FLOATS = sorted(path.with_suffix(".dds").name for path in (FIXTURES / "generated").glob("*.rgbaf"))

    def test_every_float_format_holds_its_own_values_unclamped(self):
        self.assertGreaterEqual(len(self.FLOATS), 10)
        with tempfile.TemporaryDirectory() as folder:
            done = run("convert", *[FIXTURES / "generated" / name for name in self.FLOATS], "-o", folder, "--type", "exr")
            self.assertEqual(done.returncode, 0, done.stderr)
            for name in self.FLOATS:
                with self.subTest(name):
                    out = Path(folder, name).with_suffix(".exr")
                    channels, values = exr_values(out)
                    expected = numpy.fromfile(FIXTURES / "generated" / Path(name).with_suffix(".rgbaf"), "<f4")
                    expected = expected.reshape(values.shape)
                    self.assertLessEqual({"R", "G", "B"}, set(channels))
                    compared = 4 if "A" in channels else 3
                    numpy.testing.assert_array_equal(values[..., :compared], expected[..., :compared])
                    header = subprocess.run(["exrheader", out], capture_output=True, text=True, check=True).stdout
                    self.assertIn("R, 32-bit floating-point", header)
                    self.assertIn(f'comments (type string): "DDS ', header)
                    subprocess.run(["exrinfo", out], capture_output=True, check=True)
            _, hdr = exr_values(Path(folder, "a16b16g16r16f_7x5.exr"))
            self.assertGreater(hdr.max(), 1.0)
            self.assertLess(hdr.min(), 0.0)

    def test_bc6h_and_an_8_bit_format_in_a_named_exr_file_against_the_codec(self):
        with tempfile.TemporaryDirectory() as folder:
            for fixture in ("generated/dx10_bc6h_uf16_29x29.dds", "generated/dx10_bc6h_sf16_29x29.dds",
                            "dds/nv_bc1_mips_256x256.dds"):
                with self.subTest(fixture):
                    out = Path(folder, "x.exr")
                    self.assertEqual(run("convert", FIXTURES / fixture, "-o", out, "-f").returncode, 0)
                    channels, values = exr_values(out)
                    expected = codec_float(FIXTURES / fixture)
                    compared = 4 if "A" in channels else 3
                    numpy.testing.assert_array_equal(values[..., :compared], expected[..., :compared])


if __name__ == "__main__":
    unittest.main()
