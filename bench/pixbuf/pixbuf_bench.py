"""The gdk-pixbuf module's speed and memory rows, in one process (GDK_PIXBUF_MODULE_FILE set by
bench/pixbuf-bench.sh): pixbuf_bench.py WORK_DIR CODEC_DECODE_TIME_PROGRAM. Each row and its baseline
are timed in turns over several rounds, the best of each kept, so a busy machine's drift falls on both."""
import subprocess
import sys
import time
from pathlib import Path

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf  # noqa: E402

work, codec_time = Path(sys.argv[1]), sys.argv[2]
flat, mips = str(work / "big.dds"), str(work / "big_mips.dds")


def best_ms(call, runs=9):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        call()
        best = min(best, (time.perf_counter() - start) * 1000)
    return best


def read_in_pieces(path):
    with open(path, "rb") as file:
        while file.read(65536):
            pass


def in_turns(first, second, rounds=5):
    bests = [float("inf"), float("inf")]
    for _ in range(rounds):
        bests = [min(bests[0], first()), min(bests[1], second())]
    return bests


whole, codec_ms = in_turns(lambda: best_ms(lambda: GdkPixbuf.Pixbuf.new_from_file(flat), 5),
                           lambda: float(subprocess.run([codec_time, flat, "5"], capture_output=True, text=True,
                                                        check=True).stdout))
fresh = best_ms(lambda: GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, True, 8, 4096, 4096).fill(0))
print(f"new_from_file 4096^2 BC7: {whole:.1f} ms; the codec's RGBA decode on all cores {codec_ms:.1f} ms: "
      f"{whole / codec_ms:.2f} x (target 1.5 x); gdk-pixbuf's own share apart: a fresh 4096^2 pixbuf "
      f"written once {fresh:.1f} ms")
scaled, reading = in_turns(lambda: best_ms(lambda: GdkPixbuf.Pixbuf.new_from_file_at_scale(mips, 256, 256, True), 5),
                           lambda: best_ms(lambda: read_in_pieces(mips), 5))
print(f"new_from_file_at_scale 256 of 4096^2 BC7 with mips: {scaled:.2f} ms = 1/{whole / scaled:.0f} of new_from_file "
      f"(target 1/50); gdk-pixbuf reads the whole file in 64 KiB pieces, {Path(mips).stat().st_size >> 20} MiB, "
      f"{reading:.2f} ms of it, so the module's own share {scaled - reading:.2f} ms = 1/{whole / max(scaled - reading, 1e-3):.0f}")
info = best_ms(lambda: GdkPixbuf.Pixbuf.get_file_info(flat), 21)
print(f"get_file_info 4096^2 BC7: {info:.3f} ms")

# The child's own high-water mark (VmHWM: ru_maxrss would start from the parent's across exec).
probe = """import sys, gi
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf
peak = lambda: int(next(l for l in open("/proc/self/status") if l.startswith("VmHWM")).split()[1])
before = peak()
if sys.argv[1] != "none":
    data = open(sys.argv[2], "rb").read() if sys.argv[1] == "load" else b""
    if sys.argv[1] == "load":
        loader = GdkPixbuf.PixbufLoader.new_with_type("dds")
        for at in range(0, len(data), 65536):
            loader.write(data[at:at + 65536])
        loader.close()
        del data
    else:
        GdkPixbuf.Pixbuf.get_file_info(sys.argv[2])
print(peak() - before)
"""
def peak_kib(kind):
    return int(subprocess.run([sys.executable, "-c", probe, kind, flat], capture_output=True, text=True, check=True).stdout)
load_mib = peak_kib("load") / 1024
file_mib = Path(flat).stat().st_size / 2**20
print(f"peak memory of an incremental load (64 KiB pieces) of 4096^2 BC7: {load_mib:.1f} MiB over the process's own; "
      f"the pixbuf {4096 * 4096 * 4 / 2**20:.0f} MiB + the bytes fed {file_mib:.1f} MiB (the script's own copy of the "
      f"file, {file_mib:.1f} MiB, among them) = {64 + file_mib * 2:.0f} MiB at most")
print(f"peak memory of get_file_info of it: {peak_kib('info') / 1024:.1f} MiB over the process's own")
