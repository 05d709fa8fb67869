#!/usr/bin/env python3
"""Writes the PNG test pictures of the codec tests with nothing but the
standard library: every colour type and bit depth, plain and interlaced, rows
filtered with every filter type, and the special cases (two IDAT chunks,
ancillary chunks, tRNS, gAMA). Run from this folder; the output goes to png/."""
import os
import struct
import zlib

W, H = 13, 11


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def sample(x, y, c, depth):
    v = (x * 37 + y * 91 + c * 53 + x * y * 7) % 9973
    return v % (1 << depth)


def channels(ctype):
    return {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[ctype]


def row_bytes(ctype, depth, xs, y):
    n = channels(ctype)
    if depth < 8:
        bits = []
        for x in xs:
            bits.append(sample(x, y, 0, depth))
        out = bytearray()
        acc, nb = 0, 0
        for v in bits:
            acc = (acc << depth) | v
            nb += depth
            if nb == 8:
                out.append(acc)
                acc, nb = 0, 0
        if nb:
            out.append(acc << (8 - nb))
        return bytes(out)
    out = bytearray()
    for x in xs:
        for c in range(n):
            v = sample(x, y, c, depth)
            if ctype == 3:
                v %= 200  # indices inside the palette
            out += struct.pack(">H", v) if depth == 16 else bytes([v])
    return bytes(out)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filt(kind, row, prior, bpp):
    out = bytearray()
    for i, v in enumerate(row):
        left = row[i - bpp] if i >= bpp else 0
        up = prior[i] if prior else 0
        ul = prior[i - bpp] if prior and i >= bpp else 0
        pred = [0, left, up, (left + up) // 2, paeth(left, up, ul)][kind]
        out.append((v - pred) & 0xFF)
    return bytes([kind]) + bytes(out)


def image_data(ctype, depth, interlace):
    bpp = max(1, depth * channels(ctype) // 8)
    raw = bytearray()
    if interlace:
        passes = [(0, 0, 8, 8), (0, 4, 8, 8), (4, 0, 8, 4), (0, 2, 4, 4), (2, 0, 4, 2), (0, 1, 2, 2), (1, 0, 2, 1)]
    else:
        passes = [(0, 0, 1, 1)]
    for (r0, c0, rs, cs) in passes:
        xs = list(range(c0, W, cs))
        if not xs or r0 >= H:
            continue
        prior = None
        for n, y in enumerate(range(r0, H, rs)):
            row = row_bytes(ctype, depth, xs, y)
            raw += filt((y + n) % 5, row, prior, bpp)
            prior = row
    return zlib.compress(bytes(raw))


def png(ctype, depth, interlace, extra=b"", split=False, before_idat=b""):
    head = chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, ctype, 0, 0, interlace))
    body = b""
    if ctype == 3:
        pal = bytearray()
        for i in range(1 << min(depth, 8)):
            pal += bytes([(i * 71) % 256, (i * 29 + 50) % 256, (255 - i * 13) % 256])
        body += chunk(b"PLTE", bytes(pal[: 3 * min(200, 1 << depth)]))
    body += extra + before_idat
    data = image_data(ctype, depth, interlace)
    if split:
        body += chunk(b"IDAT", data[:10]) + chunk(b"IDAT", data[10:])
    else:
        body += chunk(b"IDAT", data)
    return b"\x89PNG\r\n\x1a\n" + head + body + chunk(b"IEND", b"")


def main():
    out = "png"
    os.makedirs(out, exist_ok=True)
    combos = {0: [1, 2, 4, 8, 16], 2: [8, 16], 3: [1, 2, 4, 8], 4: [8, 16], 6: [8, 16]}
    for ctype, depths in combos.items():
        for depth in depths:
            for interlace in (0, 1):
                with open(f"{out}/t{ctype}d{depth}i{interlace}.png", "wb") as f:
                    f.write(png(ctype, depth, interlace))
    # a palette with transparent entries
    trns = chunk(b"tRNS", bytes([0, 128, 255]))
    with open(f"{out}/t3d8-trns.png", "wb") as f:
        f.write(png(3, 8, 0, extra=trns))
    # an RGB picture whose red is transparent
    with open(f"{out}/t2d8-trns-red.png", "wb") as f:
        f.write(png(2, 8, 0, extra=chunk(b"tRNS", struct.pack(">HHH", 255, 0, 0))))
    # two IDAT chunks
    with open(f"{out}/t2d8-split.png", "wb") as f:
        f.write(png(2, 8, 0, split=True))
    # ancillary chunks: one to copy on ("abcD"), one to drop ("abcd")
    with open(f"{out}/t2d8-ancillary.png", "wb") as f:
        f.write(png(2, 8, 0, extra=chunk(b"abcD", b"keep") + chunk(b"abcd", b"drop")))
    # gAMA of 1.0 / 2.2 (45455): the read table is the identity
    with open(f"{out}/t2d8-gama.png", "wb") as f:
        f.write(png(2, 8, 0, extra=chunk(b"gAMA", struct.pack(">I", 45455))))


if __name__ == "__main__":
    main()
