"""The peer of bench_flip_glyphs.

  flip_glyphs.py OUTLINES -> "seconds peak_kb glyphs": every glyph of OUTLINES (the outline text form, lines and
      quadratic runs) flipped horizontally about the middle of its box by
      fontTools' TransformPen drawing into a TTGlyphPen, in this process's
      processor time. The outlines are read into pen calls before timing;
      the box is taken inside the timing, as ours takes it.
"""
import resource
import sys
import time

from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen


def read(path):
    glyphs, contours, contour = [], None, None
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "glyph":
                contours = []
            elif parts[0] == "end":
                glyphs.append(contours)
            else:
                point = (int(parts[1]), int(parts[2]))
                if parts[0] == "M":
                    contour = []
                    contours.append(contour)
                contour.append((parts[0] != "O", point))
    return glyphs


def draw(contours, pen):
    for contour in contours:
        pen.moveTo(contour[0][1])
        offs = []
        for on, point in contour[1:]:
            if on:
                if offs:
                    pen.qCurveTo(*offs, point)
                    offs = []
                else:
                    pen.lineTo(point)
            else:
                offs.append(point)
        if offs:
            pen.qCurveTo(*offs, contour[0][1])
        pen.closePath()


def main():
    glyphs = read(sys.argv[1])
    start = time.process_time()
    for contours in glyphs:
        xs = [p[0] for c in contours for _, p in c]
        shift = min(xs) + max(xs)
        pen = TTGlyphPen(None)
        draw(contours, TransformPen(pen, (-1, 0, 0, 1, shift, 0)))
        pen.glyph()
    seconds = time.process_time() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print("%.6f %d %d" % (seconds, peak, len(glyphs)))


if __name__ == "__main__":
    main()
