#!/usr/bin/python3
"""The font window's cells checked against Python's codecs and fontTools.

  cell_check.py export FONT.ttf OUT      glyph names and Unicode values of the
                                         font, one glyph a line:
                                         "<index> <name> <hex,hex,...>"
  cell_check.py check FONT.ttf SOURCE DUMP
                                         the window's cells (DUMP) against the
                                         codecs named by SOURCE/data/codepage
                                         and the font's cmap

DUMP holds blocks, each a header line and one line per cell
"<cell> <glyph index> <Unicode caption> <Name caption>":
  "P <code page name>"          code-pages mode, that page's main table
  "R <first> <last> <name>"     Unicode-ranges mode, that range
The cells of a block: first the 256 bytes (or the range's code points),
then the glyphs without any Unicode value in glyph order, then the code
points no cell covers in ascending order (ChartSorting 0).
"""
import codecs
import glob
import os
import sys

from fontTools.ttLib import TTFont


def font_tables(path):
    font = TTFont(path, lazy=True)
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    index = {name: i for i, name in enumerate(order)}
    return order, {code: index[name] for code, name in cmap.items()}


def export(path, out):
    order, cmap = font_tables(path)
    values = {}
    for code, glyph in sorted(cmap.items()):
        values.setdefault(glyph, []).append(code)
    with open(out, "w", encoding="ascii") as f:
        for i, name in enumerate(order):
            f.write("%d %s %s\n" % (i, name, ",".join("%X" % v for v in values.get(i, [])) or "-"))


def codecs_by_page(source):
    found = {}
    for path in glob.glob(os.path.join(source, "data", "codepage", "*.cpg")):
        with open(path, encoding="latin-1") as f:
            header, comment = f.readline().strip(), f.readline().strip()
        name = header.split(";", 1)[1].strip()
        marker = "from Python's codec "
        if marker not in comment:
            continue
        codec = comment.split(marker, 1)[1].split()[0]
        try:
            codecs.lookup(codec)
        except LookupError:
            continue
        found[name] = codec
    return found


def expected_tail(order, cmap, covered):
    """The cells after the fixed ones: glyphs without values, then uncovered code points."""
    valued = set(cmap.values())
    tail = [(i, None) for i in range(len(order)) if i not in valued]
    tail += [(cmap[code], code) for code in sorted(cmap) if code not in covered]
    return tail


def caption(code):
    return "%04X" % code


def check(path, source, dump):
    order, cmap = font_tables(path)
    pages = codecs_by_page(source)
    blocks = []
    with open(dump, encoding="latin-1") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("P ") or line.startswith("R "):
                blocks.append((line, []))
            else:
                cell, glyph, unicode, name = line.split(" ", 3)
                blocks[-1][1].append((int(cell), int(glyph), unicode, name))
    problems = []
    checked_pages = 0
    checked_ranges = 0
    for header, cells in blocks:
        if header.startswith("P "):
            name = header[2:]
            if name not in pages:
                continue
            codec = pages[name]
            checked_pages += 1
            fixed = []
            for b in range(256):
                try:
                    text = bytes([b]).decode(codec)
                except UnicodeDecodeError:
                    text = ""
                fixed.append(ord(text) if len(text) == 1 else None)
        else:
            _, first, last, name = header.split(" ", 3)
            checked_ranges += 1
            fixed = list(range(int(first), int(last) + 1))
        covered = {code for code in fixed if code is not None}
        expected = [(cmap.get(code, -1), code) for code in fixed] + expected_tail(order, cmap, covered)
        if len(cells) != len(expected):
            problems.append("%s: %d cells, expected %d" % (header, len(cells), len(expected)))
            continue
        for (cell, glyph, unicode, shown), (want_glyph, code) in zip(cells, expected):
            where = "%s, cell %d" % (header, cell)
            if glyph != want_glyph:
                problems.append("%s: glyph %d, expected %d" % (where, glyph, want_glyph))
            if code is not None and unicode != caption(code):
                problems.append("%s: Unicode caption %r, expected %r" % (where, unicode, caption(code)))
            if code is None and cell < 256 and header.startswith("P ") and unicode not in ("---", "-"):
                problems.append("%s: Unicode caption %r for a byte without a character" % (where, unicode))
            if want_glyph >= 0 and shown != order[want_glyph]:
                problems.append("%s: Name caption %r, expected %r" % (where, shown, order[want_glyph]))
    for p in problems[:50]:
        print(p)
    print("%d code pages and %d ranges checked, %d problems" % (checked_pages, checked_ranges, len(problems)))
    return 0 if not problems and checked_pages > 0 and checked_ranges > 0 else 1


def main(argv):
    if len(argv) == 4 and argv[1] == "export":
        export(argv[2], argv[3])
        return 0
    if len(argv) == 5 and argv[1] == "check":
        return check(argv[2], argv[3], argv[4])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
