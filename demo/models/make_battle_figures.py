#!/usr/bin/env python3
"""Writes the demo's other battle figures from the two drawn ones: kor (the mage) from nel, the
bandit chief (dun), the bandits (sol2), the gunners (gun1) and the party's foot soldiers (sol1) from tam, each in clothes of its own.
Only the listed clothing colours change; skin and hair stay. Run it from anywhere:
`python3 demo/models/make_battle_figures.py`; the texts are committed."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

FIGURES = {
    # name: (source, description, {old colour: new colour})
    "kor": ("nel", "Kor, the mage commander (unit type \"kor\"): Ren's build in a blue robe",
            {"ff2b070b": "ff0a1438", "ff360a10": "ff13245a", "ff423617": "ff6a6a7a", "ff45433f": "ff3a4a6a"}),
    "dun": ("tam", "The bandit chief (unit type \"dun\"): the hero's build in leather and a red sash",
            {"ff111528": "ff2a1a0c", "ff0d1f3c": "ff3c2410", "ff0b1932": "ff33200e", "ff1f150c": "ff5a0a0a"}),
    "sol2": ("tam", "A bandit (unit type \"sol2\"): the hero's build in drab green",
             {"ff111528": "ff16200e", "ff0d1f3c": "ff24301a", "ff0b1932": "ff1e2a14", "ff1f150c": "ff2a1e0e"}),
    "gun1": ("tam", "A gunner (unit type \"gun1\"): the hero's build in dark red with a grey belt",
             {"ff111528": "ff200a0a", "ff0d1f3c": "ff3a0c0c", "ff0b1932": "ff300a0a", "ff1f150c": "ff303030"}),
    "sol1": ("tam", "A foot soldier of the party (unit type \"sol1\"): the hero's build in steel grey with a brown belt",
             {"ff111528": "ff1c1e24", "ff0d1f3c": "ff2e323c", "ff0b1932": "ff262a32", "ff1f150c": "ff3a220c"}),
}

for name, (source, description, colours) in FIGURES.items():
    lines = open(os.path.join(HERE, source + ".txt")).read().splitlines()
    body = []
    started = False
    for line in lines:
        if not started:
            if not line.startswith("object "):
                continue
            started = True
        line = line.replace("object " + source, "object " + name)
        line = line.replace("model " + source + "_", "model " + name + "_")
        line = line.replace("parent " + source + "_", "parent " + name + "_")
        for old, new in colours.items():
            line = line.replace("color " + old, "color " + new)
        body.append(line)
    header = ["# " + description + ".",
              "# Written by make_battle_figures.py from " + source + ".txt; animation files testmodel" + name +
              "_walk.dat and testmodel" + name + "_attack.dat."]
    with open(os.path.join(HERE, name + ".txt"), "w") as f:
        f.write("\n".join(header + body) + "\n")
