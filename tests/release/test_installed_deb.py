"""The Debian package as apt installed it, with nothing of the build tree: the program and its
manual, the licence, and GdkPixbuf and QImageReader (Qt 5 and 6) opening fixtures through the
modules the package put in their folders, each checked against the codec's own pixels. A module
the package does not hold is skipped. scripts/test.d/60-release.sh installs and removes it."""
import os
import subprocess
import sys
import unittest
from pathlib import Path

import numpy

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "desktop"))
from desktop_support import FIXTURES, codec_rgba  # noqa: E402

VERSION = os.environ["BRELLIN_VERSION"]
# Fixtures of the format families, each opened by every loader: block, DX10 block, float, masks
# with alpha, grey, a cube map's face +X.
FIXTURE_CASES = [
    "dds/nv_bc1_mips_64x32.dds",
    "generated/dx10_bc7_unorm_29x29.dds",
    "generated/dx10_bc6h_uf16_29x29.dds",
    "dds/nv_rgb_nomips_256x256.dds",
    "generated/l8_7x5.dds",
    "dds/nv_cube_bc1_mips_32x32.dds",
]
# A loader's process sees only the system's configuration.
CLEAN_ENVIRONMENT = {key: value for key, value in os.environ.items()
                     if key not in ("GDK_PIXBUF_MODULE_FILE", "GDK_PIXBUF_MODULEDIR", "QT_PLUGIN_PATH",
                                    "LD_LIBRARY_PATH")}


def installed(pattern):
    """The package's files that match pattern, as dpkg lists them."""
    files = subprocess.run(["dpkg-query", "-L", "brellin"], capture_output=True, text=True, check=True).stdout.split()
    return [path for path in files if Path(path).match(pattern)]


def expected_pixels(fixture):
    """The codec's RGBA of the first image; RGB where every pixel is opaque and a loader may drop it."""
    return codec_rgba(FIXTURES / fixture)


def compare(test, fixture, channels, pixels):
    expected = expected_pixels(fixture)
    test.assertEqual(pixels.shape[:2], expected.shape[:2])
    if channels == 3:
        test.assertTrue((expected[..., 3] == 255).all(), "an RGB answer for a file with alpha")
        expected = expected[..., :3]
    numpy.testing.assert_array_equal(pixels, expected)


def run_python(program, environment=CLEAN_ENVIRONMENT):
    """The fixtures' pixels as a program of the loader's host reads them ("channels width height"
    and the rows, for each), from a separate process with the system's configuration alone."""
    done = subprocess.run(["/usr/bin/python3", "-c", program, str(FIXTURES), *FIXTURE_CASES], capture_output=True,
                          timeout=120, env=environment, cwd="/")
    if done.returncode != 0:
        raise AssertionError(done.stderr.decode(errors="replace"))
    answers, data = [], done.stdout
    for _ in FIXTURE_CASES:
        head, _, data = data.partition(b"\n")
        channels, width, height = map(int, head.split())
        size = channels * width * height
        answers.append(numpy.frombuffer(data[:size], dtype=numpy.uint8).reshape(height, width, channels))
        data = data[size:]
    return answers


PIXBUF_PROGRAM = r"""
import sys
import gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf
out = sys.stdout.buffer
for fixture in sys.argv[2:]:
    path = sys.argv[1] + "/" + fixture
    info, width, height = GdkPixbuf.Pixbuf.get_file_info(path)
    assert info is not None and info.get_name() == "dds", (fixture, info and info.get_name())
    pixbuf = GdkPixbuf.Pixbuf.new_from_file(path)
    assert (pixbuf.get_width(), pixbuf.get_height()) == (width, height)
    channels, stride = pixbuf.get_n_channels(), pixbuf.get_rowstride()
    raw = pixbuf.get_pixels()
    out.write(b"%d %d %d\n" % (channels, width, height))
    for y in range(height):
        out.write(raw[y * stride:y * stride + width * channels])
"""

QT_PROGRAM = r"""
import sys
from PyQt{major}.QtGui import QImage, QImageReader
out = sys.stdout.buffer
assert b"dds" in [bytes(name) for name in QImageReader.supportedImageFormats()]
for fixture in sys.argv[2:]:
    reader = QImageReader(sys.argv[1] + "/" + fixture)
    assert reader.canRead(), fixture
    image = reader.read()
    assert not image.isNull(), (fixture, reader.errorString())
    image = image.convertToFormat(QImage.Format.Format_RGBA8888)
    width, height = image.width(), image.height()
    bits = image.constBits()
    bits.setsize(image.sizeInBytes())  # PyQt5's pointer has no size of its own
    raw = bits.asstring(image.sizeInBytes())
    out.write(b"4 %d %d\n" % (width, height))
    for y in range(height):
        out.write(raw[y * image.bytesPerLine():y * image.bytesPerLine() + width * 4])
"""


class Program(unittest.TestCase):
    def test_version_is_the_release(self):
        done = subprocess.run(["/usr/bin/brellin", "--version"], capture_output=True, text=True, check=True)
        self.assertEqual(done.stdout.strip(), f"brellin {VERSION}")

    def test_manual_page(self):
        pages = subprocess.run(["man", "-aw", "brellin"], capture_output=True, text=True, check=True).stdout.split()
        self.assertIn("/usr/share/man/man1/brellin.1.gz", pages)
        text = subprocess.run(["man", "/usr/share/man/man1/brellin.1.gz"], capture_output=True, text=True, check=True,
                              env={**os.environ, "MANPAGER": "cat", "MANWIDTH": "100"}).stdout
        for heading in ("NAME", "SYNOPSIS", "COMMANDS", "EXIT STATUS"):
            self.assertIn(heading, text)
        self.assertIn("brellin convert", text)

    def test_licence_and_entry(self):
        copyright_text = Path("/usr/share/doc/brellin/copyright").read_text()
        self.assertIn("Copyright (c) 2026 the Brellin developers", copyright_text)
        self.assertIn("Permission is hereby granted, free of charge", copyright_text)
        entry = Path("/usr/share/thumbnailers/brellin.thumbnailer").read_text()
        self.assertIn("Exec=/usr/bin/brellin thumbnail", entry)


class Loaders(unittest.TestCase):
    def test_gdk_pixbuf_opens_the_fixtures(self):
        if not installed("/usr/lib/*/gdk-pixbuf-2.0/*/loaders/*.so"):
            self.skipTest("the package holds no gdk-pixbuf loader")
        for fixture, pixels in zip(FIXTURE_CASES, run_python(PIXBUF_PROGRAM)):
            with self.subTest(fixture):
                compare(self, fixture, pixels.shape[2], pixels)

    def test_qt_image_readers_open_the_fixtures(self):
        for major in (5, 6):
            with self.subTest(qt=major):
                if not installed(f"/usr/lib/*/qt{major}/plugins/imageformats/*.so"):
                    self.skipTest(f"the package holds no Qt {major} image plug-in")
                for fixture, pixels in zip(FIXTURE_CASES, run_python(QT_PROGRAM.replace("{major}", str(major)))):
                    with self.subTest(fixture, qt=major):
                        compare(self, fixture, 4, pixels)


if __name__ == "__main__":
    unittest.main()
