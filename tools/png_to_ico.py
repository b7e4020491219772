#!/usr/bin/env python3
"""Makes the Windows icon from the application logo: 16, 24, 32, 48 and 64 pixel images, each
stored as PNG inside the .ico (Windows Vista and later read those).
Run: python3 tools/png_to_ico.py assets/logo/logo.png host/windows/zorbel.ico"""
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64)


def read_png(path):
    """Decodes an 8-bit RGBA, non-interlaced PNG into rows of (r, g, b, a) tuples."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour == 6 and interlace == 0, "only 8-bit RGBA without interlacing"
    raw, stride, bpp = zlib.decompress(idat), width * 4, 4
    rows, previous, offset = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[offset], bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            up_left = previous[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        previous = line
    return rows


def scale(rows, size):
    """Area-averages the image down to size x size, weighting colour by alpha."""
    height, width = len(rows), len(rows[0])
    out = []
    for y in range(size):
        y0, y1 = y * height / size, (y + 1) * height / size
        line = []
        for x in range(size):
            x0, x1 = x * width / size, (x + 1) * width / size
            acc, alpha_sum, area = [0.0, 0.0, 0.0], 0.0, 0.0
            for sy in range(int(y0), min(height, int(y1 + 0.999))):
                wy = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(width, int(x1 + 0.999))):
                    w = wy * (min(x1, sx + 1) - max(x0, sx))
                    if w <= 0:
                        continue
                    r, g, b, a = rows[sy][sx]
                    acc = [acc[0] + r * a * w, acc[1] + g * a * w, acc[2] + b * a * w]
                    alpha_sum += a * w
                    area += w
            colour = [round(c / alpha_sum) if alpha_sum else 0 for c in acc]
            line.append(tuple(colour) + (round(alpha_sum / area) if area else 0,))
        out.append(line)
    return out


def write_png(rows):
    size = len(rows)
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(source, target):
    rows = read_png(source)
    images = [write_png(scale(rows, size)) for size in SIZES]
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, image in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    open(target, "wb").write(header + entries + b"".join(images))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
