"""Embedded bitmaps read by our tables against fontTools, bit for bit.

check_bitmaps.py <tool> <out-dir> [--only tables|import|rewrite]
<font>[#<index>]...: for each font (one font of a collection after '#', or
"fixture" for a font built here whose EBLC and EBDT use every index format 1
to 5, image formats 1, 2, 5, 6 and 7 and bit depths 1, 2, 4 and 8), the
tool's dump of the strikes (tables), of the glyph bitmaps an import makes
of the one-bit strikes (import), and fontTools' reading of the font our
writer wrote again (rewrite) must equal fontTools' reading of the source;
with --only, that one of the three. Under the sanitizers (the environment's
QUORVIN_GLYPH_SAMPLE, tests/support/glyph_sample.py) each strike is compared
on a fixed sample of its glyphs.
"""
import io
import os
import random
import struct
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables.E_B_D_T_ import BitAlignedBitmapMixin

# Every glyph id, or under the sanitizers every STEP-th (set in main).
STEP = 1


def font_offset(path, index):
    with open(path, "rb") as f:
        head = f.read(12)
        if head[:4] != b"ttcf":
            return 0
        count = struct.unpack(">L", head[8:12])[0]
        assert index < count
        f.seek(12 + 4 * index)
        return struct.unpack(">L", f.read(4))[0]


