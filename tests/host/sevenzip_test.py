#!/usr/bin/env python3
"""Stored and deflated archives made by 7-Zip (`7zz a -tzip`), checked with zipcheck.

Usage: sevenzip_test.py ZIPCHECK. Archives a folder of small, empty and over-1-MB files in a
sub-folder, stored and deflated at two levels, and deflated to a pipe (7-Zip then writes
data descriptors), and one file read from a pipe, stored and deflated (ZIP64 sizes in the
local header of a plain entry); `zipcheck test` must pass every member of each, and
`zipcheck extract` must write every file with its own bytes. Archives whose comment or data
hold other end records are listed by `zipcheck list` as `7zz l` lists them. Prints
"N passed, N failed" and exits 1 on any failure.
"""
import io
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path


def contents():
    rng = random.Random(7)
    words = ["quiz ", "question ", "réponse ", "niveau ", "score\n", "Vardeline "]
    return {
        "small.txt": b"Installation terminee.\r\n",
        "empty.bin": b"",
        "pack/text-over-1MB.txt": "".join(rng.choice(words) for _ in range(300000)).encode(),
        "pack/noise.bin": bytes(rng.getrandbits(8) for _ in range(150000)),
    }


def make_archives(sevenzip, source, folder):
    """The archives, by name; 7-Zip is run in the source folder so that names are relative."""
    archives = {}
    for name, options in (("stored", ["-mm=Copy"]), ("deflate1", ["-mm=Deflate", "-mx1"]),
                          ("deflate9", ["-mm=Deflate", "-mx9"])):
        path = Path(folder) / f"{name}.zip"
        subprocess.run([sevenzip, "a", "-tzip", *options, str(path), "."], cwd=source,
                       check=True, capture_output=True)
        archives[name] = path
    piped = Path(folder) / "piped.zip"
    with open(piped, "wb") as out:
        subprocess.run([sevenzip, "a", "-tzip", "-mm=Deflate", "-so", "."], cwd=source,
                       check=True, stdout=out, stderr=subprocess.DEVNULL)
    archives["piped"] = piped
    return archives


PIPED_NAME = "pack/text-over-1MB.txt"


def make_archives_from_pipe(sevenzip, folder):
    """One file read from a pipe (`7zz a -si`), stored and deflated: its size unknown at the
    start, 7-Zip writes the local header's sizes in a ZIP64 field of a plain entry."""
    archives = {}
    for name, method in (("from-pipe-stored", "Copy"), ("from-pipe-deflated", "Deflate")):
        path = Path(folder) / f"{name}.zip"
        writer = subprocess.Popen([sevenzip, "a", "-tzip", f"-mm={method}", f"-si{PIPED_NAME}",
                                   str(path)], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        writer.communicate(contents()[PIPED_NAME])
        if writer.returncode != 0:
            raise RuntimeError(f"7zz a -si exited {writer.returncode}")
        archives[name] = path
    return archives


def checks(zipcheck, path, folder, expected=None):
    """Whether zipcheck tests every member of path and extracts each with its own bytes
    (expected: the members by name, by default those of contents())."""
    run = subprocess.run([zipcheck, "test", str(path)], capture_output=True, text=True)
    if run.returncode != 0 or "0 failed" not in run.stdout:
        print(f"{path.name}: zipcheck test exited {run.returncode}\n{run.stdout}{run.stderr}")
        return False
    destination = Path(folder) / (path.stem + "-out")
    run = subprocess.run([zipcheck, "extract", str(path), str(destination)],
                         capture_output=True, text=True)
    wrong = [name for name, data in (expected or contents()).items()
             if not (destination / name).is_file() or (destination / name).read_bytes() != data]
    if run.returncode != 0 or wrong:
        print(f"{path.name}: zipcheck extract exited {run.returncode}, wrong: {wrong}\n"
              f"{run.stdout}{run.stderr}")
        return False
    return True


def python_zip(members, comment=b"", at=0):
    """An archive of stored members made by Python's zipfile, with a comment, whose offsets
    count from at bytes before its start."""
    out = io.BytesIO()
    out.write(bytes(at))
    with zipfile.ZipFile(out, "a") as archive:
        for name, data in members:
            archive.writestr(zipfile.ZipInfo(name, (2024, 5, 17, 12, 34, 56)), data)
        archive.comment = comment
    return out.getvalue()[at:]


def fake_end_record_in_data():
    """A member whose data ends with an end record whose comment runs to the archive's end."""
    def build(comment_length):
        fake = b"PK\5\6" + struct.pack("<HHHHIIH", 0, 0, 1, 1, 46, 0, comment_length)
        return python_zip([("a.txt", b"data" + fake), ("b.txt", b"y")])
    probe = build(0)
    return build(len(probe) - probe.find(b"PK\5\6") - 22)


def end_record_archives():
    """Archives whose end record is to be told from other "PK\5\6" bytes, by name."""
    readme = [("readme.txt", b"hello")]
    return {
        # Its offsets are those of its place in the file: read, it would be whole.
        "second archive in the comment":
            python_zip(readme, python_zip([("payload.txt", b"evil")], at=len(python_zip(readme)))),
        "signature and 18 bytes ending the comment": python_zip(readme, b"PK\5\6" + bytes(18)),
        "end record in a member's data": fake_end_record_in_data(),
        "bytes behind the comment": python_zip(readme, b"abc") + b"junk",
    }


def listed_by_7zip(sevenzip, path):
    run = subprocess.run([sevenzip, "l", "-slt", "-ba", str(path)], capture_output=True,
                         text=True)
    return [line[len("Path = "):] for line in run.stdout.splitlines()
            if line.startswith("Path = ")]


def listed_by_zipcheck(zipcheck, path):
    run = subprocess.run([zipcheck, "list", str(path)], capture_output=True, text=True)
    # Six columns of fields, then the name.
    return [re.match(r"(?:\S+ +){5}\S+  (.*)$", line).group(1)
            for line in run.stdout.splitlines()[1:]]


def lists_as_7zip(zipcheck, sevenzip, what, archive, folder):
    """Whether zipcheck lists the members that 7-Zip lists for the same bytes."""
    path = Path(folder) / "end-record.zip"
    path.write_bytes(archive)
    ours, theirs = listed_by_zipcheck(zipcheck, path), listed_by_7zip(sevenzip, path)
    if ours != theirs:
        print(f"{what}: zipcheck lists {ours}, 7-Zip lists {theirs}")
        return False
    return True


def main():
    zipcheck = sys.argv[1]
    sevenzip = shutil.which("7zz")
    if sevenzip is None:
        print("7zz not found: scripts/bootstrap installs it (Debian package 7zip)")
        return 1
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        source = Path(folder) / "source"
        for name, data in contents().items():
            (source / name).parent.mkdir(parents=True, exist_ok=True)
            (source / name).write_bytes(data)
        for path in make_archives(sevenzip, source, folder).values():
            if checks(zipcheck, path, folder):
                passed += 1
            else:
                failed += 1
        for path in make_archives_from_pipe(sevenzip, folder).values():
            if checks(zipcheck, path, folder, {PIPED_NAME: contents()[PIPED_NAME]}):
                passed += 1
            else:
                failed += 1
        for what, archive in end_record_archives().items():
            if lists_as_7zip(zipcheck, sevenzip, what, archive, folder):
                passed += 1
            else:
                failed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
