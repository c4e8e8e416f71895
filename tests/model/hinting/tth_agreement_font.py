# The glyphs and the font of the check that the hinting preview agrees with
# FreeType running the compiled font.
#
#   tth_agreement_font.py outlines <dejavu> <count> <out.txt>
#       writes the first <count> glyphs of DejaVu Sans that have an outline
#       of their own, one point a node, in the order the font will hold
#       them: "glyph NAME ADVANCE", then "M x y", "L x y" or "O x y" (an
#       off-curve point) per point, then "end". A contour starts at an
#       on-curve point (one of off-curve points only at the implied point
#       before its first one) and has no closing point on its start.
#   tth_agreement_font.py build <dejavu> <folder> <out.ttf>
#       reads outlines.txt, the programs glyph_<n> (n counting the glyphs of
#       outlines.txt from 0; a missing file is no program), fpgm, prep, cvt
#       (big-endian table) and maxp (zones twilight storage functions
#       instructions stack) from the folder and writes the font: .notdef,
#       then the glyphs of outlines.txt, each with exactly those points.
import array
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates

from tt_freetype_font import add_font_programs, program, read


def contours_of(glyph, glyf):
    coords, ends, flags = glyph.getCoordinates(glyf)
    start = 0
    for end in ends:
        points = [(int(coords[i][0]), int(coords[i][1]), flags[i] & 1) for i in range(start, end + 1)]
        start = end + 1
        if len(points) < 2:
            continue
        first = next((i for i, p in enumerate(points) if p[2]), None)
        if first is None:
            mid = ((points[-1][0] + points[0][0]) // 2, (points[-1][1] + points[0][1]) // 2, 1)
            points.insert(0, mid)
        else:
            points = points[first:] + points[:first]
        last = points[-1]
        if len(points) > 2 and last[2] and last[:2] == points[0][:2]:
            points.pop()
        yield points


def outlines(source, count, out):
    glyf = source["glyf"]
    hmtx = source["hmtx"]
    lines = []
    taken = 0
    for name in source.getGlyphOrder()[1:]:
        if taken == count:
            break
        glyph = glyf[name]
        if glyph.numberOfContours <= 0:
            continue
        contours = list(contours_of(glyph, glyf))
        if not contours:
            continue
        lines.append("glyph %s %d" % (name, hmtx[name][0]))
        for points in contours:
            for i, (x, y, on) in enumerate(points):
                lines.append("%s %d %d" % ("M" if i == 0 else "L" if on else "O", x, y))
        lines.append("end")
        taken += 1
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


def read_outlines(path):
    glyphs = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "glyph":
                glyphs.append((parts[1], int(parts[2]), []))
            elif parts[0] == "M":
                glyphs[-1][2].append([(int(parts[1]), int(parts[2]), 1)])
            elif parts[0] in ("L", "O"):
                glyphs[-1][2][-1].append((int(parts[1]), int(parts[2]), 1 if parts[0] == "L" else 0))
    return glyphs


def build(source, folder, out):
    described = read_outlines(os.path.join(folder, "outlines.txt"))
    names = [".notdef"] + ["g%d" % n for n in range(len(described))]
    fb = FontBuilder(source["head"].unitsPerEm, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    glyphs = {".notdef": Glyph()}
    metrics = {".notdef": (source["hmtx"][".notdef"][0], 0)}
    longest = 0
    for n, (name, advance, contours) in enumerate(described):
        glyph = Glyph()
        glyph.numberOfContours = len(contours)
        points = [p for c in contours for p in c]
        glyph.coordinates = GlyphCoordinates([(x, y) for x, y, _ in points])
        glyph.flags = array.array("B", [on for _, _, on in points])
        ends, total = [], 0
        for c in contours:
            total += len(c)
            ends.append(total - 1)
        glyph.endPtsOfContours = ends
        path = os.path.join(folder, "glyph_%d" % n)
        code = read(folder, "glyph_%d" % n) if os.path.exists(path) else b""
        longest = max(longest, len(code))
        glyph.program = program(code)
        glyph.recalcBounds(None)
        glyphs["g%d" % n] = glyph
        # The origin on x = 0: the left side bearing is the glyph's left edge.
        metrics["g%d" % n] = (advance, glyph.xMin)
    fb.setupGlyf(glyphs, calcGlyphBounds=False)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=1901, descent=-483)
    fb.setupNameTable({"familyName": "Hinting Agreement", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupMaxp()
    add_font_programs(fb.font, folder, longest)
    fb.save(out)


if __name__ == "__main__":
    font = TTFont(sys.argv[2])
    if sys.argv[1] == "outlines":
        outlines(font, int(sys.argv[3]), sys.argv[4])
    else:
        build(font, sys.argv[3], sys.argv[4])
