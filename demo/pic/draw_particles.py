#!/usr/bin/env python3
"""Draws the particle pictures of effect/ (the PNGs are committed; run this only to change
them): ptcl_smoke, a soft grey puff with a ragged edge, and ptcl_spark, a white-hot core with a
glow and four short rays, ef_shine1, the battle's death sparkle, and the warp's ef_flash1_fire
(a burning ball) and ef_light1 (a streak of the column of light). All 64 x 64, white or grey with the shape in the alpha channel, so the
particle colours tint them. Plain Python, standard library only."""
import math
import os
import struct
import zlib

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "effect")
SIZE = 64


def write_png(name, pixels):
    """pixels: rows top first of (r, g, b, a) tuples of 0..255."""
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(png)


def picture(shade):
    """shade(u, v) -> (grey 0..1, alpha 0..1) for u, v in -1..1 at the pixel centre."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            u = (x + 0.5) / SIZE * 2 - 1
            v = (y + 0.5) / SIZE * 2 - 1
            g, a = shade(u, v)
            row.append((round(255 * g), round(255 * g), round(255 * g), round(255 * max(0.0, min(1.0, a)))))
        rows.append(row)
    return rows


def smoke(u, v):
    r = math.hypot(u, v)
    angle = math.atan2(v, u)
    # A ragged rim: a few lobes, so turned puffs do not look alike.
    rim = 0.82 + 0.08 * math.sin(3 * angle + 0.7) + 0.05 * math.sin(7 * angle)
    a = max(0.0, 1.0 - r / rim)
    return 0.85 + 0.15 * (1 - r), a * a * (3 - 2 * a) * 0.9


def spark(u, v):
    r = math.hypot(u, v)
    core = math.exp(-(r / 0.18) ** 2)
    glow = math.exp(-(r / 0.55) ** 2) * 0.55
    rays = max(math.exp(-(u / 0.05) ** 2), math.exp(-(v / 0.05) ** 2)) * max(0.0, 1 - r) * 0.6
    return 1.0, min(1.0, core + glow + rays)


def shine(u, v):
    """The death sparkle of the battle (ef_shine1): a soft round glow with eight faint rays."""
    r = math.hypot(u, v)
    a = math.atan2(v, u)
    glow = math.exp(-(r / 0.35) ** 2)
    rays = max(0.0, math.cos(4 * a)) ** 12 * max(0.0, 1 - r) * 0.5
    return 1.0, min(1.0, glow + rays)


def flash_fire(u, v):
    """The warp's fire-ball (ef_flash1_fire): a hot core and flame tongues licking outwards."""
    r = math.hypot(u, v)
    a = math.atan2(v, u)
    rim = 0.7 + 0.12 * math.sin(5 * a + 0.4) + 0.07 * math.sin(11 * a + 1.9)
    core = math.exp(-(r / 0.3) ** 2)
    flame = max(0.0, 1.0 - r / rim) ** 1.5
    return 1.0, min(1.0, core + flame * 0.8)


def light_streak(u, v):
    """A streak of the warp's light column (ef_light1): a soft upright band fading at both ends."""
    across = math.exp(-(u / 0.22) ** 2)
    along = max(0.0, 1.0 - abs(v)) ** 0.6
    return 1.0, across * along


if __name__ == "__main__":
    os.makedirs(HERE, exist_ok=True)
    write_png("ptcl_smoke.png", picture(smoke))
    write_png("ptcl_spark.png", picture(spark))
    write_png("ef_shine1.png", picture(shine))
    write_png("ef_flash1_fire.png", picture(flash_fire))
    write_png("ef_light1.png", picture(light_streak))
