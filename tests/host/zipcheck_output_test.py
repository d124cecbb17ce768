#!/usr/bin/env python3
"""What zipcheck prints of member names: no control character of a name reaches the terminal.

Usage: zipcheck_output_test.py ZIPCHECK. An archive holds a name that would hide the rest of
the output (ESC [ 8 m, refused for its control character), one that would set the
terminal's title (ESC ] 0 ; ... BEL), one with a right-to-left override and one with a C1
control (both safe on disk), and a plain one. `zipcheck list`, `test` and `extract` must
print each name with its controls escaped and no control character but the line ends; the
files on disk keep their own names. Prints "N passed, N failed" and exits 1 on any failure.
"""
import os
import subprocess
import sys
import tempfile
import zipfile
from pathlib import Path

# The stored name, how zipcheck prints it, and whether it is extracted under that name.
NAMES = [
    ("\x1b[8mhidden.txt", "\\x1B[8mhidden.txt", False),
    ("\x1b]0;owned\x07.txt", "\\x1B]0;owned\\x07.txt", False),
    ("evil\u202etxt.exe", "evil\\u202Etxt.exe", True),
    ("c1\u009b.txt", "c1\\u009B.txt", True),
    ("plain.txt", "plain.txt", True),
]


def controls(text):
    """The control characters of text, its line ends apart."""
    return [c for c in text if c != "\n" and (ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F
                                              or 0x202A <= ord(c) <= 0x202E
                                              or 0x2066 <= ord(c) <= 0x2069)]


def main():
    zipcheck = sys.argv[1]
    passed = failed = 0
    with tempfile.TemporaryDirectory() as folder:
        path = Path(folder) / "names.zip"
        with zipfile.ZipFile(path, "w") as archive:
            for name, _, _ in NAMES:
                archive.writestr(name, b"contenu")
        destination = Path(folder) / "out"
        for command in (["list", str(path)], ["test", str(path)],
                        ["extract", str(path), str(destination)]):
            run = subprocess.run([zipcheck, *command], capture_output=True)
            output = (run.stdout + run.stderr).decode("utf-8")
            missing = [printed for _, printed, _ in NAMES if printed not in output]
            raw = controls(output)
            if missing or raw:
                print(f"zipcheck {command[0]}: missing {missing}, raw controls {raw}\n{output}")
                failed += 1
            else:
                passed += 1
        on_disk = sorted(os.listdir(destination)) if destination.is_dir() else []
        expected = sorted(name for name, _, extracted in NAMES if extracted)
        if on_disk == expected:
            passed += 1
        else:
            print(f"on disk: {on_disk!r}, expected {expected!r}")
            failed += 1
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
