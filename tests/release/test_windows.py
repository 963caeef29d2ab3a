"""The Windows release under wine64, as a user has it: the installer run by msiexec, per machine;
every row of shell/registry.tsv then in both views of the machine's registry, the shell DLLs in
the two Program Files folders the same bytes as the zip's, and the shell's own thumbnail, WIC
(64-bit and 32-bit) and property suites passing through that registration alone; then msiexec /x,
after which no key and no file of it is left. Run inside one wine session
(scripts/wine-session.sh) with WINEPREFIX a fresh 64-bit prefix, DIST, BRELLIN_VERSION, and the
shell suites' THUMBNAILS_BUILD, SHELL_BUILD, SHELL32_BUILD, WINE, CODEC_RGBA and FIXTURES."""
import os
import subprocess
import sys
import tempfile
import unittest
import zipfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "shell"))
sys.path.insert(0, str(HERE.parent.parent / "packaging"))
import msi_source  # noqa: E402
import test_thumbnail_provider as provider  # noqa: E402
import test_wic_decoder as wic  # noqa: E402  SHELL_BUILD: the 64-bit build with its wic_client

DIST = Path(os.environ["DIST"])
PREFIX = Path(os.environ["WINEPREFIX"])
VERSION = os.environ["BRELLIN_VERSION"]
MSI = DIST / f"brellin-{VERSION}-x64.msi"
ZIP = DIST / f"brellin-{VERSION}-windows.zip"
INSTALLED = PREFIX / "drive_c/Program Files/Brellin"
# A 32-bit build of a shell DLL: in the zip's 32-bit/, installed to the 32-bit Program Files folder
# and registered in the 32-bit view of the same keys.
INSTALLED_32 = PREFIX / "drive_c/Program Files (x86)/Brellin"
VIEWS = {"64": (INSTALLED, r"C:\\Program Files\\Brellin"), "32": (INSTALLED_32, r"C:\\Program Files \(x86\)\\Brellin")}
ROWS = msi_source.read_rows(HERE.parent.parent / "shell/registry.tsv")
KEYS = sorted({row[1] for row in ROWS})


def registry_values(key, view="64"):
    """The values of HKLM\\key in one view of the registry, {name: (type, data)} ("@" the default),
    or None when the key is not there."""
    done = provider.wine("reg", "query", rf"HKLM\{key}", f"/reg:{view}", check=False)
    if done.returncode != 0:
        return None
    values = {}
    for line in done.stdout.splitlines():
        fields = line.strip().split(None, 2)
        if len(fields) >= 2 and fields[1].startswith("REG_"):
            name = "@" if fields[0] == "(Default)" else fields[0]
            values[name] = (fields[1], fields[2] if len(fields) == 3 else "")
    return values


def zip_dlls():
    """The zip's DLLs by their path below its folder: "Brellin.dll", "32-bit/BrellinShell.dll"."""
    with zipfile.ZipFile(ZIP) as archive:
        return {name.split("/", 1)[1]: archive.read(name) for name in archive.namelist() if name.endswith(".dll")}


def registered_views():
    return ["64"] + (["32"] if any(name.startswith("32-bit/") for name in zip_dlls()) else [])


def setUpModule():
    global BEFORE
    BEFORE = {(key, view): registry_values(key, view) for key in KEYS for view in registered_views()}
    provider.wine("msiexec", "/i", provider.windows_path(MSI), "/qn")


