"""The background set pieces of each location: primitives standing around the stages (which keep
to x −25…35, z 0…110), without colliders, placed from a fixed seed."""
import random

SEA = -5.0   # the water level of the game scene

# Background materials, by location: name → (colour, emission, texture, tiling).
MATERIALS = {
    "Classic": {
        "Hill": ((0.36, 0.58, 0.30), None, None, None),
        "Hill Dark": ((0.26, 0.46, 0.24), None, None, None),
        "Trunk": ((0.42, 0.28, 0.16), None, None, None),
        "Crown": ((0.22, 0.50, 0.22), None, None, None),
        "Mountain": ((0.50, 0.56, 0.60), None, None, None),
        "Snow": ((0.96, 0.97, 1.0), None, None, None),
    },
    "City": {
        "Tower Grey": ((0.62, 0.66, 0.72), None, "Windows", 6),
        "Tower Sand": ((0.82, 0.72, 0.58), None, "Windows", 6),
        "Tower Glass": ((0.45, 0.58, 0.72), None, "Windows", 4),
        "Roof": ((0.30, 0.30, 0.33), None, None, None),
        "Beacon": ((1.0, 0.2, 0.15), (0.9, 0.1, 0.05), None, None),
    },
    "Beach": {
        "Sand": ((0.92, 0.80, 0.56), None, "Sand", 8),
        "Palm": ((0.56, 0.42, 0.26), None, None, None),
        "Leaf": ((0.20, 0.62, 0.26), None, None, None),
        "Umbrella": ((1.0, 1.0, 1.0), None, "Stripes", None),
        "Pole": ((0.95, 0.95, 0.95), None, None, None),
        "Rock": ((0.56, 0.52, 0.48), None, None, None),
        "Tower White": ((0.96, 0.96, 0.96), None, None, None),
        "Tower Red": ((0.88, 0.18, 0.16), None, None, None),
        "Lamp": ((1.0, 0.95, 0.7), (0.9, 0.85, 0.5), None, None),
    },
    "Moon": {
        "Ground": ((0.46, 0.46, 0.50), None, "Regolith", 14),
        "Rim": ((0.56, 0.56, 0.60), None, "Regolith", 6),
        "Earth": ((0.25, 0.45, 0.95), (0.10, 0.22, 0.50), None, None),
        "Ring Planet": ((0.90, 0.70, 0.50), (0.30, 0.20, 0.10), None, None),
        "Dome": ((0.90, 0.92, 0.96), (0.05, 0.08, 0.12), "Panel", None),
        "Mast": ((0.70, 0.72, 0.78), None, None, None),
        "Light": ((0.3, 0.9, 1.0), (0.2, 0.8, 1.0), None, None),
    },
    "Volcano": {
        "Cone": ((0.20, 0.16, 0.15), None, "Rock", None),
        "Crater Glow": ((1.0, 0.45, 0.08), (1.0, 0.40, 0.05), None, None),
        "Spire": ((0.14, 0.12, 0.12), None, None, None),
        "Ember Rock": ((0.30, 0.20, 0.16), (0.20, 0.05, 0.0), "Basalt", None),
    },
    "Castle": {
        "Stone": ((0.70, 0.67, 0.60), None, "Blocks", 3),
        "Roof Red": ((0.70, 0.16, 0.14), None, None, None),
        "Roof Blue": ((0.20, 0.30, 0.62), None, None, None),
        "Flag": ((0.95, 0.80, 0.20), None, None, None),
        "Hill": ((0.30, 0.44, 0.28), None, None, None),
    },
}


def part(name, mesh, location, material, position, scale, rotation=None):
    node = {"name": name, "transform": {"position": [round(v, 2) for v in position], "scale": [round(v, 2) for v in scale]},
            "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": ["Locations/%s/Background/%s" % (location, material)],
                            "castShadows": False}]}
    if rotation:
        node["transform"]["rotation"] = [round(v, 1) for v in rotation]
    return node


def around(rng, count, near=50.0, far=110.0):
    """Spots on both sides of the stages and beyond their end."""
    spots = []
    for i in range(count):
        side = i % 3
        if side == 0:
            spots.append((-rng.uniform(near, far), rng.uniform(-30, 190)))
        elif side == 1:
            spots.append((rng.uniform(near + 10, far + 10), rng.uniform(-30, 190)))
        else:
            spots.append((rng.uniform(-far, far), rng.uniform(150, 150 + far - near)))
    return spots


