"""What the desktop tool's tests share: the programs, the fixtures, the codec's reference pixels."""
import csv
import os
import subprocess
from pathlib import Path

import numpy
from PIL import Image

BRELLIN = os.environ.get("BRELLIN", "brellin")
CODEC_RGBA = os.environ["CODEC_RGBA"]
EXR_VALUES = os.environ.get("EXR_VALUES", "exr_values")
FIXTURES = Path(os.environ["FIXTURES"])


def run(*args, timeout=60, **kwargs):
    return subprocess.run([BRELLIN, *map(str, args)], capture_output=True, text=True, timeout=timeout, **kwargs)


def codec_rgba(path, mip=0, image=0, slice_=0):
    """The codec's decode of one subresource, height × width × 4."""
    done = subprocess.run([CODEC_RGBA, str(path), str(mip), str(image), str(slice_)], capture_output=True,
                          check=True, timeout=60)
    head, _, pixels = done.stdout.partition(b"\n")
    width, height = map(int, head.split())
    return numpy.frombuffer(pixels, dtype=numpy.uint8).reshape(height, width, 4)


def codec_float(path, mip=0, image=0, slice_=0):
    """The codec's float layout of one subresource, height × width × 4 single floats."""
    done = subprocess.run([CODEC_RGBA, str(path), str(mip), str(image), str(slice_), "--float"], capture_output=True,
                          check=True, timeout=60)
    head, _, pixels = done.stdout.partition(b"\n")
    width, height = map(int, head.split())
    return numpy.frombuffer(pixels, dtype=numpy.float32).reshape(height, width, 4)


def exr_values(path):
    """OpenEXR's own reading of a file: its channel names and height × width × 4 floats (A 1 where none)."""
    done = subprocess.run([EXR_VALUES, str(path)], capture_output=True, check=True, timeout=60)
    head, _, pixels = done.stdout.partition(b"\n")
    width, height, names = head.decode().split()
    return names.split(","), numpy.frombuffer(pixels, dtype=numpy.float32).reshape(int(height), int(width), 4)


def magick_rgba16(path):
    """ImageMagick's reading of a PNG as 16-bit RGBA (grey spread to three, alpha 65535 where none)."""
    done = subprocess.run(["convert", str(path), "-depth", "16", "-endian", "LSB", "rgba:-"], capture_output=True,
                          check=True, timeout=60)
    return numpy.frombuffer(done.stdout, dtype="<u2")


def png_header(path):
    """The PNG's bit depth and colour type, from its IHDR chunk."""
    data = Path(path).read_bytes()
    return data[24], data[25]


def png_pixels(path):
    with Image.open(path) as picture:
        return picture.mode, numpy.asarray(picture).copy()


def pillow_reduce(rgba, factor):
    """Pillow's reduction by a whole factor: the plain mean of each factor × factor block."""
    return numpy.asarray(Image.fromarray(rgba, "RGBA").reduce(factor))


def area_weights(source, target):
    """target × source: how much of each output pixel's span each input pixel covers."""
    scale = source / target
    starts = numpy.arange(target)[:, None] * scale
    pixels = numpy.arange(source)[None, :]
    covered = numpy.minimum(starts + scale, pixels + 1) - numpy.maximum(starts, pixels)
    return numpy.clip(covered, 0, None) / scale


def area_mean(rgba, width, height):
    """A box filter by its definition: the alpha-weighted mean over each output pixel's area."""
    pixels = rgba.astype(numpy.float64)
    alpha = pixels[..., 3:4]
    rows, columns = area_weights(rgba.shape[0], height), area_weights(rgba.shape[1], width)
    reduce = lambda plane: numpy.einsum("xj,yjc->yxc", columns, numpy.einsum("yi,ijc->yjc", rows, plane))
    weighted, coverage = reduce(pixels[..., :3] * alpha), reduce(alpha)
    colour = numpy.divide(weighted, coverage, out=numpy.zeros_like(weighted), where=coverage > 0)
    return numpy.rint(numpy.concatenate([colour, coverage], axis=2)).clip(0, 255).astype(numpy.uint8)


def assert_close_where_visible(test, actual, expected, tolerance):
    """Colours compared where the pixel is visible enough for its colour to mean something."""
    test.assertEqual(actual.shape, expected.shape)
    alpha_difference = numpy.abs(actual[..., 3].astype(int) - expected[..., 3].astype(int)).max()
    test.assertLessEqual(alpha_difference, tolerance)
    visible = expected[..., 3] >= 64  # below, a byte of alpha rounding moves the colour by several
    colour_difference = numpy.abs(actual[..., :3].astype(int) - expected[..., :3].astype(int))[visible]
    test.assertLessEqual(colour_difference.max(initial=0), tolerance)


def manifest(name):
    with open(FIXTURES / name, newline="") as rows:
        return list(csv.DictReader(rows, delimiter="\t"))


def declared_name(declared):
    """The format name a fixture's writer declares: "FourCC:DXT1", "RGB+A32[...]=A8R8G8B8"."""
    # Pillow 9.4's L and LA: RGB masks over one and two bytes a pixel, which the sizes prove.
    pillow_grey = {"LUM24[ff0000,ff00,ff,0]": "L8", "LUM+A32[ff0000,ff00,ff,ff000000]": "A8L8"}
    if declared in pillow_grey:
        return pillow_grey[declared]
    name = declared.split(", ")[0]
    name = name.split("=", 1)[1] if "=" in name else name
    for prefix in ("FourCC:", "DX10_"):
        name = name[len(prefix):] if name.startswith(prefix) else name
    return name
