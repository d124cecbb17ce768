#!/usr/bin/env python3
"""Points a Windows executable's load configuration directory (data directory 10) at the
structure that platform/win32/load_config.cpp defines, after the link: GNU ld 2.40 links the
structure but leaves the directory entry empty. The structure's address comes from the link
map, its size from its own first field; the header's checksum is made again for the new bytes.

Usage: set_load_config.py EXE MAP. Edits EXE in place; fails when the map names no structure
or the structure does not lie whole in one section of EXE.
"""
import re
import struct
import sys
from pathlib import Path

# A symbol's line in GNU ld's map: its address, then its name (shown without the compiler's
# leading underscore on x86 too).
SYMBOL = re.compile(r"^\s+0x([0-9a-f]+)\s+_load_config_used$", re.MULTILINE)
LOAD_CONFIG = 10
# The structure up to DependentLoadFlags, for PE32 and PE32+.
SMALLEST = {0x10B: 56, 0x20B: 80}


def checksum(image, field):
    """The PE checksum: 16-bit words summed with their carries folded in, the checksum's own
    field read as zero, plus the file's length."""
    data = bytearray(image)
    data[field:field + 4] = bytes(4)
    if len(data) % 2:
        data.append(0)
    total = sum(word for (word,) in struct.iter_unpack("<H", data))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(image)


def main():
    exe, link_map = map(Path, sys.argv[1:])
    found = SYMBOL.findall(link_map.read_text(errors="replace"))
    if len(found) != 1:
        sys.exit(f"set_load_config: {link_map} names _load_config_used {len(found)} times")
    image = bytearray(exe.read_bytes())
    header = struct.unpack_from("<I", image, 0x3C)[0]
    sections, optional_size = struct.unpack_from("<HxxxxxxxxxxxxH", image, header + 6)
    optional = header + 24
    magic = struct.unpack_from("<H", image, optional)[0]
    if magic not in SMALLEST:
        sys.exit(f"set_load_config: {exe} is neither PE32 nor PE32+")
    base = struct.unpack_from("<Q" if magic == 0x20B else "<I", image,
                              optional + (24 if magic == 0x20B else 28))[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rva = int(found[0], 16) - base
    table = optional + optional_size
    for index in range(sections):
        _, virtual_size, address, raw_size, raw_offset = struct.unpack_from(
            "<8sIIII", image, table + 40 * index)
        if address <= rva < address + min(virtual_size, raw_size):
            place = raw_offset + rva - address
            size = struct.unpack_from("<I", image, place)[0]
            if size < SMALLEST[magic] or rva + size > address + min(virtual_size, raw_size):
                sys.exit(f"set_load_config: the structure's size, {size}, is not one it can have")
            break
    else:
        sys.exit(f"set_load_config: no section of {exe} holds the address {found[0]}")
    struct.pack_into("<II", image, directories + 8 * LOAD_CONFIG, rva, size)
    struct.pack_into("<I", image, optional + 64, checksum(image, optional + 64))
    exe.write_bytes(image)


if __name__ == "__main__":
    main()
