#!/usr/bin/env python3
"""Draws the pictures of the battle screen's windows as PNG files (standard library only):

  deco/sys_hen_win.png     stat card bodies, HP bar, MP pips, tabs, detail button, condition
                           icons, the subordinate's figure and mini bars (256 x 256)
  deco/battle_effect.png   group badges of both sides, the enemy face strip, the charge bar
                           (256 x 256)
  mface/<type>_sface.png   the small faces of the commanders' unit types (48 x 64; the phase
                           list takes rows 24 to 50)

Run it from anywhere: `python3 demo/pic/draw_battle_windows.py`; the PNGs are committed.
"""
import os

from draw_pictures import (CHARACTERS, Canvas, HERE, draw_face, ellipse, fill, mix, polygon, rgb,
                           rounded_rect, stroke)

PANEL = rgb(0x0E1A38, 0.85)
PANEL_SUB = rgb(0x2A1E3C, 0.85)
LINE = rgb(0xD8E4FF)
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


def card(c, y, fill_colour):
    fill(c, rounded_rect(1, y + 1, 127, y + 79, 6), fill_colour)
    fill(c, stroke([(6, y + 1.5), (122, y + 1.5)], 1.0), LINE)
    fill(c, stroke([(6, y + 78.5), (122, y + 78.5)], 1.0), LINE)
    # The HP bar's and MP row's beds, under the parts the card draws over them.
    fill(c, rounded_rect(58, y + 18, 126, y + 30, 2), rgb(0x000000, 0.5))
    fill(c, rounded_rect(58, y + 38, 126, y + 50, 2), rgb(0x000000, 0.5))
    for i, colour in enumerate((rgb(0x60E080), rgb(0x60A0FF))):
        fill(c, rounded_rect(46, y + 19 + 20 * i, 56, y + 29 + 20 * i, 2), colour)


def draw_card_sheet():
    c = Canvas(256, 256)
    card(c, 0, PANEL)
    card(c, 80, PANEL_SUB)
    # HP fill (0, 162, 64, 6): green to yellow.
    fill(c, rounded_rect(0, 162, 64, 168, 0.5), lambda x, y: mix(rgb(0x40D060), rgb(0xE0E040), x / 64.0))
    # MP pips (0, 170, 13n - 1, 6): 12 pixels with 1 between.
    for i in range(19):
        fill(c, rounded_rect(13 * i, 170, 13 * i + 12, 176, 1.5), rgb(0x50A0FF))
    # Tabs (x, 176.5, 16, 31): plain, two glows of the acting group, three of the pointed unit.
    tabs = [rgb(0x506080), rgb(0xD09030), rgb(0xFFC040), rgb(0x40A0C0), rgb(0x60D0F0), rgb(0xA0F0FF)]
    for i, colour in enumerate(tabs):
        fill(c, rounded_rect(16 * i + 1, 177, 16 * i + 15, 207, 4), colour)
        fill(c, polygon([(16 * i + 5, 186), (16 * i + 11, 192), (16 * i + 5, 198)]), rgb(0xFFFFFF, 0.8))
    # Detail button, idle and pressed (0 / 64, 208, 64, 24): a framed "v" that opens the sub card.
    for i, face in enumerate((rgb(0x304878), rgb(0x6080C0))):
        x0 = 64 * i
        fill(c, rounded_rect(x0 + 2, 209, x0 + 62, 231, 5), face)
        fill(c, stroke([(x0 + 24, 216), (x0 + 32, 224), (x0 + 40, 216)], 2.5), LINE)
    # Condition icons (128 + 16 (i mod 4), 208 + 16 (i div 4)): sleep, poison, fear, confusion,
    # charm and the rest, as coloured drops.
    colours = [0x8080FF, 0x60C040, 0x806060, 0xE0A030, 0xF070C0, 0xC0C0C0, 0x40C0C0, 0xE05050, 0xFFFFFF]
    for i, colour in enumerate(colours):
        x0, y0 = 128 + 16 * (i % 4), 208 + 16 * (i // 4)
        fill(c, ellipse(x0 + 8, y0 + 8, 6.5, 6.5), rgb(0x000000, 0.6))
        fill(c, ellipse(x0 + 8, y0 + 8, 5, 5), rgb(colour))
    # Subordinate figures (0 / 12, 232, 12, 16): a soldier and a large unit.
    for i, colour in enumerate((rgb(0xB0C0E0), rgb(0xE0B060))):
        x0 = 12 * i
        fill(c, ellipse(x0 + 6, 236, 2.5, 2.5), colour)
        fill(c, polygon([(x0 + 2, 247), (x0 + 6, 239), (x0 + 10, 247)]), colour)
    # Mini HP (24, 232, 14, 4) and mini MP pips (24, 236, 6n - 1, 4).
    fill(c, rounded_rect(24, 232, 38, 236, 0.5), rgb(0x40D060))
    for i in range(5):
        fill(c, rounded_rect(24 + 6 * i, 236, 29 + 6 * i, 240, 0.5), rgb(0x50A0FF))
    return c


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
    return c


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
    draw_card_sheet().save(os.path.join(HERE, "deco", "sys_hen_win.png"))
    draw_effect_sheet().save(os.path.join(HERE, "deco", "battle_effect.png"))
    CHARACTERS["kor"] = dict(hair=rgb(0x30507A), hair_light=rgb(0x6088B8), iris=rgb(0x40406E),
                             cloth=rgb(0x4A3A80), cloth_light=rgb(0x8070C0), back_top=rgb(0xD8E0F0),
                             back_bottom=rgb(0x98A8C8), long_hair=False)
    CHARACTERS["dun"] = dict(hair=rgb(0x3A2A20), hair_light=rgb(0x604A38), iris=rgb(0x603020),
                             cloth=rgb(0x705030), cloth_light=rgb(0x9A7850), back_top=rgb(0xF0D8C0),
                             back_bottom=rgb(0xC09070), long_hair=False)
    for name in ("tam", "kor", "dun"):
        # The head and shoulders: 120 x 160 of the 160 x 176 face, to 48 x 64.
        shrink(draw_face(name), 20, 16, 120, 160, 48, 64).save(os.path.join(HERE, "mface", name + "_sface.png"))
