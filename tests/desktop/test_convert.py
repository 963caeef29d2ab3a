"""brellin convert: a folder tree in one run, pixels equal to the codec's, failures named, no half files."""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import numpy
from PIL import Image

from desktop_support import BRELLIN, FIXTURES, codec_float, codec_rgba, magick_rgba16, png_header, png_pixels, run

# Relative place in the tree, fixture, whether its format has alpha.
TREE = [
    ("bc1.dds", "dds/nv_bc1_mips_256x256.dds", True),  # DXT1 may punch holes: it has alpha,
    ("textures/bc3.dds", "dds/nv_bc3_mips_64x32.dds", True),
    ("textures/argb.DDS", "dds/nv_rgb_mips_13x7.dds", True),
    ("textures/deep/bc7.dds", "generated/dx10_bc7_unorm_29x29.dds", True),
    ("textures/deep/bc6h.dds", "generated/dx10_bc6h_uf16_29x29.dds", False),
    ("textures/deep/cube.dds", "dds/nv_cube_bc1_mips_32x32.dds", True),
    ("xrgb.dds", "dds/nvassemble_cube_X8R8G8B8_32x32.dds", False),
]
BAD = "textures/deep/broken.dds"
BAD_REASON = "data too short: 32,896 bytes needed, 20,000 present"


def make_tree(root):
    for place, fixture, _ in TREE:
        Path(root, place).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(FIXTURES / fixture, Path(root, place))
    Path(root, BAD).write_bytes((FIXTURES / "dds/nv_bc1_mips_256x256.dds").read_bytes()[:20000])
    Path(root, "textures/notes.txt").write_text("not a texture")


def png_place(place):
    return str(Path(place).with_suffix(".png"))


class ConvertTree(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.source = Path(self.folder.name, "in")
        self.target = Path(self.folder.name, "out")
        make_tree(self.source)

    def tearDown(self):
        self.folder.cleanup()

    def outputs(self):
        return sorted(str(path.relative_to(self.target)) for path in self.target.rglob("*") if path.is_file())

    def test_tree_mirrored_pixels_equal_the_codec_bad_file_named(self):
        done = run("convert", self.source, "-o", self.target, "--recursive", "--jobs", "3")
        self.assertEqual(done.returncode, 1)
        self.assertIn(f"{self.source / BAD}: {BAD_REASON}", done.stderr)
        # Every good file and nothing else: no output, temporary or not, for the bad one.
        self.assertEqual(self.outputs(), sorted(png_place(place) for place, _, _ in TREE))
        for place, fixture, alpha in TREE:
            with self.subTest(place):
                out = self.target / png_place(place)
                mode, pixels = png_pixels(out)
                expected = codec_rgba(FIXTURES / fixture)
                self.assertEqual(mode, "RGBA" if alpha else "RGB")
                if png_header(out)[0] == 16:  # BC6H: its 16 bits from the codec's floats
                    wide = numpy.rint(numpy.clip(codec_float(FIXTURES / fixture), 0, 1) * 65535).astype(numpy.uint16)
                    if not alpha:
                        wide[..., 3] = 65535
                    sixteen = magick_rgba16(out).reshape(wide.shape)
                    numpy.testing.assert_array_equal(sixteen, wide)
                    narrowed = numpy.rint(sixteen / 257.0).astype(int)
                    self.assertLessEqual(numpy.abs(narrowed - expected).max(), 1)
                    continue
                numpy.testing.assert_array_equal(pixels, expected if alpha else expected[..., :3])
        self.assertIn("7 converted, 0 kept, 1 failed of 8 files", done.stdout)

    def test_without_recursive_only_the_top_folder(self):
        done = run("convert", self.source, "-o", self.target)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.outputs(), ["bc1.png", "xrgb.png"])

    def test_existing_outputs_kept_unless_forced(self):
        self.target.mkdir()
        (self.target / "bc1.png").write_bytes(b"mine")
        done = run("convert", self.source / "bc1.dds", self.source / "xrgb.dds", "-o", self.target)
        self.assertEqual(done.returncode, 0)
        self.assertEqual((self.target / "bc1.png").read_bytes(), b"mine")
        self.assertIn("1 converted, 1 kept, 0 failed", done.stdout)
        forced = run("convert", self.source / "bc1.dds", "-o", self.target, "--force")
        self.assertEqual(forced.returncode, 0)
        self.assertEqual(png_pixels(self.target / "bc1.png")[0], "RGBA")

    def test_alpha_dropped_and_one_file_to_a_named_png(self):
        out = self.target.with_suffix(".png")
        done = run("convert", self.source / "textures/bc3.dds", "-o", out, "--alpha", "drop")
        self.assertEqual(done.returncode, 0, done.stderr)
        mode, pixels = png_pixels(out)
        self.assertEqual(mode, "RGB")
        numpy.testing.assert_array_equal(pixels, codec_rgba(FIXTURES / "dds/nv_bc3_mips_64x32.dds")[..., :3])

    def test_bad_usage_is_status_2_and_writes_nothing(self):
        cases = [
            ["convert", self.source, "-o", "x.png"],  # a folder into one file
            ["convert", self.source / "bc1.dds", self.source / "xrgb.dds", "-o", self.target / "one.png"],
            ["convert", self.source / "bc1.dds"],  # no -o
            ["convert", self.source / "bc1.dds", "-o", self.target, "--alpha", "maybe"],
            ["convert", self.source / "bc1.dds", "-o", self.target, "--slice", "1", "--face", "1"],
            ["convert", self.source / "bc1.dds", "-o", self.target, "--jobs", "0"],
        ]
        for args in cases:
            with self.subTest(args[1:]):
                self.assertEqual(run(*args).returncode, 2)
        self.assertFalse(self.target.exists())


