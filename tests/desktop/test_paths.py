"""brellin convert never writes outside -o and never loses an input: a table of trees with links, `..`
and clashing names, each with the files that must exist afterwards and those that must be untouched."""
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

from desktop_support import BRELLIN, FIXTURES, png_pixels, run

OPAQUE = FIXTURES / "dds/nv_bc1_mips_64x32.dds"
HOLES = FIXTURES / "dds/nv_bc1_mips_256x256.dds"
MINE = b"a user's file"


def dds(root, *places, fixture=OPAQUE):
    for place in places:
        Path(root, place).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy(fixture, Path(root, place))


def mine(root, *places):
    for place in places:
        Path(root, place).parent.mkdir(parents=True, exist_ok=True)
        Path(root, place).write_bytes(MINE)


def link(root, place, target):
    Path(root, place).parent.mkdir(parents=True, exist_ok=True)
    os.symlink(target, Path(root, place))


def snapshot(root):
    """Every entry below root but out/: its kind and bytes or target."""
    seen = {}
    for folder, folders, files in os.walk(root):
        for name in folders + files:
            path = Path(folder, name)
            place = str(path.relative_to(root))
            if place == "out" or place.startswith("out/"):
                continue
            if path.is_symlink():
                seen[place] = ("link", os.readlink(path))
            elif path.is_file():
                seen[place] = ("file", path.read_bytes())
            else:
                seen[place] = ("folder", None)
    return seen


# name, build(root), arguments (run in root), status, outputs that must be PNGs afterwards (below
# out/), outputs that must hold the user's bytes still, words the error stream must hold.
CASES = [
    ("link to a file outside the tree takes its own name",
     lambda r: (dds(r, "elsewhere/deep/target.dds"), mine(r, "elsewhere/deep/target.png"),
                link(r, "in/link.dds", "../elsewhere/deep/target.dds")),
     ["in", "-o", "out", "-f"], 0, ["link.png"], [], []),
    ("link to a file inside the tree, under -r",
     lambda r: (dds(r, "in/sub/real.dds"), link(r, "in/alias.dds", "sub/real.dds")),
     ["in", "-r", "-o", "out"], 0, ["alias.png", "sub/real.png"], [], []),
    ("link to a folder outside the tree is not followed",
     lambda r: (dds(r, "in/a.dds", "elsewhere/b.dds"), mine(r, "elsewhere/b.png"), link(r, "in/away", "../elsewhere")),
     ["in", "-r", "-o", "out"], 0, ["a.png"], [], ["in/away: a link to a folder, not followed"]),
    ("link to a folder inside the tree is not followed twice",
     lambda r: (dds(r, "in/sub/x.dds"), link(r, "in/again", "sub")),
     ["in", "-r", "-o", "out"], 0, ["sub/x.png"], [], []),
    ("a link loop ends",
     lambda r: (dds(r, "in/x.dds"), link(r, "in/loop", ".")),
     ["in", "-r", "-o", "out"], 0, ["x.png"], [], []),
    ("dotted names and .. in the inputs stay inside",
     lambda r: (dds(r, "in/sub/..dds", "in/sub/x.dds", "in/y.dds"),),
     ["in/sub/../sub", "in/sub/../y.dds", "-o", "out"], 0, ["..png", "x.png", "y.png"], [], []),
    ("a link below -o is not written through",
     lambda r: (dds(r, "in/sub/x.dds", "in/top.dds"), mine(r, "elsewhere/x.png"), link(r, "out/sub", "../elsewhere")),
     ["in", "-r", "-o", "out", "-f"], 1, ["top.png"], [], ["out/sub is a link or no folder"]),
    ("an output that is a link is replaced, not its target",
     lambda r: (dds(r, "in/a.dds"), mine(r, "elsewhere/victim.png"), link(r, "out/a.png", "../elsewhere/victim.png")),
     ["in", "-o", "out", "-f"], 0, ["a.png"], [], []),
    ("an output there before is kept without -f",
     lambda r: (dds(r, "in/a.dds", "in/b.dds"), mine(r, "out/a.png")),
     ["in", "-o", "out"], 0, ["b.png"], ["a.png"], []),
    ("names differing in case clash: neither written, the rest is",
     lambda r: (dds(r, "in/a.dds", "in/A.DDS", "in/b.dds"),),
     ["in", "-o", "out", "-f"], 1, ["b.png"], [], ["in/A.DDS and in/a.dds", "neither is written"]),
    ("case is folded beyond ASCII, and in folder names",
     lambda r: (dds(r, "in/Ärger.dds", "in/ärger.dds", "in/Sub/x.dds", "in/sub/x.dds"),),
     ["in", "-r", "-o", "out"], 1, [], [], ["in/Ärger.dds and in/ärger.dds", "in/Sub/x.dds and in/sub/x.dds"]),
    ("files of two folders clash by name",
     lambda r: (dds(r, "c1/x.dds", "c2/x.dds"),),
     ["c1/x.dds", "c2/x.dds", "-o", "out"], 1, [], [], ["c1/x.dds and c2/x.dds", "--keep-folders"]),
    ("--keep-folders keeps each input folder's name",
     lambda r: (dds(r, "c1/x.dds", "c2/x.dds", "c2/sub/y.dds"),),
     ["c1", "c2", "-r", "-o", "out", "--keep-folders"], 0, ["c1/x.png", "c2/x.png", "c2/sub/y.png"], [], []),
    ("--keep-folders with files given by name",
     lambda r: (dds(r, "c1/x.dds", "c2/x.dds"),),
     ["c1/x.dds", "c2/x.dds", "-o", "out", "--keep-folders"], 0, ["c1/x.png", "c2/x.png"], [], []),
    ("a clash with an output there before keeps it and writes neither",
     lambda r: (dds(r, "c1/x.dds", "c2/x.dds"), mine(r, "out/x.png")),
     ["c1/x.dds", "c2/x.dds", "-o", "out", "-f"], 1, [], ["x.png"], ["neither is written"]),
    ("the same file named twice is one input",
     lambda r: (dds(r, "in/x.dds"),),
     ["in", "in/x.dds", "in/../in/x.dds", "-o", "out"], 0, ["x.png"], [], []),
    ("a face's suffix clashes with another file's name",
     lambda r: (dds(r, "in/cube.dds", fixture=FIXTURES / "generated/cube_partial_a8r8g8b8_5x5.dds"),
                dds(r, "in/cube_face+Y.dds")),
     ["in", "--all-faces", "-o", "out"], 1, ["cube_face-Z.png"], [], ["in/cube.dds and in/cube_face+Y.dds"]),
]


