"""BrellinShell.dll's thumbnail provider under wine64, as Explorer uses it: registered by regsvr32, found
through the .dds thumbnail slot, made with CoCreateInstance, initialised with a stream over a file.
Its bitmaps are checked against the fixtures' expected RGBA and a box filter by its definition."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import numpy

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "desktop"))
from desktop_support import FIXTURES, assert_close_where_visible, area_mean, codec_rgba, manifest  # noqa: E402
from test_thumbnail import dds_header  # noqa: E402
sys.path.insert(0, str(Path(__file__).resolve().parent))
from shell_support import CORPUS, codec_refuses, windows_path, wine_runner  # noqa: E402

WINE = os.environ.get("WINE64", "/usr/lib/wine/wine64")
BUILD = Path(os.environ["THUMBNAILS_BUILD"])
DLL = BUILD / "BrellinShell.dll"
CLIENT = BUILD / "thumbnail_client.exe"
wine = wine_runner(WINE, timeout=120)

CLSID = "{6e9ce7f3-7b44-4cda-b136-0cee37c83bfb}"
CLASS_KEY = rf"HKLM\Software\Classes\CLSID\{CLSID}"
EXTENSION_KEY = r"HKLM\Software\Classes\.dds"
HANDLER_KEY = EXTENSION_KEY + r"\ShellEx\{e357fccd-a995-4576-b01f-234630154e96}"
WTSAT_RGB, WTSAT_ARGB = 1, 2


def key_exists(key):
    return wine("reg", "query", key, "/reg:64", check=False).returncode == 0


def register():
    wine("regsvr32", "/s", DLL)


def unregister():
    wine("regsvr32", "/s", "/u", DLL)


def setUpModule():
    # A .dds key of another program's before the provider comes: its values must outlive removal.
    wine("reg", "add", EXTENSION_KEY, "/ve", "/d", "ddsfile", "/f", "/reg:64")
    wine("reg", "add", EXTENSION_KEY, "/v", "Content Type", "/d", "image/vnd-ms.dds", "/f", "/reg:64")
    register()


def thumbnails(cases):
    """The client's answers for (file, size) cases in one process: hr, width, height, bits,
    top-down, alpha type and the pixels as RGBA, rows top to bottom; and DllCanUnloadNow after."""
    with tempfile.TemporaryDirectory() as folder:
        listing = Path(folder, "cases.tsv")
        listing.write_text("".join(f"{windows_path(file)}\t{size}\n" for file, size in cases))
        done = wine(CLIENT, "thumbnails", windows_path(folder), windows_path(listing))
        lines = done.stdout.split("\n")
        answers = []
        for index in range(len(cases)):
            _, hr, width, height, bits, top_down, alpha = lines[index].split()
            width, height = int(width), int(height)
            raw = numpy.fromfile(Path(folder, f"{index}.bgra"), dtype=numpy.uint8)
            pixels = raw.reshape(height, width, 4)[..., [2, 1, 0, 3]] if raw.size else None
            answers.append({"hr": int(hr, 16), "width": width, "height": height, "bits": int(bits),
                            "top_down": top_down == "1", "alpha": int(alpha), "pixels": pixels})
        unload = int(lines[len(cases)].split()[1], 16)
        return answers, unload


def expected_level(fixture, mip):
    """The fixtures' expected RGBA of one level of the first image where they hold it, else the
    codec's own decode (codec_rgba, nothing of the provider)."""
    for row in manifest("subresources/manifest.tsv"):
        if row["file"] == fixture and row["mip"] == str(mip) and row["face_or_item"].startswith("0") \
                and row["slice"] == "0":
            rgba = numpy.fromfile(FIXTURES / row["expected"], dtype=numpy.uint8)
            return rgba.reshape(int(row["height"]), int(row["width"]), 4)
    return codec_rgba(FIXTURES / fixture, mip=mip)


