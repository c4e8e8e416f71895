"""Writes every glyph outline of a font as text, for the checks and
benchmarks that load real fonts (tests/support/outline_text.h reads it).

  outline_text.py FONT   -> "glyph NAME", then "M x y", "L x y" or
                            "C x1 y1 x2 y2 x y" per node, then "end"
"""

import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    glyphs = font.getGlyphSet()
    out = []
    for name in font.getGlyphOrder():
        rec = RecordingPen()
        glyphs[name].draw(rec)
        out.append("glyph " + name)
        for op, pts in rec.value:
            flat = " ".join("%d %d" % (round(x), round(y)) for x, y in pts)
            if op == "moveTo":
                out.append("M " + flat)
            elif op == "lineTo":
                out.append("L " + flat)
            elif op == "curveTo":
                out.append("C " + flat)
        out.append("end")
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
