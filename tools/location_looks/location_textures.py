"""The location textures: seamless 128×128 patterns drawn from periodic noise and simple shapes.
Each function returns rows of (r, g, b, a) bytes; colours are mostly light so that a material's
colour tints them."""
import math

SIZE = 128


def _hash(ix, iy, seed):
    h = (ix * 374761393 + iy * 668265263 + seed * 982451653) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def noise(x, y, cells, seed=0):
    """Smooth value noise in 0..1 that repeats every SIZE pixels, with `cells` cells across."""
    fx, fy = x * cells / SIZE, y * cells / SIZE
    ix, iy = int(math.floor(fx)), int(math.floor(fy))
    tx, ty = fx - ix, fy - iy
    tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
    v = [_hash((ix + dx) % cells, (iy + dy) % cells, seed) for dy in (0, 1) for dx in (0, 1)]
    a = v[0] + (v[1] - v[0]) * tx
    b = v[2] + (v[3] - v[2]) * tx
    return a + (b - a) * ty


def fbm(x, y, seed=0):
    return noise(x, y, 4, seed) * 0.5 + noise(x, y, 8, seed + 1) * 0.3 + noise(x, y, 32, seed + 2) * 0.2


def _clamp(v):
    return max(0, min(255, int(v * 255 + 0.5)))


def draw(shade):
    """shade(x, y) → (r, g, b) in 0..1."""
    return [[tuple(_clamp(c) for c in shade(x + 0.5, y + 0.5)) + (255,) for x in range(SIZE)] for y in range(SIZE)]


def grey(v):
    return (v, v, v)


