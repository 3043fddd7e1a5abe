#!/usr/bin/env python3
"""Draws the items table's two button icons as PNG files beside this script.

The icons ship inside the program so that the buttons look the same on every
desktop, whatever its icon theme. Each is drawn from a few shapes on a 16 by
16 grid, at 16 and 32 pixels (the "@2x" file is what Qt picks on high-density
screens), with 4 by 4 samples per pixel for smooth edges. Only the standard
library is used, so the files can be made again anywhere:

    python3 make_icons.py
"""

import math
import os
import struct
import zlib

SAMPLES = 4  # per pixel and axis

INK = (0x3a, 0x3f, 0x47, 255)


def polygon(points, colour):
    def inside(x, y):
        crossings = False
        count = len(points)
        for i in range(count):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % count]
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings = not crossings
        return crossings
    return inside, colour


def rect(left, top, right, bottom, colour):
    return polygon([(left, top), (right, top), (right, bottom), (left, bottom)], colour)


def line(x1, y1, x2, y2, width, colour):
    """A stroke with round ends."""
    dx, dy = x2 - x1, y2 - y1
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length2))
        return math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)) <= width / 2
    return inside, colour


def frame(left, top, right, bottom, width, colour):
    """The outline of a rectangle, `width` thick, drawn inside its edges."""
    outer = rect(left, top, right, bottom, colour)[0]
    inner = rect(left + width, top + width, right - width, bottom - width, colour)[0]
    return (lambda x, y: outer(x, y) and not inner(x, y)), colour


def document_create():
    """A page with a folded corner and lines of text, a pencil writing on it."""
    white = (255, 255, 255, 255)
    grey = (0x8a, 0x93, 0xa0, 255)
    return [
        polygon([(2, 1), (9, 1), (13, 5), (13, 15), (2, 15)], INK),
        polygon([(3, 2), (8.6, 2), (12, 5.4), (12, 14), (3, 14)], white),
        polygon([(9, 1), (9, 5), (13, 5)], INK),
        rect(5, 6, 9, 7, grey),
        rect(5, 9, 8, 10, grey),
        # The pencil, from its eraser at the top right to its tip at the bottom left.
        line(15.0, 5.5, 8.4, 12.1, 3.6, INK),
        line(15.0, 5.5, 8.4, 12.1, 2.0, (0xf2, 0xb1, 0x34, 255)),
        line(15.0, 5.5, 14.0, 6.5, 2.0, (0xe0, 0x6c, 0x75, 255)),
        polygon([(7.6, 10.6), (9.9, 12.9), (6.2, 14.3)], (0xf1, 0xd9, 0xb5, 255)),
        polygon([(6.7, 13.0), (7.5, 13.8), (6.2, 14.3)], INK),
    ]


def delete():
    """A waste bin with a handle on its lid. Edges lie on whole pixels of the
    16-pixel icon so that it stays sharp at its smallest size."""
    red = (0xc6, 0x28, 0x28, 255)
    clear = (0, 0, 0, 0)
    return [
        rect(6, 1, 11, 3, red),
        rect(7, 2, 10, 3, clear),
        rect(2, 3, 15, 5, red),
        rect(3, 6, 14, 15, red),
        rect(4, 7, 13, 14, (255, 255, 255, 255)),
        rect(6, 8, 7, 13, red),
        rect(8, 8, 9, 13, red),
        rect(10, 8, 11, 13, red),
    ]


def render(shapes, size):
    scale = 16.0 / size
    pixels = bytearray()
    for py in range(size):
        pixels.append(0)  # PNG filter type "none" for each row
        for px in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) * scale
                    y = (py + (sy + 0.5) / SAMPLES) * scale
                    colour = (0, 0, 0, 0)
                    for inside, fill in shapes:
                        if inside(x, y):
                            colour = fill
                    alpha = colour[3] / 255.0
                    for i in range(3):
                        total[i] += colour[i] * alpha
                    total[3] += alpha
            count = SAMPLES * SAMPLES
            alpha = total[3] / count
            if alpha == 0:
                pixels += bytes(4)
            else:
                pixels += bytes(round(total[i] / total[3]) for i in range(3))
                pixels.append(round(alpha * 255))
    return bytes(pixels)


def png(size, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(rgba, 9)) + chunk(b"IEND", b""))


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    for name, shapes in (("document_create", document_create()), ("delete", delete())):
        for size, suffix in ((16, ""), (32, "@2x")):
            with open(os.path.join(folder, name + suffix + ".png"), "wb") as out:
                out.write(png(size, render(shapes, size)))


if __name__ == "__main__":
    main()
