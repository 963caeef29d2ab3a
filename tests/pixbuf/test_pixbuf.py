"""The gdk-pixbuf loader module through its real clients: GdkPixbuf itself (files, scales, a loader fed in
pieces, refusals), gdk-pixbuf-thumbnailer and Eye of GNOME under Xvfb. GDK_PIXBUF_MODULE_FILE names a cache
written for the built module, so nothing is installed. Pixels are checked against codec_rgba, the codec's
decode with nothing of the module."""
import os
import resource
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

import gi
import numpy
from PIL import Image

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, GLib  # noqa: E402

CODEC_RGBA = os.environ["CODEC_RGBA"]
FIXTURES = Path(os.environ["FIXTURES"])
CORPUS = Path(__file__).resolve().parents[2] / "fuzz" / "corpus"


def codec(path, mip=0):
    """The codec's RGBA of the first image's level mip, or its reason for refusing the file."""
    done = subprocess.run([CODEC_RGBA, str(path), str(mip), "0", "0"], capture_output=True, timeout=60)
    if done.returncode != 0:
        return None, done.stderr.decode().strip()
    head, _, pixels = done.stdout.partition(b"\n")
    width, height = map(int, head.split())
    return numpy.frombuffer(pixels, dtype=numpy.uint8).reshape(height, width, 4), None


def pixels_of(pixbuf):
    """height × width × channels, the row padding dropped."""
    channels, width, height = pixbuf.get_n_channels(), pixbuf.get_width(), pixbuf.get_height()
    data = numpy.frombuffer(pixbuf.read_pixel_bytes().get_data(), dtype=numpy.uint8)
    rows = [data[y * pixbuf.get_rowstride():][: width * channels] for y in range(height)]
    return numpy.stack(rows).reshape(height, width, channels)


def pixbuf_from(rgba):
    height, width = rgba.shape[:2]
    return GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(rgba.tobytes()), GdkPixbuf.Colorspace.RGB, True, 8,
                                           width, height, width * 4)


def bc7_solid_block(r, g, b):
    """A BC7 mode 5 block of one opaque colour, each channel 0 or 255 (7-bit endpoints widen exactly)."""
    bits, at = 1 << 5, 8  # mode 5, rotation 0
    for value in (r, r, g, g, b, b):
        bits |= (value >> 1) << at
        at += 7
    for value in (255, 255):
        bits |= value << at
        at += 8
    return bits.to_bytes(16, "little")  # every index 0


