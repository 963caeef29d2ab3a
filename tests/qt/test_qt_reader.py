"""QImageReader with the plug-in, as any Qt program reads a DDS file: the formats it lists, the size
before decoding, pixels equal to the codec's, the mip level a scaled size decodes, the images of a
file, refusals with the codec's reason, and the ranges a read takes from a file, a pipe or a process."""
import csv
import itertools
import json
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import numpy

from qt_support import (CODEC_RGBA, FIXTURES, QT6, RGBA8888, RGBX8888, QImage, QImageReader, QtCore, QSize, Stream,
                        area_mean, codec_rgba, formats, logged, mime_types, pixels, read)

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


def assert_read_as_the_codec_reads(test, path, sequential=False):
    """The size before decoding and the codec's pixels, or, refused, the codec's reason; from the
    file, or with sequential from a device that reads it forward only and does not tell its size."""
    expected, reason = codec_answer(path)
    if sequential:
        return assert_streamed_as_the_codec_reads(test, path, expected, reason)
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


# A palette of another bit count than 8 is read as P8 when the file's size proves it (its palette and
# a byte a pixel, nothing more), which a device that does not tell its size tells only at its end:
# from such a device the header's own reading is refused.
READ_BY_THE_FILES_SIZE = {"p8_bitcount0_7x5.dds": "unsupported format: 0-bit pixels of these masks"}


def assert_streamed_as_the_codec_reads(test, path, expected, reason):
    _, image, logged = read(path, sequential=True)
    reason = READ_BY_THE_FILES_SIZE.get(path.name, reason)
    if reason is not None:
        test.assertTrue(image.isNull())
        test.assertEqual(logged, reason)
        return False
    assert_codec_pixels(test, image, expected, path.name)
    return True


class EveryFixture(unittest.TestCase):
    FILES = sorted((FIXTURES / "dds").glob("*.dds")) + sorted((FIXTURES / "generated").glob("*.dds"))

    def test_size_before_decoding_then_the_codecs_pixels_or_its_reason(self):
        self.assertGreater(len(self.FILES), 200)
        for path in self.FILES:
            with self.subTest(path.name):
                assert_read_as_the_codec_reads(self, path)

    def test_from_a_sequential_device_as_the_codec_reads_the_file(self):
        hostile = [path for path in sorted(CORPUS.glob("bad_*.dds")) if path.read_bytes()[:4] == b"DDS "]
        for path in self.FILES + hostile:
            with self.subTest(path.name):
                assert_read_as_the_codec_reads(self, path, sequential=True)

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
                    for sequential in (False, True):
                        _, picture, _ = read(path, number, sequential=sequential)
                        assert_codec_pixels(self, picture, codec_rgba(path, 0, image, slice_),
                                            f"{name} #{number}{' sequential' if sequential else ''}")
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
            for ((width, height), level), sequential in itertools.product(self.LEVELS, (False, True)):
                with self.subTest(f"{width}x{height}", sequential=sequential):
                    _, image, _ = read(path, scaled=(width, height), sequential=sequential)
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
        # A file, and the same bytes from a device that reads forward only.
        for sequential in (False, True):
            with self.subTest(sequential=sequential):
                reader, image, logged = read(path, sequential=sequential, **options)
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


def dx10_header(width, height, dxgi_format):
    """The headers of a DX10 file of one level and no pixels."""
    header = bytearray(124)
    struct.pack_into("<5I", header, 0, 124, 0x1 | 0x2 | 0x4 | 0x1000, height, width, 0)
    struct.pack_into("<2I4s", header, 72, 32, 0x4, b"DX10")
    struct.pack_into("<I", header, 104, 0x1000)
    return b"DDS " + bytes(header) + struct.pack("<5I", dxgi_format, 3, 0, 1, 0)


# Measured in a process of its own, so that no earlier read's peak hides this one's: a hostile header
# on a device that does not tell its size, followed by some zeros. JSON: the reason, the bytes the
# device handed out, the growth of the peak resident size (KiB) over the read.
HOSTILE_READ = """
import json, resource, sys
from qt_support import QImageReader, Stream, logged
stream = Stream(bytes.fromhex(sys.argv[1]), sequential=True, tail=int(sys.argv[2]))
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
reader = QImageReader(stream, b"dds")
size = reader.size()
image = reader.read()
grown = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before
print(json.dumps([image.isNull(), [size.width(), size.height()], logged[-1:], stream.handed_out, grown]))
"""


