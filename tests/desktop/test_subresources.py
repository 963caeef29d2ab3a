"""brellin convert --mip/--face/--item/--slice against the expected pixels of every subresource."""
import json
import os
import tempfile
import unittest
from pathlib import Path

import numpy

from desktop_support import FIXTURES, codec_rgba, manifest, png_pixels, run

CUBE = FIXTURES / "dds/nv_cube_bc1_mips_32x32.dds"
PARTIAL = FIXTURES / "generated/cube_partial_a8r8g8b8_5x5.dds"  # faces +Y and -Z
ARRAY = FIXTURES / "subresources/array3_dx10_r8g8b8a8_mips_7x5.dds"
CUBES = FIXTURES / "subresources/cubearray2_dx10_r8g8b8a8_mips_4x4.dds"
VOLUME = FIXTURES / "subresources/volume_dx10_r8g8b8a8_mips_5x3x4.dds"
PLAIN = FIXTURES / "dds/nv_bc1_mips_64x32.dds"
FACES = ["+X", "-X", "+Y", "-Y", "+Z", "-Z"]


class SubresourceSelection(unittest.TestCase):
    def test_every_subresource_of_the_manifest(self):
        rows = manifest("subresources/manifest.tsv")
        # --face counts the faces a file stores: a partial cube map's are the ranks of its face numbers.
        held = {}
        for row in rows:
            held.setdefault(row["file"], set()).add(int(row["face_or_item"].split("(")[0]))
        faces = {}
        with tempfile.TemporaryDirectory() as folder:
            for number, row in enumerate(rows):
                file = FIXTURES / row["file"]
                if file not in faces:
                    faces[file] = json.loads(run("info", "--json", file).stdout)[0]["faces"]
                image = sorted(held[row["file"]]).index(int(row["face_or_item"].split("(")[0]))
                item, face = divmod(image, faces[file])
                args = ["--mip", row["mip"]]
                if int(row["slice"]) != 0:
                    args += ["--slice", row["slice"]]
                if faces[file] > 1:
                    args += ["--face", face]
                if item != 0:
                    args += ["--item", item]
                out = Path(folder, f"{number}.png")
                with self.subTest(row["file"], args=args):
                    done = run("convert", file, "-o", out, *args)
                    if row["expected"] == "too-short":
                        self.assertEqual(done.returncode, 1)
                        self.assertIn("data too short", done.stderr)
                        self.assertFalse(out.exists())
                        continue
                    self.assertEqual(done.returncode, 0, done.stderr)
                    mode, pixels = png_pixels(out)
                    width, height = int(row["width"]), int(row["height"])
                    expected = numpy.fromfile(FIXTURES / row["expected"], dtype=numpy.uint8).reshape(height, width, 4)
                    channels = 4 if mode == "RGBA" and row["channels"] == "RGBA" else 3
                    numpy.testing.assert_array_equal(pixels[..., :channels], expected[..., :channels])

    def test_every_all_option_names_each_output_and_holds_its_subresource(self):
        # file, options, {output name: (mip, image, slice)}.
        cases = [
            (CUBE, ["--all-faces"], {f"x_face{face}.png": (0, n, 0) for n, face in enumerate(FACES)}),
            (CUBE, ["--all-faces", "--all-mips"],
             {f"x_face{face}_mip{mip}.png": (mip, n, 0) for n, face in enumerate(FACES) for mip in range(6)}),
            (PARTIAL, ["--all-faces"], {"x_face+Y.png": (0, 0, 0), "x_face-Z.png": (0, 1, 0)}),
            (ARRAY, ["--all-items"], {f"x_item{item}.png": (0, item, 0) for item in range(3)}),
            (CUBES, ["--all-items", "--all-faces", "--mip", "1"],
             {f"x_item{item}_face{face}_mip1.png": (1, item * 6 + n, 0) for item in range(2)
              for n, face in enumerate(FACES)}),
            (VOLUME, ["--all-mips", "--all-slices"],
             {f"x_mip{mip}_slice{slice_}.png": (mip, 0, slice_) for mip, depth in enumerate([4, 2, 1])
              for slice_ in range(depth)}),
            # A single choice adds its suffix too; an axis the file lacks adds none.
            (PARTIAL, ["--face", "-Z"], {"x_face-Z.png": (0, 1, 0)}),
            (PARTIAL, ["--face", "1"], {"x_face-Z.png": (0, 1, 0)}),
            (VOLUME, ["--slice", "3"], {"x_slice3.png": (0, 0, 3)}),
            (PLAIN, ["--all-faces", "--all-items", "--all-slices"], {"x.png": (0, 0, 0)}),
            (PLAIN, ["--all-mips"], {f"x_mip{mip}.png": (mip, 0, 0) for mip in range(7)}),
        ]
        for file, options, expected in cases:
            with self.subTest(file.name, options=options), tempfile.TemporaryDirectory() as folder:
                source = Path(folder, "x.dds")
                source.symlink_to(file)
                done = run("convert", source, "-o", Path(folder, "out"), *options)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(sorted(p.name for p in Path(folder, "out").iterdir()), sorted(expected))
                for name, (mip, image, slice_) in expected.items():
                    mode, pixels = png_pixels(Path(folder, "out", name))
                    reference = codec_rgba(file, mip, image, slice_)
                    numpy.testing.assert_array_equal(pixels, reference if mode == "RGBA" else reference[..., :3])

    def test_several_images_into_one_named_file_take_its_name_with_suffixes(self):
        with tempfile.TemporaryDirectory() as folder:
            done = run("convert", PARTIAL, "-o", Path(folder, "sky.png"), "--all-faces")
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertEqual(sorted(os.listdir(folder)), ["sky_face+Y.png", "sky_face-Z.png"])

    def test_the_summary_says_when_only_the_first_image_was_written(self):
        with tempfile.TemporaryDirectory() as folder:
            done = run("convert", CUBE, VOLUME, ARRAY, PLAIN, "-o", folder)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertIn("of 3 files with more images (cube, array, volume) only the first was written", done.stdout)
            done = run("convert", CUBE, "-o", folder, "--all-faces", "-f")
            self.assertNotIn("only the first", done.stdout)

    def test_billions_of_promised_slices_are_refused_before_planning_them(self):
        deep = bytearray(VOLUME.read_bytes())
        deep[24:28] = (2**31 - 1).to_bytes(4, "little")  # depth
        deep[28:32] = (1).to_bytes(4, "little")  # one mip level
        with tempfile.TemporaryDirectory() as folder:
            Path(folder, "deep.dds").write_bytes(deep)
            done = run("convert", Path(folder, "deep.dds"), "-o", Path(folder, "out"), "--all-slices", timeout=10)
            self.assertEqual(done.returncode, 1)
            self.assertIn("over our limit: more than 65536 subresources asked of one file", done.stderr)
            self.assertFalse(Path(folder, "out").exists())

    def test_past_the_counts_refused_with_the_reason(self):
        cube = FIXTURES / "dds/nv_cube_bc1_mips_32x32.dds"
        volume = FIXTURES / "subresources/volume_dx10_r8g8b8a8_mips_5x3x4.dds"
        cases = [
            (cube, ["--mip", "6"], "no such subresource"),
            (cube, ["--face", "6"], "no such subresource: face 6 asked, 6 stored (+X -X +Y -Y +Z -Z)"),
            (PARTIAL, ["--face", "2"], "face 2 asked, 2 stored (+Y -Z)"),
            (PARTIAL, ["--face", "+X"], "face +X asked, the file stores +Y -Z"),
            (PLAIN, ["--face", "+X"], "the file stores no cube faces"),
            (cube, ["--item", "1"], "no such subresource"),
            (volume, ["--slice", "4"], "no such subresource"),
            (volume, ["--mip", "1", "--slice", "2"], "no such subresource: slice 2 asked, 2 at that mip level"),
        ]
        with tempfile.TemporaryDirectory() as folder:
            for file, args, reason in cases:
                with self.subTest(file.name, args=args):
                    out = Path(folder, "x.png")
                    done = run("convert", file, "-o", out, *args)
                    self.assertEqual(done.returncode, 1)
                    self.assertIn(reason, done.stderr)
                    self.assertFalse(out.exists())


if __name__ == "__main__":
    unittest.main()
