#!/usr/bin/env python3
"""The Windows executables load their DLLs from the system folder only: every DLL they import
is a KnownDLL (which Windows maps from the system folder whatever the search order), none is
delay-loaded (the delay-load helper searches the default order), and the load configuration
directory's DependentLoadFlags hold LOAD_LIBRARY_SEARCH_SYSTEM32 (0x800).

Usage: known_dlls_test.py OBJDUMP EXE... Reads the import tables with objdump and the PE
header and load configuration structure itself.
"""
import re
import struct
import subprocess
import sys

# The KnownDLLs of Windows 10 and 11: the values of the registry key
# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs, to which Microsoft's
# "Dynamic-Link Library Search Order" refers for the list, but for the WOW64 and emulation
# layers that the same key names, which no program imports.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "combase.dll", "comdlg32.dll", "coml2.dll", "difxapi.dll",
    "gdi32.dll", "gdiplus.dll", "imagehlp.dll", "imm32.dll", "kernel32.dll", "msctf.dll",
    "msvcrt.dll", "normaliz.dll", "nsi.dll", "ole32.dll", "oleaut32.dll", "psapi.dll",
    "rpcrt4.dll", "sechost.dll", "setupapi.dll", "shcore.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "wldap32.dll", "ws2_32.dll",
}
LOAD_LIBRARY_SEARCH_SYSTEM32 = 0x800
LOAD_CONFIG, DELAY_IMPORT = 10, 13
# Per optional header magic (PE32, PE32+): where the data directories start in the optional
# header, and where DependentLoadFlags (a 16-bit word) lies in the load configuration
# structure, as Microsoft's PE format lays them out.
DIRECTORIES = {0x10B: 96, 0x20B: 112}
DEPENDENT_LOAD_FLAGS = {0x10B: 54, 0x20B: 78}


def imported_dlls(objdump, exe):
    table = subprocess.run([objdump, "-p", exe], check=True, capture_output=True,
                           text=True).stdout
    return re.findall(r"^\s*DLL Name: (\S+)$", table, re.MULTILINE)


class Image:
    """A PE file's data directories, and its bytes at a relative virtual address."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        header = struct.unpack_from("<I", self.data, 0x3C)[0]
        count, optional_size = struct.unpack_from("<H12xH", self.data, header + 6)
        optional = header + 24
        self.magic = struct.unpack_from("<H", self.data, optional)[0]
        self.directories = optional + DIRECTORIES[self.magic]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8xIIII", self.data, table + 40 * i)
                         for i in range(count)]

    def directory(self, index):
        """(relative virtual address, size) of a data directory entry."""
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def at(self, rva, length):
        for virtual_size, address, raw_size, raw_offset in self.sections:
            if address <= rva and rva + length <= address + min(virtual_size, raw_size):
                start = raw_offset + rva - address
                return self.data[start:start + length]
        return None


def load_config_faults(image):
    rva, size = image.directory(LOAD_CONFIG)
    if rva == 0:
        return ["no load configuration directory"]
    flags_at = DEPENDENT_LOAD_FLAGS[image.magic]
    structure = image.at(rva, flags_at + 2)
    if structure is None:
        return [f"the load configuration directory at {rva:#x} lies outside the sections"]
    own_size = struct.unpack_from("<I", structure)[0]
    if min(own_size, size) < flags_at + 2:
        return [f"the load configuration's size is {own_size}, its directory's {size}: both"
                f" must reach past DependentLoadFlags (byte {flags_at + 2})"]
    flags = struct.unpack_from("<H", structure, flags_at)[0]
    if not flags & LOAD_LIBRARY_SEARCH_SYSTEM32:
        return [f"DependentLoadFlags are {flags:#x}, without LOAD_LIBRARY_SEARCH_SYSTEM32"]
    return []


def main():
    objdump, *executables = sys.argv[1:]
    failed = 0
    for exe in executables:
        dlls = imported_dlls(objdump, exe)
        image = Image(exe)
        faults = [f"imports {dll}, not a KnownDLL" for dll in dlls
                  if dll.lower() not in KNOWN_DLLS]
        if not dlls:
            faults.append("no import found")
        if image.directory(DELAY_IMPORT)[0] != 0:
            faults.append("delay-loads DLLs")
        faults += load_config_faults(image)
        print("%s  %s: %s" % ("FAILED" if faults else "ok    ", exe,
                              "; ".join(faults) if faults else ", ".join(dlls)))
        failed += bool(faults)
    print("%d passed, %d failed" % (len(executables) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
