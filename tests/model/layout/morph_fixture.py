"""Builds a small AAT font for the morph and kern tests: a 'morx' table made
by fontTools from ttx XML (a noncontextual small-capitals subtable, an f+i /
f+l ligature machine and a contextual subtable) and, optionally, a 'kern'
table of format 2 or 3. Writes font.ttf and morx.bin into the out folder.

    morph_fixture.py <out folder> [kern2|kern3]

Glyph order: .notdef f i l a a.sc f_i f_l x y; cmap for f i l a x y.
"""
import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_unkown

NAMES = [".notdef", "f", "i", "l", "a", "a.sc", "f_i", "f_l", "x", "y"]


def transition(klass, state, flags="", actions=()):
    out = ['<Transition onGlyphClass="%d">' % klass, '<NewState value="%d"/>' % state]
    if flags:
        out.append('<Flags value="%s"/>' % flags)
    for delta in actions:
        out.append('<Action GlyphIndexDelta="%d"/>' % delta)
    out.append("</Transition>")
    return "".join(out)


def ligature_machine():
    # Classes: f 4, i 5, l 6. States 0 and 1 start; 2 after f.
    # Components: i -> 0, l -> 1, f -> 0 (entries of LigComponents); the
    # sum indexes Ligatures [f_i, f_l].
    gid = {n: k for k, n in enumerate(NAMES)}
    comp = {"f": 0, "i": 1, "l": 2}  # positions in LigComponents
    states = []
    for s in range(3):
        rows = []
        for k in range(7):
            if k == 4:
                rows.append(transition(4, 2, "SetComponent"))
            elif s == 2 and k in (5, 6):
                g = "i" if k == 5 else "l"
                rows.append(transition(k, 0, "SetComponent", [comp[g] - gid[g], comp["f"] - gid["f"]]))
            else:
                rows.append(transition(k, 0))
        states.append('<State index="%d">%s</State>' % (s, "".join(rows)))
    return ("<LigatureMorph><StateTable>"
            '<GlyphClass glyph="f" value="4"/><GlyphClass glyph="i" value="5"/><GlyphClass glyph="l" value="6"/>'
            + "".join(states) +
            '<LigComponents><LigComponent index="0" value="0"/><LigComponent index="1" value="0"/>'
            '<LigComponent index="2" value="1"/></LigComponents>'
            '<Ligatures><Ligature index="0" glyph="f_i"/><Ligature index="1" glyph="f_l"/></Ligatures>'
            "</StateTable></LigatureMorph>")


def contextual_machine():
    # x followed by y: y becomes a.sc (kept by the reader, not converted).
    states = []
    for s in range(3):
        rows = []
        for k in range(6):
            if k == 4:
                rows.append('<Transition onGlyphClass="4"><NewState value="2"/><Flags value="SetMark"/>'
                            '<MarkIndex value="65535"/><CurrentIndex value="65535"/></Transition>')
            elif k == 5 and s == 2:
                rows.append('<Transition onGlyphClass="5"><NewState value="0"/>'
                            '<MarkIndex value="65535"/><CurrentIndex value="0"/></Transition>')
            else:
                rows.append('<Transition onGlyphClass="%d"><NewState value="0"/>'
                            '<MarkIndex value="65535"/><CurrentIndex value="65535"/></Transition>' % k)
        states.append('<State index="%d">%s</State>' % (s, "".join(rows)))
    return ("<ContextualMorph><StateTable>"
            '<GlyphClass glyph="x" value="4"/><GlyphClass glyph="y" value="5"/>' + "".join(states) +
            '<PerGlyphLookup index="0"><Lookup glyph="y" value="a.sc"/></PerGlyphLookup>'
            "</StateTable></ContextualMorph>")


def subtable(index, flags, body):
    return ('<MorphSubtable index="%d"><TextDirection value="Horizontal"/>'
            '<ProcessingOrder value="LayoutOrder"/><SubFeatureFlags value="0x%08x"/>%s</MorphSubtable>'
            % (index, flags, body))


