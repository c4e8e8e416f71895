"""The peer of bench_mm_instance: the instance of two master fonts made
with fontTools, glyph by glyph.

  mm_instance.py make VARIABLE FOLDER -> the wght 100 and 900 instances of
      the variable font (other axes at their defaults) as FOLDER/thin.ttf
      and FOLDER/black.ttf, with fontTools' instancer.
  mm_instance.py blend THIN BLACK W0 W1 -> "seconds peak_kb": both fonts
      read and decompiled whole first (not timed), then every glyph's
      decomposed points and its advance interpolated at the weights into a
      new glyph of a third font, timed in this process's processor time;
      peak_kb is the process's peak resident size at the end.
"""
import resource
import sys
import time


def make(variable, folder):
    from fontTools.ttLib import TTFont
    from fontTools.varLib import instancer

    for weight, name in ((100, "thin"), (900, "black")):
        font = TTFont(variable)
        pins = {axis.axisTag: None for axis in font["fvar"].axes}
        pins["wght"] = weight
        instancer.instantiateVariableFont(font, pins).save("%s/%s.ttf" % (folder, name))


def blend(thin_path, black_path, w0, w1):
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates

    thin, black, out = TTFont(thin_path), TTFont(black_path), TTFont(thin_path)
    for font in (thin, black, out):
        font.ensureDecompiled()
    glyf_a, glyf_b, glyf_out = thin["glyf"], black["glyf"], out["glyf"]
    hmtx_a, hmtx_b, hmtx_out = thin["hmtx"], black["hmtx"], out["hmtx"]
    start = time.process_time()
    for name in thin.getGlyphOrder():
        a, ends, flags = glyf_a[name].getCoordinates(glyf_a)
        b, _, _ = glyf_b[name].getCoordinates(glyf_b)
        glyph = Glyph()
        glyph.numberOfContours = len(ends)
        if len(a):
            glyph.coordinates = GlyphCoordinates(
                [(w0 * p[0] + w1 * q[0], w0 * p[1] + w1 * q[1]) for p, q in zip(a, b)])
            glyph.coordinates.toInt()
            glyph.endPtsOfContours = list(ends)
            glyph.flags = bytearray(flags)
        glyf_out[name] = glyph
        hmtx_out[name] = (round(w0 * hmtx_a[name][0] + w1 * hmtx_b[name][0]), 0)
    seconds = time.process_time() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print("%.6f %d" % (seconds, peak))


def main():
    if sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3])
    else:
        blend(sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5]))


if __name__ == "__main__":
    main()
