"""Straight alpha in everything the desktop tool writes: premultiplied files (DX10 alpha mode 2,
DXT4) divided by their alpha, and P8's palette alpha only under ALPHAPIXELS, the same in `info`,
`convert`, `thumbnail` and the codec's RGBA (tests/fixtures/premultiplied/, their straight bytes
worked out by the definition or the straight picture a DXT4 file was made of)."""
import json
import tempfile
import unittest
from pathlib import Path

import numpy

from desktop_support import FIXTURES, codec_rgba, manifest, png_pixels, run

FOLDER = FIXTURES / "premultiplied"


def fixtures():
    """Each file with its information call's alpha mode and straight RGBA, height × width × 4."""
    for row in manifest("premultiplied/manifest.tsv"):
        expected = numpy.frombuffer((FOLDER / row["expected"]).read_bytes(), dtype=numpy.uint8)
        yield row, expected.reshape(int(row["height"]), int(row["width"]), 4)


def has_alpha(row):
    return row["alpha"] in ("straight", "premultiplied")


class StraightAlpha(unittest.TestCase):
    def assert_pixels(self, row, mode, pixels, expected):
        self.assertEqual(mode, "RGBA" if has_alpha(row) else "RGB")
        want = expected if has_alpha(row) else expected[..., :3]
        difference = numpy.abs(pixels.astype(int) - want.astype(int)).max()
        self.assertLessEqual(difference, int(row["tolerance"]))

    def test_info_names_the_alpha_the_pixels_have(self):
        rows = [row for row, _ in fixtures()]
        done = run("info", "--json", *[FOLDER / row["file"] for row in rows])
        self.assertEqual(done.returncode, 0, done.stderr)
        for row, record in zip(rows, json.loads(done.stdout)):
            with self.subTest(row["file"]):
                self.assertEqual(record["alphaMode"], row["alpha"])

    def test_the_codec_convert_and_thumbnail_give_the_straight_pixels(self):
        with tempfile.TemporaryDirectory() as folder:
            for row, expected in fixtures():
                with self.subTest(row["file"]):
                    source = FOLDER / row["file"]
                    reference = codec_rgba(source)
                    self.assertLessEqual(numpy.abs(reference.astype(int) - expected.astype(int)).max(),
                                         int(row["tolerance"]))
                    converted = Path(folder, "converted.png")
                    # 8 bits, as the expected bytes are (float formats default to 16).
                    done = run("convert", source, "-o", converted, "--force", "--depth", "8")
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assert_pixels(row, *png_pixels(converted), expected)
                    # Larger than the picture: never enlarged, so the pixels are the picture's.
                    thumbnail = Path(folder, "thumbnail.png")
                    done = run("thumbnail", source, thumbnail, "--size", 64, "--force")
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assert_pixels(row, *png_pixels(thumbnail), expected)


if __name__ == "__main__":
    unittest.main()
