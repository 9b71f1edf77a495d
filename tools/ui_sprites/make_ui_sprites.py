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
    # The chest room: a wooden chest with golden bands, its padlock, and piles of rubies.
    wood_dark, wood, wood_light = (0.36, 0.18, 0.07, 1), (0.58, 0.31, 0.12, 1), (0.70, 0.40, 0.17, 1)
    gold_dark, gold = (0.62, 0.40, 0.04, 1), (1.00, 0.78, 0.18, 1)
    body = lambda x, y: rounded_box(x, y, 128, 160, 118, 56, 14)
    lid = lambda x, y: rounded_box(x, y, 128, 78, 118, 44, 40)
    bands = lambda x, y: min(rounded_box(x, y, 62, 140, 12, 92, 4), rounded_box(x, y, 194, 140, 12, 92, 4))
    save("chest", (256, 224), [
        (lambda x, y: min(body(x, y), lid(x, y)) - 5, wood_dark),
        (body, wood),
        (lid, wood_light),
        (lambda x, y: max(lid(x, y), abs(y - 70) - 3), (0.78, 0.48, 0.22, 1)),
        (lambda x, y: max(min(body(x, y), lid(x, y)), bands(x, y)), gold),
        (lambda x, y: rounded_box(x, y, 128, 118, 122, 7, 4), gold_dark),
        (lambda x, y: rounded_box(x, y, 128, 116, 122, 4, 3), gold),
    ])
    save("chest_lock", (96, 112), [
        (lambda x, y: max(abs(circle(x, y, 48, 42, 26)) - 7, y - 46), gold_dark),
        (lambda x, y: rounded_box(x, y, 48, 74, 38, 32, 10), gold_dark),
        (lambda x, y: rounded_box(x, y, 48, 72, 33, 27, 8), gold),
        (lambda x, y: min(circle(x, y, 48, 66, 8), rounded_box(x, y, 48, 80, 4, 12, 2)), (0.30, 0.18, 0.02, 1)),
    ])

    def gems(at):
        """Rubies of size s centred at (cx, cy), back to front."""
        layers = []
        for cx, cy, s in at:
            k = s / 128.0
            def pt(px, py, cx=cx, cy=cy, k=k):
                return (cx + (px - 64) * k, cy + (py - 64) * k)
            outer = [pt(64, 8), pt(112, 44), pt(64, 122), pt(16, 44)]
            inner = [pt(64, 16), pt(100, 44), pt(64, 108), pt(28, 44)]
            top = [pt(64, 16), pt(100, 44), pt(28, 44)]
            layers += [(lambda x, y, o=outer: polygon(x, y, o), (0.62, 0.04, 0.16, 1)),
                       (lambda x, y, o=inner: polygon(x, y, o), (0.90, 0.12, 0.28, 1)),
                       (lambda x, y, o=top: polygon(x, y, o), (1.00, 0.45, 0.55, 1))]
        return layers
    save("rubies", (160, 128), gems([(44, 80, 72), (116, 80, 72), (80, 56, 88)]))
    save("rubies_big", (200, 160), gems([(40, 112, 64), (100, 116, 64), (160, 112, 64),
                                          (68, 76, 76), (132, 76, 76), (100, 48, 92)]))
    # Soft light: rays turning behind a prize, and a round glow.
    def rays(px, py):
        x, y = px + 0.5 - 128, py + 0.5 - 128
        r = math.hypot(x, y) / 128
        a = math.atan2(y, x)
        return round(255 * (0.5 + 0.5 * math.cos(12 * a)) ** 2 * max(0.0, 1 - r) ** 1.2)
    write_png(os.path.join(OUT, "rays.png"), 256, 256,
              [[(255, 255, 255, rays(px, py)) for px in range(256)] for py in range(256)])
    write_png(os.path.join(OUT, "glow.png"), 128, 128,
              [[(255, 255, 255, round(255 * max(0.0, 1 - math.hypot(px + 0.5 - 64, py + 0.5 - 64) / 64) ** 2))
                for px in range(128)] for py in range(128)])
    # A soft vertical stripe: the light that sweeps across a call-to-action button.
    write_png(os.path.join(OUT, "flare.png"), 64, 8,
              [[(255, 255, 255, round(255 * max(0.0, math.cos((px + 0.5 - 32) / 32 * math.pi / 2)) ** 2))
                for px in range(64)] for _ in range(8)])
    booster_icons()
    # Dark at the top, clear at the bottom: behind the screens' titles.
    write_png(os.path.join(OUT, "shade.png"), 4, 128,
              [[(0, 0, 0, round(255 * (1 - py / 127) ** 1.5))] * 4 for py in range(128)])


def card(name, top, bottom, glow):
    """A booster's card: a rounded panel shading from top to bottom, a soft glow behind the icon
    and a light rim."""
    w, h = 160, 200
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            x, y = px + 0.5, py + 0.5
            d = rounded_box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 26)
            a = coverage(d)
            t = y / h
            c = [top[i] * (1 - t) + bottom[i] * t for i in range(3)]
            g = max(0.0, 1 - math.hypot(x - w / 2, y - h * 0.42) / (w * 0.5)) ** 2
            c = [min(1.0, c[i] + glow[i] * g * 0.8) for i in range(3)]
            rim = coverage(abs(d + 5) - 2.5) * 0.45
            c = [c[i] * (1 - rim) + rim for i in range(3)]
            row.append(tuple(round(v * 255) for v in c) + (round(a * 255),))
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), w, h, rows)


