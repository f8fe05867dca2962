#!/usr/bin/env python3
"""Converts the fonts the graphics library draws with into C++ tables.

Usage: make_fonts.py OUTPUT.cpp

Run by the build; the output lands in the build directory and is never
committed. It defines the tables declared in src/machine/font_data.h.

Bitmap font: Debian's console-setup-linux font Uni2-VGA8 (PSF1, 8x8 cells,
with a Unicode table). We want the classic code page 437 set, so each of
the 256 codes is mapped to its Unicode code point and the glyph carrying
that code point is looked up in the font's table. Codes 1..31 and 127 get
their picture glyphs (smileys, card suits, arrows, the triangles at 30 and
31), code 0 is blank. Where the font lacks a picture we try a close
relative and otherwise leave the cell blank; codes 30, 31 and 196 must be
found, since the dialogs draw with them. Uni2-VGA8 draws the triangles of
30 and 31 as arrows with a stem; those two come from FullCyrSlav-VGA8 of
the same package, which has the solid triangles the arrow buttons need.

Stroked fonts: Debian's hershey-fonts-data (Hershey format .jhf files).
The faces chosen for each role:
  TRIPLEX     rowmant.jhf   Roman triplex: serif face with triple strokes
  SMALL       rowmans.jhf   Roman simplex: the plain single-stroke roman
  SANS_SERIF  futural.jhf   Futura light: a simplex sans serif
  GOTHIC      gothiceng.jhf English gothic (blackletter)
  TSCR        scriptc.jhf   Script complex: a joined-up script, the user font
Each face keeps ASCII 32..126 as lists of strokes. Coordinates are Hershey
units, x relative to the glyph's centre line and y growing downwards with
capitals from -12 to the baseline at +9, ascenders from -16 and descenders
to +16. The scale per size lives in graphics.cpp: size n draws n/4 pixels
per unit, so the 32-unit text box is 8n pixels high like the bitmap font.
"""

import gzip
import struct
import sys

PSF_PATH = "/usr/share/consolefonts/Uni2-VGA8.psf.gz"
# Where the exact pictures of a few code points are taken from instead.
EXACT_PSF_PATH = "/usr/share/consolefonts/FullCyrSlav-VGA8.psf.gz"
EXACT_POINTS = (0x25B2, 0x25BC)
HERSHEY_DIR = "/usr/share/hershey-fonts/"
FACES = [
    ("TRIPLEX", "rowmant.jhf"),
    ("SMALL", "rowmans.jhf"),
    ("SANS_SERIF", "futural.jhf"),
    ("GOTHIC", "gothiceng.jhf"),
    ("TSCR", "scriptc.jhf"),
]

CONTROL_PICTURES = [
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
]

# Stand-ins when the console font lacks the exact picture.
RELATIVES = {
    0x25BA: [0x25B6, 0x25B8], 0x25C4: [0x25C0, 0x25C2], 0x25AC: [0x2584], 0x21A8: [0x2195], 0x221F: [0x2514],
    0x2022: [0x00B7, 0x2219], 0x25D8: [0x2588], 0x25D9: [0x2588],
    0x263C: [0x00A4], 0x266B: [0x266A],
}

REQUIRED_CODES = (30, 31, 196)

# Marks a pen lift in the point arrays; matches font_data.h.
STROKE_PEN_UP = -128


def fail(message):
    sys.stderr.write("make_fonts.py: %s\n" % message)
    sys.exit(1)


def cp437_code_point(code):
    if code < 32:
        return CONTROL_PICTURES[code]
    if code == 127:
        return 0x2302
    return ord(bytes([code]).decode("cp437"))


def read_psf(path):
    try:
        data = gzip.open(path).read()
    except OSError as err:
        fail("cannot read %s: %s" % (path, err))
    if data[0] != 0x36 or data[1] != 0x04:
        fail("%s is not a PSF1 font" % path)
    mode, height = data[2], data[3]
    if height != 8:
        fail("%s has %d-row glyphs, want 8" % (path, height))
    count = 512 if mode & 1 else 256
    glyphs = [data[4 + i * 8: 12 + i * 8] for i in range(count)]
    if not mode & 2:
        fail("%s has no Unicode table" % path)
    table = {}
    pos = 4 + count * 8
    glyph = 0
    in_sequence = False
    while pos + 1 < len(data) and glyph < count:
        (value,) = struct.unpack_from("<H", data, pos)
        pos += 2
        if value == 0xFFFF:
            glyph += 1
            in_sequence = False
        elif value == 0xFFFE:
            in_sequence = True
        elif not in_sequence and value not in table:
            table[value] = glyph
    return glyphs, table


