"""Checks text outlines taken from the font engine against the font's own
glyf data read by fontTools.

Usage: check_system_outline.py FONT TEXT OUTLINES

OUTLINES holds one contour per line, "x y x y ...": the contour's start and
the end point of every piece, as the editor built them from TEXT set at one
pixel per font unit with the characters side by side. Every contour of the
character, reversed (the editor's contours run the other way round), the
contours of each character in reverse order, must give its on-curve points in that order among the end points of
the matching contour, shifted by the pen position.
"""
import sys

from fontTools.ttLib import TTFont


def expected_contours(font, text):
    glyf = font["glyf"]
    cmap = font.getBestCmap()
    hmtx = font["hmtx"]
    pen = 0
    out = []
    for ch in text:
        name = cmap[ord(ch)]
        glyph = glyf[name]
        coords, ends, flags = glyph.getCoordinates(glyf)
        start = 0
        contours = []
        for end in ends:
            pts = [(coords[i][0] + pen, coords[i][1], flags[i] & 1) for i in range(start, end + 1)]
            start = end + 1
            first = next(i for i, p in enumerate(pts) if p[2])
            pts = pts[first:] + pts[:first]
            if not pts[-1][2]:
                pts.append(pts[0])
            walked = list(reversed(pts))
            contours.append([(x, y) for x, y, on in walked if on])
        out.extend(reversed(contours))
        pen += hmtx[name][0]
    return out


def is_subsequence(small, big):
    it = iter(big)
    return all(any(p == q for q in it) for p in small)


def main():
    font = TTFont(sys.argv[1])
    expected = expected_contours(font, sys.argv[2])
    with open(sys.argv[3]) as f:
        got = []
        for line in f:
            v = [int(t) for t in line.split()]
            got.append(list(zip(v[0::2], v[1::2])))
    if len(got) != len(expected):
        print("contours: %d, the font has %d" % (len(got), len(expected)))
        return 1
    for i, (e, g) in enumerate(zip(expected, got)):
        if g[0] != e[0] or not is_subsequence(e, g):
            print("contour %d differs:\n  font   %s\n  editor %s" % (i, e, g))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
