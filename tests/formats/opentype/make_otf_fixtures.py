"""Small OpenType fixtures for the OpenType reader's tests, built with fontTools.

    make_otf_fixtures.py FOLDER

simple.ttf      TrueType outlines: .notdef A B C, a cmap, a kern table whose
                last pair names glyph 999, which the font does not have.
cff_vertical.otf
                CFF outlines, 5 glyphs, vhea with 2 long vertical metrics and
                a vmtx; glyph 1's advance height 0.
cff_vhea_only.otf, cff_vmtx_only.otf
                the same with only one of the two vertical tables.
cff2.otf        a CFF2 font (no 'CFF ', no 'glyf').
variable.ttf    two axes (wght 100..900, wdth 50..100, defaults at the
                minimum of wght and the maximum of wdth) made by varLib from
                four masters; the instances at the corners beside it as
                corner_<m>.ttf (m the model's master number), made by
                varLib.instancer.
"""
import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable, TTFont

ORDER = [".notdef", "A", "B", "C"]


def draw_box(pen, x0, y0, x1, y1):
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()


def tt_glyphs(shift=0, widen=0):
    glyphs = {}
    pen = TTGlyphPen(None)
    draw_box(pen, 50, 0, 450, 700)
    glyphs[".notdef"] = pen.glyph()
    pen = TTGlyphPen(None)
    draw_box(pen, 100, 0, 500 + widen, 700 + shift)
    glyphs["A"] = pen.glyph()
    pen = TTGlyphPen(None)
    # A quadratic bowl: off-curve points that IUP has to place.
    pen.moveTo((100, 0))
    pen.qCurveTo((100 + widen, 300 + shift), (300, 600 + shift), (500 + widen, 300), (500 + widen, 0))
    pen.closePath()
    glyphs["B"] = pen.glyph()
    pen = TTGlyphPen(None)
    draw_box(pen, 80, 0, 300 + widen // 2, 500 + shift)
    draw_box(pen, 350 + widen // 2, 0, 520 + widen, 200 + shift // 2)
    glyphs["C"] = pen.glyph()
    return glyphs


def kern_table(pairs):
    """A version-0 kern table of one format-0 subtable, glyph ids as given."""
    n = len(pairs)
    body = struct.pack(">HHHH", n, 6 * min(n, 1), 0, 6 * n - 6 * min(n, 1))
    for left, right, value in pairs:
        body += struct.pack(">HHh", left, right, value)
    sub = struct.pack(">HHH", 0, 6 + len(body), 0x0001) + body
    return struct.pack(">HH", 0, 1) + sub


def build_tt(path, glyphs, advance_extra=0, variable_name=None):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(ORDER)
    fb.setupCharacterMap({0x41: "A", 0x42: "B", 0x43: "C"})
    fb.setupGlyf(glyphs)
    metrics = {name: (600 + (advance_extra if name != ".notdef" else 0), 50) for name in ORDER}
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": variable_name or "Otf Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    return fb


def build_simple(folder):
    fb = build_tt(None, tt_glyphs())
    font = fb.font
    raw = newTable("kern")
    raw.data = kern_table([(1, 2, -40), (1, 3, -25), (2, 999, -60)])
    # Kept raw so that fontTools does not check the glyph ids.
    from fontTools.ttLib.tables.DefaultTable import DefaultTable
    table = DefaultTable("kern")
    table.data = raw.data
    font["kern"] = table
    font.save(os.path.join(folder, "simple.ttf"))


def build_cff(path, vhea=True, vmtx=True):
    fb = FontBuilder(1000, isTTF=False)
    order = [".notdef", "a", "b", "c", "d"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x61 + i: name for i, name in enumerate(order[1:])})
    charstrings = {}
    for i, name in enumerate(order):
        pen = T2CharStringPen(600, None)
        if i > 0:
            draw_box(pen, 50, -100 + 10 * i, 500, 600 + 20 * i)
        charstrings[name] = pen.getCharString()
    fb.setupCFF("OtfFixtureCff", {"FullName": "Otf Fixture Cff"}, charstrings, {})
    fb.setupHorizontalMetrics({name: (600, 50) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Otf Fixture Cff", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    # Glyph i: advance height 0 for glyph 0, 900 for glyph 1; top side bearings
    # 100 + 10 i. Only two long metrics: glyphs 2 to 4 take glyph 1's.
    heights = [0, 900]
    bearings = [100 + 10 * i for i in range(5)]
    fb.setupVerticalHeader(ascent=500, descent=-500)
    fb.setupVerticalMetrics({name: (1000, 100) for name in order})
    fb.font.save(path)
    from fontTools.ttLib.tables.DefaultTable import DefaultTable
    font = TTFont(path, recalcBBoxes=False)
    font["vhea"].numberOfVMetrics = 2
    data = b""
    for i in range(5):
        if i < 2:
            data += struct.pack(">Hh", heights[i], bearings[i])
        else:
            data += struct.pack(">h", bearings[i])
    table = DefaultTable("vmtx")
    table.data = data
    font["vmtx"] = table
    if not vhea:
        del font["vhea"]
    if not vmtx:
        del font["vmtx"]
    font.save(path)


def build_cff2(path):
    fb = FontBuilder(1000, isTTF=False)
    order = [".notdef", "a"]
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x61: "a"})
    charstrings = {}
    for name in order:
        pen = T2CharStringPen(None, None, CFF2=True)
        draw_box(pen, 50, 0, 500, 600)
        charstrings[name] = pen.getCharString()
    fb.setupCFF2(charstrings)
    fb.setupHorizontalMetrics({name: (600, 50) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Otf Fixture Cff2", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.font.save(path)


def build_variable(folder):
    from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
    from fontTools import varLib
    from fontTools.varLib import instancer

    doc = DesignSpaceDocument()
    for tag, name, lo, default, hi in (("wght", "Weight", 100, 100, 900), ("wdth", "Width", 50, 100, 100)):
        axis = AxisDescriptor()
        axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = tag, name, lo, default, hi
        doc.addAxis(axis)
    masters = {
        (100, 100): dict(shift=0, widen=0, extra=0),
        (900, 100): dict(shift=60, widen=0, extra=40),
        (100, 50): dict(shift=0, widen=-120, extra=-100),
        (900, 50): dict(shift=90, widen=-140, extra=-70),
    }
    for (w, d), m in masters.items():
        fb = build_tt(None, tt_glyphs(m["shift"], m["widen"]), m["extra"], "Otf Fixture Var")
        source = SourceDescriptor()
        source.font = fb.font
        source.location = {"Weight": w, "Width": d}
        doc.addSource(source)
    vf, _, _ = varLib.build(doc)
    path = os.path.join(folder, "variable.ttf")
    vf.save(path)
    # The model's masters: bit 0 wght at its far end (900), bit 1 wdth at
    # its far end (50, its default being its maximum).
    corners = {0: (100, 100), 1: (900, 100), 2: (100, 50), 3: (900, 50)}
    for m, (w, d) in corners.items():
        instance = instancer.instantiateVariableFont(TTFont(path), {"wght": w, "wdth": d})
        instance.save(os.path.join(folder, "corner_%d.ttf" % m))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    build_simple(folder)
    build_cff(os.path.join(folder, "cff_vertical.otf"))
    build_cff(os.path.join(folder, "cff_vhea_only.otf"), vmtx=False)
    build_cff(os.path.join(folder, "cff_vmtx_only.otf"), vhea=False)
    build_cff2(os.path.join(folder, "cff2.otf"))
    build_variable(folder)


if __name__ == "__main__":
    main()
