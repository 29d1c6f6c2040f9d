#!/usr/bin/env python3
"""Draws the icons of Vintalo: the two tray icons, and the desktop icons of an installation.

    python3 tools/make_icons.py [OUTPUT_DIR]             (default: src/gui/icons)
    python3 tools/make_icons.py --desktop OUTPUT_DIR

Both show the same small router, with its two antennas and its lights:

    vintalo16.ico  16 x 16, 16 colours: 4 bits per pixel, a 16-entry palette and the
                   1-bit transparency mask (318 bytes)
    icon32b.ico    16 x 16, 32 bits per pixel: colour with an alpha channel (soft edges
                   and a shadow), plus the 1-bit mask (1150 bytes)

With --desktop it writes the same router for the desktop's icon theme instead: vintalo.svg
(one square a pixel, so it scales sharply) and vintalo-16.png, vintalo-32.png and
vintalo-48.png (each pixel a square block), all with the colours of the 32-bit image.

Standard library only; the output is the same on every run.
"""

import os
import struct
import sys
import zlib

SIZE = 16

# One character a pixel, top row first. "." is transparent; "h" is the shadow, which
# only the image with an alpha channel can show.
GLYPH = [
    "................",
    "..kk........kk..",
    "..kk........kk..",
    "...k........k...",
    "...k........k...",
    "...k........k...",
    "...k........k...",
    "...k........k...",
    ".kkkkkkkkkkkkkk.",
    "kllllllllllllllk",
    "kbbbbbbbbbbbbbbk",
    "kbgbgbgbbbbyybbk",
    "kbbbbbbbbbbbbbbk",
    ".kkkkkkkkkkkkkk.",
    "..kk........kk..",
    "...hhhhhhhhhh...",
]

# The standard 16-colour palette, as (red, green, blue).
PALETTE_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# Palette index of each character in the 16-colour image; None is transparent.
INDEX_16 = {".": None, "h": None, "k": 0, "l": 12, "b": 4, "g": 10, "y": 11}

# (red, green, blue, alpha) of each character in the 32-bit image.
RGBA_32 = {
    ".": (0, 0, 0, 0),
    "h": (0, 0, 0, 72),
    "k": (24, 28, 40, 255),
    "l": (96, 156, 240, 255),
    "b": (32, 72, 164, 255),
    "g": (64, 232, 96, 255),
    "y": (255, 192, 48, 255),
}

# The body's outer corners are drawn half transparent in the 32-bit image, so that
# the box looks rounded.
SOFT_CORNERS = {(1, 8), (14, 8), (1, 13), (14, 13)}


def rows_bottom_up():
    """Bitmaps in an icon file are stored bottom row first."""
    return list(reversed(range(SIZE)))


def and_mask(transparent):
    """The 1-bit mask: a set bit lets the background through. Rows pad to 4 bytes."""
    out = bytearray()
    for y in rows_bottom_up():
        bits = 0
        for x in range(SIZE):
            bits = (bits << 1) | (1 if transparent(x, y) else 0)
        out += struct.pack(">H", bits) + b"\0\0"
    return bytes(out)


def bitmap_header(bits_per_pixel, image_bytes, colours_used):
    # The height counts the colour bitmap and the mask together.
    return struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, bits_per_pixel, 0, image_bytes,
                       0, 0, colours_used, 0)


def icon_file(bits_per_pixel, palette_colours, body):
    """One-image icon file: the directory, its one entry, then the image itself."""
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, palette_colours % 256, 0, 1, bits_per_pixel,
                        len(body), 6 + 16)
    return directory + entry + body


def icon_16_colours():
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE_16)
    pixels = bytearray()
    for y in rows_bottom_up():
        indexes = [INDEX_16[c] or 0 for c in GLYPH[y]]
        for x in range(0, SIZE, 2):
            pixels.append((indexes[x] << 4) | indexes[x + 1])
    mask = and_mask(lambda x, y: INDEX_16[GLYPH[y][x]] is None)
    header = bitmap_header(4, len(pixels) + len(mask), 16)
    return icon_file(4, 16, header + palette + bytes(pixels) + mask)


def rgba_32(x, y):
    r, g, b, a = RGBA_32[GLYPH[y][x]]
    if (x, y) in SOFT_CORNERS:
        a = 128
    return r, g, b, a


def icon_32_bits():
    pixels = bytearray()
    for y in rows_bottom_up():
        for x in range(SIZE):
            r, g, b, a = rgba_32(x, y)
            pixels += struct.pack("<BBBB", b, g, r, a)
    mask = and_mask(lambda x, y: rgba_32(x, y)[3] == 0)
    header = bitmap_header(32, len(pixels) + len(mask), 0)
    return icon_file(32, 0, header + bytes(pixels) + mask)


def png_chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png_icon(size):
    """The router scaled up by a whole factor, as an 8-bit RGBA PNG of size x size."""
    scale = size // SIZE
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            rows += bytes(rgba_32(x // scale, y // scale))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) +
            png_chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + png_chunk(b"IEND", b""))


def svg_icon():
    """The router as one square a pixel on a 16 x 16 grid."""
    squares = []
    for y in range(SIZE):
        for x in range(SIZE):
            r, g, b, a = rgba_32(x, y)
            if a:
                opacity = "" if a == 255 else f' fill-opacity="{a / 255:.3f}"'
                squares.append(f'<rect x="{x}" y="{y}" width="1" height="1" '
                               f'fill="#{r:02x}{g:02x}{b:02x}"{opacity}/>')
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 16 16" '
            'shape-rendering="crispEdges">\n' + "\n".join(squares) + "\n</svg>\n")


def write_desktop_icons(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    files = [(f"vintalo-{size}.png", png_icon(size)) for size in (16, 32, 48)]
    files.append(("vintalo.svg", svg_icon().encode()))
    for name, data in files:
        with open(os.path.join(out_dir, name), "wb") as out:
            out.write(data)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--desktop":
        write_desktop_icons(sys.argv[2])
        return
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "gui", "icons")
    os.makedirs(out_dir, exist_ok=True)
    for name, data, expected in (("vintalo16.ico", icon_16_colours(), 318),
                                 ("icon32b.ico", icon_32_bits(), 1150)):
        assert len(data) == expected, (name, len(data))
        with open(os.path.join(out_dir, name), "wb") as out:
            out.write(data)
        print(f"{name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
