#!/usr/bin/env python3
"""Stored and deflated archives made by another ZIP writer, Python's zipfile, checked with
zipcheck.

Usage: python_zipfile_test.py ZIPCHECK. Makes deflated archives at several compression
levels and a stored one, with small, empty and over-1-MB members and a folder entry, and a
deflated and a stored one written to an unseekable stream (data descriptors, zero sizes in
the local headers), and one of each written with force_zip64 (the sizes of a plain entry in
ZIP64 fields of the local header, or in 8-byte descriptors); `zipcheck test` must pass every
member of each, and `zipcheck extract` must write every member with the bytes it was given.
Prints "N passed, N failed" and exits 1 on any failure.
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


def write_members(archive, level, method=zipfile.ZIP_DEFLATED, force_zip64=False):
    for name, data in contents().items():
        info = zipfile.ZipInfo(name, (2024, 5, 17, 12, 34, 56))
        if not force_zip64:
            archive.writestr(info, data, compress_type=method, compresslevel=level)
            continue
        # A member written through open() may be given ZIP64 fields though it is small: the
        # local header then carries its sizes there (and a descriptor 8-byte sizes).
        info.compress_type = method
        with archive.open(info, "w", force_zip64=True) as member:
            member.write(data)
    archive.writestr("folder/", b"")


def extracts_whole(zipcheck, path, folder):
    """Whether `zipcheck extract` writes every member of path with its own bytes."""
    destination = Path(folder) / (path.stem + "-out")
    run = subprocess.run([zipcheck, "extract", str(path), str(destination)],
                         capture_output=True, text=True)
    if run.returncode != 0:
        print(f"{path.name}: zipcheck extract exited {run.returncode}\n{run.stdout}{run.stderr}")
        return False
    wrong = [name for name, data in contents().items()
             if (destination / name).read_bytes() != data]
    if wrong or not (destination / "folder").is_dir():
        print(f"{path.name}: extracted wrongly: {wrong or 'folder/'}")
        return False
    return True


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
        stored = Path(folder) / "stored.zip"
        with zipfile.ZipFile(stored, "w") as archive:
            write_members(archive, None, zipfile.ZIP_STORED)
        archives.append(stored)
        for name, method, level, zip64 in (("streamed", zipfile.ZIP_DEFLATED, 6, False),
                                           ("streamed-stored", zipfile.ZIP_STORED, None, False),
                                           ("streamed-zip64", zipfile.ZIP_DEFLATED, 6, True)):
            streamed = Path(folder) / f"{name}.zip"
            with open(streamed, "wb") as raw, zipfile.ZipFile(Unseekable(raw), "w") as archive:
                write_members(archive, level, method, zip64)
            archives.append(streamed)
        zip64 = Path(folder) / "zip64.zip"
        with zipfile.ZipFile(zip64, "w") as archive:
            write_members(archive, 6, force_zip64=True)
        archives.append(zip64)

        for path in archives:
            run = subprocess.run([zipcheck, "test", str(path)], capture_output=True, text=True)
            tested = run.returncode == 0 and "0 failed" in run.stdout
            if not tested:
                print(f"{path.name}: zipcheck exited {run.returncode}\n{run.stdout}{run.stderr}")
            if tested and extracts_whole(zipcheck, path, folder):
                passed += 1
            else:
                failed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