def row_hex(glyph, r, depth, m):
    """Row r of a glyph image, its pixels without padding, as hex. (fontTools'
    own row reader of bit-aligned images fails on bytes under Python 3, so
    those rows are cut from its image data here.)"""
    if not isinstance(glyph, BitAlignedBitmapMixin):
        return glyph.getRow(r, bitDepth=depth, metrics=m).hex()
    bits = m.width * depth
    value = int.from_bytes(glyph.imageData, "big")
    total = len(glyph.imageData) * 8
    row = (value >> (total - (r + 1) * bits)) & ((1 << bits) - 1) if bits else 0
    pad = -bits % 8
    return (row << pad).to_bytes((bits + pad) // 8, "big").hex()


def fonttools_dump(font, only_depth1=False, drop_empty=False, empty_bearings_zero=False):
    """The strikes as lines of the tool's form."""
    eblc, ebdt = font["EBLC"], font["EBDT"]
    lines = []
    strikes = sorted(zip(eblc.strikes, ebdt.strikeData),
                     key=lambda s: (s[0].bitmapSizeTable.ppemY, s[0].bitmapSizeTable.bitDepth))
    for strike, data in strikes:
        size = strike.bitmapSizeTable
        depth = size.bitDepth
        if only_depth1 and depth != 1:
            continue
        lines.append("S %d %d" % (size.ppemY, depth))
        fixed = {}  # glyph name -> the subtable's metrics (formats 2 and 5)
        for sub in strike.indexSubTables:
            if hasattr(sub, "metrics"):
                for name in sub.names:
                    fixed[name] = sub.metrics
        glyphs = sorted(((font.getGlyphID(n), n, g) for n, g in data.items()))
        glyphs = [entry for entry in glyphs if entry[0] % STEP == 0]
        for gid, name, glyph in glyphs:
            m = getattr(glyph, "metrics", None) or fixed[name]
            h, w = m.height, m.width
            empty = h == 0 or w == 0
            if empty and drop_empty:
                continue
            rows = "/".join(row_hex(glyph, r, depth, m) for r in range(h)) if not empty else ""
            bx = getattr(m, "BearingX", None)
            bx, by, adv = (bx, m.BearingY, m.Advance) if bx is not None else (m.horiBearingX, m.horiBearingY,
                                                                                 m.horiAdvance)
            if empty and empty_bearings_zero:
                bx, by = 0, 0
            lines.append("G %d %d %d %d %d %d %s" % (gid, h, w, bx, by, adv, rows))
    return lines


def run(tool, *args):
    env = dict(os.environ, QUORVIN_GLYPH_STEP=str(STEP))
    out = subprocess.run([tool] + list(args), check=True, capture_output=True, text=True, env=env).stdout
    return [l for l in out.splitlines() if not l.startswith("G ") or int(l.split()[1]) % STEP == 0]


def compare(label, ours, theirs):
    if [l.rstrip() for l in ours] == [l.rstrip() for l in theirs]:
        return 0
    for i, (a, b) in enumerate(zip(ours, theirs)):
        if a.rstrip() != b.rstrip():
            print("%s: line %d differs:\n  ours:      %s\n  fontTools: %s" % (label, i + 1, a[:200], b[:200]))
            return 1
    print("%s: %d lines against %d" % (label, len(ours), len(theirs)))
    return 1


# ---- the fixture


def bit_rows(rng, width, height, depth):
    """Random pixel rows as lists of values 0 .. 2^depth - 1."""
    return [[rng.randrange(1 << depth) for _ in range(width)] for _ in range(height)]


def pack_rows(rows, width, depth, bit_aligned):
    out = bytearray()
    bits = []
    for row in rows:
        row_bits = []
        for v in row:
            row_bits += [(v >> (depth - 1 - k)) & 1 for k in range(depth)]
        if bit_aligned:
            bits += row_bits
        else:
            row_bits += [0] * (-len(row_bits) % 8)
            bits += row_bits
    bits += [0] * (-len(bits) % 8)
    for i in range(0, len(bits), 8):
        out.append(int("".join(map(str, bits[i:i + 8])), 2))
    return bytes(out)


def small(h, w, bx, by, adv):
    return struct.pack(">BBbbB", h, w, bx, by, adv)


def big(h, w, bx, by, adv):
    return struct.pack(">BBbbBbbB", h, w, bx, by, adv, 0, 0, 0)


def build_fixture(path):
    rng = random.Random(25)
    names = [".notdef"] + ["g%d" % i for i in range(1, 21)]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x41 + i - 1: "g%d" % i for i in range(1, 21)})
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 500))
    pen.lineTo((400, 0))
    pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({n: box for n in names})
    fb.setupHorizontalMetrics({n: (500, 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Bitmaps", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()

    ebdt = bytearray(struct.pack(">L", 0x00020000))

    def glyph_data(fmt, depth, w, h):
        """Metrics and image of one glyph in image format fmt."""
        bx, by, adv = rng.randrange(-3, 4), rng.randrange(h, h + 4), rng.randrange(w, w + 200 if w < 50 else w + 1)
        adv = min(adv, 255)
        bit_aligned = fmt in (2, 5, 7)
        image = pack_rows(bit_rows(rng, w, h, depth), w, depth, bit_aligned)
        if fmt in (1, 2):
            return small(h, w, bx, by, adv) + image
        if fmt in (6, 7):
            return big(h, w, bx, by, adv) + image
        return image

    def subtable(index_format, image_format, depth, glyphs, sizes):
        """(first, last, body) of an index subtable whose images go to ebdt."""
        start = len(ebdt)
        body = struct.pack(">HHL", index_format, image_format, start)
        if index_format in (1, 3, 4):
            offsets = []
            for g, (w, h) in zip(glyphs, sizes):
                offsets.append(len(ebdt) - start)
                if (w, h) != (0, 0):
                    ebdt.extend(glyph_data(image_format, depth, w, h))
            offsets.append(len(ebdt) - start)
            if index_format == 1:
                body += b"".join(struct.pack(">L", o) for o in offsets)
            elif index_format == 3:
                body += b"".join(struct.pack(">H", o) for o in offsets)
                if len(offsets) % 2:
                    body += b"\0\0"
            else:
                body += struct.pack(">L", len(glyphs))
                pairs = list(zip(glyphs, offsets)) + [(0, offsets[-1])]
                body += b"".join(struct.pack(">HH", g, o) for g, o in pairs)
            return glyphs[0], glyphs[-1], body
        # fixed sizes: every glyph the subtable's big metrics
        w, h = sizes[0]
        image_size = (w * depth * h + 7) // 8 + 1  # one byte of slack per glyph
        metrics = big(h, w, 1, h, w + 1)
        for _ in glyphs:
            image = pack_rows(bit_rows(rng, w, h, depth), w, depth, True)
            ebdt.extend(image + b"\0" * (image_size - len(image)))
        body += struct.pack(">L", image_size) + metrics
        if index_format == 5:
            body += struct.pack(">L", len(glyphs)) + b"".join(struct.pack(">H", g) for g in glyphs)
            if len(glyphs) % 2:
                body += b"\0\0"
        return glyphs[0], glyphs[-1], body

    # (ppem, depth, subtables of (index format, image format, glyphs, sizes))
    strikes = [
        (12, 1, [(1, 1, [1, 2, 3], [(10, 12), (0, 0), (17, 5)]),
                 (2, 5, [4, 5], [(9, 7)]),
                 (3, 2, [6, 7], [(13, 11), (1, 1)]),
                 (4, 6, [9, 12], [(8, 8), (16, 3)]),
                 (5, 5, [14, 15, 17], [(5, 6)]),
                 (3, 7, [18, 19], [(11, 9), (7, 13)])]),
        (16, 1, [(3, 1, [1, 2, 3, 4, 5], [(12, 16), (14, 15), (9, 9), (3, 4), (15, 16)])]),
        (12, 2, [(1, 2, [1, 2], [(6, 5), (7, 3)])]),
        (12, 8, [(3, 1, [1, 2, 3], [(3, 4), (2, 2), (5, 1)])]),
        (10, 4, [(2, 5, [6, 7, 8], [(3, 3)])]),
    ]
    sizes, arrays = [], []
    for ppem, depth, subs in strikes:
        built = [subtable(i, f, depth, g, s) for i, f, g, s in subs]
        arrays.append(built)
        sizes.append((ppem, depth, min(b[0] for b in built), max(b[1] for b in built)))
    eblc = bytearray(struct.pack(">LL", 0x00020000, len(strikes)))
    tables = bytearray()
    size_records = []
    for (ppem, depth, first, last), built in zip(sizes, arrays):
        array_offset = 8 + 48 * len(strikes) + len(tables)
        entries, bodies = bytearray(), bytearray()
        for sub_first, sub_last, body in built:
            entries += struct.pack(">HHL", sub_first, sub_last, 8 * len(built) + len(bodies))
            bodies += body
        tables += entries + bodies
        hori = struct.pack(">bbBbbbbbbbbb", 11, -3, 14, 1, 0, 0, 0, 0, 0, 0, 0, 0)
        vert = struct.pack(">bbBbbbbbbbbb", 7, -7, 14, 1, 0, 0, 0, 0, 0, 0, 0, 0)
        size_records.append(struct.pack(">LLLL", array_offset, len(entries) + len(bodies), len(built), 0) + hori +
                            vert + struct.pack(">HHBBBb", first, last, ppem, ppem, depth, 1))
    eblc += b"".join(size_records) + tables
    font = fb.font
    for tag, data in (("EBLC", eblc), ("EBDT", ebdt)):
        table = DefaultTable(tag)
        table.data = bytes(data)
        font[tag] = table
    font.save(path)


def main():
    tool, out_dir, specs = sys.argv[1], sys.argv[2], sys.argv[3:]
    only = None
    if specs[:1] == ["--only"]:
        only, specs = specs[1], specs[2:]
    os.makedirs(out_dir, exist_ok=True)
    failures = 0
    for spec in specs:
        if spec == "fixture":
            path, index = os.path.join(out_dir, "bitmap_fixture.ttf"), 0
            build_fixture(path)
        else:
            path, _, index = spec.partition("#")
            index = int(index or 0)
        offset = font_offset(path, index)
        source = TTFont(path, fontNumber=index if offset else -1, lazy=True)
        global STEP
        sample = int(os.environ.get("QUORVIN_GLYPH_SAMPLE") or 0)
        glyph_count = source["maxp"].numGlyphs
        STEP = -(-glyph_count // sample) if 0 < sample < glyph_count else 1
        label = "%s#%d" % (os.path.basename(path), index)
        if only in (None, "tables"):
            failures += compare(label + " tables", run(tool, "tables", path, str(offset)), fonttools_dump(source))
        if only in (None, "import"):
            failures += compare(label + " import", run(tool, "import", path, str(offset)),
                                fonttools_dump(source, only_depth1=True, drop_empty=True))
        if only in (None, "rewrite"):
            copy = os.path.join(out_dir, "rewritten_%d_%s.ttf" % (index, os.path.basename(path)))
            run(tool, "rewrite", path, str(offset), copy)
            failures += compare(label + " rewrite",
                                fonttools_dump(TTFont(copy, lazy=True), empty_bearings_zero=True),
                                fonttools_dump(source, empty_bearings_zero=True))
        print("%s: %d strikes checked" % (label, len(source["EBLC"].strikes)))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
