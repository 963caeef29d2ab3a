"""brellin info: every fixture named as its writer declares it, refusals with the codec's reason."""
import json
import tempfile
import unittest
from pathlib import Path

from desktop_support import FIXTURES, declared_name, manifest, run


class InfoJson(unittest.TestCase):
    def check_all(self, rows, folder, file_column, format_column):
        files = [str(FIXTURES / folder / row[file_column]) for row in rows]
        done = run("info", "--json", *files)
        self.assertEqual(done.returncode, 0, done.stderr)
        records = json.loads(done.stdout)
        self.assertEqual([record["file"] for record in records], files)
        for row, record in zip(rows, records):
            with self.subTest(row[file_column]):
                self.assertTrue(record["ok"])
                self.assertEqual(record["format"], declared_name(row[format_column]))

    def test_outside_writers_fixtures(self):
        rows = manifest("manifest.tsv")
        self.check_all(rows, ".", "file", "format")
        by_file = {row["file"]: row for row in rows}
        record = json.loads(run("info", "--json", FIXTURES / "dds/nv_cube_bc1_mips_32x32.dds").stdout)[0]
        self.assertEqual((record["width"], record["height"], record["faces"], record["mipLevels"]), (32, 32, 6, 6))
        self.assertEqual(record["fileBytes"], int(by_file["dds/nv_cube_bc1_mips_32x32.dds"]["bytes"]))

    def test_generated_fixtures(self):
        self.check_all(manifest("generated/generated.tsv"), "generated", "file", "format")

    def test_volume_array_and_dx10_header(self):
        cases = [
            ("subresources/volume_dx10_r8g8b8a8_mips_5x3x4.dds", {"depth": 4, "mipLevels": 3, "dx10Header": True}),
            ("subresources/array3_dx10_r8g8b8a8_mips_7x5.dds", {"arraySize": 3, "faces": 1, "mipLevels": 3}),
            ("subresources/cubearray2_dx10_r8g8b8a8_mips_4x4.dds", {"arraySize": 2, "faces": 6}),
            ("generated/dx10_bc7_unorm_srgb_13x7.dds", {"format": "BC7_UNORM_SRGB", "srgb": True}),
        ]
        for file, expected in cases:
            with self.subTest(file):
                record = json.loads(run("info", "--json", FIXTURES / file).stdout)[0]
                self.assertEqual({key: record[key] for key in expected}, expected)

    def test_text_names_format_and_header(self):
        done = run("info", FIXTURES / "generated/dx10_bc7_unorm_srgb_13x7.dds")
        self.assertEqual(done.returncode, 0)
        self.assertIn("BC7_UNORM_SRGB, DX10 header", done.stdout)
        self.assertIn("13 x 7", done.stdout)


