#!/usr/bin/env bash
# Reads the built DLL's resources back with wrestool (icoutils) and checks every one of them byte for
# byte: the list of types, names and languages, the About box's template, the icon images, the
# version record and the manifest. Usage: check_resources.sh MODULE SYSTEM_NAME BINARY_DIR
set -euo pipefail
module=$1
[ "$2" = Windows ] || exit 0
here=$(cd "$(dirname "$0")/../.." && pwd)
command -v wrestool >/dev/null || { echo "wrestool (icoutils) is missing: run scripts/setup.sh" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
wrestool -l "$module" >"$work/list"
extract() { wrestool -x --raw --type="$1" --name="$2" --language="$3" "$module" >"$work/$1-$2.bin"; }
extract 5 102 2052
extract 14 101 2052
for id in 1 2 3 4 5 6 7 8 9; do extract 3 $id 2052; done
extract 16 1 2052
extract 24 2 1033

exec /usr/bin/python3 - "$work" "$here/plugin/resources/brellin.ico" <<'PYTHON'
import re
import struct
import sys
import xml.etree.ElementTree as ET

work, icoPath = sys.argv[1], sys.argv[2]
failures = []


def Check(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}: got {actual!r}, want {expected!r}")


def Read(name):
    with open(f"{work}/{name}.bin", "rb") as file:
        return file.read()


# Every resource, and nothing else.
listed = set()
with open(f"{work}/list") as file:
    for line in file:
        match = re.match(r"--type=(\d+) --name=(\d+) --language=(\d+)", line)
        if not match:
            failures.append(f"unexpected resource entry: {line.strip()}")
            continue
        listed.add(tuple(int(value) for value in match.groups()))
chinese, english = 0x0804, 0x0409
expected = {(3, i, chinese) for i in range(1, 10)}
expected |= {(5, 102, chinese), (14, 101, chinese), (16, 1, chinese), (24, 2, english)}
Check("resource list", sorted(listed), sorted(expected))


def Utf16(text):
    return text.encode("utf-16-le") + b"\0\0"


def Align4(data):
    return data + b"\0" * (-len(data) % 4)


# The About box: the whole template, assembled from its fields.
text = "\n".join(["Brellin for acdsee 1.00 2009-2", "", "author:Vell", "",
                  "visit https://www.example.com/brellin/ to get new verson", "EMail:brellin@example.com"])
template = struct.pack("<HHIIIHhhhh", 1, 0xFFFF, 0, 0, 0x80C800C8, 2, 0, 0, 264, 85)
template += b"\0\0" + b"\0\0" + Utf16("About Brellin for acdsee")  # no menu, default class, caption
template += struct.pack("<HHBB", 8, 400, 0, 1) + Utf16("MS Shell Dlg")


def Item(style, x, y, cx, cy, ident, classOrdinal, caption):
    item = struct.pack("<IIIhhhhI", 0, 0, style, x, y, cx, cy, ident)
    item += struct.pack("<HH", 0xFFFF, classOrdinal) + Utf16(caption) + struct.pack("<H", 0)  # no creation data
    return item


template = Align4(template) + Align4(Item(0x50010000, 207, 15, 50, 14, 2, 0x0080, "Close"))
template += Item(0x50020000, 18, 15, 186, 56, 0xFFFFFFFF, 0x0082, text)
dialog = Read("5-102")
# The last item may or may not be padded to a 4-byte end.
if dialog.rstrip(b"\0") != template.rstrip(b"\0") or len(dialog) not in (len(template), len(Align4(template))):
    failures.append("About box template differs")
    for offset in range(min(len(dialog), len(template))):
        if dialog[offset] != template[offset]:
            failures.append(f"  first difference at byte {offset}: got {dialog[offset:offset + 16].hex()}, "
                            f"want {template[offset:offset + 16].hex()}")
            break
    else:
        failures.append(f"  length {len(dialog)}, want {len(template)}")
Check("static text has no CR", b"\r\0" in dialog, False)

# The icon: the group's directory, and each image exactly as in the committed .ico.
with open(icoPath, "rb") as file:
    ico = file.read()
_, icoType, icoCount = struct.unpack_from("<HHH", ico, 0)
icoImages = []
for index in range(icoCount):
    _, _, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * index)
    icoImages.append(ico[offset:offset + size])
