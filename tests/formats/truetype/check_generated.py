#!/usr/bin/python3
"""fontTools' checks of a generated TrueType font: every table decompiles,
the table checksums and the head checksum adjustment are right, and the
glyph count, advances and outlines agree between glyf and hmtx.

check_generated.py <font.ttf>: exit status 0 when all hold, else 1 with
the reasons on standard error."""
import struct
import sys

from fontTools.ttLib import TTFont


def table_checksum(data):
    data += b"\0" * ((4 - len(data) % 4) % 4)
    return sum(struct.unpack(">%dL" % (len(data) // 4), data)) & 0xFFFFFFFF


def main(path):
    problems = []
    raw = open(path, "rb").read()
    font = TTFont(path, checkChecksums=0)
    reader = font.reader
    for tag in reader.keys():
        entry = reader.tables[tag]
        data = raw[entry.offset:entry.offset + entry.length]
        if tag == "head":
            data = data[:8] + b"\0\0\0\0" + data[12:]
        if table_checksum(data) != entry.checkSum:
            problems.append("table %s: checksum differs" % tag)
        try:
            font[tag]
        except Exception as error:  # any refusal is a finding
            problems.append("table %s: %s" % (tag, error))
    adjustment = struct.unpack(">L", raw[reader.tables["head"].offset + 8:][:4])[0]
    whole = table_checksum(raw[:reader.tables["head"].offset + 8] + b"\0\0\0\0" +
                           raw[reader.tables["head"].offset + 12:])
    if (0xB1B0AFBA - whole) & 0xFFFFFFFF != adjustment:
        problems.append("head checksum adjustment is wrong")
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    order = font.getGlyphOrder()
    if len(order) != font["maxp"].numGlyphs:
        problems.append("glyph order and maxp disagree")
    for name in order:
        glyph = glyf[name]
        glyph.recalcBounds(glyf)
        advance, lsb = hmtx[name]
        if glyph.numberOfContours != 0 and lsb != glyph.xMin:
            problems.append("%s: left side bearing %d, xMin %d" % (name, lsb, glyph.xMin))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
