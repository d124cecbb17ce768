#!/usr/bin/env python3
"""The release's decoding speed, measured where the release itself cannot run natively:
`zipcheck test` of one large deflated text member by the host build (-O2 throughout) and by a
host build of the release's build type (MinSizeRel: built for size, but with Deflate, the CRC
and the window built for speed as in the release). Runs alternate between the two; the
line gives the median processor time of each (user + system, of the whole process) and their
ratio.

    release_speed.py HOST_ZIPCHECK RELEASE_ZIPCHECK WORK_FOLDER [RUNS]
"""
import os
import pathlib
import random
import resource
import statistics
import subprocess
import sys
import zipfile

TEXT_BYTES = 40_000_000


def text_archive(folder):
    """A member of words drawn with skewed frequencies from a fixed vocabulary (a fixed seed:
    every run and machine measures the same bytes), deflated by zlib at level 6."""
    archive = folder / "text40.zip"
    if archive.exists():
        return archive
    rng = random.Random(1951)
    letters = "etaoinshrdlcumwfgypbvkjxqz"
    vocabulary = ["".join(rng.choices(letters, weights=range(26, 0, -1), k=rng.randint(1, 11)))
                  for _ in range(20000)]
    weights = [1 / (rank + 1) for rank in range(len(vocabulary))]
    words = rng.choices(vocabulary, weights=weights, k=TEXT_BYTES // 6)
    lines = [" ".join(words[i:i + 12]) + ".\n" for i in range(0, len(words), 12)]
    text = "".join(lines).encode()[:TEXT_BYTES]
    folder.mkdir(parents=True, exist_ok=True)
    partial = folder / "text40.zip.partial"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=6) as z:
        z.writestr("text.txt", text)
    partial.rename(archive)
    return archive


def processor_time(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def main():
    host, release, folder = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 7
    archive = str(text_archive(folder))
    times = {host: [], release: []}
    for _ in range(runs):
        for program in (host, release):
            times[program].append(processor_time([program, "test", archive]))
    host_time = statistics.median(times[host])
    release_time = statistics.median(times[release])
    size = os.path.getsize(archive)
    print(f"zipcheck test of {TEXT_BYTES / 1e6:.0f} MB of text deflated to {size / 1e6:.1f} MB, "
          f"median of {runs} runs, processor time: host build (-O2) {host_time * 1000:.0f} ms, "
          f"release build type (MinSizeRel) {release_time * 1000:.0f} ms, "
          f"ratio release/host: {release_time / host_time:.2f}")


if __name__ == "__main__":
    main()