class ConvertKeepsWhatTheFileHolds(unittest.TestCase):
    def test_channels_srgb_chunk_and_source_text(self):
        # fixture, PNG mode, which of the codec's RGBA channels it holds, sRGB chunk, source text.
        cases = [
            ("dds/nv_bc1_mips_64x32.dds", "RGB", [0, 1, 2], False, "DDS DXT1, mip 0"),  # no transparent texel
            ("dds/nv_bc1_mips_256x256.dds", "RGBA", [0, 1, 2, 3], False, "DDS DXT1, mip 0"),
            ("generated/l8_7x5.dds", "L", [0], False, "DDS L8, mip 0"),
            ("generated/a8l8_7x5.dds", "LA", [0, 3], False, "DDS A8L8, mip 0"),
            ("generated/dx10_bc7_unorm_srgb_13x7.dds", "RGBA", [0, 1, 2, 3], True, "DDS BC7_UNORM_SRGB, mip 0"),
            ("generated/dx10_bc7_unorm_13x7.dds", "RGBA", [0, 1, 2, 3], False, "DDS BC7_UNORM, mip 0"),
            ("generated/cube_partial_a8r8g8b8_5x5.dds", "RGBA", [0, 1, 2, 3], False,
             "DDS A8R8G8B8, mip 0, face +Y"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for fixture, mode, channels, srgb, text in cases:
                with self.subTest(fixture):
                    out = Path(folder, Path(fixture).with_suffix(".png").name)
                    done = run("convert", FIXTURES / fixture, "-o", out)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    with Image.open(out) as picture:
                        self.assertEqual(picture.mode, mode)
                        self.assertEqual("srgb" in picture.info, srgb)
                        self.assertEqual(picture.info.get("Source"), text)
                        pixels = numpy.asarray(picture)
                    expected = codec_rgba(FIXTURES / fixture)[..., channels]
                    numpy.testing.assert_array_equal(pixels.reshape(expected.shape), expected)

    def test_one_channel_formats_are_grey_where_the_codec_shows_them_grey(self):
        with tempfile.TemporaryDirectory() as folder:
            for fixture in ("generated/dx10_r8_unorm_7x5.dds", "generated/ati1_13x7.dds", "generated/bc4u_13x7.dds"):
                with self.subTest(fixture):
                    out = Path(folder, "grey.png")
                    self.assertEqual(run("convert", FIXTURES / fixture, "-o", out, "-f").returncode, 0)
                    expected = codec_rgba(FIXTURES / fixture)
                    grey = (expected[..., 0] == expected[..., 1]).all() and (expected[..., 1] == expected[..., 2]).all()
                    mode, pixels = png_pixels(out)
                    self.assertEqual(mode, "L" if grey else "RGB")
                    numpy.testing.assert_array_equal(pixels, expected[..., 0] if grey else expected[..., :3])


class ConvertInterrupted(unittest.TestCase):
    def test_ctrl_c_leaves_whole_files_and_no_temporary_ones(self):
        with tempfile.TemporaryDirectory() as folder:
            source, target = Path(folder, "in"), Path(folder, "out")
            source.mkdir()
            fixture = FIXTURES / "dds/nv_rgb_mips_256x256.dds"
            for number in range(300):
                shutil.copy(fixture, source / f"{number:03}.dds")
            running = subprocess.Popen([BRELLIN, "convert", source, "-o", target, "--jobs", "2"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            while not target.exists() or len(os.listdir(target)) < 5:
                self.assertIsNone(running.poll(), "finished before it could be interrupted")
                time.sleep(0.005)
            running.send_signal(signal.SIGINT)
            _, errors = running.communicate(timeout=30)
            self.assertEqual(running.returncode, 130)
            self.assertIn("interrupted", errors)
            written = sorted(os.listdir(target))
            self.assertLess(len(written), 300)
            self.assertTrue(all(name.endswith(".png") and not name.startswith(".") for name in written), written)
            expected = codec_rgba(fixture)
            for name in written:
                numpy.testing.assert_array_equal(png_pixels(target / name)[1], expected)


    def test_a_second_ctrl_c_stops_at_once_and_leaves_no_temporary(self):
        with tempfile.TemporaryDirectory() as folder:
            source, target = Path(folder, "in"), Path(folder, "out")
            source.mkdir()
            # 2048 x 2048 A8R8G8B8 of noise at the smallest level on one thread: each PNG takes a
            # good part of a second to deflate, however many cores the machine has.
            side = 2048
            header = bytearray(128)
            header[0:4] = b"DDS "
            fields = {4: 124, 8: 0x100F, 12: side, 16: side, 20: side * 4, 76: 32, 80: 0x41, 88: 32,
                      92: 0xFF0000, 96: 0xFF00, 100: 0xFF, 104: 0xFF000000, 108: 0x1000}
            for at, value in fields.items():
                header[at:at + 4] = value.to_bytes(4, "little")
            Path(folder, "noise.dds").write_bytes(bytes(header) + os.urandom(side * side * 4))
            for number in range(4):
                (source / f"{number}.dds").symlink_to(Path(folder, "noise.dds"))
            start = time.monotonic()
            running = subprocess.Popen([BRELLIN, "convert", source, "-o", target, "--jobs", "1", "--level", "small"],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                       env={**os.environ, "BRELLIN_THREADS": "1"})
            while not target.exists():
                self.assertIsNone(running.poll(), "finished before it could be interrupted")
                time.sleep(0.005)
            time.sleep(0.2)
            running.send_signal(signal.SIGINT)  # the file at hand would be finished ...
            time.sleep(0.05)
            running.send_signal(signal.SIGINT)  # ... but not after a second one
            _, errors = running.communicate(timeout=30)
            self.assertEqual(running.returncode, 130)
            self.assertIn("stopped at once", errors)
            self.assertLess(time.monotonic() - start, 1.0)  # before the file at hand is done
            written = os.listdir(target) if target.exists() else []
            self.assertTrue(all(not name.startswith(".") for name in written), written)
            self.assertLess(len(written), 4)


class ConvertProgress(unittest.TestCase):
    def test_bar_on_a_terminal_plain_lines_when_piped(self):
        with tempfile.TemporaryDirectory() as folder:
            make_tree(Path(folder, "in"))
            command = f"{BRELLIN} convert {folder}/in -r -o {folder}/tty --jobs 2"
            # script(1) gives the program a pseudo-terminal and copies what it shows.
            shown = subprocess.run(["script", "-qefc", f"stty cols 120; {command}", "/dev/null"], capture_output=True, timeout=60,
                                   env={**os.environ, "TERM": "xterm"})
            screen = shown.stdout.decode()  # bytes: text mode would turn the bar's \r into line ends
            self.assertEqual(shown.returncode, 1)
            self.assertRegex(screen, r"\r\[#+\.*\] \d+/8 files +[\d.]+ files/s +\d+ s left")
            self.assertIn("\r[##############################] 8/8 files", screen)
            self.assertIn("broken.dds: data too short", screen)
            self.assertNotIn("converted ", screen)
            # Drawn before the first file is done; the file at hand shown; a narrow terminal never
            # gets a line as wide as itself, which would wrap at each redraw.
            self.assertTrue(screen.startswith("\r[..............................] 0/8 files"), screen[:80])
            self.assertRegex(screen, r"s left  \S*\.dds")
            for columns in (20, 40, 60):
                with self.subTest(columns=columns):
                    narrow = subprocess.run(["script", "-qefc", f"stty cols {columns}; {command} -f", "/dev/null"],
                                            capture_output=True, timeout=60, env={**os.environ, "TERM": "xterm"})
                    for draw in narrow.stdout.decode().split("\r"):
                        shown = draw.replace("\x1b[K", "")
                        if not shown.strip() or shown.startswith("brellin:") or "converted," in shown:
                            continue  # a clearing, the failure's own line, the summary
                        self.assertLess(len(shown.rstrip("\n")), columns, repr(shown))
                        self.assertIn("/8 files", shown)
            piped = run("convert", f"{folder}/in", "-r", "-o", f"{folder}/pipe")
            self.assertNotIn("\r", piped.stdout)
            lines = piped.stdout.splitlines()
            self.assertEqual(sum(line.startswith("converted ") for line in lines), 7)
            self.assertTrue(lines[-1].startswith("7 converted, 0 kept, 1 failed of 8 files"))


if __name__ == "__main__":
    unittest.main()
