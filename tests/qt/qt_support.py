"""Qt's own reader through the Qt named by QT_API (PyQt5 or PyQt6), with QT_PLUGIN_PATH at the
built or installed plug-in, and what the handler logs under "brellin.dds"."""
import importlib
import os
import sys
from pathlib import Path

import numpy

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "desktop"))
from desktop_support import CODEC_RGBA, FIXTURES, area_mean, codec_rgba  # noqa: E402,F401

QT_API = os.environ.get("QT_API", "PyQt5")
QtCore = importlib.import_module(QT_API + ".QtCore")
QtGui = importlib.import_module(QT_API + ".QtGui")
QImage, QImageReader, QSize = QtGui.QImage, QtGui.QImageReader, QtCore.QSize
QT6 = QT_API == "PyQt6"

RGBA8888 = QImage.Format.Format_RGBA8888
RGBX8888 = QImage.Format.Format_RGBX8888

# The handler's reasons for its refusals, in order.
logged = []
QtCore.qInstallMessageHandler(lambda kind, context, text: logged.append(text)
                              if context.category == "brellin.dds" else None)


def formats():
    return sorted(bytes(name).decode() for name in QImageReader.supportedImageFormats())


def mime_types():
    return sorted(bytes(name).decode() for name in QImageReader.supportedMimeTypes())


def pixels(image):
    """A QImage of 4 bytes a pixel as height × width × 4."""
    width, height = image.width(), image.height()
    assert image.bytesPerLine() == width * 4
    bits = image.constBits()
    if not QT6:
        bits.setsize(image.sizeInBytes())
    return numpy.frombuffer(bits.asstring(image.sizeInBytes()), dtype=numpy.uint8).reshape(height, width, 4).copy()


def read(path, image_number=None, scaled=None, sequential=False):
    """(reader, image, the reason logged): one image read as a program reads it, from the file or
    with sequential from a device that reads it forward only, as a pipe does."""
    if sequential:
        stream = Stream(path.read_bytes(), sequential=True)
        reader = QImageReader(stream, b"dds")
        reader.stream = stream  # kept while the reader is
    else:
        reader = QImageReader(str(path))
    if image_number is not None and not reader.jumpToImage(image_number):
        raise AssertionError(f"{path}: no image {image_number}")
    if scaled is not None:
        reader.setScaledSize(QSize(*scaled))
    before = len(logged)
    image = reader.read()
    return reader, image, logged[before:][-1] if len(logged) > before else None


class Stream(QtCore.QIODevice):
    """Bytes as a device of Python's, unbuffered so that every read reaches it: sequential (read
    forward only, its size unknown, like a pipe) or a file's random access. `tail` zero bytes follow
    the data. `ranges` holds the (offset, end) of every read it served."""

    def __init__(self, data, sequential, tail=0):
        super().__init__()
        self.data, self.sequential, self.end = bytes(data), sequential, len(data) + tail
        self.handed_out = 0  # of a sequential device: its position
        self.ranges = []
        self.open(QtCore.QIODevice.OpenModeFlag.ReadOnly | QtCore.QIODevice.OpenModeFlag.Unbuffered)

    def isSequential(self):
        return self.sequential

    def size(self):
        return 0 if self.sequential else self.end

    def readData(self, count):
        start = self.handed_out if self.sequential else self.pos()
        end = min(start + count, self.end)
        if end <= start:
            return b""
        self.ranges.append((start, end))
        self.handed_out = max(self.handed_out, end)
        chunk = self.data[start:end]
        return chunk + bytes(end - start - len(chunk))

    def writeData(self, data):
        return -1

    def bytes_read(self):
        return sum(end - start for start, end in self.ranges)
