#!/usr/bin/env python3
"""Draws the character marks' pictures of deco/ (the PNGs are committed; run this only to
change them): the selection rings charsela/b/c and charattack, the blob shadow eff_shadow1, the
emotion icons sys_emot (32 x 32 cells: sweat1, sweat2, silent, angry / confused, surprised,
question) and the condition icons sys_jou (a 4 x 4 grid of 32 x 32 cells, codes 0 to 9).
Plain Python: shapes as distance functions, 4 x 4 samples a pixel."""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "deco")


def write_png(name, w, h, pixels):
    """pixels: rows top first of (r, g, b, a) tuples of 0..255."""
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


# ---- distance functions (negative inside) ----

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def segment(ax, ay, bx, by, r):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return d


def arc(cx, cy, radius, a0, a1, r):
    """A thick arc from angle a0 to a1 (degrees, y down)."""
    def d(x, y):
        a = math.degrees(math.atan2(y - cy, x - cx))
        lo, hi = min(a0, a1), max(a0, a1)
        for k in (-360, 0, 360):
            if lo <= a + k <= hi:
                return abs(math.hypot(x - cx, y - cy) - radius) - r
        ends = [(cx + radius * math.cos(math.radians(t)), cy + radius * math.sin(math.radians(t))) for t in (a0, a1)]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - r
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def drop(cx, cy, r):
    """A water drop with its point up."""
    body = circle(cx, cy, r)
    tip = (cx, cy - 2.2 * r)

    def d(x, y):
        inside_cone = y < cy and abs(x - cx) <= (y - tip[1]) / (cy - tip[1]) * r * 0.95
        return min(body(x, y), -0.01 if inside_cone and y > tip[1] else 1e9)
    return d


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[[0.0, 0.0, 0.0, 0.0] for _ in range(w)] for _ in range(h)]

    def fill(self, shape, colour, box=None, outline=0.0, outline_colour=(30, 30, 40, 255)):
        """Paints the shape (with an outline of that width around it) over what is there."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(y0, y1):
            for x in range(x0, x1):
                cover = edge = 0.0
                for sy in range(4):
                    for sx in range(4):
                        d = shape(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
                        if d <= 0:
                            cover += 1
                        elif d <= outline:
                            edge += 1
                if edge:
                    self.blend(x, y, outline_colour, edge / 16)
                if cover:
                    self.blend(x, y, colour, cover / 16)

    def blend(self, x, y, colour, coverage):
        p = self.px[y][x]
        a = colour[3] / 255 * coverage
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (colour[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def save(self, name):
        rows = [[(int(round(p[0])), int(round(p[1])), int(round(p[2])), int(round(p[3] * 255))) for p in row]
                for row in self.px]
        write_png(name, self.w, self.h, rows)


# ---- selection rings: drawn additively, black is clear; v runs from the feet (bottom) up ----

def ring(name, colour, arrows=False):
    w, h = 128, 32
    rows = []
    for y in range(h):
        up = 1.0 - y / (h - 1)  # 0 at the bottom row (the feet), 1 at the top
        row = []
        for x in range(w):
            # The glow stands on the ground and is gone by two fifths of the band; the top and
            # bottom rows stay dark, since the wrapping texture blends them at the band's edges.
            glow = max(0.0, 1.0 - abs(up - 0.08) * 2.6) ** 2.2
            stripe = 0.5 + 0.5 * math.cos((x / w) * 8 * 2 * math.pi)
            if arrows:
                # Chevrons pointing up, four times around.
                u = (x / w * 4) % 1.0
                chevron = abs(u - 0.5) * 2 * 0.3 + up
                stripe = 1.0 if 0.12 < chevron < 0.3 else 0.2
            k = glow * (0.6 + 0.4 * stripe)
            if y in (0, h - 1):
                k = 0.0
            row.append(tuple(int(min(255, c * k)) for c in colour) + (255,))
        rows.append(row)
    write_png(name, w, h, rows)


def shadow():
    w = h = 64
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            r = math.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) / (w / 2)
            a = 0.0 if r >= 0.9 else 0.8 * (1 - (r / 0.9) ** 2) ** 1.3
            row.append((20, 24, 16, int(a * 255)))
        rows.append(row)
    write_png("eff_shadow1.png", w, h, rows)


# ---- emotion icons, 32 x 32 cells ----

WHITE = (255, 255, 255, 255)
INK = (40, 36, 48, 255)
BLUE = (80, 170, 255, 255)
RED = (230, 40, 40, 255)


def bubble(c, ox, oy):
    box = (ox, oy, ox + 32, oy + 32)
    c.fill(segment(ox + 11, oy + 22, ox + 6, oy + 30, 1.6), WHITE, box, outline=1.2, outline_colour=INK)
    c.fill(circle(ox + 16, oy + 15, 12.5), WHITE, box, outline=1.5, outline_colour=INK)


def emotions():
    c = Canvas(128, 64)
    # sweat1: one drop; sweat2: two drops
    c.fill(drop(16, 20, 7), BLUE, (0, 0, 32, 32), outline=1.5, outline_colour=WHITE)
    c.fill(drop(41, 22, 5.5), BLUE, (32, 0, 64, 32), outline=1.5, outline_colour=WHITE)
    c.fill(drop(55, 13, 4.5), BLUE, (32, 0, 64, 32), outline=1.5, outline_colour=WHITE)
    # silent: "..." in a bubble
    bubble(c, 64, 0)
    c.fill(union(*(circle(64 + 9 + 7 * i, 15, 2.2) for i in range(3))), INK, (64, 0, 96, 32))
    # angry: the red cross of a swollen vein
    vein = union(arc(96 + 9, 9, 6, 0, 90, 1.8), arc(96 + 23, 9, 6, 90, 180, 1.8),
                 arc(96 + 9, 23, 6, -90, 0, 1.8), arc(96 + 23, 23, 6, 180, 270, 1.8))
    c.fill(vein, RED, (96, 0, 128, 32), outline=1.5, outline_colour=WHITE)
    # confused: a spiral in a bubble
    bubble(c, 0, 32)
    spiral = union(*(segment(16 + (0.6 * t) * math.cos(t), 47 + (0.6 * t) * math.sin(t),
                             16 + (0.6 * (t + 0.4)) * math.cos(t + 0.4), 47 + (0.6 * (t + 0.4)) * math.sin(t + 0.4), 1.2)
                     for t in [i * 0.4 for i in range(34)]))
    c.fill(spiral, INK, (0, 32, 32, 64))
    # surprised: "!" in a bubble
    bubble(c, 32, 32)
    c.fill(union(segment(48, 39, 48, 50, 2.3), circle(48, 55.5, 2.2)), RED, (32, 32, 64, 64))
    # question: "?" in a bubble
    bubble(c, 64, 32)
    c.fill(union(arc(80, 42.5, 4.5, -200, 60, 1.9), segment(82.3, 46.4, 80, 49.5, 1.9), circle(80, 55, 2.0)), INK,
           (64, 32, 96, 64))
    c.save("sys_emot.png")


# ---- condition icons: a coloured disc with a white sign, codes 0 to 9 ----

def conditions():
    c = Canvas(128, 128)
    discs = [(120, 60, 170), (60, 110, 220), (230, 190, 40), (200, 80, 200), (120, 120, 130),
             (220, 60, 50), (60, 120, 220), (60, 170, 80), (240, 140, 40), (230, 80, 120)]
    for code, rgb in enumerate(discs):
        ox, oy = (code & 3) * 32, (code >> 2) * 32
        box = (ox, oy, ox + 32, oy + 32)
        c.fill(circle(ox + 16, oy + 16, 13), rgb + (255,), box, outline=1.5, outline_colour=WHITE)
        x, y = ox + 16, oy + 16
        signs = [
            union(circle(x - 3, y + 2, 3.5), circle(x + 4, y - 3, 2.5), circle(x + 3, y + 5, 1.8)),  # poison bubbles
            union(segment(x - 5, y - 6, x + 5, y - 6, 1.6), segment(x + 5, y - 6, x - 5, y + 6, 1.6),
                  segment(x - 5, y + 6, x + 5, y + 6, 1.6)),  # sleep: Z
            union(segment(x + 3, y - 8, x - 3, y + 1, 1.6), segment(x - 3, y + 1, x + 3, y - 1, 1.6),
                  segment(x + 3, y - 1, x - 3, y + 8, 1.6)),  # paralysis: a bolt
            arc(x, y, 6, -60, 240, 1.6),  # confusion: an open ring
            union(segment(x - 6, y - 6, x + 6, y + 6, 1.8), segment(x - 6, y + 6, x + 6, y - 6, 1.8)),  # silence
            union(segment(x, y - 8, x, y + 7, 1.8), segment(x, y - 8, x - 6, y - 2, 1.8),
                  segment(x, y - 8, x + 6, y - 2, 1.8)),  # attack up
            union(segment(x - 6, y - 6, x + 6, y - 6, 1.6), segment(x - 6, y - 6, x, y + 8, 1.6),
                  segment(x + 6, y - 6, x, y + 8, 1.6)),  # defence up: a shield
            union(segment(x, y + 8, x, y - 7, 1.8), segment(x, y + 8, x - 6, y + 2, 1.8),
                  segment(x, y + 8, x + 6, y + 2, 1.8)),  # down
            union(*(segment(x, y, x + 8 * math.cos(math.radians(90 + 72 * k)), y - 8 * math.sin(math.radians(90 + 72 * k)), 1.6)
                    for k in range(5))),  # a star
            union(circle(x - 3, y - 2, 3.6), circle(x + 3, y - 2, 3.6), segment(x - 5.5, y + 0.5, x, y + 7, 1.4),
                  segment(x + 5.5, y + 0.5, x, y + 7, 1.4), segment(x, y, x, y + 5, 2.5)),  # a heart
        ]
        c.fill(signs[code], WHITE, box)
    c.save("sys_jou.png")


if __name__ == "__main__":
    ring("charsela.png", (90, 200, 255))
    ring("charselb.png", (255, 120, 60))
    ring("charselc.png", (110, 255, 120))
    ring("charattack.png", (255, 60, 50), arrows=True)
    shadow()
    emotions()
    conditions()
