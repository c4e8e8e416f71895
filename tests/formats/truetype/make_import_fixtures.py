"""Small TrueType fonts for the import tests, made with fontTools.

make_import_fixtures.py <folder>: writes basic.ttf, metrics.ttf, symbol.ttf,
macroman.ttf, wide.ttf, pair.ttc, fareast_<enc>.ttf with its code page
fareast_<enc>.cpg, fareast.txt (encoding, code, Unicode value by Python's
codec), extras.ttf, macnames.ttf, british.ttf, pclt.ttf and twobytwo.ttf."""
import struct
import sys
from pathlib import Path

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTCollection, TTFont, newTable
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4, cmap_format_6
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphComponent, GlyphCoordinates

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)


def contour(points):
    """A simple glyph of one contour: points (x, y, on)."""
    g = Glyph()
    g.numberOfContours = 1
    g.coordinates = GlyphCoordinates([(x, y) for x, y, _ in points])
    g.flags = bytearray(1 if on else 0 for _, _, on in points)
    g.endPtsOfContours = [len(points) - 1]
    g.program = ttProgram.Program()
    g.program.fromBytecode(b"")
    g.recalcBounds(None)
    return g


def composite(parts):
    """parts: (glyph name, (a, b), by_points, transform or None)."""
    g = Glyph()
    g.numberOfContours = -1
    g.components = []
    for name, (a, b), by_points, transform in parts:
        c = GlyphComponent()
        c.glyphName = name
        if by_points:
            c.firstPt, c.secondPt = a, b
        else:
            c.x, c.y = a, b
        c.flags = 0
        if transform is not None:
            c.transform = transform
        g.components.append(c)
    # Point matching the bounds pass cannot follow: the box is given.
    g.xMin, g.yMin, g.xMax, g.yMax = 0, 0, 600, 600
    return g


def empty():
    g = Glyph()
    g.numberOfContours = 0
    return g


def kern_table(pairs):
    body = b"".join(struct.pack(">HHh", l, r, v) for l, r, v in sorted(pairs))
    n = len(pairs)
    sub = struct.pack(">HHHHHHH", 0, 14 + len(body), 0x0001, n, 6, 0, 0) + body
    t = DefaultTable("kern")
    t.data = struct.pack(">HH", 0, 1) + sub
    return t


def format4(mapping):
    """A format 4 subtable body (with its header) of single-code segments."""
    codes = sorted(mapping)
    segs = [(c, c, (mapping[c] - c) & 0xFFFF) for c in codes] + [(0xFFFF, 0xFFFF, 1)]
    n = len(segs)
    data = struct.pack(">HHHH", 2 * n, 0, 0, 0)
    data += b"".join(struct.pack(">H", e) for _, e, _ in segs) + b"\0\0"
    data += b"".join(struct.pack(">H", s) for s, _, _ in segs)
    data += b"".join(struct.pack(">H", d) for _, _, d in segs)
    data += b"\0\0" * n
    return struct.pack(">HHH", 4, 6 + len(data), 0) + data


def format12(groups):
    data = b"".join(struct.pack(">III", *g) for g in groups)
    return struct.pack(">HHIII", 12, 0, 16 + len(data), 0, len(groups)) + data


def raw_cmap(subtables):
    """subtables: (platform, encoding, bytes)."""
    head = struct.pack(">HH", 0, len(subtables))
    offset = 4 + 8 * len(subtables)
    records, bodies = b"", b""
    for p, e, body in subtables:
        records += struct.pack(">HHI", p, e, offset + len(bodies))
        bodies += body
    t = DefaultTable("cmap")
    t.data = head + records + bodies
    return t


