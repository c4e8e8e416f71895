"""The glyph outlines of a CFF font as the fontTools checks feed them to our
dump programs: drawn through a RecordingPen with every coordinate rounded to
an integer, written as "glyph NAME", "M x y", "L x y", "C x1 y1 x2 y2 x y",
"end", and the dump's answer read back line by line under its glyph. The
cubic checks draw through CubicPen instead, which raises quadratic segments
to cubics first.
"""

import subprocess

from glyph_sample import chosen, part_argument

from fontTools.pens.basePen import BasePen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

NODE_KINDS = {"moveTo": "M", "lineTo": "L", "curveTo": "C"}


class CubicPen(BasePen):
    """Records contours as node lines, quadratic segments raised to cubics,
    coordinates rounded."""

    def __init__(self, glyphs):
        super().__init__(glyphs)
        self.lines = []

    def _moveTo(self, p):
        self.lines.append("M %d %d" % (round(p[0]), round(p[1])))

    def _lineTo(self, p):
        self.lines.append("L %d %d" % (round(p[0]), round(p[1])))

    def _curveToOne(self, a, b, c):
        self.lines.append("C " + " ".join("%d %d" % (round(p[0]), round(p[1])) for p in (a, b, c)))


def cubic_lines(glyphs, names):
    """(name, node lines) through CubicPen for each of the names in a glyph
    set, glyphs without an outline left out."""
    for name in names:
        pen = CubicPen(glyphs)
        glyphs[name].draw(pen)
        if pen.lines:
            yield name, pen.lines


def rounded_glyphs(font_path):
    """(name, commands) for every glyph in glyph order (a fixed sample of them
    under the sanitizers, glyph_sample.py); each command is (operator,
    points) with the points rounded to integers."""
    font = TTFont(font_path)
    glyphs = font.getGlyphSet()
    for name in chosen(font.getGlyphOrder()):
        rec = RecordingPen()
        glyphs[name].draw(rec)
        yield name, [(op, tuple((int(round(x)), int(round(y))) for x, y in pts)) for op, pts in rec.value]


def node_line(op, pts):
    """The dump's line for a moveTo, lineTo or curveTo; None for the rest."""
    kind = NODE_KINDS.get(op)
    if kind is None:
        return None
    return kind + " " + " ".join("%d %d" % p for p in pts)


def run_dump(dump, feed):
    """Runs the dump program on the feed lines; (glyph name, fields) for each
    non-empty line of its answer, a "glyph NAME" line under its own name."""
    out = subprocess.run([dump], input="\n".join(feed) + "\n", capture_output=True, text=True,
                         check=True).stdout.split("\n")
    name = None
    records = []
    for line in out:
        f = line.split()
        if not f:
            continue
        if f[0] == "glyph":
            name = f[1]
        records.append((name, f))
    return records


def run_cubic_sample(args, convert):
    """For a cubic check's arguments DUMP FONT [EVERY] [--part K/N]: every
    EVERY-th glyph (80 by default) of the part, drawn through CubicPen, fed
    to the dump program. (font path, inputs, the dump's answer lines), with
    inputs[name] = convert(node lines)."""
    part = part_argument(args)
    dump, font_path = args[0], args[1]
    every = int(args[2]) if len(args) > 2 else 80
    font = TTFont(font_path)
    feed, inputs = [], {}
    for name, lines in cubic_lines(font.getGlyphSet(), chosen(font.getGlyphOrder()[::every], part)):
        inputs[name] = convert(lines)
        feed += ["glyph " + name] + lines + ["end"]
    out = subprocess.run([dump], input="\n".join(feed) + "\n", capture_output=True, text=True,
                         check=True).stdout.split("\n")
    return font_path, inputs, out
