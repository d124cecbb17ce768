#!/usr/bin/env python3
"""Draws the program's icon and writes it as a 32 x 32, 16-colour .ico file.

One image in the classic Windows form: a BITMAPINFOHEADER of double height, the 16-colour
VGA palette, 4-bit pixels bottom-up, then the 1-bit mask (1 marks a transparent pixel).
The picture: the logo's yellow question mark on a navy disc.

usage: make_icon.py OUTPUT_ICO
"""
import struct
import sys

SIZE = 32
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
NAVY, OLIVE, YELLOW, WHITE = 4, 3, 11, 15
QUESTION_MARK = [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."]


def draw():
    """Returns rows top to bottom of palette indices, None where transparent."""
    pixels = [[None] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            distance = (x - 15.5) ** 2 + (y - 15.5) ** 2
            if distance <= 15.5 ** 2:
                pixels[y][x] = WHITE if distance > 14 ** 2 else NAVY
    scale, left, top = 3, 8, 5
    for shade, offset in ((OLIVE, 1), (YELLOW, 0)):
        for row, line in enumerate(QUESTION_MARK):
            for column, ink in enumerate(line):
                if ink == "#":
                    for dy in range(scale):
                        for dx in range(scale):
                            pixels[top + offset + row * scale + dy][left + offset +
                                                                    column * scale + dx] = shade
    return pixels


def ico_bytes():
    pixels = draw()
    xor, mask = bytearray(), bytearray()
    for row in reversed(pixels):
        for x in range(0, SIZE, 2):
            xor.append(((row[x] or 0) << 4) | (row[x + 1] or 0))
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (row[x] is None)
        mask += struct.pack(">I", bits)  # 32 pixels: already a multiple of 4 bytes
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(xor) + len(mask),
                         0, 0, 16, 0)
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in VGA)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 6 + 16)
    return directory + entry + image


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as output:
        output.write(ico_bytes())
