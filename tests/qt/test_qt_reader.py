"""QImageReader with the plug-in, as any Qt program reads a DDS file: the formats it lists, the size
before decoding, pixels equal to the codec's, the mip level a scaled size decodes, the images of a
file, and refusals with the codec's reason."""
import csv
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

import numpy

from qt_support import (CODEC_RGBA, FIXTURES, QT6, RGBA8888, RGBX8888, QImage, QImageReader, area_mean, codec_rgba,
                        formats, mime_types, pixels, read)

REPOSITORY = Path(__file__).resolve().parents[2]
CORPUS = REPOSITORY / "fuzz" / "corpus"
SUBRESOURCES = FIXTURES / "subresources"


def codec_answer(path, mip=0, image=0, slice_=0):
    """(pixels, None) when the codec decodes the subresource, else (None, its reason)."""
    done = subprocess.run([CODEC_RGBA, str(path), str(mip), str(image), str(slice_)], capture_output=True, timeout=60)
    if done.returncode != 0:
        return None, done.stderr.decode().strip()
    return codec_rgba(path, mip, image, slice_), None


def assert_codec_pixels(test, image, expected, label):
    test.assertFalse(image.isNull(), label)
    actual = pixels(image)
    if image.format() == RGBX8888:
        test.assertTrue((actual[..., 3] == 255).all(), label)
        actual, expected = actual[..., :3], expected[..., :3]
    else:
        test.assertEqual(image.format(), RGBA8888, label)
    test.assertEqual(actual.shape, expected.shape, label)
    differing = numpy.argwhere(actual != expected)
    test.assertEqual(len(differing), 0, f"{label}: first differing pixel {differing[:1].tolist()}")


