"""BrellinShell.dll's WIC decoder and property handler under wine, as WIC programs and Explorer's
details use them: registered by regsvr32, found by the imaging factory ahead of wine's own DDS
decoder, and their pixels checked against the fixtures' expected RGBA or the codec's own decode
(codec_rgba). WINE and SHELL_BUILD name the architecture: the 64-bit build under wine64, the
32-bit build under wine."""
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

import numpy

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "desktop"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from desktop_support import FIXTURES, area_mean, assert_close_where_visible, codec_rgba, manifest  # noqa: E402
from test_thumbnail import dds_header  # noqa: E402
from shell_support import CORPUS, codec_refuses, windows_path, wine_runner  # noqa: E402

WINE = os.environ.get("WINE", "/usr/lib/wine/wine64")
BUILD = Path(os.environ["SHELL_BUILD"])
DLL = BUILD / "BrellinShell.dll"
CLIENT = BUILD / "wic_client.exe"
wine = wine_runner(WINE, timeout=240)
VIEW = "/reg:64" if "64" in Path(WINE).name else "/reg:32"
DECODER = "{2C7648AA-6669-4D78-A5DE-DA3415D929BE}"
DDS_CONTAINER = "{9967CB95-2E85-4AC8-8CA2-83D7CCD425C9}"
ROWS = Path(__file__).resolve().parent.parent.parent / "shell" / "registry.tsv"


def setUpModule():
    wine("regsvr32", "/s", DLL)


def first_level(fixture, image=0):
    """The fixtures' expected RGBA of level 0 of one image where they hold it, else codec_rgba."""
    for row in manifest("subresources/manifest.tsv"):
        if row["file"] == fixture and row["mip"] == "0" and row["face_or_item"].split("(")[0] == str(image) \
                and row["slice"] == "0":
            rgba = numpy.fromfile(FIXTURES / row["expected"], dtype=numpy.uint8)
            return rgba.reshape(int(row["height"]), int(row["width"]), 4)
    return codec_rgba(FIXTURES / fixture, image=image)


def bgra_to_rgba(raw, width, height):
    return raw.reshape(height, width, 4)[..., [2, 1, 0, 3]]


def middle(width, height):
    """The rectangle wic_client copies: x, y, width, height."""
    return width // 3, height // 3, width - width // 3 - width // 4, height - height // 3 - height // 4