class ConvertPaths(unittest.TestCase):
    def test_every_tree_writes_only_below_out_and_loses_nothing(self):
        for name, build, args, status, written, untouched, said in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                build(folder)
                before = snapshot(folder)
                kept_before = {place: Path(folder, "out", place).read_bytes() for place in untouched}
                done = run("convert", *args, cwd=folder)
                self.assertEqual(done.returncode, status, done.stdout + done.stderr)
                self.assertEqual(snapshot(folder), before, "something outside out/ changed")
                out = Path(folder, "out")
                found = sorted(str(p.relative_to(out)) for p in out.rglob("*") if p.is_file() and not p.is_symlink())
                self.assertEqual(found, sorted(written + untouched))
                for place in written:
                    self.assertFalse(Path(out, place).is_symlink(), place)
                    self.assertIn(png_pixels(Path(out, place))[0], ("RGB", "RGBA"))
                for place, content in kept_before.items():
                    self.assertEqual(Path(out, place).read_bytes(), content)
                for words in said:
                    self.assertIn(words, done.stderr)
                # "kept" only for what was there before; never "converted" twice to one name.
                kept = [line.split()[1] for line in done.stdout.splitlines() if line.startswith("kept ")]
                self.assertLessEqual(set(kept), {f"out/{place}" for place in untouched})
                converted = [line.split(" -> ")[1] for line in done.stdout.splitlines() if line.startswith("converted ")]
                self.assertEqual(len(converted), len(set(converted)))

    def test_clashing_names_never_say_kept_for_what_the_run_wrote(self):
        with tempfile.TemporaryDirectory() as folder:
            dds(folder, "c1/x.dds", "c2/x.dds")
            done = run("convert", "c1/x.dds", "c2/x.dds", "-o", "out", cwd=folder)
            self.assertEqual(done.returncode, 1)
            self.assertFalse([line for line in done.stdout.splitlines() if line.startswith("kept ")])
            self.assertIn("0 converted, 0 kept, 2 failed of 2 files", done.stdout)


