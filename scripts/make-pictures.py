#!/usr/bin/env python3
"""Draws the two small pictures the printed forms use when a school has none of its own:
photoframe.gif (the empty photo frame of a student without a photo) and PostLogo.gif (the post
list's logo). Run once; the GIFs are kept in resources/. Usage: make-pictures.py OUTPUT_DIR"""
import math
import struct
import sys


def lzw(pixels, min_size):
    # Codes of one more bit than the palette, a clear code before the table would grow: every
    # code is a pixel, which every reader decodes.
    clear, end = 1 << min_size, (1 << min_size) + 1
    size = min_size + 1
    codes, run = [], 0
    for p in pixels:
        if run == 0:
            codes.append(clear)
        codes.append(p)
        run = (run + 1) % ((1 << min_size) - 2)
    codes.append(end)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += size
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def gif(width, height, palette, pixels):
    min_size = 2
    while (1 << min_size) < len(palette):
        min_size += 1
    colours = 1 << min_size
    table = b''.join(bytes(c) for c in palette) + b'\0\0\0' * (colours - len(palette))
    data = lzw(pixels, min_size)
    blocks = b''.join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b'GIF89a' + struct.pack('<HHBBB', width, height, 0x80 | (min_size - 1), 0, 0) + table
            + b',' + struct.pack('<HHHHB', 0, 0, width, height, 0) + bytes([min_size]) + blocks + b'\0;')


def photo_frame():
    w, h = 120, 160
    palette = [(255, 255, 255), (236, 236, 236), (180, 180, 180), (100, 100, 100)]
    px = []
    for y in range(h):
        for x in range(w):
            edge = min(x, y, w - 1 - x, h - 1 - y)
            if edge < 3:
                px.append(3)
            elif edge < 5:
                px.append(0)
            elif (x - 60) ** 2 + (y - 64) ** 2 <= 24 ** 2:
                px.append(2)  # head
            elif ((x - 60) / 46.0) ** 2 + ((y - 152) / 44.0) ** 2 <= 1.0:
                px.append(2)  # shoulders
            else:
                px.append(1)
    return gif(w, h, palette, px)


def near_segment(x, y, a, b, width):
    (ax, ay), (bx, by) = a, b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width


def post_logo():
    w, h = 96, 96
    palette = [(255, 255, 255), (31, 78, 154), (219, 230, 246), (192, 57, 43)]
    px = []
    for y in range(h):
        for x in range(w):
            inside = 8 <= x <= 87 and 26 <= y <= 74
            border = inside and (x <= 9 or x >= 86 or y <= 27 or y >= 73)
            flap = inside and (near_segment(x, y, (8, 26), (48, 54), 1.2) or near_segment(x, y, (87, 26), (48, 54), 1.2))
            stamp = (x - 76) ** 2 + (y - 18) ** 2 <= 10 ** 2
            if stamp and not (x - 76) ** 2 + (y - 18) ** 2 <= 6 ** 2:
                px.append(3)
            elif stamp:
                px.append(0)
            elif border or flap:
                px.append(1)
            elif inside:
                px.append(2)
            else:
                px.append(0)
    return gif(w, h, palette, px)


if __name__ == '__main__':
    folder = sys.argv[1] if len(sys.argv) > 1 else '.'
    for name, data in (('photoframe.gif', photo_frame()), ('PostLogo.gif', post_logo())):
        with open(folder + '/' + name, 'wb') as f:
            f.write(data)
