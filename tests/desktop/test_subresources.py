"""brellin convert --mip/--face/--item/--slice against the expected pixels of every subresource."""
import json
import tempfile
import unittest
from pathlib import Path

import numpy

from desktop_support import FIXTURES, manifest, png_pixels, run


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

    def test_past_the_counts_refused_with_the_reason(self):
        cube = FIXTURES / "dds/nv_cube_bc1_mips_32x32.dds"
        volume = FIXTURES / "subresources/volume_dx10_r8g8b8a8_mips_5x3x4.dds"
        cases = [
            (cube, ["--mip", "6"], "no such subresource"),
            (cube, ["--face", "6"], "no such subresource"),
            (cube, ["--item", "1"], "no such subresource"),
            (volume, ["--slice", "4"], "no such subresource"),
            (volume, ["--mip", "1", "--slice", "2"], "no such subresource"),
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
