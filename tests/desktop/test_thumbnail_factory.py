"""GNOME's own thumbnail factory runs the installed entry sandboxed, as Nautilus does: the
thumbnails it gets have the codec's pixels, and a broken file is a failure, not a crash or a hang."""
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import numpy

from desktop_support import FIXTURES, area_mean, assert_close_where_visible, codec_rgba, manifest, png_pixels

PREFIX = Path(os.environ.get("INSTALL_PREFIX", "/usr/local"))

# Fixture, factory size (normal 128, large 256), the level the thumbnail comes from, and whether
# it is that level whole (else box-filtered to fit).
CASES = [
    ("dds/nv_bc1_mips_256x256.dds", "normal", 1, True),  # BC1 with mips: level 1 is 128 wide
    ("generated/dx10_bc7_unorm_29x29.dds", "normal", 0, True),
    ("generated/dx10_bc6h_uf16_29x29.dds", "normal", 0, True),
    ("dds/nv_rgb_nomips_256x256.dds", "normal", 0, False),  # A8R8G8B8 without mips, alpha
    ("dds/nv_cube_bc1_mips_32x32.dds", "large", 0, True),  # face +X
    ("dds/im_dxt5_mips3_256x256.dds", "large", 0, True),
    ("dds/im_dxt5_mips3_256x256.dds", "normal", 1, True),
]


def factory(size, files, out_folder, home):
    environment = {**os.environ, "HOME": str(home), "XDG_DATA_DIRS": f"{PREFIX}/share:/usr/share",
                   "G_MESSAGES_DEBUG": "GnomeDesktop"}
    done = subprocess.run(["/usr/bin/python3", Path(__file__).with_name("factory_probe.py"), size, str(out_folder),
                           *map(str, files)], capture_output=True, text=True, timeout=120, env=environment)
    answers = dict(line.split(" ", 2)[1:] for line in done.stdout.splitlines() if line.startswith("probe "))
    return done, answers


class ThumbnailFactory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        entry = PREFIX / "share/thumbnailers/brellin.thumbnailer"
        if not entry.exists():
            raise unittest.SkipTest(f"{entry} is not installed: run cmake --install first")
        cls.folder = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_thumbnails_of_several_formats_hold_the_codec_pixels(self):
        for size in ("normal", "large"):
            cases = [case for case in CASES if case[1] == size]
            out = Path(self.folder.name, size)
            out.mkdir()
            done, answers = factory(size, [FIXTURES / case[0] for case in cases], out, Path(self.folder.name, "home"))
            self.assertEqual(done.returncode, 0, done.stderr)
            # The factory ran the entry through bubblewrap, not directly.
            self.assertIn("About to launch script: bwrap", done.stdout + done.stderr)
            for number, (fixture, _, level, whole) in enumerate(cases):
                with self.subTest(fixture, size=size):
                    self.assertEqual(answers.get(str(number)), "ok")
                    mode, pixels = png_pixels(out / f"{number}.png")
                    decoded = codec_rgba(FIXTURES / fixture, mip=level)
                    if mode == "RGB":
                        pixels = numpy.dstack([pixels, numpy.full(pixels.shape[:2], 255, numpy.uint8)])
                    if whole:
                        numpy.testing.assert_array_equal(pixels, decoded)
                    else:
                        longest = {"normal": 128, "large": 256}[size]
                        expected = area_mean(decoded, longest, longest)
                        assert_close_where_visible(self, pixels, expected, tolerance=1)

    def test_thumbnails_have_straight_alpha(self):
        # Premultiplied files divided by their alpha, P8's palette alpha only under ALPHAPIXELS:
        # the straight bytes of tests/fixtures/premultiplied/, the pictures smaller than the size.
        rows = manifest("premultiplied/manifest.tsv")
        out = Path(self.folder.name, "straight")
        out.mkdir()
        done, answers = factory("normal", [FIXTURES / "premultiplied" / row["file"] for row in rows], out,
                                Path(self.folder.name, "home"))
        self.assertEqual(done.returncode, 0, done.stderr)
        for number, row in enumerate(rows):
            with self.subTest(row["file"]):
                self.assertEqual(answers.get(str(number)), "ok")
                mode, pixels = png_pixels(out / f"{number}.png")
                expected = numpy.frombuffer((FIXTURES / "premultiplied" / row["expected"]).read_bytes(), numpy.uint8)
                expected = expected.reshape(pixels.shape[0], pixels.shape[1], 4)
                if row["alpha"] in ("straight", "premultiplied"):
                    self.assertEqual(mode, "RGBA")
                else:
                    expected = expected[..., :3]
                self.assertLessEqual(numpy.abs(pixels.astype(int) - expected.astype(int)).max(), int(row["tolerance"]))

    def test_a_broken_file_is_a_failure_without_crash_or_hang(self):
        broken = Path(self.folder.name, "broken.dds")
        broken.write_bytes((FIXTURES / "dds/nv_bc1_mips_256x256.dds").read_bytes()[:20000])
        garbage = Path(self.folder.name, "garbage.dds")
        garbage.write_bytes(b"DDS " + bytes(range(256)) * 4)
        out = Path(self.folder.name, "broken-out")
        out.mkdir()
        done, answers = factory("normal", [broken, garbage, FIXTURES / "dds/nv_bc1_mips_64x32.dds"], out,
                                Path(self.folder.name, "home"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(answers["0"].startswith("error"), answers)
        self.assertTrue(answers["1"].startswith("error"), answers)
        self.assertEqual(answers["2"], "ok")  # and the factory goes on with the next file
        self.assertEqual(sorted(os.listdir(out)), ["2.png"])


if __name__ == "__main__":
    unittest.main()
