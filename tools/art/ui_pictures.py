#!/usr/bin/env python3
"""Draws the simple UI pictures under content/Image/: weapon and drone pictures and the on/off switch.

Each picture is a few filled shapes (rectangles, circles, capsules) in a unit square, rasterized with 4x4
supersampling and written as an RGBA PNG. Run from the repository root: tools/art/ui_pictures.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "Image")
SS = 4


def write_png(path, width, height, pixels):
    rows = b"".join(b"\x00" + bytes(pixels[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def inside(shape, x, y):
    kind = shape[0]
    if kind == "rect":  # x0, y0, x1, y1
        _, x0, y0, x1, y1 = shape[:5]
        return x0 <= x <= x1 and y0 <= y <= y1
    if kind == "circle":  # cx, cy, r
        _, cx, cy, r = shape[:4]
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "capsule":  # x0, y0, x1, y1, r: a segment with round ends
        _, x0, y0, x1, y1, r = shape[:6]
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return (x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2 <= r * r
    raise ValueError(kind)


def draw(width, height, shapes, square=False):
    """shapes: (shape tuple, rgba 0..1); later shapes cover earlier ones. Coordinates from the top left: y 0..1
    over the height, x 0..1 over the width, or with `square` in the same unit as y (0..width/height)."""
    xscale = width / height if square else 1.0
    pixels = bytearray(width * height * 4)
    for py in range(height):
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) / width * xscale
                    y = (py + (sy + 0.5) / SS) / height
                    colour = None
                    for shape, rgba in shapes:
                        if inside(shape, x, y):
                            colour = rgba
                    if colour:
                        a = colour[3]
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            n = SS * SS
            a = acc[3] / n
            i = (py * width + px) * 4
            if a > 0:
                pixels[i:i + 4] = bytes(round(min(1.0, c / acc[3]) * 255) for c in acc[:3]) + bytes([round(a * 255)])
    return pixels


def tile(colour):
    """A rounded tile behind the picture."""
    r = 0.12
    return [(("rect", r, 0, 1 - r, 1), colour), (("rect", 0, r, 1, 1 - r), colour),
            (("circle", r, r, r), colour), (("circle", 1 - r, r, r), colour),
            (("circle", r, 1 - r, r), colour), (("circle", 1 - r, 1 - r, r), colour)]


def gatling(c, d):
    return [(("rect", 0.12, 0.36, 0.42, 0.68), c), (("circle", 0.42, 0.52, 0.17), c),
            (("rect", 0.42, 0.38, 0.9, 0.44), c), (("rect", 0.42, 0.49, 0.92, 0.55), c),
            (("rect", 0.42, 0.60, 0.9, 0.66), c), (("rect", 0.56, 0.34, 0.62, 0.70), d),
            (("rect", 0.78, 0.34, 0.83, 0.70), d), (("capsule", 0.2, 0.68, 0.16, 0.84, 0.05), c)]


def rifle(c, d):
    return [(("rect", 0.08, 0.50, 0.55, 0.60), c), (("rect", 0.55, 0.52, 0.94, 0.56), c),
            (("capsule", 0.1, 0.55, 0.06, 0.72, 0.06), c), (("capsule", 0.38, 0.6, 0.34, 0.76, 0.04), c),
            (("rect", 0.30, 0.36, 0.58, 0.44), d), (("circle", 0.30, 0.40, 0.06), d),
            (("circle", 0.58, 0.40, 0.06), d), (("rect", 0.40, 0.44, 0.46, 0.50), c)]


def launcher(c, d):
    return [(("capsule", 0.12, 0.46, 0.84, 0.46, 0.11), c), (("circle", 0.86, 0.46, 0.08), d),
            (("rect", 0.34, 0.57, 0.40, 0.76), c), (("rect", 0.54, 0.57, 0.60, 0.70), c),
            (("rect", 0.44, 0.28, 0.60, 0.35), d)]


def drone(c, d, arms):
    shapes = []
    for k in range(arms):
        a = math.pi / 4 + 2 * math.pi * k / arms
        ex, ey = 0.5 + 0.3 * math.cos(a), 0.5 + 0.3 * math.sin(a) * 1.1
        shapes += [(("capsule", 0.5, 0.5, ex, ey, 0.035), c), (("circle", ex, ey, 0.11), d),
                   (("circle", ex, ey, 0.04), c)]
    return shapes + [(("circle", 0.5, 0.5, 0.13), c), (("circle", 0.5, 0.5, 0.05), d)]


def switch(on):
    track = (0.3, 0.75, 0.35, 1) if on else (0.45, 0.47, 0.52, 1)
    knob = (1, 1, 1, 1)
    # In square units: the picture is 5/3 as wide as it is high.
    kx = 1.14 if on else 0.53
    return [(("capsule", 0.5, 0.5, 1.17, 0.5, 0.46), track), (("circle", kx, 0.5, 0.36), knob)]


def main():
    os.makedirs(OUT, exist_ok=True)
    open_tile, open_fg, open_dark = (0.32, 0.42, 0.56, 1), (0.9, 0.93, 0.97, 1), (0.55, 0.62, 0.72, 1)
    lock_tile, lock_fg, lock_dark = (0.22, 0.24, 0.28, 1), (0.45, 0.47, 0.5, 1), (0.33, 0.35, 0.38, 1)
    weapons = {"weapon1": gatling, "weapon2": rifle, "weapon3": launcher}
    pictures = {}
    for name, art in weapons.items():
        pictures["hall_" + name] = (192, 128, tile(open_tile) + art(open_fg, open_dark))
        pictures["hall_" + name + "_lock"] = (192, 128, tile(lock_tile) + art(lock_fg, lock_dark))
        pictures["arms_" + name[-1]] = (192, 128, tile(open_tile) + art(open_fg, open_dark))
    for k in range(1, 6):
        arms = 4 if k < 4 else 6
        pictures[f"hall_drone{k}"] = (192, 128, tile(open_tile) + drone(open_fg, open_dark, arms))
        pictures[f"hall_drone{k}_lock"] = (192, 128, tile(lock_tile) + drone(lock_fg, lock_dark, arms))
    for name, (w, h, shapes) in sorted(pictures.items()):
        write_png(os.path.join(OUT, name + ".png"), w, h, draw(w, h, shapes))
        print(name)
    for name, on in (("sz_btn2", True), ("sz_btn3", False)):
        write_png(os.path.join(OUT, name + ".png"), 120, 72, draw(120, 72, switch(on), square=True))
        print(name)


if __name__ == "__main__":
    main()
