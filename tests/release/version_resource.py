#!/usr/bin/python3
"""Reads the version resource and the PE header of exchange-desk.exe and checks them.

    tests/version_resource.py EXE VERSION [EPOCH]

The fixed part and the strings must carry VERSION (as set in project()), the strings must name
the product, and the header's time stamp must be 0 or EPOCH: no build time in the file.
"""
import sys

import pefile


def fail(message):
    print(f"version_resource: {message}")
    sys.exit(1)


def main():
    path, version = sys.argv[1], sys.argv[2]
    epoch = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    pe = pefile.PE(path)
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        fail(f"{path} has no version resource")
    fixed = pe.VS_FIXEDFILEINFO[0]
    numbers = [int(part) for part in version.split(".")] + [0]
    packed = (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3])
    if (fixed.FileVersionMS, fixed.FileVersionLS) != packed:
        fail(f"FILEVERSION {fixed.FileVersionMS:#x},{fixed.FileVersionLS:#x}, expected {version}")
    if (fixed.ProductVersionMS, fixed.ProductVersionLS) != packed:
        fail(f"PRODUCTVERSION {fixed.ProductVersionMS:#x},{fixed.ProductVersionLS:#x}, expected {version}")

    strings = {}
    for info in pe.FileInfo[0]:
        for table in getattr(info, "StringTable", []):
            strings.update({key.decode(): value.decode() for key, value in table.entries.items()})
    expected = {
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "Exchange Desk",
        # Task Manager shows it as the process's name: the short name.
        "FileDescription": "Exchange Desk",
        "OriginalFilename": "exchange-desk.exe",
        "LegalCopyright": "Copyright (c) 2026 The Exchange Desk developers",
    }
    for key, value in expected.items():
        if strings.get(key) != value:
            fail(f"{key} is {strings.get(key)!r}, expected {value!r}")
    stamp = pe.FILE_HEADER.TimeDateStamp
    if stamp not in (0, epoch):
        fail(f"the PE header's time stamp is {stamp}, expected 0 or {epoch}")
    print(f"version resource: {version}, {strings['ProductName']}; time stamp {stamp}")
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
