#!/usr/bin/env python3
"""Draws the UI's sprites (white shapes tinted by their images, and a few coloured icons) into
content/textures/ui/ as PNG files. Shapes are signed distance functions, so edges are smooth at any
size. Run it again after changing a shape; the PNGs are kept in the repository."""
import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "textures", "ui")


def write_png(path, width, height, pixels):
    """pixels: rows top first, each a list of (r, g, b, a) bytes."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(d):
    """Share of a pixel inside a shape whose signed distance at its centre is d (pixels)."""
    return max(0.0, min(1.0, 0.5 - d))


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def polygon(x, y, points):
    """Signed distance to a closed polygon (negative inside)."""
    d = float("inf")
    inside = False
    n = len(points)
    for i in range(n):
        ax, ay = points[i]
        bx, by = points[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        wx, wy = x - ax, y - ay
        t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
        d = min(d, math.hypot(wx - ex * t, wy - ey * t))
        if (ay > y) != (by > y) and x < ax + (y - ay) * ex / ey:
            inside = not inside
    return -d if inside else d


def image(size, layers):
    """layers: (distance function, rgba colour) painted in order with 'over' blending."""
    w, h = size
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            x, y = px + 0.5, py + 0.5
            r = g = b = a = 0.0
            for shape, colour in layers:
                c = coverage(shape(x, y)) * colour[3]
                if c <= 0:
                    continue
                na = c + a * (1 - c)
                r = (colour[0] * c + r * a * (1 - c)) / na
                g = (colour[1] * c + g * a * (1 - c)) / na
                b = (colour[2] * c + b * a * (1 - c)) / na
                a = na
            row.append((round(r * 255), round(g * 255), round(b * 255), round(a * 255)))
        rows.append(row)
    return rows


WHITE = (1, 1, 1, 1)


def save(name, size, layers):
    write_png(os.path.join(OUT, name + ".png"), size[0], size[1], image(size, layers))


def main():
    os.makedirs(OUT, exist_ok=True)
    save("circle", (128, 128), [(lambda x, y: circle(x, y, 64, 64, 62), WHITE)])
    save("ring", (128, 128), [(lambda x, y: abs(circle(x, y, 64, 64, 54)) - 8, WHITE)])
    save("rounded", (96, 96), [(lambda x, y: rounded_box(x, y, 48, 48, 47, 47, 40), WHITE)])
    save("coin", (128, 128), [
        (lambda x, y: circle(x, y, 64, 64, 62), (0.80, 0.52, 0.05, 1)),
        (lambda x, y: circle(x, y, 64, 60, 56), (1.00, 0.76, 0.12, 1)),
        (lambda x, y: abs(circle(x, y, 64, 60, 40)) - 4, (0.90, 0.60, 0.08, 1)),
        (lambda x, y: rounded_box(x, y, 64, 60, 9, 24, 6), (0.90, 0.60, 0.08, 1)),
        (lambda x, y: circle(x, y, 42, 36, 9), (1, 0.95, 0.7, 0.9)),
    ])
    gem = [(64, 8), (112, 44), (64, 122), (16, 44)]
    save("ruby", (128, 128), [
        (lambda x, y: polygon(x, y, gem), (0.62, 0.04, 0.16, 1)),
        (lambda x, y: polygon(x, y, [(64, 16), (100, 44), (64, 108), (28, 44)]), (0.90, 0.12, 0.28, 1)),
        (lambda x, y: polygon(x, y, [(64, 16), (100, 44), (28, 44)]), (1.00, 0.45, 0.55, 1)),
    ])
    save("target", (128, 128), [
        (lambda x, y: abs(circle(x, y, 64, 64, 46)) - 8, WHITE),
        (lambda x, y: circle(x, y, 64, 64, 12), WHITE),
        (lambda x, y: min(rounded_box(x, y, 64, 16, 5, 16, 4), rounded_box(x, y, 64, 112, 5, 16, 4),
                          rounded_box(x, y, 16, 64, 16, 5, 4), rounded_box(x, y, 112, 64, 16, 5, 4)), WHITE),
    ])
    save("pause", (128, 128), [(lambda x, y: min(rounded_box(x, y, 44, 64, 12, 40, 6),
                                                  rounded_box(x, y, 84, 64, 12, 40, 6)), WHITE)])
    save("play", (128, 128), [(lambda x, y: polygon(x, y, [(36, 20), (108, 64), (36, 108)]) - 4, WHITE)])
    save("home", (128, 128), [(lambda x, y: max(min(polygon(x, y, [(64, 14), (116, 60), (12, 60)]),
                                                     rounded_box(x, y, 64, 86, 34, 30, 4)),
                                                 -rounded_box(x, y, 64, 98, 10, 20, 3)), WHITE)])
    save("retry", (128, 128), [(lambda x, y: max(abs(circle(x, y, 64, 68, 38)) - 9,
                                                  -polygon(x, y, [(64, 68), (128, 0), (128, 40)])), WHITE),
                               (lambda x, y: polygon(x, y, [(84, 10), (112, 40), (76, 46)]) - 2, WHITE)])
    # A golden key lying on its side: earned along a league.
    key_shape = lambda x, y: min(max(circle(x, y, 38, 64, 28), -circle(x, y, 38, 64, 12)),
                                 rounded_box(x, y, 84, 64, 30, 8, 3),
                                 rounded_box(x, y, 100, 78, 5, 10, 2), rounded_box(x, y, 84, 76, 5, 8, 2))
    save("key", (128, 128), [
        (lambda x, y: key_shape(x, y) - 3, (0.55, 0.34, 0.02, 1)),
        (key_shape, (1.00, 0.78, 0.15, 1)),
        (lambda x, y: circle(x, y, 28, 52, 5), (1, 0.95, 0.7, 0.9)),
    ])
    # The settings: a gear, and the icons of its three switches and the privacy link.
    def gear(x, y):
        a = math.atan2(y - 64, x - 64)
        teeth = 48 + 10 * max(0.0, min(1.0, 2.2 * math.cos(8 * a) + 0.4))
        return max(math.hypot(x - 64, y - 64) - teeth, -circle(x, y, 64, 64, 18))
    save("gear", (128, 128), [(gear, WHITE)])
    save("music", (128, 128), [(lambda x, y: min(circle(x, y, 40, 96, 18), circle(x, y, 96, 84, 18),
                                                  rounded_box(x, y, 54, 58, 5, 40, 2), rounded_box(x, y, 110, 46, 5, 40, 2),
                                                  polygon(x, y, [(49, 18), (115, 6), (115, 28), (49, 40)])), WHITE)])
    save("speaker", (128, 128), [(lambda x, y: min(polygon(x, y, [(14, 46), (38, 46), (68, 18), (68, 110), (38, 82), (14, 82)]) - 2,
                                                    max(abs(circle(x, y, 64, 64, 30)) - 5, 60 - x, abs(y - 64) - (x - 64) * 1.1),
                                                    max(abs(circle(x, y, 64, 64, 50)) - 5, 60 - x, abs(y - 64) - (x - 64) * 1.1)), WHITE)])
    save("vibrate", (128, 128), [(lambda x, y: min(max(rounded_box(x, y, 64, 64, 24, 46, 8), -rounded_box(x, y, 64, 62, 15, 34, 3)),
                                                    rounded_box(x, y, 22, 64, 4, 22, 3), rounded_box(x, y, 106, 64, 4, 22, 3),
                                                    rounded_box(x, y, 8, 64, 3, 14, 2), rounded_box(x, y, 120, 64, 3, 14, 2)), WHITE)])
    save("shield", (128, 128), [(lambda x, y: max(polygon(x, y, [(64, 8), (112, 26), (106, 76), (64, 120), (22, 76), (16, 26)]),
                                                   -polygon(x, y, [(40, 62), (56, 78), (90, 42), (98, 50), (56, 94), (32, 70)])), WHITE)])
    save("close", (128, 128), [(lambda x, y: min(abs((x - 64) - (y - 64)) / math.sqrt(2) - 9,
                                                  abs((x - 64) + (y - 64)) / math.sqrt(2) - 9) if abs(x - 64) < 44 and abs(y - 64) < 44
                                else 99, WHITE)])
    star = [(64 + (56 if i % 2 == 0 else 24) * math.sin(i * math.pi / 5),
             66 - (56 if i % 2 == 0 else 24) * math.cos(i * math.pi / 5)) for i in range(10)]
    save("star", (128, 128), [(lambda x, y: polygon(x, y, star) - 3, WHITE)])
    # A switch, off (grey, the knob at the left) and on (green, the knob at the right).
    pill = lambda x, y: rounded_box(x, y, 128, 64, 126, 62, 62)
    save("switch_off", (256, 128), [(pill, (0.29, 0.31, 0.39, 1)),
                                    (lambda x, y: circle(x, y, 64, 64, 50), (0.79, 0.81, 0.85, 1))])
    save("switch_on", (256, 128), [(pill, (0.20, 0.78, 0.35, 1)),
                                   (lambda x, y: circle(x, y, 192, 64, 50), (1, 1, 1, 1))])
    # A hand pointing up with its index finger: the tutorial's tapping and swiping cursor, outlined
    # so that it reads over a bright sky as well as over a dark wall.
    hand = lambda x, y: min(rounded_box(x, y, 54, 38, 11, 32, 11),
                            rounded_box(x, y, 70, 90, 32, 30, 16),
                            circle(x, y, 75, 62, 11), circle(x, y, 93, 66, 10), circle(x, y, 106, 74, 9),
                            rounded_box(x, y, 33, 84, 10, 20, 10))
    save("hand", (128, 128), [(lambda x, y: hand(x, y) - 5, (0.10, 0.10, 0.14, 1)), (hand, WHITE)])
    # A chevron pointing up: the guide arrows laid on a stage's floor.
    save("arrow", (128, 128), [(lambda x, y: polygon(x, y, [(64, 10), (118, 64), (118, 96), (64, 48), (10, 96), (10, 64)]),
                                WHITE)])
    # A soft vertical stripe: the light that sweeps across a call-to-action button.
    write_png(os.path.join(OUT, "flare.png"), 64, 8,
              [[(255, 255, 255, round(255 * max(0.0, math.cos((px + 0.5 - 32) / 32 * math.pi / 2)) ** 2))
                for px in range(64)] for _ in range(8)])
    # Dark at the top, clear at the bottom: behind the screens' titles.
    write_png(os.path.join(OUT, "shade.png"), 4, 128,
              [[(0, 0, 0, round(255 * (1 - py / 127) ** 1.5))] * 4 for py in range(128)])


if __name__ == "__main__":
    sys.exit(main())