class InfoHeaderAndLevels(unittest.TestCase):
    def test_raw_header_fields_against_the_outside_writers_manifest(self):
        rows = manifest("manifest.tsv")
        records = json.loads(run("info", "--json", *[FIXTURES / row["file"] for row in rows]).stdout)
        writers = {"nv": "NVIDIA Texture Tools 2.0.8", "nvassemble": "NVIDIA Texture Tools 2.0.8", "im": "ImageMagick"}
        for row, record in zip(rows, records):
            with self.subTest(row["file"]):
                header = record["header"]
                flags = dict(item.split("=") for item in row["flags"].split(",") if "=" in item)
                if "pitch" in flags:
                    self.assertTrue(header["flags"] & 0x8)
                    self.assertEqual(header["pitchOrLinearSize"], int(flags["pitch"]))
                if "linearsize" in flags:
                    self.assertTrue(header["flags"] & 0x80000)
                    self.assertEqual(header["pitchOrLinearSize"], int(flags["linearsize"]))
                mips, _, flagged = row["mips"].partition("(")
                self.assertEqual(header["mipMapCount"], int(mips))
                self.assertEqual(bool(header["flags"] & 0x20000), flagged != "no flag)")
                self.assertEqual((header["width"], header["height"]), (int(row["width"]), int(row["height"])))
                if row["format"].startswith("FourCC:"):
                    self.assertEqual(header["pixelFormat"]["fourCC"], row["format"][len("FourCC:"):])
                self.assertEqual(record["writer"], writers.get(Path(row["file"]).name.split("_")[0]))
                self.assertIsNone(record["dx10"])

    def test_every_level_offset_and_size_against_the_subresource_manifest(self):
        rows = manifest("subresources/manifest.tsv")
        first = {}  # file -> mip -> [offset, bytes of its slices, held]
        cut = {row["file"] for row in rows if int(row["present"]) != int(row["size"])}
        for row in rows:
            if row["face_or_item"].split("(")[0] == "0" or row["file"].startswith("generated/cube_partial"):
                levels = first.setdefault(row["file"], {})
                if int(row["mip"]) in levels and int(row["slice"]) == 0:
                    continue  # a later image of a partial cube
                level = levels.setdefault(int(row["mip"]), [int(row["offset"]), 0, True])
                level[1] += int(row["size"])
                level[2] = level[2] and int(row["present"]) == int(row["size"])
        records = json.loads(run("info", "--json", *[FIXTURES / file for file in first]).stdout)
        for (file, levels), record in zip(first.items(), records):
            with self.subTest(file):
                shown = {level["mip"]: [level["offset"], level["bytes"], level["held"]] for level in record["levels"]}
                self.assertEqual(shown, levels)
                self.assertEqual(bool(record["warnings"]), file in cut)

    def test_a_header_promising_more_than_the_file_holds_is_warned_of(self):
        data = (FIXTURES / "dds/nv_bc1_mips_1x1.dds").read_bytes()  # 1 x 1 DXT1, one level of 8 bytes
        many_mips = bytearray(data)
        many_mips[8:12] = (int.from_bytes(data[8:12], "little") | 0x20000).to_bytes(4, "little")
        many_mips[28:32] = (255).to_bytes(4, "little")
        deep = bytearray((FIXTURES / "subresources/volume_dx10_r8g8b8a8_mips_5x3x4.dds").read_bytes())
        deep[24:28] = (2**31 - 1).to_bytes(4, "little")
        deep[28:32] = (1).to_bytes(4, "little")
        cases = {
            "mips.dds": (many_mips, ["the header names 255 mip levels; a 1 x 1 image has at most 1"]),
            "deep.dds": (deep, ["the header promises 2,147,483,647 slices; the file holds 4 of level 0",
                                "the header promises 1 mip level; the file holds 0 whole"]),
        }
        with tempfile.TemporaryDirectory() as folder:
            for name, (content, warnings) in cases.items():
                with self.subTest(name):
                    path = Path(folder, name)
                    path.write_bytes(content)
                    record = json.loads(run("info", "--json", path).stdout)[0]
                    for warning in warnings:
                        self.assertIn(warning, record["warnings"])
                    self.assertIn("warning:     " + warnings[0], run("info", path).stdout)

    def test_text_shows_the_header_levels_and_the_faces_of_a_partial_cube(self):
        text = run("info", FIXTURES / "generated/cube_partial_a8r8g8b8_5x5.dds").stdout
        self.assertIn("faces:       2 (+Y -Z)", text)
        self.assertIn("caps2 0x00009200", text)
        self.assertIn("mip 0        5 x 5, 100 bytes at 128", text)
        dx10 = run("info", FIXTURES / "generated/dx10_bc7_unorm_srgb_13x7.dds").stdout
        self.assertIn("DX10:        DXGI format 99, resource dimension 3", dx10)
        self.assertIn("written by:  NVIDIA Texture Tools 2.0.8", run("info", FIXTURES / "dds/nv_bc1_mips_1x1.dds").stdout)
        self.assertEqual(json.loads(run("info", "--json", FIXTURES / "generated/cube_partial_a8r8g8b8_5x5.dds").stdout)
                         [0]["faceNames"], ["+Y", "-Z"])


class InfoRefusals(unittest.TestCase):
    def test_each_refused_file_gets_the_codec_reason_and_status_1(self):
        good = FIXTURES / "dds/nv_bc1_mips_256x256.dds"
        data = good.read_bytes()
        with tempfile.TemporaryDirectory() as folder:
            # Level 0 of a 256 × 256 DXT1 file ends at 128 + 32,768 bytes.
            cases = {
                "short.dds": (data[:30000], "data too short: 32,896 bytes needed, 30,000 present"),
                "header.dds": (data[:100], "header too short"),
                "magic.dds": (b"PNG " + data[4:], "not a DDS file"),
                "empty.dds": (b"", "empty file"),
            }
            for name, (content, _) in cases.items():
                Path(folder, name).write_bytes(content)
            paths = [str(Path(folder, name)) for name in cases] + [str(good)]
            done = run("info", "--json", *paths)
            self.assertEqual(done.returncode, 1)
            records = {Path(record["file"]).name: record for record in json.loads(done.stdout)}
            self.assertTrue(records[good.name]["ok"])
            for name, (_, reason) in cases.items():
                with self.subTest(name):
                    self.assertFalse(records[name]["ok"])
                    self.assertIn(reason, records[name]["error"])
            text = run("info", *paths)
            self.assertEqual(text.returncode, 1)
            self.assertIn("short.dds: data too short: 32,896 bytes needed, 30,000 present", text.stderr)

    def test_missing_file_and_bad_usage(self):
        self.assertEqual(run("info", "/nonexistent.dds").returncode, 1)
        self.assertEqual(run("info").returncode, 2)
        self.assertEqual(run("frobnicate").returncode, 2)
        self.assertEqual(run("--version").returncode, 0)
        self.assertIn("convert", run("--help").stdout)


if __name__ == "__main__":
    unittest.main()