class RangedReads(unittest.TestCase):
    """A read takes the headers, any palette and the one level it decodes from the device, no more:
    a file cut while a reader holds it, a pipe, a process's output, a hostile stream."""
    BC3 = FIXTURES / "dds" / "nv_bc3_mips_256x256.dds"  # a byte a pixel: level 2, 64 × 64, after 256² + 128²
    LEVEL2 = (128 + 256 * 256 + 128 * 128, 128 + 256 * 256 + 128 * 128 + 64 * 64)

    def test_a_file_cut_after_its_size_was_read_gives_a_null_image(self):
        # Where the file is cut, the scaled size asked, the subresource read: the codec's reason for
        # the cut file; a file cut to nothing says its data is too short.
        cases = [(128 + 256 * 256 // 2, None, (0, 0, 0)), (self.LEVEL2[0] + 100, (50, 30), (2, 0, 0)),
                 (self.LEVEL2[0] - 100, (50, 30), (2, 0, 0)), (0, None, None)]
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder, "cut.dds")
            for cut, scaled, subresource in cases:
                with self.subTest(cut=cut, scaled=scaled):
                    shutil.copyfile(self.BC3, path)
                    reader = QImageReader(str(path))
                    if scaled is not None:
                        reader.setScaledSize(QSize(*scaled))
                    self.assertEqual(reader.size(), QSize(256, 256))
                    with open(path, "r+b") as file:
                        file.truncate(cut)
                    before = len(logged)
                    image = reader.read()
                    self.assertTrue(image.isNull())
                    reason = logged[before:][-1]
                    if subresource is None:
                        self.assertTrue(reason.startswith("data too short: "), reason)
                    else:
                        self.assertEqual(reason, codec_answer(path, *subresource)[1])

    def test_asking_a_sequential_devices_format_leaves_it_to_the_next_reader(self):
        # Qt's canRead leaves the device as it was: QImageReader.imageFormat(device) and canRead
        # on a pipe, then a reader of its own that reads the image.
        expected, _ = codec_answer(self.BC3)
        stream = Stream(self.BC3.read_bytes(), sequential=True)
        self.assertEqual(bytes(QImageReader.imageFormat(stream)), b"dds")
        self.assertTrue(QImageReader(stream).canRead())
        assert_codec_pixels(self, QImageReader(stream).read(), expected, self.BC3.name)

    def test_a_scaled_read_takes_the_headers_and_its_level_only(self):
        data = self.BC3.read_bytes()
        expected = area_mean(codec_rgba(self.BC3, 2), 50, 30)
        for sequential in (False, True):
            with self.subTest(sequential=sequential):
                stream = Stream(data, sequential)
                reader = QImageReader(stream, b"dds")
                reader.setScaledSize(QSize(50, 30))
                image = reader.read()
                self.assertLessEqual(numpy.abs(pixels(image).astype(int) - expected.astype(int)).max(), 1)
                if sequential:
                    # Read forward to the level's end and not a byte further.
                    self.assertEqual(stream.handed_out, self.LEVEL2[1])
                else:
                    # The magic peeked, the head (the headers and the start of level 0), then the level.
                    outside = [(start, end) for start, end in stream.ranges
                               if end > dds_head_bytes() and not self.LEVEL2[0] <= start < end <= self.LEVEL2[1]]
                    self.assertEqual(outside, [])
                    self.assertLessEqual(stream.bytes_read(), 2 * 4 + dds_head_bytes() + 64 * 64)

    def test_a_processs_output_reads_as_the_file(self):
        # A real pipe, more than its buffer holds: the reader waits for the process to write on.
        process = QtCore.QProcess()
        process.start("cat", [str(self.BC3)])
        self.assertTrue(process.waitForReadyRead(10000))
        reader = QImageReader(process, b"dds")
        image = reader.read()
        process.waitForFinished(10000)
        assert_codec_pixels(self, image, codec_rgba(self.BC3), "cat's output")

    def test_hostile_sizes_from_a_stream_are_refused_before_they_are_read(self):
        # Header, the zeros after it, the reason: a level of 4 GiB over the codec's cap on the bytes
        # held (on Qt 6 its picture over the allocation limit first), a 16384² BC7 file whose stream
        # ends after a MiB (on Qt 6 likewise).
        qt6_limit = "size over the limits: 134,217,728 at most, 1,073,741,824 asked (QImageReader::allocationLimit)"
        cases = [(dx10_header(16384, 16384, 2), 256 << 20,
                  qt6_limit if QT6 else "size over the limits: 1,073,741,824 at most, 4,294,967,296 asked"),
                 (dx10_header(16384, 16384, 98), 1 << 20,
                  qt6_limit if QT6 else "data too short: 268,435,604 bytes needed, 1,048,724 present")]
        for header, tail, reason in cases:
            with self.subTest(reason):
                done = subprocess.run([sys.executable, "-c", HOSTILE_READ, header.hex(), str(tail)],
                                      capture_output=True, text=True, timeout=120, cwd=Path(__file__).parent)
                self.assertEqual(done.returncode, 0, done.stderr)
                null, size, logged_reason, handed_out, grown_kib = json.loads(done.stdout)
                self.assertTrue(null)
                self.assertEqual(size, [16384, 16384])
                self.assertEqual(logged_reason, [reason])
                self.assertLessEqual(handed_out, len(header) + min(tail, 1 << 20))
                self.assertLess(grown_kib, 40 << 10)


def dds_head_bytes():
    return 148  # dds::kHeadBytes: the most of a file's head the codec looks at


if __name__ == "__main__":
    unittest.main()
