#!/usr/bin/env python3
"""Draws the installer's animated logo and writes it as a GIF89a file.

The logo is a 102 x 59 navy badge: a yellow question mark that bobs up and down, a red
spark circling it, and the pack's name below, across which a light band sweeps. 31 frames
share one 16-colour table; the corners use its transparent entry. The first frame is whole;
each other holds only the rectangle where it differs from the one before, drawn over it (its
pixels that do not change are in an entry that frame takes as transparent), which makes the
file a quarter of the size of whole frames. A NETSCAPE2.0 extension with a count of 0 makes it
loop without end; each frame lasts 0, 3 or 4 hundredths of a second.

usage: make_logo.py OUTPUT_GIF
"""
import math
import struct
import sys

WIDTH, HEIGHT, FRAMES = 102, 59, 31

PALETTE = [
    (0, 0, 0),        # 0 transparent corners
    (0, 0, 128),      # 1 navy badge
    (32, 48, 160),    # 2 badge rim
    (255, 224, 0),    # 3 question mark
    (160, 120, 0),    # 4 its shadow
    (255, 0, 0),      # 5 spark
    (255, 160, 160),  # 6 spark trail
    (255, 255, 255),  # 7 name
    (150, 170, 255),  # 8 name under the band
] + [(0, 0, 0)] * 7
TRANSPARENT = 0
UNCHANGED = 15  # an unused entry: in a frame after the first, a pixel left as it was

# 5 x 7 glyphs of the letters that the logo writes; '#' is ink.
GLYPHS = {
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "I": [".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "N": ["#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"],
    "?": [".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."],
}
NAME = "VARDELINE"


def frame_delay(index):
    if index in (0, 15):
        return 0
    return 4 if index % 3 == 0 else 3


def inside_badge(x, y, radius=9):
    cx = min(max(x, radius), WIDTH - 1 - radius)
    cy = min(max(y, radius), HEIGHT - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def draw_glyph(pixels, glyph, left, top, scale, colour):
    for row, line in enumerate(GLYPHS[glyph]):
        for column, ink in enumerate(line):
            if ink != "#":
                continue
            for dy in range(scale):
                for dx in range(scale):
                    x, y = left + column * scale + dx, top + row * scale + dy
                    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
                        pixels[y][x] = colour


def draw_frame(index):
    phase = 2 * math.pi * index / FRAMES
    pixels = [[TRANSPARENT] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if inside_badge(x, y):
                pixels[y][x] = 2 if not inside_badge(x, y, 7) or x in (1, WIDTH - 2) \
                    or y in (1, HEIGHT - 2) else 1
    bob = round(3 * math.sin(phase))
    mark_left, mark_top = WIDTH // 2 - 7, 6 + bob
    draw_glyph(pixels, "?", mark_left + 1, mark_top + 1, 3, 4)
    draw_glyph(pixels, "?", mark_left, mark_top, 3, 3)
    centre_x, centre_y = WIDTH // 2, 16 + bob
    for trail, colour in ((0.5, 6), (0.0, 5)):
        angle = phase - trail
        sx = round(centre_x + 22 * math.cos(angle))
        sy = round(centre_y + 9 * math.sin(angle))
        for dy in (-1, 0, 1):
            for dx in (-1, 0, 1):
                if abs(dx) + abs(dy) < 2 and inside_badge(sx + dx, sy + dy, 7):
                    pixels[sy + dy][sx + dx] = colour
    name_left = (WIDTH - (len(NAME) * 6 - 1)) // 2
    band = name_left - 10 + index * (len(NAME) * 6 + 20) // (FRAMES - 1)
    for k, letter in enumerate(NAME):
        left = name_left + k * 6
        draw_glyph(pixels, letter, left, 42, 1, 8 if abs(left + 2 - band) <= 6 else 7)
    return pixels


def lzw_encode(indices, min_code_size):
    """GIF's variable-width LZW: codes least significant bit first, a clear code at the
    start and whenever the 12-bit table fills up."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bit_buffer, bit_count = bytearray(), 0, 0

    def emit(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def fresh_table():
        return {(i,): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, width = fresh_table()
    emit(clear, width)
    prefix = (indices[0],)
    for value in indices[1:]:
        candidate = prefix + (value,)
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix], width)
        if next_code == 4096:
            emit(clear, width)
            table, next_code, width = fresh_table()
        else:
            table[candidate] = next_code
            # The decoder grows its width one code later than the encoder adds entries.
            if next_code == (1 << width) and width < 12:
                width += 1
            next_code += 1
        prefix = (value,)
    emit(table[prefix], width)
    emit(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                      for i in range(0, len(data), 255))
    return blocks + b"\x00"


def gif_bytes():
    out = bytearray(b"GIF89a")
    # Global colour table of 16 entries (size field 3), colour resolution 8 bits.
    out += struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | 0x70 | 3, 0, 0)
    out += b"".join(bytes(rgb) for rgb in PALETTE)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01" + struct.pack("<H", 0) + b"\x00"
    previous = None
    for index in range(FRAMES):
        pixels = draw_frame(index)
        left, top, right, bottom, kept = 0, 0, WIDTH, HEIGHT, TRANSPARENT
        if previous is not None:
            changed = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                       if pixels[y][x] != previous[y][x]] or [(0, 0)]
            # Drawn over the frame before, a pixel cannot turn transparent: the corners stay.
            assert all(pixels[y][x] != TRANSPARENT for x, y in changed)
            left, right = min(x for x, _ in changed), max(x for x, _ in changed) + 1
            top, bottom = min(y for _, y in changed), max(y for _, y in changed) + 1
            kept = UNCHANGED
        rows = [[pixels[y][x] if previous is None or pixels[y][x] != previous[y][x]
                 else UNCHANGED for x in range(left, right)] for y in range(top, bottom)]
        # Disposal 1 (left in place for the next frame), a transparent colour given.
        out += b"\x21\xf9\x04" + struct.pack("<BHB", (1 << 2) | 1, frame_delay(index),
                                             kept) + b"\x00"
        out += b"\x2c" + struct.pack("<HHHHB", left, top, right - left, bottom - top, 0)
        flat = [value for row in rows for value in row]
        out += b"\x04" + sub_blocks(lzw_encode(flat, 4))
        previous = pixels
    out += b"\x3b"
    return bytes(out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], "wb") as output:
        output.write(gif_bytes())
