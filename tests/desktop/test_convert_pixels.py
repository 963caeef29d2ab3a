"""brellin convert --normal-z, --tonemap and --exposure against their formulas on the codec's own
decode (codec_rgba, 8-bit and float), their refusals, and --level's choices read back by Pillow."""
import subprocess
import tempfile
import unittest
from pathlib import Path

import numpy

from desktop_support import CODEC_RGBA, FIXTURES, codec_rgba, png_pixels, run

NORMAL_MAPS = ["generated/bc5u_13x7.dds", "generated/bc5s_13x7.dds", "generated/dx10_bc5_snorm_13x7.dds",
               "generated/dx10_r8g8_unorm_7x5.dds"]
FLOATS = ["generated/dx10_bc6h_uf16_29x29.dds", "generated/dx10_bc6h_sf16_29x29.dds",
          "generated/dx10_r16g16b16a16_float_7x5.dds", "generated/a16b16g16r16f_7x5.dds"]


def codec_floats(path):
    done = subprocess.run([CODEC_RGBA, str(path), "0", "0", "0", "--float"], capture_output=True, check=True,
                          timeout=60)
    head, _, pixels = done.stdout.partition(b"\n")
    width, height = map(int, head.split())
    return numpy.frombuffer(pixels, dtype=numpy.float32).reshape(height, width, 4).astype(numpy.float64)


def to_bytes(values):
    values = numpy.nan_to_num(values, nan=0.0)
    return numpy.where(values > 0, numpy.floor(numpy.clip(values, 0, 1) * 255 + 0.5), 0).astype(numpy.uint8)


def tone_mapped(rgba, exposure, tonemap):
    """The README's formula: colours × 2^EV (negative ones 0), then Reinhard's extended operator on
    the luminance with the image's largest as white, then round(clamp(v) × 255)."""
    colours = numpy.nan_to_num(rgba[..., :3] * 2.0 ** exposure, nan=0.0)
    colours = numpy.where(colours > 0, colours, 0.0)
    if tonemap:
        luminance = 0.2126 * colours[..., 0] + 0.7152 * colours[..., 1] + 0.0722 * colours[..., 2]
        white = luminance.max()
        mapped = luminance * (1 + luminance / (white * white)) / (1 + luminance)
        ratio = numpy.divide(mapped, luminance, out=numpy.ones_like(luminance), where=luminance > 0)
        colours = colours * ratio[..., None]
    return numpy.concatenate([to_bytes(colours), to_bytes(rgba[..., 3:4])], axis=2)


class ConvertPixels(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.out = Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def convert(self, fixture, *options):
        target = self.out / (Path(fixture).stem + ".png")
        done = run("convert", FIXTURES / fixture, "-o", target, "--force", *options)
        self.assertEqual(done.returncode, 0, done.stderr)
        return png_pixels(target)

    def test_normal_z_rebuilds_blue_from_red_and_green(self):
        for fixture in NORMAL_MAPS:
            with self.subTest(fixture):
                mode, pixels = self.convert(fixture, "--normal-z")
                self.assertEqual(mode, "RGB")
                decoded = codec_rgba(FIXTURES / fixture)
                numpy.testing.assert_array_equal(pixels[..., :2], decoded[..., :2])
                x, y = (decoded[..., c] / 255.0 * 2 - 1 for c in (0, 1))
                z = numpy.sqrt(numpy.maximum(0.0, 1 - x * x - y * y))
                numpy.testing.assert_array_equal(pixels[..., 2], numpy.floor((z + 1) / 2 * 255 + 0.5))

    def test_tonemap_and_exposure_follow_the_formula(self):
        for fixture in FLOATS:
            for options, exposure, tonemap in [(["--tonemap"], 0, True), (["--tonemap", "--exposure", "-1.5"], -1.5, True),
                                               (["--exposure", "2"], 2, False)]:
                with self.subTest(fixture=fixture, options=options):
                    mode, pixels = self.convert(fixture, *options)
                    want = tone_mapped(codec_floats(FIXTURES / fixture), exposure, tonemap)
                    numpy.testing.assert_array_equal(pixels, want[..., :pixels.shape[2]])

    def test_default_stays_the_clamp(self):
        # At 8 bits, as the codec's RGBA is (float formats default to 16-bit PNGs, test_precision).
        _, pixels = self.convert(FLOATS[0], "--depth", "8")
        numpy.testing.assert_array_equal(pixels, codec_rgba(FIXTURES / FLOATS[0])[..., :3])

    def test_options_that_do_not_suit_the_format_are_usage_errors(self):
        for options, fixture, words in [(["--normal-z"], "generated/dxt1_13x7.dds", "--normal-z takes two-channel"),
                                        (["--normal-z"], "generated/g16r16f_7x5.dds", "--normal-z takes two-channel"),
                                        (["--tonemap"], "generated/bc5u_13x7.dds", "--tonemap takes floating-point"),
                                        (["--tonemap", "--normal-z"], "generated/bc5u_13x7.dds", "excludes"),
                                        (["--tonemap", "--depth", "16"], FLOATS[0], "make 8-bit PNGs")]:
            with self.subTest(options=options, fixture=fixture):
                target = self.out / "refused.png"
                done = run("convert", FIXTURES / fixture, "-o", target, *options)
                self.assertEqual(done.returncode, 2)
                self.assertIn(words, done.stderr)
                self.assertFalse(target.exists())

    def test_no_pixel_option_with_openexr(self):
        target = self.out / "refused.exr"
        done = run("convert", FIXTURES / FLOATS[0], "-o", target, "--exposure", "1")
        self.assertEqual(done.returncode, 2)
        self.assertIn("make 8-bit PNGs; OpenEXR and --depth 16 keep the file's own values", done.stderr)
        self.assertFalse(target.exists())

    def test_info_names_two_channels(self):
        self.assertIn("two channels (a normal map?)", run("info", FIXTURES / NORMAL_MAPS[0]).stdout)
        self.assertNotIn("two channels", run("info", FIXTURES / "generated/dxt1_13x7.dds").stdout)

    def test_every_level_writes_the_decode(self):
        fixture = "dds/nv_bc3_mips_64x32.dds"
        for level in ["fast", "default", "small"]:
            with self.subTest(level):
                _, pixels = self.convert(fixture, "--level", level)
                numpy.testing.assert_array_equal(pixels, codec_rgba(FIXTURES / fixture))


if __name__ == "__main__":
    unittest.main()
