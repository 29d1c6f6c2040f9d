#!/usr/bin/env python3
"""Draws the icons of Vintalo: the two tray icons, and the desktop icons of an installation.

    python3 tools/make_icons.py [OUTPUT_DIR]             (default: src/gui/icons)
    python3 tools/make_icons.py --desktop OUTPUT_DIR

Both show the same small router, with its two antennas and its lights:

    vintalo16.ico  16 x 16, 16 colours: 4 bits per pixel, a 16-entry palette and the
                   1-bit transparency mask (318 bytes)
    icon32b.ico    16 x 16, 32 bits per pixel: colour with an alpha channel (soft edges
                   and a shadow), plus the 1-bit mask (1150 bytes)

With --desktop it writes the same router for the desktop's icon theme instead:
vintalo.svg, drawn as vector shapes (rounded body, round lights and antenna tips) so that
it stays smooth at any size; vintalo-16.png from the pixel grid; and vintalo-32.png to
vintalo-256.png (32, 48, 64, 128, 256) rendered from the vector image by rsvg-convert.
All have the colours of the 32-bit image.

Standard library only, and rsvg-convert for the larger desktop icons; the output is the
same on every run.
"""

import os
import struct
import subprocess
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


def hex_colour(key):
    r, g, b, _ = RGBA_32[key]
    return f"#{r:02x}{g:02x}{b:02x}"


def svg_icon():
    """The router as vector shapes on a 64 x 64 canvas (four units a pixel of the grid):
    the same body, light strip, lights, antennas, feet and shadow, with round edges, so
    that it stays smooth at any size."""
    k, l, b, g, y = (hex_colour(c) for c in "klbgy")
    shadow_opacity = RGBA_32["h"][3] / 255
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <defs>
    <clipPath id="body"><rect x="4" y="33" width="56" height="22" rx="6"/></clipPath>
  </defs>
  <ellipse cx="32" cy="61.5" rx="21" ry="2.2" fill="#000000" fill-opacity="{shadow_opacity:.3f}"/>
  <rect x="8.5" y="52" width="8" height="7" rx="2" fill="{k}"/>
  <rect x="47.5" y="52" width="8" height="7" rx="2" fill="{k}"/>
  <g stroke="{k}" stroke-width="3.5" stroke-linecap="round">
    <line x1="13" y1="10" x2="13" y2="34"/>
    <line x1="51" y1="10" x2="51" y2="34"/>
  </g>
  <circle cx="13" cy="8" r="4.5" fill="{k}"/>
  <circle cx="51" cy="8" r="4.5" fill="{k}"/>
  <g clip-path="url(#body)">
    <rect x="4" y="33" width="56" height="22" fill="{b}"/>
    <rect x="4" y="33" width="56" height="7" fill="{l}"/>
  </g>
  <rect x="4" y="33" width="56" height="22" rx="6" fill="none" stroke="{k}" stroke-width="3.5"/>
  <circle cx="11" cy="46.5" r="2.6" fill="{g}"/>
  <circle cx="19" cy="46.5" r="2.6" fill="{g}"/>
  <circle cx="27" cy="46.5" r="2.6" fill="{g}"/>
  <rect x="43" y="44.5" width="10" height="4" rx="2" fill="{y}"/>
</svg>
"""


# Sizes drawn from the pixel grid, which is sharpest at its own size, and sizes drawn
# from the vector image.
GRID_SIZES = (16,)
VECTOR_SIZES = (32, 48, 64, 128, 256)


def render_svg(svg_path, size, png_path):
    """The vector image as a size x size PNG, drawn by rsvg-convert (librsvg2-bin)."""
    try:
        subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                        "--output", png_path, svg_path], check=True)
    except FileNotFoundError:
        sys.exit("make_icons.py: rsvg-convert is needed for the desktop icons "
                 "(apt-get install librsvg2-bin)")


def write_desktop_icons(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    files = [(f"vintalo-{size}.png", png_icon(size)) for size in GRID_SIZES]
    files.append(("vintalo.svg", svg_icon().encode()))
    for name, data in files:
        with open(os.path.join(out_dir, name), "wb") as out:
            out.write(data)
    for size in VECTOR_SIZES:
        render_svg(os.path.join(out_dir, "vintalo.svg"), size,
                   os.path.join(out_dir, f"vintalo-{size}.png"))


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