class Thumbnails(unittest.TestCase):
    # fixture, size, the level shrunk from, the bitmap's width and height, alpha type.
    CASES = [
        ("dds/nv_bc1_mips_256x256.dds", 256, 0, 256, 256, WTSAT_ARGB),  # BC1: its 1-bit alpha
        ("dds/nv_bc1_mips_256x256.dds", 96, 1, 96, 96, WTSAT_ARGB),  # mips: 128 shrunk, not 256
        ("dds/nv_bc1_mips_64x32.dds", 16, 2, 16, 8, WTSAT_ARGB),  # non-square, a level whole
        ("dds/nv_bc1_mips_64x32.dds", 24, 1, 24, 12, WTSAT_ARGB),
        ("dds/nv_bc3_mips_64x32.dds", 256, 0, 64, 32, WTSAT_ARGB),  # never enlarged
        ("subresources/bc7_mips_20x12.dds", 256, 0, 20, 12, WTSAT_ARGB),
        ("subresources/bc7_mips_20x12.dds", 8, 1, 8, 5, WTSAT_ARGB),
        ("generated/dx10_bc6h_uf16_29x29.dds", 256, 0, 29, 29, WTSAT_RGB),
        ("generated/dx10_bc6h_uf16_29x29.dds", 10, 0, 10, 10, WTSAT_RGB),
        ("dds/nv_rgb_nomips_256x256.dds", 256, 0, 256, 256, WTSAT_ARGB),  # A8R8G8B8
        ("dds/nv_rgb_nomips_256x256.dds", 96, 0, 96, 96, WTSAT_ARGB),
        ("dds/nv_cube_bc1_mips_32x32.dds", 16, 1, 16, 16, WTSAT_ARGB),  # face +X
        ("dds/nv_cube_bc1_mips_32x32.dds", 20, 0, 20, 20, WTSAT_ARGB),
        ("generated/p8_7x5.dds", 256, 0, 7, 5, WTSAT_RGB),  # the palette read between headers and pixels
        ("generated/a8p8_7x5.dds", 256, 0, 7, 5, WTSAT_ARGB),
    ]

    @classmethod
    def setUpClass(cls):
        cls.answers, cls.unload = thumbnails([(FIXTURES / case[0], case[1]) for case in cls.CASES])

    def test_bitmaps_are_32_bit_top_down_dib_sections_of_the_fitted_size(self):
        for (fixture, size, _, width, height, alpha), answer in zip(self.CASES, self.answers):
            with self.subTest(fixture, size=size):
                self.assertEqual(answer["hr"], 0)
                self.assertEqual((answer["width"], answer["height"]), (width, height))
                self.assertEqual(answer["bits"], 32)
                self.assertTrue(answer["top_down"])
                self.assertEqual(answer["alpha"], alpha)

    def test_pixels_are_the_level_or_its_area_mean(self):
        for (fixture, size, level, width, height, alpha), answer in zip(self.CASES, self.answers):
            with self.subTest(fixture, size=size):
                source = expected_level(fixture, level)
                if alpha == WTSAT_RGB:  # an opaque bitmap whatever the decode's fourth byte
                    source = source.copy()
                    source[..., 3] = 255
                if source.shape[:2] == (height, width):
                    numpy.testing.assert_array_equal(answer["pixels"], source)
                else:
                    assert_close_where_visible(self, answer["pixels"], area_mean(source, width, height), tolerance=1)

    def test_alpha_is_straight_not_premultiplied(self):
        # A8R8G8B8 with alpha taken whole: colours under partial alpha keep their own values.
        pixels = self.answers[9]["pixels"]
        partial = (pixels[..., 3] > 0) & (pixels[..., 3] < 255)
        self.assertTrue(partial.any())
        self.assertTrue((pixels[..., :3][partial] > pixels[..., 3:4][partial]).any())

    def test_the_module_may_unload_once_every_provider_is_released(self):
        self.assertEqual(self.unload, 0)