class Installed(unittest.TestCase):
    def test_every_row_of_the_table_is_in_the_machine_registry(self):
        for (_, key, name, kind, value), view in ((row, view) for row in ROWS for view in registered_views()):
            with self.subTest(key=key, name=name, view=view):
                values = registry_values(key, view)
                self.assertIsNotNone(values, "key missing")
                if kind == "KEY":
                    continue
                self.assertIn(name, values)
                held_type, held = values[name]
                self.assertEqual(held_type, kind)
                if value == "[MODULE]":
                    # The view's DLL in its Program Files folder, by its full path.
                    folder, pattern = VIEWS[view]
                    self.assertRegex(held, rf"^{pattern}\\[^\\]+\.dll$")
                    self.assertTrue((folder / held.rsplit("\\", 1)[1]).is_file())
                elif kind == "REG_DWORD":
                    self.assertEqual(int(held, 0), int(value, 0))
                else:
                    self.assertEqual(held.lower(), value.replace("[VERSION]", VERSION).lower())

    def test_the_installed_dlls_are_the_zips(self):
        dlls = zip_dlls()
        installed = {path.name: path.read_bytes() for path in INSTALLED.glob("*.dll")}
        installed.update({f"32-bit/{path.name}": path.read_bytes() for path in INSTALLED_32.glob("*.dll")})
        self.assertTrue(installed)
        for name, content in installed.items():
            with self.subTest(name):
                self.assertEqual(content, dlls.get(name), f"{name} differs from the zip's")
        self.assertTrue((INSTALLED / "LICENSE.txt").is_file())


class InstalledThumbnails(provider.Thumbnails):
    """The thumbnail provider's own pixel cases, now found through the installer's registration."""


class InstalledDecoding(wic.Decoding):
    """WIC's imaging factory finds the decoder through the installer's rows, ahead of wine's."""


class InstalledProperties(wic.Properties):
    """The property handler through the installer's rows."""


class InstalledDecoding32(wic.Decoding):
    """A 32-bit WIC program finds the 32-bit build through the rows in the 32-bit view."""

    @classmethod
    def setUpClass(cls):
        saved = wic.WINE, wic.CLIENT
        wic.WINE, wic.CLIENT = "/usr/lib/wine/wine", Path(os.environ["SHELL32_BUILD"]) / "wic_client.exe"
        try:
            super().setUpClass()
        finally:
            wic.WINE, wic.CLIENT = saved


class Removal(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        provider.wine("msiexec", "/x", provider.windows_path(MSI), "/qn")

    def test_no_key_and_no_value_of_ours_is_left(self):
        for key, view in BEFORE:
            with self.subTest(key=key, view=view):
                self.assertEqual(registry_values(key, view), BEFORE[key, view])

    def test_no_file_is_left(self):
        for folder in (INSTALLED, INSTALLED_32):
            self.assertFalse(folder.exists(), sorted(map(str, folder.rglob("*"))) if folder.exists() else "")


class Zip(unittest.TestCase):
    def test_contents(self):
        with zipfile.ZipFile(ZIP) as archive:
            names = sorted(Path(name).name for name in archive.namelist() if not name.endswith("/"))
            self.assertIn("Brellin.dll", names)
            self.assertIn("README-Windows.txt", names)
            self.assertIn("LICENSE.txt", names)
            licence = archive.read(next(name for name in archive.namelist() if name.endswith("LICENSE.txt")))
            self.assertIn(b"Copyright (c) 2026 the Brellin developers", licence)
            readme = archive.read(next(name for name in archive.namelist() if name.endswith("README-Windows.txt")))
            self.assertIn(f"Brellin {VERSION}".encode(), readme)

    def test_the_plugin_is_32_bit_and_stripped_with_its_debug_link(self):
        with tempfile.TemporaryDirectory() as folder:
            dll = Path(folder, "Brellin.dll")
            dll.write_bytes(zip_dlls()["Brellin.dll"])
            headers = subprocess.run(["i686-w64-mingw32-objdump", "-h", dll], capture_output=True, text=True,
                                     check=True).stdout
        self.assertIn("file format pei-i386", headers)
        self.assertNotIn(".debug_info", headers)
        self.assertIn(".gnu_debuglink", headers)
        self.assertTrue((DIST / "debug/windows/Brellin.dll.debug").is_file())


if __name__ == "__main__":
    unittest.main()
