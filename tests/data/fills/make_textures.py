#!/usr/bin/env python3
"""Makes the texture and structure pictures that Mervalo ships in data/.

Every picture is computed here from periodic functions and a seeded value
noise, so each one tiles without seams. Run from the source tree:

    python3 tests/data/fills/make_textures.py

It rewrites data/Füllmuster/*.png (textures, opaque) and
data/Strukturen/*.png (structures, grey reliefs with little alpha).
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
TEXTURES = os.path.join(ROOT, "data", "Füllmuster")
STRUCTURES = os.path.join(ROOT, "data", "Strukturen")


def write_png(path, width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b, a) tuples."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class PeriodicNoise:
    """Smooth value noise that repeats every `period` cells."""

    def __init__(self, period, seed):
        rnd = random.Random(seed)
        self.period = period
        self.values = [[rnd.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y):
        p = self.period
        x0, y0 = math.floor(x), math.floor(y)
        fx, fy = x - x0, y - y0
        sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values
        a = v[y0 % p][x0 % p]
        b = v[y0 % p][(x0 + 1) % p]
        c = v[(y0 + 1) % p][x0 % p]
        d = v[(y0 + 1) % p][(x0 + 1) % p]
        return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy


def fractal(noises, u, v):
    """Sum of octaves; u, v in 0..1 over one tile."""
    total, weight, amp = 0.0, 0.0, 1.0
    for n in noises:
        total += amp * n.at(u * n.period, v * n.period)
        weight += amp
        amp *= 0.5
    return total / weight


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(c1, c2, t):
    return tuple(clamp(a + (b - a) * t) for a, b in zip(c1, c2))


def picture(size, shade):
    return [[shade(x / size, y / size) for x in range(size)] for y in range(size)]


def octaves(seed, periods):
    return [PeriodicNoise(p, seed + i) for i, p in enumerate(periods)]


def textures():
    out = {}

    n = octaves(11, (4, 8, 16, 32))

    def wood(u, v):
        rings = 0.5 + 0.5 * math.sin(2 * math.pi * (6 * u + 3.0 * fractal(n, u, v)))
        c = mix((150, 96, 52), (205, 150, 95), rings ** 1.5)
        return c + (255,)

    out["Holz"] = picture(128, wood)

    m = octaves(23, (2, 4, 8, 16, 32))

    def marble(u, v):
        t = 0.5 + 0.5 * math.sin(2 * math.pi * (2 * u + 2 * v + 2.5 * fractal(m, u, v)))
        c = mix((110, 112, 120), (238, 236, 230), t ** 0.4)
        return c + (255,)

    out["Marmor"] = picture(128, marble)

    g = octaves(37, (16, 32))

    def linen(u, v):
        warp = 0.5 + 0.5 * math.cos(2 * math.pi * 32 * u)
        weft = 0.5 + 0.5 * math.cos(2 * math.pi * 32 * v)
        t = 0.55 * max(warp, weft) + 0.45 * fractal(g, u, v)
        c = mix((198, 186, 160), (240, 232, 214), t)
        return c + (255,)

    out["Leinen"] = picture(64, linen)

    def checks(u, v):
        a = (int(u * 8) + int(v * 8)) % 2
        c = (40, 80, 160) if a else (225, 232, 245)
        return c + (255,)

    out["Karo blau"] = picture(64, checks)

    def dots(u, v):
        fu, fv = (u * 4) % 1 - 0.5, (v * 4) % 1 - 0.5
        d = math.hypot(fu, fv)
        t = min(1.0, max(0.0, (d - 0.22) / 0.05))
        c = mix((200, 30, 40), (252, 246, 236), t)
        return c + (255,)

    out["Punkte rot"] = picture(64, dots)

    b = octaves(53, (8, 16))

    def bricks(u, v):
        rows = 4
        row = int(v * rows)
        shift = 0.25 if row % 2 else 0.0
        bu = ((u + shift) * 2) % 1
        bv = (v * rows) % 1
        mortar = bu < 0.04 or bv < 0.08
        if mortar:
            return (208, 204, 196, 255)
        c = mix((150, 52, 36), (196, 92, 62), fractal(b, u, v))
        return c + (255,)

    out["Ziegel"] = picture(128, bricks)
    return out


def structures():
    out = {}

    p = octaves(71, (8, 16, 32, 64))

    def paper(u, v):
        h = fractal(p, u, v)
        # light and shadow of a grainy sheet: grey with a small alpha
        g = clamp(255 * h)
        return (g, g, g, clamp(40 + 50 * abs(h - 0.5) * 2))

    out["Papier"] = picture(128, paper)

    def canvas(u, v):
        warp = math.cos(2 * math.pi * 16 * u)
        weft = math.cos(2 * math.pi * 16 * v)
        over = (int(u * 16) + int(v * 16)) % 2
        h = 0.5 + 0.25 * (warp if over else weft) + 0.25 * (weft if over else warp) * 0.5
        g = clamp(255 * h)
        return (g, g, g, 70)

    out["Leinwand"] = picture(64, canvas)

    def waves(u, v):
        # the slope of a sine ripple lit from the top left
        s = math.cos(2 * math.pi * (4 * v + 0.5 * math.sin(2 * math.pi * u)))
        g = clamp(128 + 110 * s)
        return (g, g, g, clamp(30 + 60 * abs(s)))

    out["Wellen"] = picture(128, waves)

    h = octaves(89, (4, 8))

    def hammered(u, v):
        e = 1.0 / 128
        slope = fractal(h, u + e, v + e) - fractal(h, u - e, v - e)
        g = clamp(128 + 3000 * slope)
        return (g, g, g, 60)

    out["Gehämmert"] = picture(128, hammered)
    return out


def main():
    for folder, items in ((TEXTURES, textures()), (STRUCTURES, structures())):
        os.makedirs(folder, exist_ok=True)
        for name, pixels in items.items():
            size = len(pixels)
            write_png(os.path.join(folder, name + ".png"), size, size, pixels)


if __name__ == "__main__":
    main()
