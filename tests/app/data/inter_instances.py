"""Makes the fixtures of the two-master check from the Inter variable font,
all with fontTools: its wght 100 and wght 900 instances (other axes at
their defaults), and the interpolation of those two at the weights (w0, w1):
every glyph decomposed, its points and its advance w0 x thin + w1 x black,
written as a TrueType font of simple glyphs.

inter_instances.py VARIABLE_FONT FOLDER W0 W1: writes thin.ttf, black.ttf
and blend.ttf into FOLDER and prints the glyph count blended.
"""

import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import ttProgram
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates
from fontTools.varLib import instancer


def instance(path, weight):
    font = TTFont(path)
    pins = {axis.axisTag: None for axis in font["fvar"].axes}
    pins["wght"] = weight
    return instancer.instantiateVariableFont(font, pins)


def main():
    source, folder, w0, w1 = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    thin = instance(source, 100)
    black = instance(source, 900)
    thin.save(folder + "/thin.ttf")
    black.save(folder + "/black.ttf")
    blend = TTFont(folder + "/thin.ttf")
    glyf_thin, glyf_black, glyf_blend = thin["glyf"], black["glyf"], blend["glyf"]
    blended = 0
    for name in thin.getGlyphOrder():
        a, ends_a, flags_a = glyf_thin[name].getCoordinates(glyf_thin)
        b, ends_b, _ = glyf_black[name].getCoordinates(glyf_black)
        if list(ends_a) != list(ends_b) or len(a) != len(b):
            raise SystemExit("glyph %s differs in structure" % name)
        glyph = Glyph()
        glyph.numberOfContours = len(ends_a)
        if len(a):
            glyph.coordinates = GlyphCoordinates(
                [(round(w0 * p[0] + w1 * q[0]), round(w0 * p[1] + w1 * q[1])) for p, q in zip(a, b)])
            glyph.endPtsOfContours = list(ends_a)
            glyph.flags = bytearray(f & 1 for f in flags_a)
            glyph.program = ttProgram.Program()
            glyph.program.fromBytecode(b"")
        glyf_blend[name] = glyph
        glyph.recalcBounds(glyf_blend)
        advance_a, _ = thin["hmtx"][name]
        advance_b, _ = black["hmtx"][name]
        blend["hmtx"][name] = (round(w0 * advance_a + w1 * advance_b), getattr(glyph, "xMin", 0))
        blended += 1
    for table in ("gvar", "fvar", "avar", "STAT", "HVAR", "MVAR", "cvar"):
        if table in blend:
            del blend[table]
    blend.save(folder + "/blend.ttf")
    print(blended)


if __name__ == "__main__":
    main()
