"""Times Pillow decoding DDS files to RGB: Image.open, load and convert('RGB'), inside Python.

Usage: /usr/bin/python3 time_pillow.py RUNS FILE...
Prints one tab-separated row a file: pillow, label, median ms, min ms, max ms, runs; or
pillow, label, -, why it could not read the file.
"""
import os
import statistics
import sys
import time

from PIL import Image


def label_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def decode_once(path):
    start = time.perf_counter()
    with Image.open(path) as image:
        image.load()
        rgb = image.convert("RGB")
    elapsed = time.perf_counter() - start
    del rgb
    return elapsed


def main():
    runs = int(sys.argv[1])
    for path in sys.argv[2:]:
        label = label_of(path)
        try:
            decode_once(path)  # warm-up
            times = [decode_once(path) * 1e3 for _ in range(runs)]
        except Exception as error:  # any reader failure is a result to report
            print(f"pillow\t{label}\t-\t{type(error).__name__}: {error}".replace("\n", " "), flush=True)
            continue
        print(f"pillow\t{label}\t{statistics.median(times):.3f}\t{min(times):.3f}\t{max(times):.3f}\t{runs}",
              flush=True)


if __name__ == "__main__":
    main()