class StraightAlpha(unittest.TestCase):
    def test_premultiplied_files_and_p8_give_their_straight_pixels(self):
        # tests/fixtures/premultiplied/: premultiplied files divided by their alpha, P8's palette
        # alpha only under ALPHAPIXELS; every picture smaller than the size, so taken whole.
        rows = manifest("premultiplied/manifest.tsv")
        answers, _ = thumbnails([(FIXTURES / "premultiplied" / row["file"], 256) for row in rows])
        for row, answer in zip(rows, answers):
            with self.subTest(row["file"]):
                self.assertEqual(answer["hr"], 0)
                expected = numpy.fromfile(FIXTURES / "premultiplied" / row["expected"], dtype=numpy.uint8)
                expected = expected.reshape(int(row["height"]), int(row["width"]), 4).copy()
                has_alpha = row["alpha"] in ("straight", "premultiplied")
                self.assertEqual(answer["alpha"], WTSAT_ARGB if has_alpha else WTSAT_RGB)
                if not has_alpha:
                    expected[..., 3] = 255
                difference = numpy.abs(answer["pixels"].astype(int) - expected.astype(int)).max()
                self.assertLessEqual(difference, int(row["tolerance"]))


class Refusals(unittest.TestCase):
    def test_bad_and_cut_files_fail_and_hand_out_no_bitmap(self):
        good = (FIXTURES / "dds/nv_bc1_mips_256x256.dds").read_bytes()
        built = {
            "truncated": good[:20000],
            "header only": good[:128],
            "cut header": good[:60],
            "not dds": b"\x89PNG\r\n\x1a\n" + bytes(200),
            "garbage": numpy.random.default_rng(7).integers(0, 256, 5000, dtype=numpy.uint8).tobytes(),
            "empty": b"",
            "huge claim with mips": dds_header(16384, 16384, 15),
            "over the side limit": dds_header(65536, 4, 1),
            "unknown fourcc": dds_header(4, 4, 1, b"ABCD") + bytes(64),
        }
        with tempfile.TemporaryDirectory() as folder:
            cases = []
            for name, content in built.items():
                Path(folder, f"{len(cases)}.dds").write_bytes(content)
                cases.append((name, Path(folder, f"{len(cases)}.dds"), 256))
            # Cut inside the level a small thumbnail is made from; the fuzz corpus's refusals.
            cases += [("cut in mip 3", FIXTURES / "subresources/cut_im_dxt1_mips4_64x32_in_mip3.dds", 8),
                      ("cut in the last byte", FIXTURES / "subresources/cut_bc7_mips_20x12_last_byte.dds", 1)]
            cases += [(path.name, path, 256) for path in sorted(CORPUS.glob("bad_*.dds")) if codec_refuses(path)]
            answers, unload = thumbnails([(path, size) for _, path, size in cases])
        for (name, _, _), answer in zip(cases, answers):
            with self.subTest(name):
                self.assertGreaterEqual(answer["hr"], 0x80000000)
                self.assertIsNone(answer["pixels"])
        self.assertEqual(unload, 0)

    def test_a_cut_file_still_has_the_levels_before_the_cut(self):
        # Only the bytes up to the chosen level are read: the missing last level is never asked for.
        fixture = "subresources/cut_im_dxt1_mips4_64x32_in_mip3.dds"
        (answer,), _ = thumbnails([(FIXTURES / fixture, 64)])
        self.assertEqual(answer["hr"], 0)
        numpy.testing.assert_array_equal(answer["pixels"], expected_level("subresources/im_dxt1_mips4_64x32.dds", 0))


class Reading(unittest.TestCase):
    def test_only_the_headers_and_the_chosen_level_are_read(self):
        # fixture, size, the level the thumbnail is made from; where it lies from the fixtures' manifest.
        cases = [("dds/nv_bc1_mips_64x32.dds", 16, 2), ("dds/nv_bc1_mips_64x32.dds", 64, 0),
                 ("dds/nv_cube_bc1_mips_32x32.dds", 8, 2), ("subresources/bc7_mips_20x12.dds", 5, 2)]
        rows = manifest("subresources/manifest.tsv")
        for fixture, size, level in cases:
            with self.subTest(fixture, size=size):
                first_image = [row for row in rows if row["file"] == fixture
                               and row["face_or_item"].startswith("0") and row["slice"] == "0"]
                headers, = [int(row["offset"]) for row in first_image if row["mip"] == "0"]
                chosen, = [row for row in first_image if row["mip"] == str(level)]
                self.assertLess(int(chosen["end"]), (FIXTURES / fixture).stat().st_size)
                hr, furthest, total = wine(CLIENT, "reads", windows_path(FIXTURES / fixture), size).stdout.split()
                self.assertEqual(int(hr, 16), 0)
                self.assertEqual(int(furthest), int(chosen["end"]))
                # The head is read whole first (the 148 bytes a DX10 header may take), then the rest of
                # the headers and palette, then the level alone.
                self.assertEqual(int(total), max(148, headers) + int(chosen["size"]))


