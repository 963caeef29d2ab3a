"""Asks GNOME's thumbnail factory, as a file manager does, for thumbnails of the files given, and
saves each pixbuf as PNG to OUT_FOLDER/N.png. Prints one line per file: probe N ok|error MESSAGE (GLib prints its debug lines to stdout too)."""
import sys

import gi

gi.require_version("GnomeDesktop", "3.0")
from gi.repository import GLib, Gio, GnomeDesktop  # noqa: E402

SIZES = {"normal": GnomeDesktop.DesktopThumbnailSize.NORMAL, "large": GnomeDesktop.DesktopThumbnailSize.LARGE}


def main(size, out_folder, *files):
    factory = GnomeDesktop.DesktopThumbnailFactory.new(SIZES[size])
    for number, path in enumerate(files):
        uri = Gio.File.new_for_path(path).get_uri()
        if not factory.can_thumbnail(uri, "image/x-dds", 0):
            print("probe", number, "error", "no thumbnailer for image/x-dds", flush=True)
            continue
        try:
            pixbuf = factory.generate_thumbnail(uri, "image/x-dds", None)
        except GLib.Error as error:
            print("probe", number, "error", error.message, flush=True)
            continue
        pixbuf.savev(f"{out_folder}/{number}.png", "png", [], [])
        print("probe", number, "ok", flush=True)


if __name__ == "__main__":
    main(*sys.argv[1:])
