"""The PNG writer on its own (png_writer_check writes every kind of image at every level and reads
each back with libpng): Pillow must read back the same samples, the sRGB chunk and the text
records, and the rows must have been filtered with every one of PNG's five filters."""
import os
import struct
import subprocess
import tempfile
import unittest
import zlib
from pathlib import Path

import numpy
from PIL import Image

CHECK = os.environ["PNG_WRITER_CHECK"]
MODES = {1: "L", 2: "LA", 3: "RGB", 4: "RGBA"}


def chunks(data):
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def filters_used(path, width, channels, depth):
    stream = b"".join(body for kind, body in chunks(path.read_bytes()) if kind == b"IDAT")
    rows = zlib.decompress(stream)  # zlib checks the Adler-32 of the joined groups
    line = 1 + width * channels * depth // 8
    return {rows[i] for i in range(0, len(rows), line)}


class PngWriter(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        done = subprocess.run([CHECK, cls.folder.name], capture_output=True, text=True, timeout=300)
        cls.lines = done.stdout.split("\n")
        cls.returncode, cls.stderr = done.returncode, done.stderr

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def images(self):
        for line in filter(None, self.lines):
            verdict, name, size = line.split()
            width, height = map(int, size.split("x"))
            stem = Path(name).name
            channels, depth, level = int(stem[1]), int(stem.split("_")[1][1:]), stem.split("_")[2]
            yield verdict, Path(name), width, height, channels, depth, level

    def test_libpng_reads_back_every_sample(self):
        self.assertEqual(self.returncode, 0, self.stderr)
        self.assertEqual(len(list(self.images())), 32)

    def test_pillow_reads_back_the_samples_the_srgb_chunk_and_the_text(self):
        for _, name, width, height, channels, depth, level in self.images():
            with self.subTest(name.name):
                raw = numpy.frombuffer(name.with_suffix(".raw").read_bytes(), dtype=">u2" if depth == 16 else "u1")
                raw = raw.reshape(height, width, channels)
                with Image.open(name.with_suffix(".png")) as picture:
                    # Pillow 9.4 opens 16-bit grey as I and 16-bit grey + alpha as RGBA of the high bytes.
                    mode = ("I" if channels == 1 else "RGBA" if channels == 2 else MODES[channels]) if depth == 16 \
                        else MODES[channels]
                    self.assertEqual(picture.mode, mode)
                    pixels = numpy.asarray(picture)
                    self.assertEqual(picture.info.get("Comment"), "level " + level)
                    self.assertEqual(picture.info.get("Software"), "png_writer_check")
                    self.assertEqual("srgb" in picture.info, channels >= 3)
                if mode == "RGBA" and channels == 2:
                    pixels = pixels[..., [0, 3]]
                if depth == 16 and channels > 1:
                    raw = raw >> 8  # Pillow keeps the high byte of 16-bit colour
                self.assertTrue(numpy.array_equal(pixels.reshape(raw.shape), raw))

    def test_every_filter_is_chosen_and_stored_files_are_unfiltered(self):
        used = {}
        for _, name, width, _, channels, depth, level in self.images():
            used.setdefault(level, set()).update(filters_used(name.with_suffix(".png"), width, channels, depth))
        self.assertEqual(used.pop("stored"), {0})
        for level, filters in used.items():
            self.assertEqual(filters, {0, 1, 2, 3, 4}, level)


if __name__ == "__main__":
    unittest.main()
