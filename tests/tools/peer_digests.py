#!/usr/bin/python3
"""Reads every fixture DDS file with Pillow, a decoder nobody on this project wrote, and prints
peer_digests.tsv: file (relative to tests/fixtures), peer, Pillow's mode, FNV-1a 64 digest of
the BGR bytes Pillow shows, and whether that matches the generator's exact expectation (yes, no,
or - when there is none). Files Pillow cannot read are left out.
Usage: pillow_peer_digests.py FIXTURES_DIR > FIXTURES_DIR/peer_digests.tsv"""

import csv
import glob
import os
import sys

import PIL
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_dds_files import Fnv1a64  # noqa: E402


def Expectations(fixtures):
    path = os.path.join(fixtures, "generated", "generated.tsv")
    with open(path) as f:
        return {"generated/" + row["file"]: row["expected_digest"] for row in csv.DictReader(f, delimiter="\t")}


def main():
    fixtures = sys.argv[1]
    expected = Expectations(fixtures)
    peer = "Pillow " + PIL.__version__
    print("file\tpeer\tmode\tdigest\tmatches_expectation")
    for path in sorted(glob.glob(os.path.join(fixtures, "dds", "*.dds")) +
                       glob.glob(os.path.join(fixtures, "generated", "*.dds"))):
        name = os.path.relpath(path, fixtures)
        try:
            with Image.open(path) as image:
                image.load()
                mode = image.mode
                rgb = image.convert("RGB").tobytes()
        except Exception:  # noqa: BLE001 - any refusal just means Pillow does not read it
            continue
        bgr = bytearray(rgb)
        bgr[0::3], bgr[2::3] = rgb[2::3], rgb[0::3]
        digest = Fnv1a64(bgr)
        want = expected.get(name, "")
        verdict = "-" if not want else ("yes" if want == digest else "no")
        print("\t".join((name, peer, mode, digest, verdict)))


if __name__ == "__main__":
    main()
