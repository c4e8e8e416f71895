"""Checks native glyph outlines written by the font engine test against
fontTools' reading of the same TrueType file.

Usage: native_outline_check.py <font.ttf> <dump>
Each dump line: <code point> <ppem x> <ppem y> <hex bytes of the buffer, or ->.
The buffer is parsed here on its own (little-endian polygon headers and curve
records) and every contour is compared point by point, after the 16.16
conversion, with the glyf table's points scaled by ppem / unitsPerEm.
"""
import struct
import sys

from fontTools.ttLib import TTFont

TT_POLYGON_TYPE = 24
TT_PRIM_LINE = 1
TT_PRIM_QSPLINE = 2


def to_fixed(units, ppem, upem):
    """round(units * ppem * 65536 / upem), halves away from zero."""
    num = abs(units) * ppem * 65536
    q = (2 * num + upem) // (2 * upem)
    return q if units >= 0 else -q


def parse(buf):
    contours = []
    pos = 0
    while pos < len(buf):
        cb, kind, x, y = struct.unpack_from("<IIii", buf, pos)
        assert kind == TT_POLYGON_TYPE, "polygon type %d" % kind
        assert 16 <= cb <= len(buf) - pos, "polygon size %d" % cb
        end = pos + cb
        points = [(x, y, True)]
        at = pos + 16
        last = None
        while at < end:
            rtype, count = struct.unpack_from("<HH", buf, at)
            at += 4
            assert rtype in (TT_PRIM_LINE, TT_PRIM_QSPLINE), "record type %d" % rtype
            assert count > 0 and at + 8 * count <= end, "record count %d" % count
            for k in range(count):
                px, py = struct.unpack_from("<ii", buf, at)
                at += 8
                points.append((px, py, rtype == TT_PRIM_LINE or k == count - 1))
            last = rtype
        contours.append((points, last))
        pos = end
    return contours


def expected(font, cp, ppem_x, ppem_y):
    upem = font["head"].unitsPerEm
    name = font.getBestCmap().get(cp, ".notdef")
    glyf = font["glyf"]
    coords, ends, flags = glyf[name].getCoordinates(glyf)
    contours = []
    start = 0
    for end in ends:
        pts = [(to_fixed(coords[i][0], ppem_x, upem), to_fixed(coords[i][1], ppem_y, upem), bool(flags[i] & 1))
               for i in range(start, end + 1)]
        start = end + 1
        if len(pts) < 2:
            continue
        first_on = next((i for i, p in enumerate(pts) if p[2]), None)
        assert first_on is not None, "contour without on-curve points in %s" % name
        contours.append(pts[first_on:] + pts[:first_on])
    return name, contours


def main():
    font = TTFont(sys.argv[1])
    failures = 0
    lines = 0
    with open(sys.argv[2]) as dump:
        for line in dump:
            cp, ppem_x, ppem_y, data = line.split()
            cp, ppem_x, ppem_y = int(cp), int(ppem_x), int(ppem_y)
            buf = b"" if data == "-" else bytes.fromhex(data)
            name, want = expected(font, cp, ppem_x, ppem_y)
            got = parse(buf)
            lines += 1
            if len(got) != len(want):
                print("U+%04X %s ppem %d: %d contours, fontTools %d" % (cp, name, ppem_y, len(got), len(want)))
                failures += 1
                continue
            for c, ((g, last), w) in enumerate(zip(got, want)):
                if last == TT_PRIM_QSPLINE and len(g) == len(w) + 1 and g[-1] == g[0]:
                    # The outline ended off the curve: its spline ends on the start point.
                    g = g[:-1]
                if g != w:
                    print("U+%04X %s ppem %d contour %d differs:\n  got  %r\n  want %r" % (cp, name, ppem_y, c, g, w))
                    failures += 1
    if lines == 0:
        print("empty dump")
        return 1
    print("%d outlines checked, %d failures" % (lines, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
