#!/usr/bin/env python3
"""Writes the six location looks: the materials of every location under content/materials/Locations/,
the material tables (ReplacementMaterials) of the stage pieces and props, and the background set
pieces of the stage catalogue. Run it again after changing a palette or a set piece; its output is
kept in the repository."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui_sprites"))
from make_ui_sprites import write_png  # noqa: E402
from location_backgrounds import MATERIALS, background  # noqa: E402
from location_textures import SIZE, TEXTURES, draw  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")
LOCATIONS = ["Classic", "City", "Beach", "Moon", "Volcano", "Castle"]


def lit(color, emission=None, texture=None, tiling=None):
    m = {"shader": "Lit", "color": list(color)}
    if emission:
        m["colors"] = {"_EmissionColor": list(emission)}
    if texture:
        m["textures"] = {"_MainTex": "Locations/" + texture}
    if tiling:
        m["floats"] = {"_Tiling": tiling}
    return m


# The materials each location gives the stage. Textures are in content/textures/Locations/; a
# tiling is the metres of the part one repeat of its texture covers (cubes only: a cylinder keeps its
# own mapping).
PALETTES = {
    "Classic": {
        "Platform": lit((0.47, 0.53, 0.62), texture="Tiles", tiling=4),
        "Platform Edge": lit((0.38, 0.42, 0.50)),
        "Wall": lit((0.88, 0.80, 0.66), texture="Blocks", tiling=3),
        "Crate": lit((0.74, 0.52, 0.30), texture="Crate"),
        "Pillar": lit((0.72, 0.72, 0.74)),
        "Ramp": lit((0.50, 0.56, 0.66), texture="Tiles", tiling=2),
        "Finish": lit((0.32, 0.72, 0.40), texture="Tiles", tiling=3),
        "Barrel": lit((0.85, 0.16, 0.10)),
        "Barrel Band": lit((0.30, 0.30, 0.32)),
        "Prop Crate": lit((0.70, 0.48, 0.26), texture="Crate"),
        "Prop Crate Frame": lit((0.42, 0.27, 0.13)),
    },
    "City": {
        "Platform": lit((0.30, 0.31, 0.34), texture="Asphalt", tiling=6),
        "Platform Edge": lit((1.0, 0.82, 0.18), texture="Hazard", tiling=1),
        "Wall": lit((0.74, 0.38, 0.28), texture="Bricks", tiling=2.5),
        "Crate": lit((0.20, 0.46, 0.74), texture="Container"),
        "Pillar": lit((0.66, 0.66, 0.64)),
        "Ramp": lit((0.36, 0.37, 0.40), texture="Asphalt", tiling=4),
        "Finish": lit((0.95, 0.52, 0.16), texture="Tiles", tiling=3),
        "Barrel": lit((0.16, 0.38, 0.78)),
        "Barrel Band": lit((0.78, 0.80, 0.84)),
        "Prop Crate": lit((0.78, 0.62, 0.40)),
        "Prop Crate Frame": lit((0.56, 0.43, 0.28)),
    },
    "Beach": {
        "Platform": lit((0.84, 0.70, 0.48), texture="Sand", tiling=5),
        "Platform Edge": lit((0.66, 0.48, 0.30), texture="Planks", tiling=1.5),
        "Wall": lit((0.38, 0.78, 0.80), texture="Planks", tiling=2),
        "Crate": lit((0.94, 0.76, 0.50), texture="Crate"),
        "Pillar": lit((0.62, 0.46, 0.30)),
        "Ramp": lit((0.82, 0.62, 0.40), texture="Planks", tiling=2),
        "Finish": lit((0.74, 0.54, 0.36), texture="Planks", tiling=2.5),
        "Barrel": lit((0.98, 0.80, 0.20)),
        "Barrel Band": lit((0.95, 0.95, 0.95)),
        "Prop Crate": lit((0.88, 0.68, 0.42), texture="Crate"),
        "Prop Crate Frame": lit((0.95, 0.95, 0.92)),
    },
    "Moon": {
        "Platform": lit((0.50, 0.50, 0.54), texture="Regolith", tiling=6),
        "Platform Edge": lit((0.20, 0.22, 0.28), emission=(0.05, 0.35, 0.55)),
        "Wall": lit((0.90, 0.92, 0.96), texture="Panel", tiling=3),
        "Crate": lit((0.50, 0.54, 0.64), emission=(0.0, 0.10, 0.16), texture="Panel"),
        "Pillar": lit((0.80, 0.82, 0.87)),
        "Ramp": lit((0.58, 0.58, 0.64), texture="Panel", tiling=2),
        "Finish": lit((0.34, 0.36, 0.44), emission=(0.04, 0.10, 0.24), texture="Panel", tiling=2),
        "Barrel": lit((0.92, 0.92, 0.95)),
        "Barrel Band": lit((0.95, 0.38, 0.12)),
        "Prop Crate": lit((0.85, 0.87, 0.90), texture="Panel"),
        "Prop Crate Frame": lit((0.25, 0.55, 0.85), emission=(0.0, 0.15, 0.3)),
    },
    "Volcano": {
        "Platform": lit((1.0, 1.0, 1.0), emission=(0.06, 0.015, 0.0), texture="Basalt", tiling=5),
        "Platform Edge": lit((0.95, 0.38, 0.06), emission=(0.85, 0.28, 0.02)),
        "Wall": lit((0.56, 0.30, 0.20), texture="Rock", tiling=3),
        "Crate": lit((0.46, 0.38, 0.34), texture="Crate"),
        "Pillar": lit((0.16, 0.14, 0.16)),
        "Ramp": lit((0.85, 0.85, 0.85), texture="Basalt", tiling=3),
        "Finish": lit((0.9, 0.8, 0.75), emission=(0.18, 0.04, 0.0), texture="Basalt", tiling=3),
        "Barrel": lit((0.62, 0.14, 0.08)),
        "Barrel Band": lit((0.20, 0.19, 0.20)),
        "Prop Crate": lit((0.40, 0.30, 0.22), texture="Crate"),
        "Prop Crate Frame": lit((0.18, 0.17, 0.18)),
    },
    "Castle": {
        "Platform": lit((0.52, 0.50, 0.47), texture="Cobbles", tiling=3),
        "Platform Edge": lit((0.46, 0.44, 0.41), texture="Blocks", tiling=1.5),
        "Wall": lit((0.80, 0.76, 0.68), texture="Blocks", tiling=3),
        "Crate": lit((0.56, 0.37, 0.21), texture="Crate"),
        "Pillar": lit((0.78, 0.75, 0.68)),
        "Ramp": lit((0.60, 0.42, 0.25), texture="Planks", tiling=2),
        "Finish": lit((0.68, 0.14, 0.17)),
        "Barrel": lit((0.52, 0.32, 0.16)),
        "Barrel Band": lit((0.22, 0.22, 0.24)),
        "Prop Crate": lit((0.54, 0.36, 0.20), texture="Crate"),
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
                    "newMaterial": "Locations/%s/%s" % (location, look)}
                   for i, location in enumerate(LOCATIONS)]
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


def write_textures():
    folder = os.path.join(ROOT, "textures", "Locations")
    os.makedirs(folder, exist_ok=True)
    for name, shade in TEXTURES.items():
        write_png(os.path.join(folder, name + ".png"), SIZE, SIZE, draw(shade))


def write_backgrounds():
    for location, materials in MATERIALS.items():
        for name, (color, emission, texture, tiling) in materials.items():
            write_json(os.path.join(ROOT, "materials", "Locations", location, "Background", name + ".json"),
                       lit(color, emission, texture, tiling))
    path = os.path.join(ROOT, "Resources", "Catalogue", "StageManager.json")
    with open(path) as f:
        catalogue = json.load(f)
    catalogue["children"] = [c for c in catalogue.get("children", []) if c["name"] != "Backgrounds"]
    sets = []
    for location in LOCATIONS:
        write_json(os.path.join(ROOT, "Resources", "Backgrounds", location + ".json"), background(location))
        # Only the first pack's set stands from the start, as the rest of its look does.
        sets.append({"template": "Backgrounds/" + location, "name": location, "active": location == LOCATIONS[0]})
    catalogue["children"].append({"name": "Backgrounds", "children": sets})
    for pack in catalogue["components"][0]["stagesPacks"]:
        pack["background"] = "Backgrounds/" + LOCATIONS[pack["locationType"]]
    write_json(path, catalogue)


def main():
    write_textures()
    write_materials()
    write_tables()
    write_backgrounds()


if __name__ == "__main__":
    main()