def mix(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def line_mask(d, width):
    """1 inside a line of the given half-width (pixels) at distance d, softened by a pixel."""
    return max(0.0, min(1.0, width + 0.5 - abs(d)))


def tiles(x, y):
    """Square floor tiles with light grout and a little variation between tiles."""
    n = 4
    cell = SIZE / n
    gx, gy = x % cell, y % cell
    grout = max(line_mask(gx, 1.2), line_mask(gy, 1.2), line_mask(gx - cell, 1.2), line_mask(gy - cell, 1.2))
    tone = 0.86 + 0.1 * _hash(int(x // cell), int(y // cell), 3) + 0.04 * noise(x, y, 16, 4)
    return grey(tone * (1 - grout) + 0.7 * grout)


def asphalt(x, y):
    v = 0.8 + 0.12 * fbm(x, y, 10) + 0.14 * (_hash(int(x), int(y), 11) - 0.5)
    patch = max(0.0, noise(x, y, 4, 12) - 0.62) * 1.2   # darker mended patches
    return grey(v - patch)


def sand(x, y):
    ripple = 0.5 + 0.5 * math.sin((y + 10 * noise(x, y, 4, 20)) * 2 * math.pi * 8 / SIZE)
    v = 0.88 + 0.06 * ripple + 0.08 * fbm(x, y, 21) + 0.06 * (_hash(int(x), int(y), 22) - 0.5)
    return grey(v)


def regolith(x, y):
    v = 0.78 + 0.16 * fbm(x, y, 30) + 0.08 * (_hash(int(x), int(y), 31) - 0.5)
    for cx, cy, r in ((34, 40, 16), (96, 88, 22), (92, 22, 9), (30, 104, 11), (64, 64, 6)):
        dx = (x - cx + SIZE / 2) % SIZE - SIZE / 2
        dy = (y - cy + SIZE / 2) % SIZE - SIZE / 2
        d = math.hypot(dx, dy) / r
        if d < 1.0:
            v -= 0.16 * (1 - d * d) - 0.1 * max(0.0, (dx + dy) / (r * 1.4))   # the bowl, lit on one side
        elif d < 1.25:
            v += 0.1 * (1.25 - d) / 0.25
    return grey(v)


def basalt(x, y):
    """Dark rock cut by glowing cracks (the colour is in the texture; the material stays white)."""
    rock = 0.16 + 0.12 * fbm(x, y, 40)
    crack = 0.0
    for seed, freq in ((41, 2), (42, 4)):
        c = abs(noise(x, y, freq * 2, seed) - 0.5)
        crack = max(crack, max(0.0, 1 - c * 28) * (noise(x, y, 4, seed + 5) > 0.4))
    return mix((rock, rock * 0.92, rock * 0.88), (1.0, 0.45 + 0.3 * crack, 0.08), crack ** 1.5)


def cobbles(x, y):
    """Rounded stones: the distance to the nearest jittered cell centre."""
    n = 6
    cell = SIZE / n
    best, second, owner = 1e9, 1e9, (0, 0)
    cx, cy = int(x // cell), int(y // cell)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            ix, iy = cx + dx, cy + dy
            px = (ix + 0.2 + 0.6 * _hash(ix % n, iy % n, 50)) * cell
            py = (iy + 0.2 + 0.6 * _hash(ix % n, iy % n, 51)) * cell
            d = math.hypot(x - px, y - py)
            if d < best:
                best, second, owner = d, best, (ix % n, iy % n)
            elif d < second:
                second = d
    edge = second - best
    stone = 0.78 + 0.14 * _hash(owner[0], owner[1], 52) + 0.06 * noise(x, y, 32, 53)
    shade = min(1.0, edge / 6.0)
    return grey(0.58 + (stone - 0.58) * shade)


def bricks(x, y):
    rows, cols = 8, 4
    h = SIZE / rows
    w = SIZE / cols
    row = int(y // h)
    bx = (x + (w / 2 if row % 2 else 0)) % SIZE
    gx, gy = bx % w, y % h
    mortar = max(line_mask(gx, 1.3), line_mask(gy, 1.3))
    tone = 0.8 + 0.14 * _hash(int(bx // w), row, 60) + 0.06 * noise(x, y, 32, 61)
    return mix(grey(tone), (0.92, 0.9, 0.86), mortar)


def blocks(x, y):
    """Large ashlar blocks for castle walls."""
    rows, cols = 4, 2
    h = SIZE / rows
    w = SIZE / cols
    row = int(y // h)
    bx = (x + (w / 2 if row % 2 else 0)) % SIZE
    gx, gy = bx % w, y % h
    joint = max(line_mask(gx, 1.6), line_mask(gy, 1.6))
    bevel = 0.06 * (1 - min(1.0, min(gx, gy, w - gx, h - gy) / 5.0))
    tone = 0.82 + 0.1 * _hash(int(bx // w), row, 70) + 0.1 * fbm(x, y, 71) - bevel
    return grey(tone * (1 - joint) + 0.5 * joint)


def planks(x, y):
    n = 6
    w = SIZE / n
    i = int(x // w)
    gap = max(line_mask(x % w, 1.0), line_mask(x % w - w, 1.0))
    grain = 0.5 + 0.5 * math.sin((x + 6 * noise(x, y, 8, 80 + i)) * 1.2 + y * 0.04)
    tone = 0.8 + 0.1 * _hash(i, 0, 81) + 0.06 * grain
    end = line_mask((y + _hash(i, 1, 82) * SIZE) % SIZE, 0.8)   # board ends, staggered
    return grey(tone * (1 - max(gap, end)) + 0.45 * max(gap, end))


def crate(x, y):
    """One face of a wooden crate: a frame and a diagonal brace over boards."""
    b = planks(y, x)[0]
    frame = x < 14 or x > SIZE - 14 or y < 14 or y > SIZE - 14
    brace = abs((x - y)) < 10
    if frame or brace:
        t = 0.95 + 0.05 * noise(x, y, 16, 90)
        edge = min(abs(x - 14), abs(x - SIZE + 14), abs(y - 14), abs(y - SIZE + 14)) if frame else abs(abs(x - y) - 10)
        b = t - 0.25 * line_mask(edge, 0.8)
    nail = any(math.hypot(x - cx, y - cy) < 2.2 for cx in (7, SIZE - 7) for cy in (7, SIZE - 7))
    return grey(0.35 if nail else b)


def container(x, y):
    """Corrugated steel of a shipping container, with a rim."""
    ridge = 0.5 + 0.5 * math.cos(x * 2 * math.pi * 10 / SIZE)
    rim = x < 6 or x > SIZE - 6 or y < 6 or y > SIZE - 6
    v = 0.72 + 0.22 * ridge + 0.05 * fbm(x, y, 100)
    return grey(0.62 if rim else v)


def panel(x, y):
    """Sci-fi hull panels: seams, a light stripe and rivets."""
    cell = SIZE / 2
    gx, gy = x % cell, y % cell
    seam = max(line_mask(gx, 1.2), line_mask(gy, 1.2))
    rivet = any(math.hypot(gx - cx, gy - cy) < 2.0 for cx in (6, cell - 6) for cy in (6, cell - 6))
    stripe = 1.0 if 28 < gy < 36 else 0.0
    v = 0.9 + 0.05 * noise(x, y, 16, 110) - 0.08 * stripe
    return grey(0.55 if seam else 0.7 if rivet else v)


def rock(x, y):
    v = 0.62 + 0.34 * fbm(x, y, 120)
    strata = 0.08 * math.sin((y + 8 * noise(x, y, 4, 121)) * 2 * math.pi * 5 / SIZE)
    return grey(v + strata)


def hazard(x, y):
    """Diagonal warning stripes."""
    s = ((x + y) % 32) < 16
    return (0.1, 0.1, 0.1) if s else (1.0, 1.0, 1.0)


TEXTURES = {
    "Tiles": tiles, "Asphalt": asphalt, "Sand": sand, "Regolith": regolith, "Basalt": basalt,
    "Cobbles": cobbles, "Bricks": bricks, "Blocks": blocks, "Planks": planks, "Crate": crate,
    "Container": container, "Panel": panel, "Rock": rock, "Hazard": hazard,
}


def windows(x, y):
    """A building's face: rows of windows, some lit, between light concrete bands."""
    cols, rows = 4, 6
    w, h = SIZE / cols, SIZE / rows
    i, j = int(x // w), int(y // h)
    gx, gy = x % w, y % h
    inside = 5 < gx < w - 5 and 6 < gy < h - 4
    if not inside:
        return grey(0.86 + 0.06 * noise(x, y, 16, 130))
    lit = _hash(i, j, 131) > 0.6
    return (1.0, 0.9, 0.6) if lit else (0.32, 0.38, 0.46)


def stripes(x, y):
    """Wide vertical stripes, for awnings, umbrellas and the lighthouse."""
    return grey(1.0) if (x // 16) % 2 == 0 else (0.9, 0.16, 0.14)


TEXTURES["Windows"] = windows
TEXTURES["Stripes"] = stripes
