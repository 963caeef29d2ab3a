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
