#!/usr/bin/env python3
"""Writes the view's three navigation cursors as 32x32 monochrome .cur files.

Each shape is drawn in black with a white rim, so it shows on the black view and on light windows alike.
usage: make_cursors.py OUTPUT_FOLDER
"""
import math
import os
import struct
import sys

SIZE = 32


def disc(cx, cy, r):
    return {(x, y) for x in range(SIZE) for y in range(SIZE) if (x - cx) ** 2 + (y - cy) ** 2 <= r * r}


def ring(cx, cy, outer, inner):
    return disc(cx, cy, outer) - disc(cx, cy, inner)


def line(x0, y0, x1, y1, width=1.0):
    pts = set()
    steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 4) + 1
    for i in range(steps + 1):
        t = i / steps
        x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
        pts |= disc(x, y, width / 2) if width > 1 else {(round(x), round(y))}
    return pts


def triangle(a, b, c):
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    pts = set()
    for x in range(SIZE):
        for y in range(SIZE):
            s = (side(a, b, (x, y)), side(b, c, (x, y)), side(c, a, (x, y)))
            if all(v >= 0 for v in s) or all(v <= 0 for v in s):
                pts.add((x, y))
    return pts


def rotate_shape():
    cx = cy = 15.5
    arc = {(x, y) for (x, y) in ring(cx, cy, 10.5, 8)
           if not (x > cx and y < cy and math.atan2(cy - y, x - cx) > math.radians(20))}
    # The arrow head sits on the arc's open end at the top, pointing clockwise along it.
    head = triangle((cx - 1, 0), (cx - 1, 10), (cx + 5, 5))
    return arc | head, (15, 15)


def zoom_shape():
    lens = ring(12, 12, 8.5, 6)
    handle = line(18.5, 18.5, 28, 28, 3.5)
    return lens | handle, (12, 12)


def pick_shape():
    pts = set()
    for i in range(2, 30):
        if not 13 <= i <= 17:
            pts.add((15, i))
            pts.add((i, 15))
    pts.add((15, 15))
    return pts, (15, 15)


def rim(shape):
    out = set()
    for (x, y) in shape:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if 0 <= p[0] < SIZE and 0 <= p[1] < SIZE and p not in shape:
                    out.add(p)
    return out


def cur_file(shape, hotspot):
    white = rim(shape)
    xor_rows, and_rows = [], []
    for y in reversed(range(SIZE)):  # bottom row first
        xor_bits = and_bits = 0
        for x in range(SIZE):
            bit = 1 << (SIZE - 1 - x)
            if (x, y) in white:
                xor_bits |= bit          # AND 0, XOR 1: white
            elif (x, y) not in shape:
                and_bits |= bit          # AND 1, XOR 0: the screen shows through
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<BBBBBBBB", 0, 0, 0, 0, 255, 255, 255, 0)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    icondir = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 2, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return icondir + entry + image


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in (("rotate.cur", rotate_shape), ("zoom.cur", zoom_shape), ("pick.cur", pick_shape)):
        shape, hotspot = make()
        with open(os.path.join(folder, name), "wb") as f:
            f.write(cur_file(shape, hotspot))


if __name__ == "__main__":
    main()
