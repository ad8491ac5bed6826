#!/usr/bin/env python3
"""Draws the demo's message pictures as PNG files (standard library only):

  deco/mes_win1.png   the message window frame: caps, middle, tails (128 x 128)
  face/tam_face.png   the hero's face: two expressions, eye and mouth frames (512 x 256)
  face/ren_face.png   the companion's face, the same layout

The build converts them with `datakit pic`; faceconfig.txt in demo/faces cuts the faces into
chips. Run it from anywhere: `python3 demo/pic/draw_pictures.py`; the PNGs are committed, so
the build does not need it.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def blend(self, x, y, rgba, cover):
        a = rgba[3] * cover
        if a <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        d = self.px[y * self.w + x]
        out_a = a + d[3] * (1.0 - a)
        for i in range(3):
            d[i] = (rgba[i] * a + d[i] * d[3] * (1.0 - a)) / out_a if out_a > 0 else 0.0
        d[3] = out_a

    def shape(self, sdf, box, paint):
        """Fills where the signed distance is below 0, antialiased over one pixel."""
        x0, y0, x1, y1 = (int(math.floor(box[0])) - 1, int(math.floor(box[1])) - 1,
                          int(math.ceil(box[2])) + 1, int(math.ceil(box[3])) + 1)
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                px, py = x + 0.5, y + 0.5
                cover = min(1.0, max(0.0, 0.5 - sdf(px, py)))
                if cover > 0.0:
                    self.blend(x, y, paint(px, py) if callable(paint) else paint, cover)

    def paste(self, other, sx, sy, w, h, dx, dy):
        for y in range(h):
            for x in range(w):
                self.px[(dy + y) * self.w + dx + x] = list(other.px[(sy + y) * other.w + sx + x])

    def save(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw += bytes(max(0, min(255, int(round(c * 255)))) for c in p)

        def chunk(kind, data):
            return (struct.pack(">I", len(data)) + kind + data +
                    struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
            f.write(chunk(b"IEND", b""))


def rgb(hexcode, alpha=1.0):
    return ((hexcode >> 16 & 255) / 255.0, (hexcode >> 8 & 255) / 255.0, (hexcode & 255) / 255.0, alpha)


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


# ---- Shapes: (signed distance, bounding box) ----

def ellipse(cx, cy, rx, ry):
    def sdf(x, y):
        dx, dy = (x - cx) / rx, (y - cy) / ry
        return (math.hypot(dx, dy) - 1.0) * min(rx, ry)
    return sdf, (cx - rx, cy - ry, cx + rx, cy + ry)


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def sdf(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return sdf, (x0, y0, x1, y1)


def polygon(points):
    def sdf(x, y):
        inside = False
        best = 1e9
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
            ex, ey = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
        return -best if inside else best
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return sdf, (min(xs), min(ys), max(xs), max(ys))


def stroke(points, width):
    """A polyline of the given width with round ends."""
    half = width / 2.0

    def sdf(x, y):
        best = 1e9
        for (ax, ay), (bx, by) in zip(points, points[1:]):
            ex, ey = bx - ax, by - ay
            length = ex * ex + ey * ey
            t = 0.0 if length == 0 else max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / length))
            best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
        return best - half
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return sdf, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half)


def arc(cx, cy, rx, ry, start, end, steps=12):
    """Points along an elliptic arc, angles in degrees (0 right, 90 down)."""
    return [(cx + rx * math.cos(math.radians(start + (end - start) * i / steps)),
             cy + ry * math.sin(math.radians(start + (end - start) * i / steps))) for i in range(steps + 1)]


def offset(shape, dx, dy):
    sdf, (x0, y0, x1, y1) = shape
    return (lambda x, y: sdf(x - dx, y - dy)), (x0 + dx, y0 + dy, x1 + dx, y1 + dy)


def fill(canvas, shape, paint, dx=0, dy=0):
    sdf, box = offset(shape, dx, dy) if (dx or dy) else shape
    canvas.shape(sdf, box, paint)


# ---- The message window frame ----

FRAME_FILL = rgb(0x101C3C, 0.82)
FRAME_LINE = rgb(0xD8E4FF)
FRAME_SHADE = rgb(0x3A5A9C, 0.9)


def draw_panel(gap_left, gap_right):
    """A 48-pixel-wide panel: fill with a rounded light border; a gap leaves the side open (filled
    to the edge) where a tail joins, rows 50 to 78."""
    c = Canvas(48, 128)
    osdf, _ = rounded_rect(1, 1, 47, 127, 10)
    isdf, _ = rounded_rect(3.5, 3.5, 44.5, 124.5, 7.5)
    for y in range(128):
        for x in range(48):
            px, py = x + 0.5, y + 0.5
            in_gap = 50 <= py <= 78 and ((gap_left and px < 8) or (gap_right and px > 40))
            cover = 1.0 if in_gap else min(1.0, max(0.0, 0.5 - osdf(px, py)))
            if cover <= 0.0:
                continue
            c.blend(x, y, mix(FRAME_SHADE, FRAME_FILL, py / 40.0), cover)
            ring = 0.0 if in_gap else min(1.0, max(0.0, 0.5 + isdf(px, py)))
            if ring > 0.0:
                c.blend(x, y, FRAME_LINE, ring * cover)
    return c


def draw_frame():
    c = Canvas(128, 128)

    def tail(x0, pointing_left):
        # The base meets the cap's open side (rows 50 to 78 of the frame, 2 to 30 of the tail).
        tip = (x0 + 1.5, 64.0) if pointing_left else (x0 + 22.5, 64.0)
        base_x = x0 + 24.0 if pointing_left else x0
        fill(c, polygon([tip, (base_x, 50.0), (base_x, 78.0)]), mix(FRAME_SHADE, FRAME_FILL, 1.0))
        fill(c, stroke([(base_x, 50.5), tip, (base_x, 77.5)], 2.2), FRAME_LINE)

    tail(72, True)   # on the left side, toward a face on the left
    tail(48, False)  # on the right side
    # The caps go over whatever of the tails' edges spilled into them.
    plain = draw_panel(False, False)
    c.paste(plain, 0, 0, 16, 128, 0, 0)      # plain left cap
    c.paste(plain, 16, 0, 16, 128, 16, 0)    # middle
    c.paste(plain, 32, 0, 16, 128, 112, 0)   # plain right cap
    c.paste(draw_panel(False, True), 32, 0, 16, 128, 32, 0)  # right cap beside the tail
    c.paste(draw_panel(True, False), 0, 0, 16, 128, 96, 0)   # left cap beside the tail
    return c


# ---- Faces ----

SKIN = rgb(0xF6D7BE)
SKIN_SHADE = rgb(0xE7B79A)
OUTLINE = rgb(0x5A3A2E)
WHITE = rgb(0xFFFFFF)
MOUTH_DARK = rgb(0x7A2630)
TONGUE = rgb(0xE0707A)

CHARACTERS = {
    "tam": dict(hair=rgb(0x5B3A1E), hair_light=rgb(0x8A5A30), iris=rgb(0x3C6E9E),
                cloth=rgb(0x2F5FA8), cloth_light=rgb(0x6F9AD8), back_top=rgb(0xBFD8F0),
                back_bottom=rgb(0x7FA8D8), long_hair=False),
    "ren": dict(hair=rgb(0x2A2340), hair_light=rgb(0x5A4A80), iris=rgb(0x3E8A5A),
                cloth=rgb(0x8E2B3A), cloth_light=rgb(0xC86070), back_top=rgb(0xE8D8F0),
                back_bottom=rgb(0xB49AD0), long_hair=True),
}

BASE_W, BASE_H = 160, 176
EYE_RECT = (50, 74, 60, 26)     # x, y, w, h in the base picture
MOUTH_RECT = (62, 100, 36, 22)


def draw_face(name, expression="normal", eyes="open", mouth="closed"):
    k = CHARACTERS[name]
    c = Canvas(BASE_W, BASE_H)
    # Card: a rounded picture with a soft gradient and a light border.
    card = rounded_rect(1, 1, BASE_W - 1, BASE_H - 1, 12)
    fill(c, card, rgb(0xF0F4FF))
    fill(c, rounded_rect(4, 4, BASE_W - 4, BASE_H - 4, 9),
         lambda x, y: mix(k["back_top"], k["back_bottom"], y / BASE_H))

    # Long hair falls behind the shoulders.
    if k["long_hair"]:
        fill(c, polygon([(38, 70), (122, 70), (132, 168), (28, 168)]), k["hair"])
    # Shoulders and clothes.
    fill(c, ellipse(80, 186, 66, 52), lambda x, y: mix(k["cloth_light"], k["cloth"], (y - 140) / 30.0))
    fill(c, polygon([(66, 140), (94, 140), (80, 160)]), SKIN_SHADE)
    fill(c, stroke([(62, 142), (80, 162), (98, 142)], 3), rgb(0xF4F0E0))
    # Neck.
    fill(c, rounded_rect(69, 108, 91, 146, 6), lambda x, y: mix(SKIN_SHADE, SKIN, (y - 118) / 20.0))
    # Back hair mass.
    fill(c, ellipse(80, 72, 44, 42), k["hair"])
    # Ears and face.
    fill(c, ellipse(45, 90, 6, 9), SKIN_SHADE)
    fill(c, ellipse(115, 90, 6, 9), SKIN_SHADE)
    fill(c, ellipse(80, 84, 35, 36), SKIN)
    fill(c, polygon([(46, 88), (114, 88), (100, 116), (80, 126), (60, 116)]), SKIN)
    # Blush.
    fill(c, ellipse(60, 104, 7, 3.5), rgb(0xF29A9A, 0.35))
    fill(c, ellipse(100, 104, 7, 3.5), rgb(0xF29A9A, 0.35))
    # Fringe.
    if name == "tam":
        spikes = [(40, 80), (44, 52), (56, 40), (72, 34), (92, 34), (108, 42), (118, 56), (120, 80),
                  (110, 64), (104, 74), (96, 60), (88, 72), (80, 58), (70, 70), (62, 58), (54, 72), (48, 62)]
    else:
        spikes = [(38, 96), (40, 56), (54, 40), (72, 34), (92, 34), (110, 42), (122, 58), (122, 100),
                  (114, 70), (106, 62), (96, 70), (84, 60), (72, 70), (60, 62), (50, 72), (46, 84)]
    fill(c, polygon(spikes), lambda x, y: mix(k["hair_light"], k["hair"], (y - 34) / 30.0))
    fill(c, stroke([(62, 44), (76, 40), (88, 42)], 2), rgb(0xFFFFFF, 0.35))

    # Eyebrows (above the eye frames' rectangle).
    if expression == "angry":
        brows = ([(56, 68), (72, 72)], [(104, 68), (88, 72)])
    elif expression == "smile":
        brows = (arc(65, 72, 10, 4, 200, 340, 6), arc(95, 72, 10, 4, 200, 340, 6))
    else:
        brows = ([(56, 71), (72, 70)], [(88, 70), (104, 71)])
    for b in brows:
        fill(c, stroke(b, 2.6), k["hair"])

    # Eyes.
    for cx in (65, 95):
        cy = 87
        if eyes == "closed":
            fill(c, stroke(arc(cx, cy - 2, 8, 4, 20, 160, 8), 2.4), OUTLINE)
            continue
        fill(c, ellipse(cx, cy, 8, 7), WHITE)
        fill(c, ellipse(cx + 0.5, cy + 0.5, 5, 6.2), lambda x, y: mix(k["iris"], rgb(0x102030), (cy + 6 - y) / 14.0))
        fill(c, ellipse(cx + 0.5, cy + 1, 2.6, 3.2), rgb(0x101018))
        fill(c, ellipse(cx - 1.5, cy - 2, 1.6, 1.6), WHITE)
        if eyes == "half":
            # The lid comes down over the upper half.
            fill(c, polygon([(cx - 10, cy - 9), (cx + 10, cy - 9), (cx + 10, cy + 0.5), (cx - 10, cy + 0.5)]), SKIN)
            fill(c, stroke([(cx - 9, cy + 0.5), (cx + 9, cy + 0.5)], 2.4), OUTLINE)
        else:
            fill(c, stroke(arc(cx, cy + 1, 9, 8, 200, 340, 8), 2.4), OUTLINE)
    # Nose.
    fill(c, stroke([(81, 97), (79, 101)], 1.4), SKIN_SHADE)

    # Mouth.
    if mouth == "closed":
        if expression == "smile":
            fill(c, stroke(arc(80, 106, 7, 4, 20, 160, 8), 1.8), MOUTH_DARK)
        elif expression == "angry":
            fill(c, stroke(arc(80, 114, 6, 3, 200, 340, 8), 1.8), MOUTH_DARK)
        else:
            fill(c, stroke([(75, 111), (80, 112), (85, 111)], 1.8), MOUTH_DARK)
    else:
        ry = 3.2 if mouth == "mid" else 5.6
        fill(c, ellipse(80, 111, 6.5 if mouth == "mid" else 7.5, ry), MOUTH_DARK)
        fill(c, ellipse(80, 111 + ry * 0.5, 4, ry * 0.45), TONGUE)
    return c


def draw_face_sheet(name, second_expression):
    """512 x 256: base of the normal face at (0, 0), of the second expression at (160, 0); eye
    frames half and closed at (320, 0) and (320, 32); mouth frames mid and wide at (384, 0) and
    (384, 32)."""
    sheet = Canvas(512, 256)
    normal = draw_face(name)
    sheet.paste(normal, 0, 0, BASE_W, BASE_H, 0, 0)
    sheet.paste(draw_face(name, second_expression), 0, 0, BASE_W, BASE_H, 160, 0)
    ex, ey, ew, eh = EYE_RECT
    sheet.paste(draw_face(name, eyes="half"), ex, ey, ew, eh, 320, 0)
    sheet.paste(draw_face(name, eyes="closed"), ex, ey, ew, eh, 320, 32)
    mx, my, mw, mh = MOUTH_RECT
    sheet.paste(draw_face(name, mouth="mid"), mx, my, mw, mh, 384, 0)
    sheet.paste(draw_face(name, mouth="wide"), mx, my, mw, mh, 384, 32)
    return sheet


if __name__ == "__main__":
    draw_frame().save(os.path.join(HERE, "deco", "mes_win1.png"))
    draw_face_sheet("tam", "smile").save(os.path.join(HERE, "face", "tam_face.png"))
    draw_face_sheet("ren", "angry").save(os.path.join(HERE, "face", "ren_face.png"))
