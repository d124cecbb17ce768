#!/usr/bin/env python3
"""Deflated archives made by another ZIP writer, Python's zipfile, checked with zipcheck.

Usage: python_zipfile_test.py ZIPCHECK. Makes archives at several compression levels with
small, empty and over-1-MB members and a folder entry, and one written to an unseekable
stream (data descriptors, zero sizes in the local headers); `zipcheck test` must pass every
member of each. Prints "N passed, N failed" and exits 1 on any failure.
"""
import io
import random
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path


class Unseekable(io.RawIOBase):
    """A file that zipfile cannot seek back into, so it streams every member."""

    def __init__(self, file):
        self.file = file

    def writable(self):
        return True

    def write(self, data):
        return self.file.write(data)


def contents():
    rng = random.Random(8)
    words = ["quiz ", "question ", "réponse ", "niveau ", "score\n", "Vardeline "]
    text = "".join(rng.choice(words) for _ in range(300000)).encode("utf-8")
    records = b"".join(i.to_bytes(4, "little") + bytes([i % 7, 0, 0, 255]) for i in range(160000))
    noise = bytes(rng.getrandbits(8) for _ in range(200000))
    return {
        "small.txt": b"Installation terminee.\r\n",
        "empty.bin": b"",
        "text-over-1MB.txt": text,
        "records.bin": records,
        "noise.bin": noise,
    }


def write_members(archive, level):
    for name, data in contents().items():
        archive.writestr(zipfile.ZipInfo(name, (2024, 5, 17, 12, 34, 56)), data,
                         compress_type=zipfile.ZIP_DEFLATED, compresslevel=level)
    archive.writestr("folder/", b"")


def main():
    zipcheck = sys.argv[1]
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        archives = []
        for level in (1, 6, 9):
            path = Path(folder) / f"level{level}.zip"
            with zipfile.ZipFile(path, "w") as archive:
                write_members(archive, level)
            archives.append(path)
        streamed = Path(folder) / "streamed.zip"
        with open(streamed, "wb") as raw, zipfile.ZipFile(Unseekable(raw), "w") as archive:
            write_members(archive, 6)
        archives.append(streamed)

        for path in archives:
            run = subprocess.run([zipcheck, "test", str(path)], capture_output=True, text=True)
            if run.returncode == 0 and "0 failed" in run.stdout:
                passed += 1
            else:
                failed += 1
                print(f"{path.name}: zipcheck exited {run.returncode}\n{run.stdout}{run.stderr}")
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