def build(path, upm, order, glyphs, metrics, cmap=None, names=None, os2=None, post_names=True, extra=None,
          windows=True, mac=False):
    fb = FontBuilder(upm, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap or {})
    fb.setupGlyf(glyphs, calcGlyphBounds=False)
    fb.font.recalcBBoxes = False
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=int(upm * 0.8), descent=-int(upm * 0.2))
    fb.setupNameTable(names or {"familyName": "Fixture", "styleName": "Regular"}, windows=windows, mac=mac)
    fb.setupOS2(**(os2 or {}))
    fb.setupPost(keepGlyphNames=post_names)
    font = fb.font
    font["head"].xMin, font["head"].yMin, font["head"].xMax, font["head"].yMax = 0, -200, 600, 600
    for tag, table in (extra or {}).items():
        font[tag] = table
    font.save(path)
    return font


# basic.ttf: glyph naming, outlines, composites, kerning, names.
quad_square = [(300, 0, 1), (600, 0, 0), (600, 300, 1), (600, 600, 0), (300, 600, 1), (0, 600, 0), (0, 300, 1), (0, 0, 0)]
order = [".notdef", "A", "1abc", "a-b c", "offstart", "five", "dot", "B", "comp", "pmfirst", "pmlater", "rotated", "nested"]
glyphs = {
    ".notdef": empty(),
    "A": contour(quad_square),
    "1abc": contour([(0, 0, 1), (100, 0, 1), (50, 100, 1)]),
    "a-b c": empty(),
    "offstart": contour([(0, 0, 0), (100, 0, 0), (100, 100, 1), (0, 100, 1)]),
    "five": contour([(0, 0, 0), (200, 0, 0), (200, 200, 0), (0, 200, 0)]),
    "dot": contour([(10, 10, 1)]),
    "B": contour([(30, 0, 1), (230, 0, 1), (130, 200, 1)]),
    "comp": composite([("B", (100, 0), False, None)]),
    "pmfirst": composite([("B", (0, 0), True, None), ("A", (0, 0), False, None)]),
    "pmlater": composite([("A", (0, 0), False, None), ("B", (1, 0), True, None)]),
    "rotated": composite([("A", (0, 0), False, [[0.5, 0.5], [-0.5, 0.5]])]),
    "nested": composite([("comp", (0, 0), False, None), ("A", (0, 0), True, None)]),
}
metrics = {name: (700, 0) for name in order}
metrics["a-b c"] = (0, 0)
metrics[".notdef"] = (500, 0)
metrics["B"] = (300, 20)  # xMin 30, left side bearing 20
metrics["dot"] = (0, 0)
cmap = {0x41: "A", 0x20AC: "1abc", 0x100: "offstart", 0x42: "B", 0x43: "B"}
names = {"familyName": "My Font", "styleName": "Bold Italic", "copyright": "\u00a9 2020 Caf\u00e9 \u0141"}
ids = {n: i for i, n in enumerate(order)}
font = build(out / "basic.ttf", 2048, order, glyphs, metrics, cmap, names, {"version": 1},
             extra={"kern": kern_table([(ids["A"], ids["B"], -100), (ids["A"], 999, -50), (ids["B"], ids["A"], 0)])})
# Glyph "five" names the standard name index 0 in post.
data = bytearray((out / "basic.ttf").read_bytes())
reader = TTFont(out / "basic.ttf").reader
post = reader.tables["post"]
at = post.offset + 32 + 2 + 2 * ids["five"]
data[at:at + 2] = b"\0\0"
(out / "basic.ttf").write_bytes(bytes(data))

# metrics.ttf: font-wide values at 1000 units per em.
gasp = newTable("gasp")
gasp.version = 1
gasp.gaspRange = {8 + i: 3 for i in range(101)}
n_glyphs = 2
record = (n_glyphs + 2 + 3) & ~3
hdmx = DefaultTable("hdmx")
hdmx.data = struct.pack(">HHI", 0, 256, record) + b"".join(
    struct.pack(">BB", i % 256, 9) + b"\x05" * n_glyphs + b"\0" * (record - n_glyphs - 2) for i in range(256))