def mip_colour_file(path, width, height, colours):
    """X8R8G8B8 with one solid colour a level, so a picture shows which level it was made from."""
    header = bytearray(124)
    struct.pack_into("<7I", header, 0, 124, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000, height, width, width * 4, 0,
                     len(colours))
    struct.pack_into("<2I4s5I", header, 72, 32, 0x40, b"\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0)
    struct.pack_into("<I", header, 104, 0x1000 | 0x400000 | 0x8)
    body = bytearray()
    for level, (r, g, b) in enumerate(colours):
        side_w, side_h = max(width >> level, 1), max(height >> level, 1)
        body += bytes([b, g, r, 255]) * (side_w * side_h)
    path.write_bytes(b"DDS " + bytes(header) + bytes(body))


class Listing(unittest.TestCase):
    def test_dds_and_both_mime_types_listed(self):
        self.assertIn("dds", formats())
        self.assertLessEqual({"image/x-dds", "image/vnd.ms-dds"}, set(mime_types()))


def assert_read_as_the_codec_reads(test, path):
    """The size before decoding and the codec's pixels, or, refused, the codec's reason."""
    expected, reason = codec_answer(path)
    reader = QImageReader(str(path))
    if reason is not None:
        # Qt's loader asks the handler canRead and, refused, takes the file for no format at all.
        test.assertFalse(reader.canRead())
        test.assertLessEqual(QImageReader(str(path)).imageCount(), 0)
        reader, image, logged = read(path)
        test.assertTrue(image.isNull())
        test.assertTrue(reader.errorString())
        test.assertEqual(logged, reason)
        return False
    test.assertTrue(reader.canRead())
    test.assertEqual((reader.size().height(), reader.size().width()), expected.shape[:2])
    format_before = reader.imageFormat()
    image = reader.read()
    test.assertEqual(image.format(), format_before)
    assert_codec_pixels(test, image, expected, path.name)
    return True


class EveryFixture(unittest.TestCase):
    def test_size_before_decoding_then_the_codecs_pixels_or_its_reason(self):
        files = sorted((FIXTURES / "dds").glob("*.dds")) + sorted((FIXTURES / "generated").glob("*.dds"))
        self.assertGreater(len(files), 200)
        for path in files:
            with self.subTest(path.name):
                assert_read_as_the_codec_reads(self, path)

    def test_hostile_headers_as_the_codec_answers_them(self):
        files = [path for path in sorted(CORPUS.glob("bad_*.dds")) if path.read_bytes()[:4] == b"DDS "]
        refused = 0
        for path in files:
            with self.subTest(path.name):
                refused += not assert_read_as_the_codec_reads(self, path)
        self.assertGreater(refused, 20)


class StraightAlpha(unittest.TestCase):
    def test_premultiplied_files_and_p8_read_straight(self):
        # tests/fixtures/premultiplied/: RGBA8888 is straight, so premultiplied files come divided
        # by their alpha; P8 has alpha only under ALPHAPIXELS, and is RGBX8888 without.
        folder = FIXTURES / "premultiplied"
        with open(folder / "manifest.tsv", newline="") as table:
            rows = list(csv.DictReader(table, delimiter="\t"))
        for row in rows:
            with self.subTest(row["file"]):
                image = QImageReader(str(folder / row["file"])).read()
                expected = numpy.fromfile(folder / row["expected"], dtype=numpy.uint8)
                expected = expected.reshape(int(row["height"]), int(row["width"]), 4)
                actual = pixels(image)
                if row["alpha"] in ("straight", "premultiplied"):
                    self.assertEqual(image.format(), RGBA8888)
                else:
                    self.assertEqual(image.format(), RGBX8888)
                    actual, expected = actual[..., :3], expected[..., :3]
                difference = numpy.abs(actual.astype(int) - expected.astype(int)).max()
                self.assertLessEqual(difference, int(row["tolerance"]))


class FromMemory(unittest.TestCase):
    def test_bytes_in_memory_read_as_the_file(self):
        # QImage.fromData reads through a buffer device: the handler takes its bytes in place.
        for path in [FIXTURES / "generated" / "dx10_bc7_unorm_29x29.dds", FIXTURES / "dds" / "nv_bc1_mips_64x32.dds",
                     FIXTURES / "generated" / "p8_7x5.dds"]:
            with self.subTest(path.name):
                data = path.read_bytes()
                assert_codec_pixels(self, QImage.fromData(data), codec_rgba(path), path.name)
                self.assertTrue(QImage.fromData(data[:len(data) // 2]).isNull())


class ImagesOfAFile(unittest.TestCase):
    # File, images Qt counts (items × faces × slices), and the codec's (image, slice) of each.
    CASES = [
        ("array3_dx10_r8g8b8a8_mips_7x5.dds", [(0, 0), (1, 0), (2, 0)]),
        ("cubearray2_dx10_r8g8b8a8_mips_4x4.dds", [(image, 0) for image in range(12)]),
        ("cube_partial_a8r8g8b8_mips_5x3.dds", None),  # as many as the faces the file stores
        ("volume_a8r8g8b8_mips_6x4x5.dds", [(0, s) for s in range(5)]),
        ("array2_dx10_bc1_mips_12x8.dds", [(0, 0), (1, 0)]),
    ]

    def test_each_image_equals_its_subresource(self):
        for name, subresources in self.CASES:
            with self.subTest(name):
                path = SUBRESOURCES / name
                reader = QImageReader(str(path))
                count = reader.imageCount()
                if subresources is None:
                    self.assertTrue(1 < count < 6)
                    subresources = [(image, 0) for image in range(count)]
                self.assertEqual(count, len(subresources))
                for number, (image, slice_) in enumerate(subresources):
                    _, picture, _ = read(path, number)
                    assert_codec_pixels(self, picture, codec_rgba(path, 0, image, slice_), f"{name} #{number}")
                self.assertFalse(reader.jumpToImage(count))
                self.assertTrue(reader.jumpToImage(count - 1))
                self.assertEqual(reader.currentImageNumber(), count - 1)


class ScaledSize(unittest.TestCase):
    COLOURS = [(200, 0, 0), (0, 200, 0), (0, 0, 200), (200, 200, 0), (0, 200, 200), (200, 0, 200), (90, 90, 90)]

    # Scaled size, the level it is made from: the smallest at least as wide and at least as high.
    LEVELS = [((64, 32), 0), ((32, 16), 1), ((20, 10), 1), ((30, 3), 1), ((3, 30), 0), ((1, 1), 6), ((5, 2), 3),
              ((100, 40), 0)]

    def test_the_smallest_covering_level_is_decoded(self):
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder, "levels.dds")
            mip_colour_file(path, 64, 32, self.COLOURS)
            for (width, height), level in self.LEVELS:
                with self.subTest(f"{width}x{height}"):
                    _, image, _ = read(path, scaled=(width, height))
                    self.assertEqual((image.width(), image.height(), image.format()), (width, height, RGBX8888))
                    colours = numpy.unique(pixels(image)[..., :3].reshape(-1, 3), axis=0)
                    self.assertEqual(colours.tolist(), [list(self.COLOURS[level])])

    def test_shrunk_by_the_box_filter_from_the_covering_level(self):
        path = FIXTURES / "dds" / "nv_bc3_mips_256x256.dds"
        for width, height, level in [(50, 30, 2), (64, 64, 2), (100, 7, 1)]:
            with self.subTest(f"{width}x{height}"):
                _, image, _ = read(path, scaled=(width, height))
                expected = area_mean(codec_rgba(path, level), width, height)
                difference = numpy.abs(pixels(image).astype(int) - expected.astype(int))
                visible = expected[..., 3] >= 64
                self.assertLessEqual(difference[..., 3].max(), 1)
                self.assertLessEqual(difference[..., :3][visible].max(initial=0), 1)

    def test_a_volume_slice_comes_from_the_slice_that_holds_it(self):
        path = SUBRESOURCES / "volume_a8r8g8b8_mips_6x4x5.dds"
        _, image, _ = read(path, 4, scaled=(3, 2))  # level 1 has 2 slices: slice 4 >> 1, held to the last
        assert_codec_pixels(self, image, codec_rgba(path, 1, 0, 1), "volume slice 4 at 3x2")


class Refusals(unittest.TestCase):
    def assert_refused(self, path, reason, **options):
        reader, image, logged = read(path, **options)
        self.assertTrue(image.isNull())
        self.assertEqual(logged, reason)
        self.assertTrue(reader.errorString())

    def test_cut_files_fail_where_the_cut_is(self):
        # The level a scaled size decodes, or an image past the cut: the codec's reason for it.
        cases = [
            ("cut_im_dxt1_mips4_64x32_in_mip3.dds", {"scaled": (8, 4)}, (3, 0, 0)),
            ("cut_nvassemble_cube_32x32_in_face3.dds", {"image_number": 3}, (0, 3, 0)),
            ("cut_array3_dx10_r8g8b8a8_mips_7x5_in_item1_mip1.dds", {"image_number": 2}, (0, 2, 0)),
        ]
        for name, options, subresource in cases:
            with self.subTest(name):
                path = SUBRESOURCES / name
                _, reason = codec_answer(path, *subresource)
                self.assertIsNotNone(reason)
                self.assert_refused(path, reason, **options)
                _, image, _ = read(path)  # the first image is whole
                self.assertFalse(image.isNull())

    def test_sizes_over_the_limits_are_refused_before_allocating(self):
        path = FIXTURES / "dds" / "nv_bc1_mips_256x256.dds"
        self.assert_refused(path, "size over the limits: 16,384 at most, 20,000 asked", scaled=(20000, 10))
        if QT6:
            limit = QImageReader.allocationLimit()
            QImageReader.setAllocationLimit(1)
            try:
                self.assert_refused(path, "size over the limits: 1,048,576 at most, 4,194,304 asked"
                                    " (QImageReader::allocationLimit)", scaled=(1024, 1024))
                _, image, _ = read(path)  # 256 KiB: within the limit
                self.assertFalse(image.isNull())
            finally:
                QImageReader.setAllocationLimit(limit)


if __name__ == "__main__":
    unittest.main()
