"""Times an outside decoder program, run once a repetition as a user would run it (process start
included, nothing subtracted).

Usage: /usr/bin/python3 time_command.py TOOL RUNS FILE...
TOOL is imagemagick (convert FILE rgb:/dev/null) or nvdecompress (writes FILE's .tga beside a
private copy, removed afterwards). Prints rows like time_pillow.py, with the tool's name first.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def label_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def command_for(tool, path, folder):
    if tool == "imagemagick":
        return ["convert", path, "rgb:/dev/null"], path
    copy = os.path.join(folder, "input.dds")
    if not os.path.exists(copy):
        shutil.copyfile(path, copy)
    return ["nvdecompress", copy], copy


def run_once(command):
    start = time.perf_counter()
    finished = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    elapsed = time.perf_counter() - start
    return elapsed, finished


def decoded_ok(tool, finished, source):
    if finished.returncode != 0:
        return False
    if tool == "nvdecompress":
        output = os.path.splitext(source)[0] + ".tga"
        ok = os.path.exists(output) and os.path.getsize(output) > 0
        if ok:
            os.remove(output)
        return ok
    return True


def main():
    tool, runs = sys.argv[1], int(sys.argv[2])
    for path in sys.argv[3:]:
        label = label_of(path)
        with tempfile.TemporaryDirectory() as folder:
            command, source = command_for(tool, path, folder)
            elapsed, finished = run_once(command)
            if not decoded_ok(tool, finished, source):
                why = finished.stderr.decode(errors="replace").strip().splitlines()
                why = why[-1] if why else f"exit status {finished.returncode}"
                print(f"{tool}\t{label}\t-\t{why}", flush=True)
                continue
            times = []
            for _ in range(runs):
                elapsed, finished = run_once(command)
                decoded_ok(tool, finished, source)
                times.append(elapsed * 1e3)
        print(f"{tool}\t{label}\t{statistics.median(times):.3f}\t{min(times):.3f}\t{max(times):.3f}\t{runs}",
              flush=True)


if __name__ == "__main__":
    main()
