#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_inflate: small raw deflate streams, one of each block kind.

Run from anywhere; the files go to fuzz/corpus/inflate/ beside this script. The streams are
deterministic, so running it again reproduces the committed seeds.
"""
import zlib
from pathlib import Path

TEXT = b"La question du quiz: quelle est la reponse? La reponse du quiz est dans la question.\n"


def raw(data, level=6, strategy=zlib.Z_DEFAULT_STRATEGY):
    packer = zlib.compressobj(level, zlib.DEFLATED, -15, 8, strategy)
    return packer.compress(data) + packer.flush()


def main():
    folder = Path(__file__).resolve().parent / "corpus" / "inflate"
    folder.mkdir(parents=True, exist_ok=True)
    seeds = {
        "stored": raw(TEXT, level=0),
        "fixed": raw(TEXT, strategy=zlib.Z_FIXED),
        "dynamic": raw(TEXT * 2 + TEXT.upper() + bytes(range(48, 123)), level=9),
        "huffman-only": raw(TEXT * 3, strategy=zlib.Z_HUFFMAN_ONLY),
        "rle": raw(b"a" * 300 + b"b" * 40 + TEXT, strategy=zlib.Z_RLE),
        "empty": raw(b""),
    }
    for name, stream in seeds.items():
        (folder / name).write_bytes(stream)


if __name__ == "__main__":
    main()
