#!/usr/bin/env python3
"""Draws the hostages' faces and signs into content/textures/Hostages/ as PNG files, with the shape
functions of the UI sprites. Run it again after changing a shape; the PNGs are kept in the
repository."""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui_sprites"))
from make_ui_sprites import circle, image, polygon, rounded_box, write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "textures", "Hostages")
INK = (0.1, 0.08, 0.08, 1)
WHITE = (1, 1, 1, 1)


def segment(x, y, ax, ay, bx, by, r):
    ex, ey = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
    return math.hypot(x - ax - ex * t, y - ay - ey * t) - r


def arc(x, y, cx, cy, r, width, upper):
    """A ring of radius r cut to its upper or lower half."""
    ring = abs(circle(x, y, cx, cy, r)) - width
    return max(ring, (cy - y) if not upper else (y - cy))


def save(name, size, layers):
    write_png(os.path.join(OUT, name + ".png"), size[0], size[1], image(size, layers))


def main():
    os.makedirs(OUT, exist_ok=True)
    # Waiting to be freed: raised brows, wide eyes, an open mouth.
    save("Face Scared", (64, 64), [
        (lambda x, y: min(segment(x, y, 14, 16, 26, 12, 2), segment(x, y, 38, 12, 50, 16, 2)), INK),
        (lambda x, y: min(circle(x, y, 21, 26, 5), circle(x, y, 43, 26, 5)), WHITE),
        (lambda x, y: min(circle(x, y, 21, 27, 2.5), circle(x, y, 43, 27, 2.5)), INK),
        (lambda x, y: rounded_box(x, y, 32, 47, 5, 7, 5), INK),
    ])
    # Freed: happy closed eyes and a wide smile.
    save("Face Saved", (64, 64), [
        (lambda x, y: min(arc(x, y, 21, 28, 6, 1.8, True), arc(x, y, 43, 28, 6, 1.8, True)), INK),
        (lambda x, y: max(circle(x, y, 32, 38, 13), 38 - y), INK),
        (lambda x, y: max(circle(x, y, 32, 38, 9), 38 - y, y - 43), (0.95, 0.4, 0.45, 1)),
    ])
    # A red speech bubble with an exclamation mark: help!
    bubble = lambda x, y: min(rounded_box(x, y, 64, 56, 50, 46, 22), polygon(x, y, [(50, 96), (78, 96), (58, 122)]))
    save("Help", (128, 128), [
        (lambda x, y: bubble(x, y) - 4, WHITE),
        (bubble, (0.88, 0.16, 0.16, 1)),
        (lambda x, y: min(segment(x, y, 64, 26, 64, 62, 8), circle(x, y, 64, 82, 8.5)), WHITE),
    ])
    # A green badge with a tick: freed.
    save("Reward", (128, 128), [
        (lambda x, y: circle(x, y, 64, 64, 58), WHITE),
        (lambda x, y: circle(x, y, 64, 64, 52), (0.2, 0.72, 0.3, 1)),
        (lambda x, y: min(segment(x, y, 38, 66, 56, 84, 8), segment(x, y, 56, 84, 92, 44, 8)), WHITE),
    ])


if __name__ == "__main__":
    sys.exit(main())