class ConvertFolderFaults(unittest.TestCase):
    def test_dangling_link_and_unreadable_folder_are_named(self):
        with tempfile.TemporaryDirectory() as folder:
            os.chmod(folder, 0o755)
            dds(folder, "in/a.dds", "in/locked/b.dds")
            link(folder, "in/gone.dds", "nothing.dds")
            os.chmod(Path(folder, "in/locked"), 0o000)
            out = Path(folder, "out")
            out.mkdir()
            os.chmod(out, 0o777)
            # Root reads every folder: the run drops to nobody when it is root.
            drop = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] if os.getuid() == 0 else []
            done = subprocess.run(drop + [BRELLIN, "convert", "in", "-r", "-o", "out"], cwd=folder,
                                  capture_output=True, text=True, timeout=60)
            os.chmod(Path(folder, "in/locked"), 0o755)
            self.assertEqual(done.returncode, 1, done.stderr)
            self.assertIn("in/gone.dds: a link to nothing (nothing.dds)", done.stderr)
            self.assertIn("in/locked: cannot read the folder: permission denied", done.stderr)
            self.assertEqual(sorted(os.listdir(out)), ["a.png"])

    def test_a_folder_of_only_folders_suggests_recursive(self):
        with tempfile.TemporaryDirectory() as folder:
            dds(folder, "in/one/a.dds", "in/two/b.dds")
            done = run("convert", "in", "-o", "out", cwd=folder)
            self.assertEqual(done.returncode, 0)
            self.assertIn("in holds no DDS files but 2 folders: --recursive", done.stderr)

    @unittest.skipUnless(os.getuid() == 0, "mounting a small tmpfs needs root")
    def test_a_full_disk_names_the_output_and_leaves_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            disk = Path(folder, "disk")
            disk.mkdir()
            subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk], check=True)
            try:
                Path(disk, "filler").write_bytes(bytes(50000))
                done = run("convert", FIXTURES / "dds/nv_rgb_nomips_256x256.dds", "-o", disk / "x.png")
                self.assertEqual(done.returncode, 1)
                self.assertIn(f"cannot write {disk}/x.png: no space left on device", done.stderr)
                self.assertEqual(os.listdir(disk), ["filler"])
            finally:
                subprocess.run(["umount", disk], check=True)


class StandardStreams(unittest.TestCase):
    def test_dash_reads_standard_input_and_writes_standard_output(self):
        data = OPAQUE.read_bytes()
        done = subprocess.run([BRELLIN, "convert", "-", "-o", "-"], input=data, capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(done.stdout.startswith(b"\x89PNG\r\n\x1a\n"))
        self.assertIn(b"converted - -> standard output", done.stderr)
        thumb = subprocess.run([BRELLIN, "thumbnail", "-", "-", "-s", "16"], input=data, capture_output=True, timeout=60)
        self.assertEqual(thumb.returncode, 0, thumb.stderr)
        self.assertTrue(thumb.stdout.startswith(b"\x89PNG"))
        info = subprocess.run([BRELLIN, "info", "--json", "-"], input=data, capture_output=True, timeout=60)
        self.assertIn(b'"format": "DXT1"', info.stdout)

    def test_dash_where_it_cannot_mean_anything_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                (["convert", "-", "-o", "out"], "standard input has no name"),
                (["convert", OPAQUE, "-o", "-", "--all-mips"], "-o - writes one image"),
                (["convert", "-", "-", "-o", "x.png"], "read once"),
            ]
            for args, words in cases:
                with self.subTest(args):
                    done = run(*args, cwd=folder, input="")
                    self.assertEqual(done.returncode, 2)
                    self.assertIn(words, done.stderr)
            self.assertEqual(os.listdir(folder), [])


class BadRequests(unittest.TestCase):
    def test_unknown_names_refused_with_status_2_and_nothing_made(self):
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                (["convert", OPAQUE, "-o", "out.jpg"], "writes PNG (.png) and OpenEXR (.exr)"),
                (["convert", OPAQUE, "-o", "out.png", "--type", "exr"], "disagree"),
                (["thumbnail", OPAQUE, "th.jpg", "-s", "32"], "a thumbnail is a PNG file"),
                (["convrt", OPAQUE, "-o", "out"], "did you mean convert?"),
                (["inf", OPAQUE], "did you mean info?"),
            ]
            for args, words in cases:
                with self.subTest(args):
                    done = run(*args, cwd=folder)
                    self.assertEqual(done.returncode, 2)
                    self.assertIn(words, done.stderr)
            self.assertEqual(os.listdir(folder), [])
            # A folder of a dotted name: given with a trailing slash, or already there.
            self.assertEqual(run("convert", OPAQUE, "-o", "v1.2/", cwd=folder).returncode, 0)
            self.assertTrue(Path(folder, "v1.2", OPAQUE.with_suffix(".png").name).exists())

    def test_thumbnail_follows_converts_rules_for_outputs_and_folders(self):
        with tempfile.TemporaryDirectory() as folder:
            out = Path(folder, "new/deeper/th.png")
            self.assertEqual(run("thumbnail", HOLES, out, "-s", "32").returncode, 0)
            self.assertEqual(png_pixels(out)[1].shape, (32, 32, 4))
            out.write_bytes(MINE)
            kept = run("thumbnail", HOLES, out, "-s", "32")
            self.assertEqual(kept.returncode, 0)
            self.assertIn("kept", kept.stdout)
            self.assertEqual(out.read_bytes(), MINE)
            self.assertEqual(run("thumbnail", HOLES, out, "-s", "32", "--force").returncode, 0)
            self.assertEqual(png_pixels(out)[1].shape, (32, 32, 4))


if __name__ == "__main__":
    unittest.main()