def classic(rng):
    parts = []
    for i, (x, z) in enumerate(around(rng, 12, 55, 110)):
        w = rng.uniform(30, 55)
        parts.append(part("Hill %d" % i, "Sphere", "Classic", "Hill" if i % 2 else "Hill Dark", (x, SEA, z), (w, rng.uniform(12, 22), w * 0.8)))
        for t in range(3):
            tx, tz = x + rng.uniform(-w / 4, w / 4), z + rng.uniform(-w / 5, w / 5)
            h = rng.uniform(3, 5)
            parts.append(part("Trunk %d.%d" % (i, t), "Cylinder", "Classic", "Trunk", (tx, SEA + 5 + h / 2, tz), (0.8, h / 2, 0.8)))
            parts.append(part("Crown %d.%d" % (i, t), "Sphere", "Classic", "Crown", (tx, SEA + 5 + h + 2, tz), (5, 6, 5)))
    for i, x in enumerate((-150, -60, 40, 140)):
        s = rng.uniform(70, 100)
        parts.append(part("Mountain %d" % i, "Cone", "Classic", "Mountain", (x, SEA + s * 0.35, 260), (s, s * 0.7, s)))
        parts.append(part("Snow %d" % i, "Cone", "Classic", "Snow", (x, SEA + s * 0.35 + s * 0.245, 260), (s * 0.3, s * 0.21, s * 0.3)))
    return parts


def city(rng):
    parts = []
    looks = ["Tower Grey", "Tower Sand", "Tower Glass"]
    for i, (x, z) in enumerate(around(rng, 30, 45, 120)):
        w, d, h = rng.uniform(10, 18), rng.uniform(10, 18), rng.uniform(22, 80)
        parts.append(part("Tower %d" % i, "Cube", "City", looks[i % 3], (x, SEA + h / 2, z), (w, h, d)))
        parts.append(part("Roof %d" % i, "Cube", "City", "Roof", (x, SEA + h + 0.6, z), (w * 0.6, 1.2, d * 0.6)))
        if i % 4 == 0:
            parts.append(part("Mast %d" % i, "Cylinder", "City", "Roof", (x, SEA + h + 6, z), (0.4, 5, 0.4)))
            parts.append(part("Beacon %d" % i, "Sphere", "City", "Beacon", (x, SEA + h + 11.2, z), (1, 1, 1)))
    return parts


def beach(rng):
    parts = []
    for i, (x, z) in enumerate(around(rng, 9, 55, 120)):
        w = rng.uniform(28, 45)
        parts.append(part("Island %d" % i, "Sphere", "Beach", "Sand", (x, SEA, z), (w, 5, w * 0.75)))
        for t in range(2):
            tx, tz = x + rng.uniform(-w / 4, w / 4), z + rng.uniform(-w / 6, w / 6)
            h, lean = rng.uniform(4, 6), rng.uniform(-12, 12)
            top = SEA + 2 + h * 2
            parts.append(part("Palm %d.%d" % (i, t), "Cylinder", "Beach", "Palm", (tx, SEA + 2 + h, tz), (0.6, h, 0.6), (0, 0, lean)))
            for k in range(4):
                parts.append(part("Leaf %d.%d.%d" % (i, t, k), "Sphere", "Beach", "Leaf", (tx, top, tz), (7, 0.5, 2.0), (0, k * 90 + rng.uniform(0, 40), -18)))
        ux, uz = x + rng.uniform(-w / 5, w / 5), z - w * 0.2
        parts.append(part("Umbrella %d" % i, "Cone", "Beach", "Umbrella", (ux, SEA + 5.2, uz), (5, 1.2, 5)))
        parts.append(part("Umbrella Pole %d" % i, "Cylinder", "Beach", "Pole", (ux, SEA + 3.4, uz), (0.15, 1.6, 0.15)))
        parts.append(part("Rock %d" % i, "Sphere", "Beach", "Rock", (x + w * 0.45, SEA + 0.5, z + 3), (6, 4, 5)))
    for b in range(4):
        parts.append(part("Lighthouse %d" % b, "Cylinder", "Beach", "Tower Red" if b % 2 else "Tower White", (70, SEA + 4 + b * 6, 200), (5 - b * 0.4, 3, 5 - b * 0.4)))
    parts.append(part("Lighthouse Lamp", "Sphere", "Beach", "Lamp", (70, SEA + 4 + 4 * 6, 200), (3.2, 3.2, 3.2)))
    return parts