def quadrant_bc7(side, mips):
    """A DX10 BC7 file with mips whose every level is red, green / blue, white quadrants (grey below 8)."""
    header = bytearray(124)
    flags = 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000 | 0x20000
    struct.pack_into("<7I", header, 0, 124, flags, side, side, 0, 0, mips)
    struct.pack_into("<2I4s", header, 72, 32, 0x4, b"DX10")
    struct.pack_into("<I", header, 104, 0x1000 | 0x400000 | 0x8)
    data = bytearray()
    colours = {(0, 0): (255, 0, 0), (1, 0): (0, 255, 0), (0, 1): (0, 0, 255), (1, 1): (255, 255, 255)}
    for level in range(mips):
        blocks = max(1, (side >> level) // 4)
        for by in range(blocks):
            for bx in range(blocks):
                quadrant = (bx * 2 // blocks, by * 2 // blocks) if blocks >= 2 else None
                data += bc7_solid_block(*colours[quadrant]) if quadrant else bc7_solid_block(0, 0, 0)
    return b"DDS " + bytes(header) + struct.pack("<5I", 98, 3, 0, 1, 0) + bytes(data)


def every_fixture():
    return sorted(FIXTURES.glob("dds/*.dds")) + sorted(FIXTURES.glob("generated/*.dds"))


def feed(data, piece, asked=None):
    """A PixbufLoader fed piece bytes at a time: its pixbuf and what its signals said."""
    loader = GdkPixbuf.PixbufLoader.new_with_type("dds")
    said = {"sizes": [], "prepared": 0, "updated": []}
    loader.connect("size-prepared", lambda _l, w, h: said["sizes"].append((w, h)) or (asked and loader.set_size(*asked)))
    loader.connect("area-prepared", lambda _l: said.__setitem__("prepared", said["prepared"] + 1))
    loader.connect("area-updated", lambda _l, x, y, w, h: said["updated"].append((x, y, w, h)))
    for at in range(0, len(data), piece):
        loader.write(data[at:at + piece])
    loader.close()
    return loader.get_pixbuf(), said


class Registration(unittest.TestCase):
    def test_the_format_and_the_file_info(self):
        formats = {f.get_name(): f for f in GdkPixbuf.Pixbuf.get_formats()}
        dds = formats["dds"]
        self.assertEqual(sorted(dds.get_mime_types()), ["image/vnd.ms-dds", "image/x-dds"])
        self.assertEqual(dds.get_extensions(), ["dds"])
        for fixture, size in [("dds/nv_bc1_mips_256x256.dds", (256, 256)), ("generated/dx10_bc7_unorm_13x7.dds", (13, 7))]:
            info, width, height = GdkPixbuf.Pixbuf.get_file_info(str(FIXTURES / fixture))
            self.assertEqual((info.get_name(), width, height), ("dds", *size))


class Pixels(unittest.TestCase):
    def test_every_fixture_equals_the_codec_or_is_refused_for_its_reason(self):
        read = 0
        for path in every_fixture():
            with self.subTest(path.name):
                expected, reason = codec(path)
                if reason is not None:
                    with self.assertRaises(GLib.Error) as refused:
                        GdkPixbuf.Pixbuf.new_from_file(str(path))
                    self.assertIn(reason, refused.exception.message)
                    continue
                pixbuf = GdkPixbuf.Pixbuf.new_from_file(str(path))
                got = pixels_of(pixbuf)
                # RGBA where the format has alpha, RGB otherwise: the colours are the codec's either way.
                numpy.testing.assert_array_equal(got, expected[..., : got.shape[2]])
                read += 1
        self.assertGreater(read, 300)

    def test_alpha_only_where_the_format_has_it(self):
        for fixture, alpha in [("generated/dx10_bc7_unorm_29x29.dds", True), ("generated/dx10_bc6h_uf16_29x29.dds", False),
                               ("dds/nvassemble_cube_X8R8G8B8_32x32.dds", False), ("dds/nv_bc3_mips_64x32.dds", True),
                               ("generated/a8r8g8b8_7x5.dds", True), ("generated/r5g6b5_7x5.dds", False)]:
            with self.subTest(fixture):
                self.assertEqual(GdkPixbuf.Pixbuf.new_from_file(str(FIXTURES / fixture)).get_has_alpha(), alpha)

    def test_a_loader_fed_in_pieces_gives_the_same_pixels_and_signals(self):
        fixtures = ["dds/nv_bc1_mips_256x256.dds", "generated/dx10_bc7_unorm_29x29.dds", "generated/a8r8g8b8_7x5.dds",
                    "generated/p8_bitcount0_7x5.dds", "generated/l8_pillow_7x5.dds", "dds/nv_cube_bc1_mips_32x32.dds"]
        for fixture in fixtures:
            path = FIXTURES / fixture
            if not path.exists():
                self.fail(f"missing fixture {fixture}")
            expected, _ = codec(path)
            data = path.read_bytes()
            for piece in (1, 7, 65536):
                with self.subTest(fixture=fixture, piece=piece):
                    pixbuf, said = feed(data, piece)
                    got = pixels_of(pixbuf)
                    numpy.testing.assert_array_equal(got, expected[..., : got.shape[2]])
                    height, width = expected.shape[:2]
                    self.assertEqual(said["sizes"], [(width, height)])
                    self.assertEqual(said["prepared"], 1)
                    self.assertEqual(said["updated"], [(0, 0, width, height)])


class Scales(unittest.TestCase):
    """The covering level decoded, gdk-pixbuf's scaling for the rest."""

    def test_the_smallest_covering_level_is_decoded(self):
        # fixture, asked size (keeping the aspect or not), level that covers it
        cases = [("dds/nv_bc1_mips_256x256.dds", 64, 64, True, 2), ("dds/nv_bc1_mips_256x256.dds", 100, 100, True, 1),
                 ("dds/nv_bc3_mips_64x32.dds", 16, 16, False, 1), ("dds/nv_bc3_mips_64x32.dds", 16, 8, True, 2),
                 ("dds/nv_bc1_nomips_256x256.dds", 64, 64, True, 0), ("dds/nv_bc1_mips_256x256.dds", 512, 512, True, 0)]
        for fixture, width, height, keep, level in cases:
            with self.subTest(fixture=fixture, size=(width, height)):
                path = FIXTURES / fixture
                got = GdkPixbuf.Pixbuf.new_from_file_at_scale(str(path), width, height, keep)
                mip, _ = codec(path, level)
                source = pixbuf_from(mip)
                want = source if (got.get_width(), got.get_height()) == (source.get_width(), source.get_height()) else \
                    source.scale_simple(got.get_width(), got.get_height(), GdkPixbuf.InterpType.BILINEAR)
                numpy.testing.assert_array_equal(pixels_of(got), pixels_of(want)[..., : got.get_n_channels()])

    def test_a_zero_size_asks_for_the_size_alone(self):
        data = (FIXTURES / "dds/nv_bc1_mips_256x256.dds").read_bytes()
        pixbuf, said = feed(data, 65536, asked=(0, 0))
        self.assertIsNone(pixbuf)
        self.assertEqual((said["sizes"], said["prepared"]), ([(256, 256)], 0))


class Refusals(unittest.TestCase):
    """Cut, garbage and hostile files: a GdkPixbuf error with the codec's reason, in bounded memory."""

    def assert_refused(self, data, reason, code, piece=65536):
        loader = GdkPixbuf.PixbufLoader.new_with_type("dds")
        with self.assertRaises(GLib.Error) as refused:
            for at in range(0, max(len(data), 1), piece):
                loader.write(data[at:at + piece])
            loader.close()
        self.assertEqual(refused.exception.domain, "gdk-pixbuf-error-quark")
        self.assertEqual(refused.exception.code, code)
        self.assertIn(reason, refused.exception.message)

    def test_cut_files_are_refused_at_their_end(self):
        data = (FIXTURES / "dds/nv_bc1_mips_256x256.dds").read_bytes()
        corrupt = GdkPixbuf.PixbufError.CORRUPT_IMAGE
        for cut, reason in [(0, "header too short: 128 bytes needed, 0 present"),
                            (100, "header too short: 128 bytes needed, 100 present"),
                            (20000, "data too short: 32,896 bytes needed, 20,000 present"),
                            (32895, "data too short: 32,896 bytes needed, 32,895 present")]:
            for piece in (7, 65536):
                with self.subTest(cut=cut, piece=piece):
                    self.assert_refused(data[:cut], reason, corrupt, piece)

    def test_a_smaller_size_passes_over_the_larger_levels_yet_refuses_their_cut(self):
        # 256 x 256 DXT1 with mips: level 0 ends at 32,896, the 64 x 64 level at 43,136.
        data = (FIXTURES / "dds/nv_bc1_mips_256x256.dds").read_bytes()
        for cut, reason in [(20000, "data too short: 32,896 bytes needed, 20,000 present"),
                            (43135, "data too short: 43,136 bytes needed, 43,135 present")]:
            with self.subTest(cut=cut):
                loader = GdkPixbuf.PixbufLoader.new_with_type("dds")
                loader.connect("size-prepared", lambda _l, w, h: loader.set_size(64, 64))
                with self.assertRaises(GLib.Error) as refused:
                    loader.write(data[:cut])
                    loader.close()
                self.assertIn(reason, refused.exception.message)

    def test_the_fuzz_corpus_is_read_as_the_codec_reads_it(self):
        """Hostile headers fed in pieces: the codec's pixels where it reads the file, else its reason."""
        for path in sorted(CORPUS.glob("bad_*.dds")):
            data = path.read_bytes()
            if not data:
                continue  # the cut files' case above
            with self.subTest(path.name):
                expected, reason = codec(path)
                if reason is None:
                    got = pixels_of(feed(data, 7)[0])
                    numpy.testing.assert_array_equal(got, expected[..., : got.shape[2]])
                    continue
                kind = GdkPixbuf.PixbufError
                code = kind.UNKNOWN_TYPE if reason.startswith(("unsupported", "not a DDS")) else \
                    kind.INSUFFICIENT_MEMORY if reason.startswith("size over") else kind.CORRUPT_IMAGE
                self.assert_refused(data, reason, code, 7)

    def test_garbage_and_a_huge_promise_hold_no_more_than_was_fed(self):
        before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
        self.assert_refused(bytes(range(256)) * 64, "not a DDS file", GdkPixbuf.PixbufError.UNKNOWN_TYPE)
        # 16384 × 16384 A8R8G8B8 (1 GiB) with 8 MiB of it.
        header = bytearray(124)
        struct.pack_into("<5I", header, 0, 124, 0x100F, 16384, 16384, 16384 * 4)
        struct.pack_into("<2I4s5I", header, 72, 32, 0x41, b"\0\0\0\0", 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
        self.assert_refused(b"DDS " + bytes(header) + bytes(8 << 20), "data too short: 1,073,741,952 bytes needed",
                            GdkPixbuf.PixbufError.CORRUPT_IMAGE)
        grown_mib = (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before) / 1024
        self.assertLess(grown_mib, 64)


class Clients(unittest.TestCase):
    """gdk-pixbuf-thumbnailer and Eye of GNOME, with the module cache in their environment."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.bc7 = Path(self.folder.name, "quadrants.dds")
        self.bc7.write_bytes(quadrant_bc7(256, 9))

    def tearDown(self):
        self.folder.cleanup()

    def test_thumbnailer_decodes_the_128_level(self):
        for path in [self.bc7, FIXTURES / "dds/nv_bc1_mips_256x256.dds"]:
            with self.subTest(path.name):
                out = Path(self.folder.name, path.stem + ".png")
                subprocess.run(["gdk-pixbuf-thumbnailer", "-s", "128", str(path), str(out)], check=True, timeout=60)
                with Image.open(out) as png:
                    got = numpy.asarray(png.convert("RGBA"))
                expected, _ = codec(path, 1)
                self.assertEqual(got.shape, (128, 128, 4))
                numpy.testing.assert_array_equal(got[..., :3], expected[..., :3])

    def test_eye_of_gnome_shows_the_picture(self):
        # Screenshots once its window is up, then later ones for a slow machine; one must show the picture.
        shots = [Path(self.folder.name, f"screen{i}.png") for i in range(3)]
        script = (f"eog --new-instance {self.bc7} & viewer=$!; "
                  "timeout 60 xdotool search --sync --onlyvisible --class eog >/dev/null; "
                  + "".join(f"sleep {wait}; import -window root {shot}; " for wait, shot in zip((1, 2, 4), shots))
                  + "kill $viewer; wait $viewer || true")
        env = dict(os.environ, GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="1", HOME=self.folder.name)
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 800x600x24", "bash", "-c", script], check=True, timeout=120,
                       env=env, capture_output=True)
        failures = []
        for shot in shots:
            with Image.open(shot) as png:
                failure = self.where_the_quadrants_are_wrong(numpy.asarray(png.convert("RGB")).astype(int))
            if failure is None:
                return
            failures.append(failure)
        self.fail("; ".join(failures))

    @staticmethod
    def where_the_quadrants_are_wrong(screen):
        """None when each quadrant's pure colour covers enough of the screen, in its place."""
        centres = {}
        for name, colour in [("red", (255, 0, 0)), ("green", (0, 255, 0)), ("blue", (0, 0, 255)), ("white", (255, 255, 255))]:
            ys, xs = numpy.nonzero((numpy.abs(screen - colour).sum(axis=2) <= 6))
            if len(xs) < 2000:
                return f"{name}: {len(xs)} pixels"
            centres[name] = (numpy.median(xs), numpy.median(ys))
        placed = (centres["red"][0] < centres["green"][0] and centres["blue"][0] < centres["white"][0] and
                  centres["red"][1] < centres["blue"][1] and centres["green"][1] < centres["white"][1])
        return None if placed else f"misplaced: {centres}"


if __name__ == "__main__":
    unittest.main()