layout = [(size, depth) for depth in (4, 8, 32) for size in (48, 32, 16)]
Check("icon file image count", icoCount, 9)
group = Read("14-101")
Check("icon group header", struct.unpack_from("<HHH", group, 0), (0, 1, 9))
Check("icon group length", len(group), 6 + 14 * 9)
for index, (size, depth) in enumerate(layout):
    if 6 + 14 * (index + 1) > len(group):
        break
    width, height, colours, _, planes, bits, byteCount, ident = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
    where = f"icon group entry {index + 1}"
    Check(where, (width, height, colours, planes, bits, ident), (size, size, 16 if depth == 4 else 0, 1, depth, index + 1))
    image = Read(f"3-{index + 1}")
    Check(f"{where} byte count", byteCount, len(image))
    headerSize, bmWidth, bmHeight, bmPlanes, bmBits = struct.unpack_from("<IiiHH", image, 0)
    Check(f"icon {index + 1} bitmap header", (headerSize, bmWidth, bmHeight, bmPlanes, bmBits),
          (40, size, size * 2, 1, depth))
    Check(f"icon {index + 1} matches brellin.ico", index < len(icoImages) and image == icoImages[index], True)

# The version record: walk the VS_VERSIONINFO tree.
def Node(data, offset):
    """One version node: (key, value bytes, children, end offset)."""
    length, valueLength, isText = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    keyEnd = offset + 6
    while data[keyEnd:keyEnd + 2] != b"\0\0":
        keyEnd += 2
    key = data[offset + 6:keyEnd].decode("utf-16-le")
    cursor = (keyEnd + 2 + 3) & ~3
    valueBytes = valueLength * 2 if isText else valueLength
    value = data[cursor:cursor + valueBytes]
    cursor = (cursor + valueBytes + 3) & ~3
    children = []
    while cursor < end:
        child = Node(data, cursor)
        children.append(child)
        cursor = (child[3] + 3) & ~3
    return key, (isText, value), children, end


version = Read("16-1")
key, (_, fixed), children, end = Node(version, 0)
Check("version root", (key, end), ("VS_VERSION_INFO", len(version)))
fields = struct.unpack("<13I", fixed)
Check("fixed file info", fields, (0xFEEF04BD, 0x00010000, 0x00010000, 0x00000001, 0x00010000, 0x00000001,
                                  0x17, 0, 0x4, 2, 0, 0, 0))
Check("version blocks", [child[0] for child in children], ["StringFileInfo", "VarFileInfo"])
strings = {}
if len(children) == 2:
    tables = children[0][2]
    Check("string tables", [table[0] for table in tables], ["080404b0"])
    for name, (isText, value), _, _ in tables[0][2] if tables else []:
        Check(f"{name} is text", isText, 1)
        Check(f"{name} ends once", value.endswith(b"\0\0") and not value[:-2].endswith(b"\0\0"), True)
        strings[name] = value.decode("utf-16-le").rstrip("\0")
    translation = children[1][2]
    Check("translation", [(node[0], node[1]) for node in translation],
          [("Translation", (0, struct.pack("<HH", 0x0804, 1200)))])
Check("version strings", strings, {
    "Comments": "https://www.example.com/brellin/\nauthor:Vell\nEMail:brellin@example.com",
    "FileDescription": "Brellin \u52a8\u6001\u94fe\u63a5\u5e93",
    "FileVersion": "1, 0, 0, 1",
    "InternalName": "Brellin",
    "LegalCopyright": "Copyright (C) 2009 Vell",
    "OriginalFilename": "Brellin.dll",
    "ProductName": "Brellin \u52a8\u6001\u94fe\u63a5\u5e93",
    "ProductVersion": "1, 0, 0, 1",
})

# The manifest: version 1.0, and a trust section asking for nothing beyond the caller's rights.
manifest = Read("24-2")
root = ET.fromstring(manifest)
v1, v3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
Check("manifest root", (root.tag, root.get("manifestVersion")), (v1 + "assembly", "1.0"))
Check("manifest sections", [child.tag for child in root], [v3 + "trustInfo"])
elements = [element for element in root.iter()]
Check("manifest elements", [element.tag for element in elements],
      [v1 + "assembly", v3 + "trustInfo", v3 + "security", v3 + "requestedPrivileges", v3 + "requestedExecutionLevel"])
level = elements[-1]
Check("execution level", dict(level.attrib), {"level": "asInvoker", "uiAccess": "false"})

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("resources: 13 entries, About box, 9 icon images, version record and manifest all as expected")
PYTHON