cvt = newTable("cvt ")
import array
cvt.values = array.array("h", [1, -2, 300])
fpgm = newTable("fpgm")
fpgm.program = ttProgram.Program()
fpgm.program.fromBytecode(b"\xb0\x01")
font = build(out / "metrics.ttf", 1000, [".notdef", "A"], {".notdef": empty(), "A": contour(quad_square)},
             {".notdef": (500, 0), "A": (700, 0)}, {0x41: "A"}, None,
             {"version": 2, "sxHeight": 500, "sCapHeight": 700, "usDefaultChar": 0x41, "usWinDescent": 0xFF38,
              "fsType": 0x000E},
             extra={"gasp": gasp, "hdmx": hdmx, "cvt ": cvt, "fpgm": fpgm})
font = TTFont(out / "metrics.ttf")
font["head"].fontRevision = 1.5
font["head"].flags |= 0x10
font["head"].yMin = -200
font["OS/2"].panose.bFamilyType = 2
font["OS/2"].panose.bProportion = 9
font.save(out / "metrics.ttf")

# symbol.ttf: only a (3, 0) subtable.
sub = cmap_format_4(4)
sub.platformID, sub.platEncID, sub.language = 3, 0, 0
sub.cmap = {0xF041: "A"}
font = build(out / "symbol.ttf", 1000, [".notdef", "A"], {".notdef": empty(), "A": contour(quad_square)},
             {".notdef": (500, 0), "A": (700, 0)})
font["cmap"].tables = [sub]
font.save(out / "symbol.ttf")

# macroman.ttf: only a (1, 0) subtable.
sub = cmap_format_6(6)
sub.platformID, sub.platEncID, sub.language = 1, 0, 0
sub.cmap = {0xA5: "A"}
font["cmap"].tables = [sub]
font.save(out / "macroman.ttf")

# wide.ttf: no glyph names; (3, 1) and a (3, 10) with a supplementary
# value, a group running far past the glyphs and a group ending below its start.
font = build(out / "wide.ttf", 1000, [".notdef", "A", "smile"],
             {".notdef": empty(), "A": contour(quad_square), "smile": contour(quad_square)},
             {".notdef": (500, 0), "A": (700, 0), "smile": (700, 0)}, post_names=False,
             extra={"cmap": raw_cmap([(3, 1, format4({0x41: 1})),
                                      (3, 10, format12([(0x41, 0x41, 1), (0x1F600, 0x1F600, 2),
                                                        (0x20000, 0xFFFFFF, 1), (0x30005, 0x30000, 1)]))])})

# pair.ttc: the two first fonts as a collection.
collection = TTCollection()
collection.fonts = [TTFont(out / "basic.ttf"), TTFont(out / "metrics.ttf")]
collection.save(out / "pair.ttc")

# Far East subtables with the code page of Python's codec.
lines = []
for encoding, codec, number, code in [(2, "cp932", 932, 0x82A0), (3, "cp936", 936, 0xB0A1),
                                      (4, "cp950", 950, 0xA440), (5, "cp949", 949, 0xB0A1)]:
    value = ord(bytes([code >> 8, code & 0xFF]).decode(codec))
    build(out / f"fareast_{encoding}.ttf", 1000, [".notdef", "A"], {".notdef": empty(), "A": contour(quad_square)},
          {".notdef": (500, 0), "A": (700, 0)}, post_names=False,
          extra={"cmap": raw_cmap([(3, encoding, format4({code: 1}))])})
    with open(out / f"fareast_{encoding}.cpg", "w", encoding="ascii") as f:
        f.write(f"%%QUORVIN CODEPAGE: {number}; Test {number}\n")
        f.write(f"0x{code:04X} 0x{value:04X}\n")
    lines.append(f"{encoding} {number} {value}\n")
(out / "fareast.txt").write_text("".join(lines))

