#!/usr/bin/env python3
"""Zips the sample content pack into the installer's payload.

Every file of the pack folder becomes one deflated member in the archive's root, in name
order, as an MS-DOS program would have stored it: host system 0, the archive attribute,
no comment, and a fixed modification time per member (even seconds, which the MS-DOS
format keeps exactly), so that the same sources always give the same archive.

usage: make_pack.py PACK_FOLDER OUTPUT_ZIP
"""
import os
import sys
import zipfile

ARCHIVE_ATTRIBUTE = 0x20


def member_time(index):
    # One distinct minute and second per member, so a test can tell stamped times apart.
    return (2003, 5, 14, 10, index % 60, (2 * index) % 60)


def main(pack_folder, output):
    names = sorted(n for n in os.listdir(pack_folder)
                   if os.path.isfile(os.path.join(pack_folder, n)))
    with zipfile.ZipFile(output, "w") as archive:
        for index, name in enumerate(names):
            info = zipfile.ZipInfo(name, date_time=member_time(index))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 0
            info.external_attr = ARCHIVE_ATTRIBUTE
            with open(os.path.join(pack_folder, name), "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
