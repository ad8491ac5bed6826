#!/usr/bin/env python3
"""Draws the pictures of the battle screen's windows as PNG files (standard library only):

  deco/battle_effect.png   group badges of both sides, the enemy face strip, the charge bar,
                           the damage numbers' glyphs (256 x 256)
  mface/<type>_sface.png   the small faces of the commanders' unit types (48 x 64; the phase
                           list takes rows 24 to 50)
  face/kor_face.png        the second commander's face, in the layout of the hero's

The panel sheet sys_hen_win.png and the other window pictures come from draw_battle_windows.sh.

Run it from anywhere: `python3 demo/pic/draw_battle_windows.py`; the PNGs are committed.
"""
import os

from draw_pictures import (CHARACTERS, Canvas, HERE, draw_face, draw_face_sheet, ellipse, fill, mix,
                           rgb, rounded_rect, stroke)

ALLY = rgb(0x2F6FD0)
ENEMY = rgb(0xC03030)

# 3 x 5 digits, one string per row.
DIGITS = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
}


def text(c, s, x, y, scale, colour):
    for k, ch in enumerate(s):
        for row, bits in enumerate(DIGITS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            c.blend(x + k * (3 * scale + 1) + col * scale + dx, y + row * scale + dy, colour, 1.0)


def draw_effect_sheet():
    c = Canvas(256, 256)
    # Badges: 16 x 15 cells, x = 16 n (n - 8 from 8 on), y = 65 allies / 97 enemies, + 16 from 8 on.
    for side, (y0, colour) in enumerate(((65, ALLY), (97, ENEMY))):
        for n in range(16):
            x0, y = 16 * (n % 8), y0 + (16 if n >= 8 else 0)
            fill(c, rounded_rect(x0 + 0.5, y + 0.5, x0 + 14.5, y + 14.5, 3), colour)
            fill(c, rounded_rect(x0 + 1.5, y + 1.5, x0 + 13.5, y + 13.5, 2.5), mix(colour, rgb(0xFFFFFF), 0.25))
            # Groups show 1..8; the cells 9 and 10 mark a group's first and second subordinate.
            label = str(n + 1) if n < 8 else str(n - 8)
            text(c, label, x0 + 6 - (len(label) - 1) * 4, y + 3, 2 if len(label) == 1 else 1, rgb(0xFFFFFF))
    # The enemy face strip (0, 51, 24, 13): a dark helmet.
    fill(c, rounded_rect(0, 51, 24, 64, 2), rgb(0x401818))
    fill(c, ellipse(12, 60, 8, 6), rgb(0x806060))
    fill(c, stroke([(6, 58), (18, 58)], 1.5), rgb(0x200808))
    # The charge bar column (40, 53, 2, 9).
    fill(c, rounded_rect(40, 53, 42, 62, 0.2), lambda x, y: mix(rgb(0xFFF080), rgb(0xE08020), (y - 53) / 9.0))
    damage_glyphs(c)
    return c


def damage_glyphs(c):
    """The damage numbers' glyphs: 0-4 at (16 d, 1), 5-9 at (16 (d - 5), 17), "p" at (0, 33); white
    (the number's colour tints them) with a dark rim, 3 x 5 cells of 3 pixels."""
    cells = [(str(d), 16 * (d % 5) + 3, 1 + 16 * (d // 5)) for d in range(10)] + [("p", 3, 33)]
    shapes = dict(DIGITS, p=["111", "101", "111", "100", "100"])
    for ch, x0, y0 in cells:
        for colour, offsets in ((rgb(0x000000, 0.8), [(-1, 0), (1, 0), (0, -1), (0, 1)]), (rgb(0xFFFFFF), [(0, 0)])):
            for ox, oy in offsets:
                for row, bits in enumerate(shapes[ch]):
                    for col, bit in enumerate(bits):
                        if bit == "1":
                            for dy in range(3):
                                for dx in range(3):
                                    c.blend(x0 + ox + col * 3 + dx, y0 + oy + row * 3 + dy, colour, 1.0)


def shrink(face, x0, y0, w, h, out_w, out_h):
    """The face picture's rectangle averaged down to out_w x out_h."""
    out = Canvas(out_w, out_h)
    for oy in range(out_h):
        for ox in range(out_w):
            acc = [0.0] * 4
            sx0, sx1 = x0 + ox * w // out_w, x0 + (ox + 1) * w // out_w
            sy0, sy1 = y0 + oy * h // out_h, y0 + (oy + 1) * h // out_h
            n = 0
            for sy in range(sy0, sy1):
                for sx in range(sx0, sx1):
                    p = face.px[sy * face.w + sx]
                    for i in range(3):
                        acc[i] += p[i] * p[3]
                    acc[3] += p[3]
                    n += 1
            a = acc[3] / n if n else 0.0
            out.px[oy * out_w + ox] = [acc[i] / acc[3] if acc[3] else 0.0 for i in range(3)] + [a]
    return out


if __name__ == "__main__":
    draw_effect_sheet().save(os.path.join(HERE, "deco", "battle_effect.png"))
    CHARACTERS["kor"] = dict(hair=rgb(0x30507A), hair_light=rgb(0x6088B8), iris=rgb(0x40406E),
                             cloth=rgb(0x4A3A80), cloth_light=rgb(0x8070C0), back_top=rgb(0xD8E0F0),
                             back_bottom=rgb(0x98A8C8), long_hair=False)
    CHARACTERS["dun"] = dict(hair=rgb(0x3A2A20), hair_light=rgb(0x604A38), iris=rgb(0x603020),
                             cloth=rgb(0x705030), cloth_light=rgb(0x9A7850), back_top=rgb(0xF0D8C0),
                             back_bottom=rgb(0xC09070), long_hair=False)
    draw_face_sheet("kor", "smile").save(os.path.join(HERE, "face", "kor_face.png"))
    for name in ("tam", "kor", "dun"):
        # The head and shoulders: 120 x 160 of the 160 x 176 face, to 48 x 64.
        shrink(draw_face(name), 20, 16, 120, 160, 48, 64).save(os.path.join(HERE, "mface", name + "_sface.png"))
