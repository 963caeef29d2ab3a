"""Gwenview, Debian's Qt 5 viewer, opens a BC7 file through the plug-in (QT_PLUGIN_PATH) on the
display it is given: screenshots of the root window until the four quadrants of the picture are
on screen, then each one's place and size. Run under xvfb-run and dbus-run-session."""
import io
import os
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import numpy
from PIL import Image

from quadrants_bc7 import QUADRANTS, SIDE, colour, quadrants_file

TIMEOUT = int(os.environ.get("VIEWER_TIMEOUT", "60"))


def screenshot():
    done = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True, timeout=30)
    if done.returncode != 0:
        return None
    return numpy.asarray(Image.open(io.BytesIO(done.stdout)).convert("RGB")).astype(int)


def boxes(shot):
    """Each quadrant's bounding box (left, top, right, bottom) and its pixel count, or None."""
    found = []
    for quadrant in range(4):
        near = (numpy.abs(shot - numpy.array(colour(quadrant))) <= 8).all(axis=2)
        rows, columns = numpy.nonzero(near)
        if len(rows) == 0:
            return None
        found.append(((columns.min(), rows.min(), columns.max() + 1, rows.max() + 1), len(rows)))
    return found


def check(found):
    """The quadrants as the file has them: solid, of one size, red and green above blue and yellow."""
    (tl, tl_n), (tr, tr_n), (bl, bl_n), (br, br_n) = found
    side = tl[2] - tl[0]
    problems = []
    if side < 64:
        problems.append(f"top-left quadrant only {side} pixels wide")
    for name, (box, count) in zip(("top left", "top right", "bottom left", "bottom right"), found):
        width, height = box[2] - box[0], box[3] - box[1]
        if abs(width - side) > 1 or abs(height - side) > 1 or count < 0.98 * width * height:
            problems.append(f"{name} quadrant not a solid {side}-pixel square: {box}, {count} pixels")
    if abs(tr[0] - tl[2]) > 1 or abs(tr[1] - tl[1]) > 1:
        problems.append(f"top right {tr} not beside top left {tl}")
    if abs(bl[1] - tl[3]) > 1 or abs(bl[0] - tl[0]) > 1:
        problems.append(f"bottom left {bl} not under top left {tl}")
    if abs(br[0] - bl[2]) > 1 or abs(br[1] - tr[3]) > 1:
        problems.append(f"bottom right {br} not under top right {tr}")
    return problems


def main():
    with tempfile.TemporaryDirectory() as folder:
        picture = Path(folder, "quadrants.dds")
        picture.write_bytes(quadrants_file())
        home = Path(folder, "home")
        home.mkdir()
        environment = dict(os.environ, HOME=str(home), XDG_CONFIG_HOME=str(home / "config"),
                           XDG_CACHE_HOME=str(home / "cache"), XDG_DATA_HOME=str(home / "data"))
        viewer = subprocess.Popen(["gwenview", str(picture)], env=environment, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE)
        found, started = None, time.monotonic()
        try:
            while time.monotonic() - started < TIMEOUT and viewer.poll() is None:
                time.sleep(0.5)
                shot = screenshot()
                found = boxes(shot) if shot is not None else None
                if found is not None and not check(found):
                    break
        finally:
            viewer.terminate()
            _, errors = viewer.communicate(timeout=30)
        if found is None:
            print(f"FAIL: the picture never showed in {TIMEOUT} s\n{errors.decode(errors='replace')[-2000:]}")
            return 1
        problems = check(found)
        for problem in problems:
            print("FAIL:", problem)
        if not problems:
            print(f"gwenview shows the {SIDE}-pixel BC7 file: quadrants of {found[0][0][2] - found[0][0][0]} pixels"
                  f" at {tuple(int(v) for v in found[0][0][:2])}, after {time.monotonic() - started:.1f} s")
        return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