def moon(rng):
    parts = [part("Ground", "Cube", "Moon", "Ground", (0, -16, 80), (700, 2, 700))]
    for i, (x, z) in enumerate(around(rng, 14, 40, 140)):
        r = rng.uniform(14, 30)
        parts.append(part("Crater %d" % i, "Sphere", "Moon", "Rim", (x, -15, z), (r, 3, r)))
    for i, (x, z) in enumerate(((-70, 60), (80, 120), (-90, 170))):
        parts.append(part("Dome %d" % i, "Sphere", "Moon", "Dome", (x, -15, z), (24, 18, 24)))
        parts.append(part("Mast %d" % i, "Cylinder", "Moon", "Mast", (x + 16, -5, z), (0.5, 10, 0.5)))
        parts.append(part("Mast Light %d" % i, "Sphere", "Moon", "Light", (x + 16, 5.5, z), (1.4, 1.4, 1.4)))
    parts.append(part("Earth", "Sphere", "Moon", "Earth", (-80, 70, 300), (46, 46, 46)))
    parts.append(part("Ring Planet", "Sphere", "Moon", "Ring Planet", (130, 110, 320), (30, 30, 30)))
    parts.append(part("Planet Ring", "Cylinder", "Moon", "Ring Planet", (130, 110, 320), (62, 0.2, 62), (18, 0, 12)))
    return parts


def volcano(rng):
    parts = []
    for i, (x, z) in enumerate(around(rng, 8, 60, 120)):
        s = rng.uniform(45, 75)
        h = s * 0.8
        parts.append(part("Volcano %d" % i, "Cone", "Volcano", "Cone", (x, SEA + h / 2 - 2, z), (s, h, s)))
        parts.append(part("Crater %d" % i, "Sphere", "Volcano", "Crater Glow", (x, SEA + h - 4, z), (s * 0.16, 3, s * 0.16)))
    for i, (x, z) in enumerate(around(rng, 15, 35, 80)):
        h = rng.uniform(10, 26)
        parts.append(part("Spire %d" % i, "Cone", "Volcano", "Spire", (x, SEA + h / 2, z), (h * 0.35, h, h * 0.35)))
    for i, (x, z) in enumerate(around(rng, 9, 40, 90)):
        parts.append(part("Ember Rock %d" % i, "Sphere", "Volcano", "Ember Rock", (x, SEA, z), (rng.uniform(6, 12), 3, rng.uniform(6, 12))))
    return parts


def castle(rng):
    parts = []

    def keep(name, x, z, towers, spread):
        for t in range(towers):
            tx = x + (t - (towers - 1) / 2) * spread
            h = rng.uniform(14, 24)
            parts.append(part("%s Tower %d" % (name, t), "Cylinder", "Castle", "Stone", (tx, SEA + h / 2, z), (7, h / 2, 7)))
            parts.append(part("%s Roof %d" % (name, t), "Cone", "Castle", "Roof Red" if t % 2 else "Roof Blue", (tx, SEA + h + 4, z), (9, 8, 9)))
            parts.append(part("%s Flag %d" % (name, t), "Cube", "Castle", "Flag", (tx + 1.2, SEA + h + 9.5, z), (2.4, 1.4, 0.1)))
            if t:
                wx = tx - spread / 2
                parts.append(part("%s Wall %d" % (name, t), "Cube", "Castle", "Stone", (wx, SEA + 5.5, z), (spread, 11, 3)))
                for m in range(int(spread // 3)):
                    parts.append(part("%s Merlon %d.%d" % (name, t, m), "Cube", "Castle", "Stone",
                                      (wx - spread / 2 + 1.5 + m * 3, SEA + 11.8, z), (1.5, 1.6, 3)))
    keep("Keep", 0, 190, 4, 22)
    keep("West", -75, 90, 3, 18)
    keep("East", 85, 120, 2, 20)
    for i, (x, z) in enumerate(around(rng, 9, 110, 170)):
        w = rng.uniform(50, 80)
        parts.append(part("Hill %d" % i, "Sphere", "Castle", "Hill", (x, SEA, z), (w, rng.uniform(16, 26), w)))
    return parts


BUILDERS = {"Classic": classic, "City": city, "Beach": beach, "Moon": moon, "Volcano": volcano, "Castle": castle}


def background(location):
    return {"name": location, "children": BUILDERS[location](random.Random(location))}
