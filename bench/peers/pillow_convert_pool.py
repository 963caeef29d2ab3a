"""Converts DDS files to PNG as a user's script would with Pillow: a pool of processes, each file
opened, decoded and saved at one PNG compress level. Prints the wall time in seconds and the bytes
written. Usage: /usr/bin/python3 pillow_convert_pool.py PROCESSES LEVEL OUT_DIR FILE..."""
import os
import sys
import time
from multiprocessing import Pool

from PIL import Image

LEVEL = None
OUT = None


def setup(level, out):
    global LEVEL, OUT
    LEVEL, OUT = level, out


def convert(path):
    target = os.path.join(OUT, os.path.splitext(os.path.basename(path))[0] + ".png")
    with Image.open(path) as image:
        image.save(target, compress_level=LEVEL)
    return os.path.getsize(target)


def main():
    processes, level, out, files = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4:]
    os.makedirs(out, exist_ok=True)
    start = time.perf_counter()
    with Pool(processes, initializer=setup, initargs=(level, out)) as pool:
        sizes = pool.map(convert, files, chunksize=1)
    print(f"{time.perf_counter() - start:.3f} {sum(sizes)}")


if __name__ == "__main__":
    main()