class Decoding(unittest.TestCase):
    # fixture, how it is opened, frames, pixel format; one of each family of formats.
    CASES = [
        ("dds/nv_bc1_mips_256x256.dds", "name", 1, "bgra"),  # BC1 with mips
        ("dds/nv_bc3_mips_64x32.dds", "stream", 1, "bgra"),  # BC3
        ("generated/ati1_13x7.dds", "name", 1, "bgr"),  # BC4, edges inside a block
        ("generated/bc5u_29x29.dds", "stream", 1, "bgr"),  # BC5
        ("generated/dx10_bc6h_uf16_29x29.dds", "name", 1, "bgr"),  # BC6H
        ("subresources/bc7_mips_20x12.dds", "stream", 1, "bgra"),  # BC7 with mips
        ("generated/a8r8g8b8_7x5.dds", "name", 1, "bgra"),  # masks with alpha
        ("generated/p8_7x5.dds", "name", 1, "bgr"),  # a palette
        ("generated/a16b16g16r16f_7x5.dds", "stream", 1, "bgra"),  # half floats
        ("dds/nvassemble_cube_X8R8G8B8_32x32.dds", "name", 6, "bgr"),  # a cube: one frame a face
        ("subresources/array3_dx10_r8g8b8a8_mips_7x5.dds", "stream", 3, "bgra"),  # an array
        ("subresources/volume_a8r8g8b8_mips_6x4x5.dds", "name", 5, "bgra"),  # a volume: one frame a slice
    ]

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        listing = Path(cls.folder.name, "cases.tsv")
        listing.write_text("".join(f"{windows_path(FIXTURES / f)}\t{how}\n" for f, how, _, _ in cls.CASES))
        out = wine(CLIENT, "decode", windows_path(cls.folder.name), windows_path(listing)).stdout.split("\n")
        cls.files = {}
        for line in out:
            fields = line.split()
            if fields and fields[0] != "frame":
                cls.files[int(fields[0])] = {"hr": int(fields[1], 16), "decoder": fields[2], "container": fields[3],
                                             "frames": int(fields[4]), "frame": {}}
            elif fields:
                index, f, hr, width, height, form, dpi, pad = fields[1:]
                cls.files[int(index)]["frame"][int(f)] = {"hr": int(hr, 16), "width": int(width),
                                                          "height": int(height), "format": form, "dpi": float(dpi),
                                                          "pad": pad == "1"}

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def out(self, index, name):
        return numpy.fromfile(Path(self.folder.name, f"{index}.{name}"), dtype=numpy.uint8)

    def expected(self, fixture, image):
        if "volume" in fixture:
            return codec_rgba(FIXTURES / fixture, slice_=image)
        return first_level(fixture, image)

    def test_our_decoder_opens_every_family_by_name_and_by_stream(self):
        for index, (fixture, _, frames, form) in enumerate(self.CASES):
            with self.subTest(fixture):
                answer = self.files[index]
                self.assertEqual(answer["hr"], 0)
                self.assertEqual(answer["decoder"], DECODER)  # not wine's own
                self.assertEqual(answer["container"], DDS_CONTAINER)
                self.assertEqual(answer["frames"], frames)
                for frame in answer["frame"].values():
                    self.assertEqual((frame["hr"], frame["format"], frame["dpi"], frame["pad"]), (0, form, 96.0, True))

    def test_frames_whole_and_a_rectangle_at_a_padded_stride_are_the_expected_pixels(self):
        for index, (fixture, _, frames, form) in enumerate(self.CASES):
            for f in range(frames):
                with self.subTest(fixture, frame=f):
                    expected = self.expected(fixture, f)
                    height, width = expected.shape[:2]
                    whole = bgra_to_rgba(self.out(index, f"{f}.whole"), width, height)
                    x, y, w, h = middle(width, height)
                    rect = bgra_to_rgba(self.out(index, f"{f}.rect"), w, h)
                    if form == "bgr":  # the fourth byte of 32bppBGR means nothing
                        expected, whole, rect = expected[..., :3], whole[..., :3], rect[..., :3]
                    numpy.testing.assert_array_equal(whole, expected)
                    numpy.testing.assert_array_equal(rect, expected[y:y + h, x:x + w])

    def test_wines_converter_scaler_and_source_rectangle_take_our_frames(self):
        for index, (fixture, _, _, _) in enumerate(self.CASES):
            with self.subTest(fixture):
                expected = self.expected(fixture, 0)
                height, width = expected.shape[:2]
                bgr = self.out(index, "bgr24").reshape(height, width, 3)[..., ::-1]
                numpy.testing.assert_array_equal(bgr, expected[..., :3])
                scaled = bgra_to_rgba(self.out(index, "scaled"), (width + 1) // 2, (height + 1) // 2)[..., :3]
                # Nearest neighbour takes a source pixel for each; which one (from the start or the
                # centre of its span) is the scaler's choice.
                sh, sw = scaled.shape[:2]
                picks = [expected[(numpy.arange(sh) * height + oy) // sh][:, (numpy.arange(sw) * width + ox) // sw, :3]
                         for oy in (0, height // 2) for ox in (0, width // 2)]
                self.assertTrue(any(numpy.array_equal(p, scaled) for p in picks))
                x, y, w, h = middle(width, height)
                cut = bgra_to_rgba(self.out(index, "sourcerect"), w, h)[..., :3]
                numpy.testing.assert_array_equal(cut, expected[y:y + h, x:x + w, :3])


class StraightAlpha(unittest.TestCase):
    def test_premultiplied_files_and_p8_decode_straight(self):
        # tests/fixtures/premultiplied/: 32bppBGRA is straight, so premultiplied files come divided
        # by their alpha; P8 has alpha only under ALPHAPIXELS.
        rows = manifest("premultiplied/manifest.tsv")
        with tempfile.TemporaryDirectory() as folder:
            listing = Path(folder, "cases.tsv")
            files = [windows_path(FIXTURES / "premultiplied" / row["file"]) for row in rows]
            listing.write_text("".join(f"{file}\tname\n" for file in files))
            out = wine(CLIENT, "decode", windows_path(folder), windows_path(listing)).stdout.split("\n")
            forms = {int(fields[1]): fields[6] for fields in map(str.split, out) if fields and fields[0] == "frame"}
            for index, row in enumerate(rows):
                with self.subTest(row["file"]):
                    width, height = int(row["width"]), int(row["height"])
                    expected = numpy.fromfile(FIXTURES / "premultiplied" / row["expected"], dtype=numpy.uint8)
                    expected = expected.reshape(height, width, 4)
                    whole = bgra_to_rgba(numpy.fromfile(Path(folder, f"{index}.0.whole"), dtype=numpy.uint8), width,
                                         height)
                    has_alpha = row["alpha"] in ("straight", "premultiplied")
                    self.assertEqual(forms[index], "bgra" if has_alpha else "bgr")
                    if not has_alpha:
                        expected, whole = expected[..., :3], whole[..., :3]
                    difference = numpy.abs(whole.astype(int) - expected.astype(int)).max()
                    self.assertLessEqual(difference, int(row["tolerance"]))


def transform_cases(cases):
    with tempfile.TemporaryDirectory() as folder:
        listing = Path(folder, "cases.tsv")
        listing.write_text("".join(f"{windows_path(FIXTURES / f)}\t{w}\t{h}\n" for f, w, h in cases))
        lines = wine(CLIENT, "transform", windows_path(folder), windows_path(listing)).stdout.split("\n")
        answers = []
        for index, (_, w, h) in enumerate(cases):
            _, hr, cw, ch = lines[index].split()
            raw = numpy.fromfile(Path(folder, f"{index}.transform"), dtype=numpy.uint8)
            answers.append((int(hr, 16), (int(cw), int(ch)), bgra_to_rgba(raw, w, h) if raw.size else None))
        return answers


class SourceTransform(unittest.TestCase):
    def test_closest_sizes_are_the_mips_and_smaller_sizes_are_their_area_mean(self):
        # fixture, size asked, closest size offered, the level the copy comes from.
        cases = [
            ("dds/nv_bc1_mips_256x256.dds", 128, 128, (128, 128), 1),
            ("dds/nv_bc1_mips_256x256.dds", 100, 100, (128, 128), 1),  # shrunk from 128
            ("dds/nv_bc1_mips_256x256.dds", 1, 1, (1, 1), 8),
            ("dds/nv_bc1_mips_256x256.dds", 256, 256, (256, 256), 0),
            ("dds/nv_bc1_mips_64x32.dds", 16, 16, (32, 16), 1),  # both sides covered
            ("subresources/bc7_mips_20x12.dds", 7, 5, (10, 6), 1),
            ("generated/a8r8g8b8_7x5.dds", 3, 2, (7, 5), 0),  # no mips: level 0 shrunk
            # Cut in level 3: the levels the file holds whole are offered, level 2 shrunk.
            ("subresources/cut_im_dxt1_mips4_64x32_in_mip3.dds", 8, 4, (16, 8), 2),
        ]
        answers = transform_cases([(f, w, h) for f, w, h, _, _ in cases])
        for (fixture, w, h, closest, level), (hr, offered, pixels) in zip(cases, answers):
            with self.subTest(fixture, size=(w, h)):
                self.assertEqual(hr, 0)
                self.assertEqual(offered, closest)
                source = codec_rgba(FIXTURES / fixture, mip=level)
                if source.shape[:2] == (h, w):
                    numpy.testing.assert_array_equal(pixels, source)
                else:
                    assert_close_where_visible(self, pixels, area_mean(source, w, h), tolerance=1)


class Reading(unittest.TestCase):
    def test_a_mip_copy_reads_the_headers_and_that_level_and_a_rectangle_its_rows(self):
        fixture = "dds/nv_bc1_mips_64x32.dds"
        rows = [row for row in manifest("subresources/manifest.tsv") if row["file"] == fixture]
        level0, level1 = (next(row for row in rows if row["mip"] == str(m)) for m in (0, 1))
        width, height = int(level0["width"]), int(level0["height"])
        # Rows 5 to 12 of level 0: block rows 1 to 3, 16 bytes a block across the width.
        done = wine(CLIENT, "reads", windows_path(FIXTURES / fixture), int(level1["width"]), int(level1["height"]),
                    3, 5, 9, 8).stdout.split("\n")
        (hr, furthest, total), (rect_hr, rect_furthest, rect_total) = (line.split() for line in done[:2])
        headers = int(level0["offset"])
        self.assertEqual(int(hr, 16), 0)
        self.assertEqual(int(furthest), int(level1["end"]))
        self.assertEqual(int(total), max(148, headers) + int(level1["size"]))
        block_row = (width + 3) // 4 * 8
        self.assertEqual(int(rect_hr, 16), 0)
        self.assertEqual(int(rect_total), max(148, headers) + 3 * block_row)
        self.assertEqual(int(rect_furthest), headers + 4 * block_row)
        self.assertLess(4 * block_row, (height // 4) * block_row)


class Refusals(unittest.TestCase):
    def test_cut_garbage_and_hostile_files_fail_with_hresults(self):
        good = (FIXTURES / "dds/nv_bc1_mips_256x256.dds").read_bytes()
        built = {
            "truncated": good[:20000],
            "cut header": good[:60],
            "garbage after the magic": b"DDS " + numpy.random.default_rng(9).integers(0, 256, 4000,
                                                                                    dtype=numpy.uint8).tobytes(),
            "empty": b"",
            "huge claim with mips": dds_header(16384, 16384, 15),
            "over the side limit": dds_header(65536, 4, 1),
            "unknown fourcc": dds_header(4, 4, 1, b"ABCD") + bytes(64),
        }
        with tempfile.TemporaryDirectory() as folder:
            files = []
            for name, content in built.items():
                files.append(Path(folder, f"{len(files)}.dds"))
                files[-1].write_bytes(content)
            names = list(built)
            for path in sorted(CORPUS.glob("bad_*.dds")):
                if codec_refuses(path):
                    names.append(path.name)
                    files.append(path)
            listing = Path(folder, "cases.tsv")
            listing.write_text("".join(f"{windows_path(f)}\n" for f in files))
            lines = wine(CLIENT, "refused", windows_path(listing)).stdout.split("\n")
        self.assertGreater(len(names), len(built))
        for name, line in zip(names, lines):
            with self.subTest(name):
                _, direct, via_factory, decoder = line.split()
                self.assertGreaterEqual(int(direct, 16), 0x80000000)
                # Another decoder of the machine may read what ours refuses; ours never answers.
                self.assertNotEqual(decoder, DECODER)

    def test_a_cut_cube_has_its_whole_faces_and_misses_the_others(self):
        with tempfile.TemporaryDirectory() as folder:
            listing = Path(folder, "cases.tsv")
            listing.write_text(f"{windows_path(FIXTURES / 'subresources/cut_nvassemble_cube_32x32_in_face3.dds')}\tname\n")
            lines = wine(CLIENT, "decode", windows_path(folder), windows_path(listing)).stdout.split("\n")
        frames = {int(line.split()[2]): int(line.split()[3], 16) for line in lines if line.startswith("frame")}
        self.assertEqual([frames[f] for f in range(6)], [0, 0, 0] + [0x88982F62] * 3)  # WINCODEC_ERR_FRAMEMISSING

    def test_the_expected_answers_for_what_is_not_there(self):
        done = wine(CLIENT, "api", windows_path(FIXTURES / "dds/nv_bc1_mips_64x32.dds"), check=False)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("friendly name: Brellin DDS Decoder", done.stdout)


class Properties(unittest.TestCase):
    def test_dimensions_bit_depth_and_format_name(self):
        cases = [("generated/dx10_bc7_unorm_srgb_29x29.dds", "29 29 8 29 x 29|BC7_UNORM_SRGB|"),
                 ("dds/nv_bc1_mips_64x32.dds", "64 32 4 64 x 32|DXT1|"),
                 ("generated/a8r8g8b8_7x5.dds", "7 5 32 7 x 5|A8R8G8B8|"),
                 ("generated/a16b16g16r16f_7x5.dds", "7 5 64 7 x 5|A16B16G16R16F|")]
        cases = [(f, e) for f, e in cases if (FIXTURES / f).exists()]
        with tempfile.TemporaryDirectory() as folder:
            listing = Path(folder, "cases.tsv")
            garbage = Path(folder, "garbage.dds")
            garbage.write_bytes(b"DDS " + bytes(300))
            listing.write_text("".join(f"{windows_path(FIXTURES / f)}\n" for f, _ in cases) + windows_path(garbage))
            lines = wine(CLIENT, "properties", windows_path(listing)).stdout.split("\n")
        for (fixture, expected), line in zip(cases, lines):
            with self.subTest(fixture):
                _, hr, values = line.split(" ", 2)
                self.assertEqual((int(hr, 16), values.strip()), (0, expected))
        self.assertGreaterEqual(int(lines[len(cases)].split()[1], 16), 0x80000000)


def registry_export(folder, name):
    """The machine's keys the rows touch, exported as wine's reg writes them."""
    texts = []
    for key in ("HKLM\\Software\\Classes", "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\PropertySystem"):
        path = Path(folder, f"{name}-{len(texts)}.reg")
        done = wine("reg", "export", key, windows_path(path), "/y", VIEW, check=False)
        texts.append(path.read_text(encoding="utf-16", errors="replace") if done.returncode == 0 else "")
    return texts


class Registration(unittest.TestCase):
    def test_every_row_is_written_and_removal_leaves_the_registry_as_it_was(self):
        wine("regsvr32", "/s", "/u", DLL)
        try:
            with tempfile.TemporaryDirectory() as folder:
                before = registry_export(folder, "before")
                wine("regsvr32", "/s", DLL)
                for line in ROWS.read_text().splitlines():
                    if not line or line.startswith("#"):
                        continue
                    _, key, name, kind, _ = line.split("\t")
                    with self.subTest(key=key, name=name):
                        args = ["reg", "query", f"HKLM\\{key}", VIEW]
                        if name not in ("@", "-"):
                            args[3:3] = ["/v", name]
                        self.assertEqual(wine(*args, check=False).returncode, 0)
                wine("regsvr32", "/s", "/u", DLL)
                after = registry_export(folder, "after")
                for old, new in zip(before, after):
                    self.assertEqual(old.splitlines(), new.splitlines())
        finally:
            wine("regsvr32", "/s", DLL)


if __name__ == "__main__":
    unittest.main()