def button(name, top, bottom):
    """A call-to-action button shading from top to bottom with a glossy upper half; sliced by a
    48 px border."""
    w, h = 128, 128
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            x, y = px + 0.5, py + 0.5
            a = coverage(rounded_box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, 44))
            t = y / h
            c = [top[i] * (1 - t) + bottom[i] * t for i in range(3)]
            gloss = 0.18 * coverage(rounded_box(x, y, w / 2, h * 0.3, w / 2 - 10, h * 0.2, 26))
            c = [min(1.0, c[i] + gloss) for i in range(3)]
            row.append(tuple(round(v * 255) for v in c) + (round(a * 255),))
        rows.append(row)
    write_png(os.path.join(OUT, name + ".png"), w, h, rows)


def booster_icons():
    """The boosters' icons and cards, and the video mark of buttons that play a rewarded video."""
    dark = (0.10, 0.08, 0.16, 1)
    skull = lambda x, y: max(min(circle(x, y, 64, 54, 40), rounded_box(x, y, 64, 92, 24, 18, 8)),
                             -circle(x, y, 48, 56, 11), -circle(x, y, 80, 56, 11),
                             -polygon(x, y, [(64, 70), (71, 82), (57, 82)]),
                             -rounded_box(x, y, 56, 104, 2.5, 8, 1), -rounded_box(x, y, 72, 104, 2.5, 8, 1))
    save("booster_soul", (128, 128), [(lambda x, y: skull(x, y) - 5, dark),
                                       (skull, (0.93, 0.88, 1.0, 1))])

    def flake(x, y):
        dx, dy = x - 64, y - 64
        r = math.hypot(dx, dy)
        a = (math.atan2(dy, dx) + math.pi / 6) % (math.pi / 3) - math.pi / 6
        u, v = r * math.cos(a), abs(r * math.sin(a))
        arm = max(abs(v) - 5, u - 54)
        branch = min(abs((u - 34) * 0.6 - v * 0.8) - 4 if 34 <= u + v * 0.7 <= 62 and v < 18 else 99,
                     abs((u - 16) * 0.6 - v * 0.8) - 4 if 16 <= u + v * 0.7 <= 40 and v < 13 else 99)
        return min(arm, branch, circle(x, y, 64, 64, 10))
    save("booster_frost", (128, 128), [(lambda x, y: flake(x, y) - 4, (0.05, 0.25, 0.45, 1)),
                                        (flake, (0.80, 0.95, 1.0, 1))])
    sticks = lambda x, y: min(rounded_box(x, y, 44, 78, 13, 38, 6), rounded_box(x, y, 64, 74, 13, 42, 6),
                              rounded_box(x, y, 84, 78, 13, 38, 6))
    fuse = lambda x, y: abs(circle(x, y, 84, 34, 20)) - 3 if x < 84 and y < 34 else 99
    spark = [(64 + (22 if i % 2 == 0 else 8) * math.sin(i * math.pi / 6) - 22,
              18 - (22 if i % 2 == 0 else 8) * math.cos(i * math.pi / 6)) for i in range(12)]
    save("booster_dynamite", (128, 128), [
        (lambda x, y: sticks(x, y) - 4, dark),
        (sticks, (0.86, 0.16, 0.14, 1)),
        (lambda x, y: max(sticks(x, y), abs(y - 84) - 6), (0.35, 0.22, 0.12, 1)),
        (fuse, (0.30, 0.25, 0.20, 1)),
        (lambda x, y: polygon(x, y, spark), (1.0, 0.82, 0.2, 1)),
        (lambda x, y: circle(x, y, 42, 18, 6), (1, 1, 0.9, 1)),
    ])
    bolt = [(76, 6), (30, 70), (60, 70), (46, 122), (98, 52), (68, 52), (84, 6)]
    save("booster_lightning", (128, 128), [(lambda x, y: polygon(x, y, bolt) - 5, (0.35, 0.22, 0.02, 1)),
                                            (lambda x, y: polygon(x, y, bolt), (1.0, 0.86, 0.18, 1)),
                                            (lambda x, y: polygon(x, y, [(76, 14), (44, 62), (58, 62)]), (1, 1, 0.8, 0.8))])
    cross = lambda x, y: min(abs(circle(x, y, 64, 64, 42)) - 7, circle(x, y, 64, 64, 9),
                             rounded_box(x, y, 64, 14, 5, 18, 3), rounded_box(x, y, 64, 114, 5, 18, 3),
                             rounded_box(x, y, 14, 64, 18, 5, 3), rounded_box(x, y, 114, 64, 18, 5, 3))
    save("booster_headshot", (128, 128), [(lambda x, y: cross(x, y) - 4, dark),
                                           (cross, (1.0, 0.30, 0.30, 1))])
    save("video", (128, 128), [(lambda x, y: min(rounded_box(x, y, 52, 64, 40, 30, 10),
                                                  polygon(x, y, [(88, 64), (120, 40), (120, 88)]) - 3), WHITE),
                               (lambda x, y: polygon(x, y, [(42, 48), (68, 64), (42, 80)]), (0.1, 0.1, 0.2, 1))])
    button("button_video", (1.0, 0.62, 0.16), (0.93, 0.36, 0.06))
    button("button_free", (0.35, 0.86, 0.36), (0.13, 0.62, 0.24))
    card("card_violet", (0.38, 0.20, 0.62), (0.16, 0.07, 0.30), (0.70, 0.50, 1.0))
    card("card_ice", (0.22, 0.55, 0.85), (0.06, 0.20, 0.45), (0.60, 0.90, 1.0))
    card("card_red", (0.85, 0.30, 0.16), (0.40, 0.08, 0.06), (1.0, 0.65, 0.30))
    card("card_gold", (0.85, 0.62, 0.10), (0.42, 0.24, 0.04), (1.0, 0.90, 0.45))
    card("card_crimson", (0.70, 0.10, 0.22), (0.28, 0.03, 0.10), (1.0, 0.45, 0.50))


if __name__ == "__main__":
    sys.exit(main())