class Lifecycle(unittest.TestCase):
    def test_initialisation_order_counts_and_bad_streams(self):
        done = wine(CLIENT, "lifecycle", windows_path(FIXTURES / "dds/nv_bc1_mips_256x256.dds"), check=False)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertNotIn("FAIL", done.stdout)


class Registration(unittest.TestCase):
    def test_the_shell_finds_the_provider_in_the_dll(self):
        done = wine(CLIENT, "registered", windows_path(DLL), check=False)
        self.assertEqual(done.returncode, 0, done.stdout)

    def test_removal_takes_exactly_what_registration_wrote(self):
        unregister()
        try:
            for key in (CLASS_KEY, HANDLER_KEY, EXTENSION_KEY + r"\ShellEx"):
                with self.subTest(key):
                    self.assertFalse(key_exists(key))
            kept = wine("reg", "query", EXTENSION_KEY, "/s", "/reg:64").stdout
            self.assertIn("ddsfile", kept)
            self.assertIn("image/vnd-ms.dds", kept)
        finally:
            register()

    def test_removal_leaves_another_providers_slot(self):
        unregister()
        try:
            other = "{00000000-1111-2222-3333-444444444444}"
            wine("reg", "add", HANDLER_KEY, "/ve", "/d", other, "/f", "/reg:64")
            wine("regsvr32", "/s", "/u", DLL)
            self.assertIn(other, wine("reg", "query", HANDLER_KEY, "/reg:64").stdout)
            wine("reg", "delete", EXTENSION_KEY + r"\ShellEx", "/f", "/reg:64")
        finally:
            register()

    def test_a_copy_in_a_folder_past_max_path_is_removed_as_registered(self):
        unregister()
        try:
            with tempfile.TemporaryDirectory() as folder:
                deep = Path(folder, *(name * 90 for name in "abc"))
                deep.mkdir(parents=True)
                shutil.copy(DLL, deep)
                copy = windows_path(deep / DLL.name)
                self.assertGreater(len(copy), 260)
                wine("regsvr32", "/s", copy)
                self.assertTrue(key_exists(CLASS_KEY))
                wine("regsvr32", "/s", "/u", copy)
                self.assertFalse(key_exists(CLASS_KEY))
        finally:
            register()

    def test_a_registration_failing_half_way_leaves_the_registry_as_it_was(self):
        # The property handler's class comes late in the rows: a volatile key there refuses its
        # lasting subkey, after the thumbnail slot (another program's) has been written over.
        unregister()
        other = "{00000000-1111-2222-3333-444444444444}"
        late_key = r"Software\Classes\CLSID\{46e7d23f-529d-4b4f-8f1f-546f03d29c23}"
        try:
            wine("reg", "add", HANDLER_KEY, "/ve", "/d", other, "/f", "/reg:64")
            wine(CLIENT, "volatile", late_key)
            self.assertNotEqual(wine("regsvr32", "/s", DLL, check=False).returncode, 0)
            self.assertIn(other, wine("reg", "query", HANDLER_KEY, "/reg:64").stdout)
            self.assertFalse(key_exists(CLASS_KEY))
            self.assertFalse(key_exists(r"HKLM\Software\Classes\CLSID\{2c7648aa-6669-4d78-a5de-da3415d929be}"))
            kept = wine("reg", "query", EXTENSION_KEY, "/reg:64").stdout
            self.assertIn("ddsfile", kept)
        finally:
            wine("reg", "delete", "HKLM\\" + late_key, "/f", "/reg:64", check=False)
            wine("reg", "delete", EXTENSION_KEY + r"\ShellEx", "/f", "/reg:64", check=False)
            register()


if __name__ == "__main__":
    unittest.main()