# extras.ttf: a small hdmx, 30,000 instruction bytes, layout and morph
# tables kept as bytes, names in two languages, gasp of two ranges.
long_program = contour(quad_square)
long_program.program.fromBytecode(b"\x00" * 30000)
hdmx = newTable("hdmx")
hdmx.hdmx = {12: {".notdef": 6, "A": 4, "many": 4}, 16: {".notdef": 8, "A": 5, "many": 5}}
gasp = newTable("gasp")
gasp.version = 1
gasp.gaspRange = {8: 2, 0xFFFF: 3}
layout = {}
for tag in ("GSUB", "mort"):
    layout[tag] = DefaultTable(tag)
    layout[tag].data = tag.encode() * 4
# "many": 10,000 contours of three off-curve points, 40,000 points with
# their midpoints.
many = Glyph()
many.numberOfContours = 10000
many.coordinates = GlyphCoordinates([(k % 50 * 10 + dx, k // 50 * 10 + dy) for k in range(10000)
                                     for dx, dy in ((0, 0), (8, 0), (4, 8))])
many.flags = bytearray(30000)
many.endPtsOfContours = [3 * k + 2 for k in range(10000)]
many.program = ttProgram.Program()
many.program.fromBytecode(b"")
many.recalcBounds(None)
build(out / "extras.ttf", 1000, [".notdef", "A", "many"], {".notdef": empty(), "A": long_program, "many": many},
      {".notdef": (500, 0), "A": (700, 0), "many": (700, 0)}, {0x41: "A"},
      {"familyName": {"en": "Extras", "de": "Extras DE"}, "styleName": {"en": "Regular", "de": "Standard"}},
      extra=dict(hdmx=hdmx, gasp=gasp, **layout))

# macnames.ttf: Macintosh names only; british.ttf: Windows names only in
# language 2057.
simple = ([".notdef", "A"], {".notdef": empty(), "A": contour(quad_square)}, {".notdef": (500, 0), "A": (700, 0)})
build(out / "macnames.ttf", 1000, *simple, {0x41: "A"}, {"familyName": "Mac Only", "styleName": "Bold"},
      windows=False, mac=True)
build(out / "british.ttf", 1000, *simple, {0x41: "A"},
      {"familyName": {"en-GB": "British"}, "styleName": {"en-GB": "Bold"}})

# pclt.ttf: a PCLT table (fontTools has no class for it: raw bytes).
pclt = DefaultTable("PCLT")
pclt.data = struct.pack(">IIHHHHHH16s8s6sbbBB", 0x00010000, 0x12345678, 500, 450, 1, 4099, 700, 277,
                        b"Fixture Typeface", b"\xff\xff\xff\xfe\x00\x00\x00\x00", b"FX00R0", -3, 2, 64, 0)
build(out / "pclt.ttf", 1000, *simple, {0x41: "A"}, extra={"PCLT": pclt})

# twobytwo.ttf: "scaled" places A through a two-by-two matrix whose cross
# terms are 0. fontTools writes such a matrix as an x-and-y scale, so the
# glyph is written with cross terms and they are zeroed in the file.
order = [".notdef", "A", "scaled"]
build(out / "twobytwo.ttf", 1000, order,
      {".notdef": empty(), "A": contour(quad_square),
       "scaled": composite([("A", (10, 20), False, [[0.5, 0.25], [0.125, 1.5]])])},
      {".notdef": (500, 0), "A": (700, 0), "scaled": (700, 0)}, {0x41: "A"})
data = bytearray((out / "twobytwo.ttf").read_bytes())
reader = TTFont(out / "twobytwo.ttf")
loca = reader["loca"]
at = reader.reader.tables["glyf"].offset + loca[2] + 10  # past the glyph header
flags = struct.unpack(">H", data[at:at + 2])[0]
assert flags & 0x80, "the component has a two-by-two matrix"
matrix = at + 4 + (4 if flags & 1 else 2)
xscale, _, _, yscale = struct.unpack(">hhhh", data[matrix:matrix + 8])
data[matrix:matrix + 8] = struct.pack(">hhhh", xscale, 0, 0, yscale)
(out / "twobytwo.ttf").write_bytes(bytes(data))