def build_bitmap(glyphs, table, exact_glyphs, exact_table):
    rows = []
    for code in range(256):
        point = cp437_code_point(code)
        found = None
        if point in EXACT_POINTS:
            if point not in exact_table:
                fail("%s has no glyph for U+%04X" % (EXACT_PSF_PATH, point))
            found = exact_glyphs[exact_table[point]]
        elif point != 0:
            for candidate in [point] + RELATIVES.get(point, []):
                if candidate in table:
                    found = glyphs[table[candidate]]
                    break
        if found is None:
            if code in REQUIRED_CODES:
                fail("the console font has no glyph for code %d" % code)
            found = bytes(8)
        rows.append(found)
    return rows


def read_hershey(path):
    try:
        text = open(path, encoding="ascii").read()
    except OSError as err:
        fail("cannot read %s: %s" % (path, err))
    stream = text.replace("\r", "").replace("\n", "")
    glyphs = []
    pos = 0
    while pos + 8 <= len(stream) and len(glyphs) < 95:
        count = int(stream[pos + 5: pos + 8])
        body = stream[pos + 8: pos + 8 + 2 * count]
        pos += 8 + 2 * count
        left = ord(body[0]) - ord("R")
        right = ord(body[1]) - ord("R")
        strokes = []
        current = []
        for i in range(2, len(body) - 1, 2):
            pair = body[i: i + 2]
            if pair == " R":
                if current:
                    strokes.append(current)
                current = []
                continue
            current.append((ord(pair[0]) - ord("R"), ord(pair[1]) - ord("R")))
        if current:
            strokes.append(current)
        glyphs.append((left, right, strokes))
    if len(glyphs) != 95:
        fail("%s holds %d glyphs, want 95" % (path, len(glyphs)))
    return glyphs


def main():
    if len(sys.argv) != 2:
        fail("usage: make_fonts.py OUTPUT.cpp")
    out = []
    out.append("// Generated by tools/make_fonts.py from Debian's console and Hershey fonts.")
    out.append("// Do not edit; do not commit.")
    out.append('#include "machine/font_data.h"')
    out.append("")
    glyphs, table = read_psf(PSF_PATH)
    exact_glyphs, exact_table = read_psf(EXACT_PSF_PATH)
    rows = build_bitmap(glyphs, table, exact_glyphs, exact_table)
    out.append("const uint8_t font_bitmap_8x8[256][8] = {")
    for code, row in enumerate(rows):
        out.append("    {%s},  // %d" % (", ".join("0x%02X" % b for b in row), code))
    out.append("};")
    out.append("")
    for index, (role, file_name) in enumerate(FACES):
        hershey = read_hershey(HERSHEY_DIR + file_name)
        points = []
        meta = []
        for left, right, strokes in hershey:
            start = len(points) // 2
            for stroke in strokes:
                for x, y in stroke:
                    points += [x, y]
                points += [STROKE_PEN_UP, 0]
            meta.append((left, right, start, len(points) // 2 - start))
        out.append("static const int8_t face%d_points[] = {" % index)
        for i in range(0, len(points), 16):
            out.append("    " + ", ".join(str(v) for v in points[i: i + 16]) + ",")
        out.append("    0};")
        out.append("")
        meta_rows = ["    {%d, %d, %d, %d}," % m for m in meta]
        out.append("static const StrokeGlyph face%d_glyphs[95] = {" % index)
        out += meta_rows
        out.append("};")
        out.append("")
    out.append("const StrokeFace stroke_faces[STROKE_FACE_COUNT] = {")
    for index, (role, file_name) in enumerate(FACES):
        out.append('    {"%s", face%d_glyphs, face%d_points},' % (role, index, index))
    out.append("};")
    with open(sys.argv[1], "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
