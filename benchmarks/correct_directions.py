"""The Python side of bench_correct_directions.

  correct_directions.py glyphs FONT -> every glyph with an outline (of a
                                       collection's first font) as
                                       "glyph NAME", node lines (quadratic
                                       segments raised to cubics,
                                       coordinates rounded), "end"
  correct_directions.py serve FONT  -> for each line read, FontForge's
                                       correctDirection() on every glyph of
                                       the same outlines, every other
                                       contour of each reversed beforehand
                                       (as our side does), one line
                                       "US CHANGED": the processor time of
                                       the correctDirection calls only in
                                       µs (copying the glyph is outside the
                                       clock) and the contours it turned
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from simplify_path import glyph_lines, glyphs_or_serve, layer_of  # noqa: E402


def reversed_layer(lines):
    """The glyph's layer with its second, fourth... contour reversed."""
    import fontforge
    source = layer_of(lines)
    layer = fontforge.layer()
    layer.is_quadratic = False
    for k, contour in enumerate(source):
        contour = contour.dup()
        if k % 2 == 1:
            contour.reverseDirection()
        layer += contour
    return layer


def directions(layer):
    out = []
    for c in layer:
        try:
            out.append(c.isClockwise())
        except Exception:  # a contour without area has no direction
            out.append(None)
    return out


def serve(path):
    layers = [reversed_layer(lines) for _, lines in glyph_lines(path)]
    before = [directions(layer) for layer in layers]
    for request in sys.stdin:
        if not request.split():
            continue
        total, changed = 0.0, 0
        for layer, was in zip(layers, before):
            out = layer.dup()
            t0 = time.thread_time()
            out.correctDirection()
            total += time.thread_time() - t0
            changed += sum(1 for a, b in zip(was, directions(out)) if a is not None and a != b)
        sys.stdout.write("%.1f %d\n" % (total * 1e6, changed))
        sys.stdout.flush()


if __name__ == "__main__":
    glyphs_or_serve(serve)