def morx_xml():
    features = [(3, 4, 1), (1, 2, 2), (5, 0, 4)]  # smcp, liga, a type without a tag
    feats = "".join(
        '<MorphFeature index="%d"><FeatureType value="%d"/><FeatureSetting value="%d"/>'
        '<EnableFlags value="0x%08x"/><DisableFlags value="0x%08x"/></MorphFeature>'
        % (i, t, s, f, 0xFFFFFFFF & ~f) for i, (t, s, f) in enumerate(features))
    subs = (subtable(0, 1, '<NoncontextualMorph><Substitution><Lookup glyph="a" value="a.sc"/>'
                           "</Substitution></NoncontextualMorph>")
            + subtable(1, 2, ligature_machine()) + subtable(2, 4, contextual_machine()))
    return ('<?xml version="1.0" encoding="UTF-8"?><ttFont sfntVersion="\\x00\\x01\\x00\\x00" ttLibVersion="4.38">'
            '<morx><Version value="2"/><Reserved value="0"/><MorphChain index="0">'
            '<DefaultFlags value="0x00000007"/>' + feats + subs + "</MorphChain></morx></ttFont>")


def kern_subtable(kind):
    gid = {n: k for k, n in enumerate(NAMES)}
    if kind == "kern2":
        # Left classes: rows of f (1) and a (2); right: columns of i l (1), x (2).
        header = 8
        lefts = [("f", 1), ("a", 2)]
        rights = [("i", 1), ("l", 1), ("x", 2)]
        values = [[0, 0, 0], [0, -40, 30], [0, 0, -25]]
        row = 2 * len(values[0])
        left_off = header + 8
        first_left = min(gid[n] for n, _ in lefts)
        left_glyphs = max(gid[n] for n, _ in lefts) - first_left + 1
        right_off = left_off + 4 + 2 * left_glyphs
        first_right = min(gid[n] for n, _ in rights)
        right_glyphs = max(gid[n] for n, _ in rights) - first_right + 1
        array_off = right_off + 4 + 2 * right_glyphs
        left = {gid[n]: r for n, r in lefts}
        right = {gid[n]: c for n, c in rights}
        body = struct.pack(">HHHH", row, left_off, right_off, array_off)
        body += struct.pack(">HH", first_left, left_glyphs) + b"".join(
            struct.pack(">H", array_off + left.get(first_left + k, 0) * row) for k in range(left_glyphs))
        body += struct.pack(">HH", first_right, right_glyphs) + b"".join(
            struct.pack(">H", 2 * right.get(first_right + k, 0)) for k in range(right_glyphs))
        body += b"".join(struct.pack(">h", v) for r in values for v in r)
        return 2, body
    # Format 3: kern values [0, -40, 30, -25]; f class 1, a class 2 (left);
    # i l class 1, x class 2 (right).
    left = [0] * len(NAMES)
    right = [0] * len(NAMES)
    left[gid["f"]] = 1
    left[gid["a"]] = 2
    right[gid["i"]] = right[gid["l"]] = 1
    right[gid["x"]] = 2
    index = [0, 0, 0, 0, 1, 2, 0, 0, 3]
    body = struct.pack(">HBBBB", len(NAMES), 4, 3, 3, 0)
    body += struct.pack(">hhhh", 0, -40, 30, -25) + bytes(left) + bytes(right) + bytes(index)
    return 3, body


def main():
    out = sys.argv[1]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(NAMES)
    fb.setupCharacterMap({ord(n): n for n in NAMES if len(n) == 1})
    glyphs = {}
    for name in NAMES:
        pen = TTGlyphPen(None)
        pen.moveTo((50, 0))
        pen.lineTo((50, 100))
        pen.lineTo((100, 100))
        pen.closePath()
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (500, 50) for n in NAMES})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "MorphFixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    font = fb.font
    xml = os.path.join(out, "morx.ttx")
    with open(xml, "w", encoding="utf-8") as f:
        f.write(morx_xml())
    font.importXML(xml)
    if len(sys.argv) > 2:
        fmt, body = kern_subtable(sys.argv[2])
        kern = newTable("kern")
        kern.version = 1.0
        sub = KernTable_format_unkown(fmt)
        # The AAT subtable header: length, coverage (format), tuple index.
        sub.data = struct.pack(">LHH", 8 + len(body), fmt, 0) + body
        kern.kernTables = [sub]
        font["kern"] = kern
    font.save(os.path.join(out, "font.ttf"))
    with open(os.path.join(out, "morx.bin"), "wb") as f:
        f.write(font.getTableData("morx"))


main()
