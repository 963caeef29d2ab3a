#!/usr/bin/env python3
"""Writes the installer's WiX source for wixl: the shell DLLs into Program Files (the 64-bit one
into the 64-bit folder, a 32-bit one into the 32-bit folder) and their registration as the
installer's own Registry table, made from the rows of shell/registry.tsv, so that removal through
Windows' "Apps" takes away exactly what the installer wrote. Per machine: WIC reads the machine's
classes.

  msi_source.py VERSION TABLE LICENCE OUT.wxs DLL:64|32 ...
"""
import sys
import uuid
from pathlib import Path
from xml.sax.saxutils import quoteattr

# Never to change: Windows finds the installed product by it when a newer release replaces it.
UPGRADE_CODE = "0c7a4f6e-2d0b-4b1e-9a57-3b1f4e6c8d21"
# Component GUIDs follow from the component's name, so each release keeps them.
COMPONENT_NAMESPACE = uuid.UUID("5d8e0a43-91c6-4f0e-b2a7-6c3e9d14f058")

# The table's value types as the Registry table writes them: (WiX type, value as WiX takes it).
VALUE_TYPES = {
    "REG_SZ": ("string", lambda text: text),
    "REG_EXPAND_SZ": ("expandable", lambda text: text),
    "REG_DWORD": ("integer", lambda text: str(int(text, 0))),
    # wixl copies a binary value as given: the Registry table marks hex bytes with "#x".
    "REG_BINARY": ("binary", lambda text: "#x" + bytes.fromhex(text).hex()),
}


def read_rows(table):
    """(root, key, name, type, value) of every row; comments and blank lines skipped."""
    rows = []
    for number, line in enumerate(Path(table).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) != 5:
            sys.exit(f"{table}:{number}: five tab-separated columns expected, got {len(fields)}")
        if fields[0] != "HKLM":
            sys.exit(f"{table}:{number}: the installer is per machine and writes HKLM alone, not {fields[0]}")
        if fields[3] != "KEY" and fields[3] not in VALUE_TYPES:
            sys.exit(f"{table}:{number}: unknown value type {fields[3]}")
        rows.append(tuple(fields))
    return rows


def registry_elements(rows, file_id, version):
    """The rows as WiX registry values. A key row with other rows below it is written by them; one
    with none ("*") is made on install and taken away with what is under it on removal."""
    keys = [row[1].lower() for row in rows]
    return [registry_element(row, file_id, version) for row in rows
            if row[3] != "KEY" or not any(other.startswith(row[1].lower() + "\\") for other in keys)]


def registry_element(row, file_id, version):
    _, key, name, kind, value = row
    if kind == "KEY":
        return f'<RegistryValue Root="HKLM" Key={quoteattr(key)} Name="*" Type="string" Value=""/>'
    wix_type, convert = VALUE_TYPES[kind]
    value = convert(value.replace("[MODULE]", f"[#{file_id}]").replace("[VERSION]", version))
    name_attribute = "" if name == "@" else f" Name={quoteattr(name)}"
    return f'<RegistryValue Root="HKLM" Key={quoteattr(key)}{name_attribute} Type="{wix_type}" Value={quoteattr(value)}/>'


def component(component_id, file_id, source, win64, extra=()):
    guid = uuid.uuid5(COMPONENT_NAMESPACE, component_id)
    lines = [f'<Component Id="{component_id}" Guid="{guid}" Win64="{"yes" if win64 else "no"}">',
             f'  <File Id="{file_id}" Name={quoteattr(Path(source).name)} Source={quoteattr(str(source))} KeyPath="yes"/>']
    lines += [f"  {element}" for element in extra]
    lines.append("</Component>")
    return lines


def main(version, table, licence, out, *dlls):
    rows = read_rows(table)
    folders = {True: [], False: []}  # 64-bit, 32-bit
    components = []
    for named in dlls:
        source, _, bits = named.rpartition(":")
        if bits not in ("64", "32"):
            sys.exit(f"{named}: DLL:64 or DLL:32 expected")
        win64 = bits == "64"
        stem = Path(source).stem
        component_id, file_id = f"{stem}{bits}", f"{stem}{bits}.dll"
        # The same rows for a 32-bit build: its registration lands in the 32-bit view of the keys.
        folders[win64] += component(component_id, file_id, source, win64,
                                    registry_elements(rows, file_id, version))
        components.append(component_id)
    folders[True] += component("Licence", "LICENSE.txt", licence, True)
    components.append("Licence")

    def folder(directory_id, lines):
        if not lines:
            return []
        return ([f'<Directory Id="{directory_id}">', f'  <Directory Id="{directory_id}Brellin" Name="Brellin">']
                + [f"    {line}" for line in lines] + ["  </Directory>", "</Directory>"])

    body = folder("ProgramFiles64Folder", folders[True]) + folder("ProgramFilesFolder", folders[False])
    text = "\n".join([
        '<?xml version="1.0" encoding="utf-8"?>',
        '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">',
        f'  <Product Id="*" Name="Brellin {version}" Language="1033" Version="{version}"',
        f'           Manufacturer="the Brellin developers" UpgradeCode="{UPGRADE_CODE}">',
        '    <Package InstallerVersion="500" Compressed="yes" InstallScope="perMachine"',
        '             Description="DDS thumbnails for Explorer and DDS in every WIC program"/>',
        '    <MajorUpgrade DowngradeErrorMessage="A newer Brellin is already installed."/>',
        '    <Media Id="1" Cabinet="brellin.cab" EmbedCab="yes"/>',
        '    <Property Id="ARPNOMODIFY" Value="1"/>',
        '    <Directory Id="TARGETDIR" Name="SourceDir">',
        *[f"      {line}" for line in body],
        '    </Directory>',
        '    <Feature Id="Brellin" Title="Brellin" Level="1">',
        *[f'      <ComponentRef Id="{component_id}"/>' for component_id in components],
        '    </Feature>',
        '  </Product>',
        '</Wix>',
        ''])
    Path(out).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
