#!/usr/bin/env python3
"""Writes the six location looks: the materials of every location under content/materials/Locations/,
the material tables (ReplacementMaterials) of the stage pieces and props, and the background set
pieces of the stage catalogue. Run it again after changing a palette or a set piece; its output is
kept in the repository."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
LOCATIONS = ["Classic", "City", "Beach", "Moon", "Volcano", "Castle"]


def lit(color, emission=None, texture=None, tiling=None):
    m = {"shader": "Lit", "color": list(color)}
    if emission:
        m["colors"] = {"_EmissionColor": list(emission)}
    if texture:
        m["textures"] = {"_MainTex": texture}
    if tiling:
        m["floats"] = {"_Tiling": tiling}
    return m


# The materials each location gives the stage; Classic keeps the ones built into the pieces.
PALETTES = {
    "City": {
        "Platform": lit((0.30, 0.31, 0.34)),
        "Platform Edge": lit((0.92, 0.74, 0.16)),
        "Wall": lit((0.66, 0.32, 0.24)),
        "Crate": lit((0.18, 0.40, 0.66)),
        "Pillar": lit((0.64, 0.64, 0.62)),
        "Ramp": lit((0.42, 0.43, 0.47)),
        "Finish": lit((0.93, 0.48, 0.14)),
        "Barrel": lit((0.16, 0.38, 0.78)),
        "Barrel Band": lit((0.78, 0.80, 0.84)),
        "Prop Crate": lit((0.74, 0.58, 0.38)),
        "Prop Crate Frame": lit((0.55, 0.42, 0.27)),
    },
    "Beach": {
        "Platform": lit((0.95, 0.84, 0.60)),
        "Platform Edge": lit((0.60, 0.44, 0.28)),
        "Wall": lit((0.32, 0.72, 0.74)),
        "Crate": lit((0.88, 0.70, 0.44)),
        "Pillar": lit((0.60, 0.45, 0.30)),
        "Ramp": lit((0.74, 0.55, 0.34)),
        "Finish": lit((0.98, 0.52, 0.46)),
        "Barrel": lit((0.98, 0.80, 0.20)),
        "Barrel Band": lit((0.95, 0.95, 0.95)),
        "Prop Crate": lit((0.84, 0.64, 0.38)),
        "Prop Crate Frame": lit((0.95, 0.95, 0.92)),
    },
    "Moon": {
        "Platform": lit((0.64, 0.64, 0.68)),
        "Platform Edge": lit((0.20, 0.22, 0.28), emission=(0.05, 0.35, 0.55)),
        "Wall": lit((0.88, 0.90, 0.94)),
        "Crate": lit((0.30, 0.32, 0.40), emission=(0.0, 0.20, 0.30)),
        "Pillar": lit((0.78, 0.80, 0.85)),
        "Ramp": lit((0.52, 0.52, 0.58)),
        "Finish": lit((0.26, 0.27, 0.34), emission=(0.06, 0.12, 0.28)),
        "Barrel": lit((0.92, 0.92, 0.95)),
        "Barrel Band": lit((0.95, 0.38, 0.12)),
        "Prop Crate": lit((0.85, 0.87, 0.90)),
        "Prop Crate Frame": lit((0.25, 0.55, 0.85), emission=(0.0, 0.15, 0.3)),
    },
    "Volcano": {
        "Platform": lit((0.22, 0.19, 0.18)),
        "Platform Edge": lit((0.95, 0.38, 0.06), emission=(0.85, 0.28, 0.02)),
        "Wall": lit((0.42, 0.20, 0.13)),
        "Crate": lit((0.33, 0.30, 0.29), emission=(0.12, 0.03, 0.0)),
        "Pillar": lit((0.15, 0.13, 0.15)),
        "Ramp": lit((0.30, 0.24, 0.21)),
        "Finish": lit((0.50, 0.22, 0.10), emission=(0.20, 0.05, 0.0)),
        "Barrel": lit((0.62, 0.14, 0.08)),
        "Barrel Band": lit((0.20, 0.19, 0.20)),
        "Prop Crate": lit((0.36, 0.27, 0.20)),
        "Prop Crate Frame": lit((0.18, 0.17, 0.18)),
    },
    "Castle": {
        "Platform": lit((0.52, 0.50, 0.47)),
        "Platform Edge": lit((0.34, 0.32, 0.30)),
        "Wall": lit((0.68, 0.65, 0.58)),
        "Crate": lit((0.44, 0.28, 0.15)),
        "Pillar": lit((0.74, 0.71, 0.64)),
        "Ramp": lit((0.48, 0.32, 0.19)),
        "Finish": lit((0.62, 0.12, 0.15)),
        "Barrel": lit((0.52, 0.32, 0.16)),
        "Barrel Band": lit((0.22, 0.22, 0.24)),
        "Prop Crate": lit((0.50, 0.34, 0.19)),
        "Prop Crate Frame": lit((0.24, 0.23, 0.25)),
    },
}

# Which look each mesh of a piece takes: template → [(mesh path, built-in material, look)].
PIECES = {
    "Pieces/Platform": [("Body", "Stage/Platform", "Platform")],
    "Pieces/Wall": [("Body", "Stage/Wall", "Wall")],
    "Pieces/Crate": [("Body", "Stage/Crate", "Crate")],
    "Pieces/Pillar": [("Body", "Stage/Pillar", "Pillar")],
    "Pieces/Ramp": [("Body", "Stage/Ramp", "Ramp")],
    "Pieces/Finish Platform": [("Body", "Stage/Finish", "Finish"), ("Edge", "Stage/Platform Edge", "Platform Edge")],
    "Props/Barrel": [("Body", "Props/Barrel", "Barrel"), ("Band Top", "Props/Barrel Band", "Barrel Band"),
                     ("Band Low", "Props/Barrel Band", "Barrel Band")],
    "Props/Crate": [("Box", "Props/Crate", "Prop Crate"), ("Box/Frame", "Props/Crate Frame", "Prop Crate Frame")]
    + [("Broken/Plank %d" % i, "Props/Crate" if i % 2 else "Props/Crate Frame",
        "Prop Crate" if i % 2 else "Prop Crate Frame") for i in range(1, 13)],
}


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def write_materials():
    for location, palette in PALETTES.items():
        for name, material in palette.items():
            write_json(os.path.join(ROOT, "materials", "Locations", location, name + ".json"), material)


def table(meshes):
    modules = []
    for path, builtin, look in meshes:
        entries = [{"locationType": i, "defaultMaterial": builtin,
                    "newMaterial": "Locations/%s/%s" % (location, look) if location in PALETTES else ""}
                   for i, location in enumerate(LOCATIONS)]
        for e in entries:
            if not e["newMaterial"]:
                del e["newMaterial"]
        modules.append({"Preview": path, "Link": path, "meshRenderer": path, "materialPressets": [{"materialModules": entries}]})
    return {"type": "ReplacementMaterials", "selectedObject": ".", "objectModules": modules}


def write_tables():
    for name, meshes in PIECES.items():
        path = os.path.join(ROOT, "Resources", name + ".json")
        with open(path) as f:
            piece = json.load(f)
        components = [c for c in piece.get("components", []) if c["type"] != "ReplacementMaterials"]
        components.append(table(meshes))
        piece["components"] = components
        write_json(path, piece)


def main():
    write_materials()
    write_tables()


if __name__ == "__main__":
    main()
