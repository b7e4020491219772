#!/usr/bin/env python3
"""Draws the tray/application icon: a white clock ring with one hand on a dark rounded square.
Run: python3 tools/make_logo.py assets/logo/logo.png"""
import math, struct, sys, zlib

SIZE = 64

def pixel(x, y):
    cx = cy = (SIZE - 1) / 2
    # rounded square background with 1-pixel soft edge
    r_corner = 14
    dx = max(abs(x - cx) - (SIZE / 2 - r_corner), 0)
    dy = max(abs(y - cy) - (SIZE / 2 - r_corner), 0)
    bg_alpha = max(0.0, min(1.0, r_corner - math.hypot(dx, dy) + 0.5))
    r = math.hypot(x - cx, y - cy)
    ring = max(0.0, 1.0 - abs(r - 20) / 3.0)
    # hand from the centre towards 2 o'clock and a short one to 12
    def seg(ax, ay, bx, by, w):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return max(0.0, 1.0 - math.hypot(px - t * vx, py - t * vy) / w)
    hand = max(seg(cx, cy, cx + 11, cy - 6, 2.2), seg(cx, cy, cx, cy - 14, 2.2))
    white = min(1.0, max(ring, hand))
    base = (11, 11, 13)
    rgb = tuple(round(b + (255 - b) * white) for b in base)
    return rgb + (round(255 * bg_alpha),)

rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(SIZE)) for y in range(SIZE))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open(sys.argv[1], "wb").write(png)
