#!/usr/bin/env python3
"""Member names as a Windows user sees them: zipcheck.exe, run by Wine, extracts an archive
whose names are stored in code page 437 (flag bit 11 clear) and in UTF-8 (bit 11 set), and
the files on disk must bear exactly the decoded names; `zipcheck list` prints them decoded.

Usage: zipcheck_names_test.py WINE_RUN [--win32] ZIPCHECK_EXE. The archive is made here,
byte by byte, so that each name is stored exactly as the case says.
"""
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

# Stored bytes, the flag, and the name the file must have on disk.
MEMBERS = [
    ("Géographie.qcm".encode("cp437"), 0, "Géographie.qcm"),
    ("Musique é.qcm".encode("utf-8"), 0x800, "Musique é.qcm"),
    ("地理.qcm".encode("utf-8"), 0x800, "地理.qcm"),
    (bytes([0x82, 0x74, 0x82]) + b".txt", 0, "été.txt"),
]


def archive(members):
    """Stored members, each with its own flag, then the directory and its end."""
    local, central = b"", b""
    for name, flags, _ in members:
        data = b"contenu de " + name
        crc = zlib.crc32(data)
        offset = len(local)
        fields = struct.pack("<HHHHHIIIHH", 20, flags, 0, 0, 0x21, crc, len(data), len(data),
                             len(name), 0)
        local += b"PK\3\4" + fields + name + data
        central += (b"PK\1\2" + struct.pack("<H", 20) + fields
                    + struct.pack("<HHHII", 0, 0, 0, 0, offset) + name)
    end = b"PK\5\6" + struct.pack("<HHHHIIH", 0, 0, len(members), len(members), len(central),
                                   len(local), 0)
    return local + central + end


def main():
    *wine_run, zipcheck = sys.argv[1:]
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        zip_path = Path(folder) / "noms.zip"
        zip_path.write_bytes(archive(MEMBERS))
        dest = Path(folder) / "dest"
        run = subprocess.run([*wine_run, zipcheck, "extract", f"Z:{zip_path}", f"Z:{dest}"],
                             capture_output=True, timeout=300)
        print(run.stdout.decode("utf-8", "replace"), run.stderr.decode("utf-8", "replace"))
        if run.returncode != 0:
            failures.append(f"zipcheck extract exited {run.returncode}")
        on_disk = sorted(p.name for p in dest.iterdir()) if dest.is_dir() else []
        expected = sorted(name for _, _, name in MEMBERS)
        if on_disk != expected:
            failures.append(f"names on disk {on_disk}, expected {expected}")
        listed = subprocess.run([*wine_run, zipcheck, "list", f"Z:{zip_path}"],
                                capture_output=True, timeout=300).stdout.decode("utf-8", "replace")
        for name in expected:
            if name not in listed:
                failures.append(f"zipcheck list does not print {name}")
    for failure in failures:
        print("FAILED:", failure)
    print(f"{1 if not failures else 0} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
