"""Shapes a font's sample texts with hb-shape, once with every default
feature off and once per named feature with only that feature on, all as
Latin text left to right (so the latn script's lookups act everywhere).

    shape_samples.py <font> <feature,...>

The samples: every cmap character (from U+0020, no controls or
surrogates) in runs of 8, the components of each ligature, and one pair per
kerned glyph pair or class pair of the pair lookups. Prints:

    CLASS <glyph> <GDEF class>          for each glyph with a class
    <config> <line> <gid,dx,dy,adv;...> for each sample, config "-" the plain run
"""
import os
import re
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

DEFAULTS = ["ccmp", "locl", "rlig", "calt", "clig", "liga", "kern", "mark", "mkmk", "curs", "dist", "rclt",
            "abvm", "blwm", "rvrn", "ltra", "ltrm", "frac", "numr", "dnom"]
# gid, then "@x,y" when offset, then "+advance" (",y" for a vertical one).
ITEM = re.compile(r"^(\d+)(?:@(-?\d+),(-?\d+))?(?:\+(-?\d+)(?:,-?\d+)?)?$")


def samples(font):
    cmap = font.getBestCmap() or {}
    usable = sorted(c for c in cmap if c >= 0x20 and not 0x7F <= c <= 0x9F and not 0xD800 <= c <= 0xDFFF
                    and c not in (0x2028, 0x2029, 0x85))
    lines = ["".join(chr(c) for c in usable[i:i + 8]) for i in range(0, len(usable), 8)]
    first = {}
    for code in usable:
        first.setdefault(cmap[code], code)
    extra = []
    for table in ("GSUB", "GPOS"):
        if table not in font or font[table].table.LookupList is None:
            continue
        for lookup in font[table].table.LookupList.Lookup:
            kind, subtables = lookup.LookupType, lookup.SubTable
            if kind in (7, 9) and table == ("GSUB" if kind == 7 else "GPOS") and subtables:
                kind = subtables[0].ExtensionLookupType
                subtables = [s.ExtSubTable for s in subtables]
            for s in subtables:
                if table == "GSUB" and kind == 4:
                    for head, ligatures in s.ligatures.items():
                        for ligature in ligatures:
                            names = [head] + list(ligature.Component)
                            if all(n in first for n in names):
                                extra.append("".join(chr(first[n]) for n in names))
                elif table == "GPOS" and kind == 2 and s.Format == 1:
                    for head, pair_set in zip(s.Coverage.glyphs, s.PairSet):
                        for record in pair_set.PairValueRecord:
                            if head in first and record.SecondGlyph in first:
                                extra.append(chr(first[head]) + chr(first[record.SecondGlyph]))
                elif table == "GPOS" and kind == 2 and s.Format == 2:
                    firsts = {}
                    for g in s.Coverage.glyphs:
                        if g in first:
                            firsts.setdefault(s.ClassDef1.classDefs.get(g, 0), g)
                    seconds = {}
                    for g, c in s.ClassDef2.classDefs.items():
                        if g in first:
                            seconds.setdefault(c, g)
                    for c1, a in sorted(firsts.items()):
                        for c2, b in sorted(seconds.items()):
                            record = s.Class1Record[c1].Class2Record[c2]
                            value = getattr(record, "Value1", None)
                            if value is not None and any(getattr(value, f, 0) for f in ("XAdvance", "XPlacement")):
                                extra.append(chr(first[a]) + chr(first[b]))
    return lines + extra


def shape(path, text_file, feature):
    off = ",".join("-" + t for t in DEFAULTS if t != feature)
    if feature:
        off += ",+" + feature
    out = subprocess.run(["hb-shape", "--no-clusters", "--no-glyph-names", "--script=Latn", "--direction=ltr",
                          "--features=" + off, "--text-file=" + text_file, path],
                         check=True, capture_output=True, text=True).stdout
    result = []
    for line in out.splitlines():
        glyphs = []
        for item in line.strip().strip("[]").split("|"):
            match = ITEM.match(item)
            if not match:
                continue
            gid, dx, dy, advance = match.group(1, 2, 3, 4)
            glyphs.append("%s,%s,%s,%s" % (gid, dx or 0, dy or 0, advance or 0))
        result.append(";".join(glyphs))
    return result


def main():
    path, features = sys.argv[1], [f for f in sys.argv[2].split(",") if f]
    font = TTFont(path)
    if "GDEF" in font and font["GDEF"].table.GlyphClassDef is not None:
        order = font.getGlyphOrder()
        index = {name: i for i, name in enumerate(order)}
        for name, value in sorted(font["GDEF"].table.GlyphClassDef.classDefs.items(), key=lambda x: index[x[0]]):
            if value:
                print("CLASS %d %d" % (index[name], value))
    lines = samples(font)
    with tempfile.TemporaryDirectory() as folder:
        text_file = os.path.join(folder, "samples.txt")
        with open(text_file, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        for feature in [""] + features:
            shaped = shape(path, text_file, feature)
            if len(shaped) != len(lines):
                sys.exit("hb-shape gave %d lines for %d samples" % (len(shaped), len(lines)))
            for n, glyphs in enumerate(shaped):
                print("%s %d %s" % (feature or "-", n, glyphs))


if __name__ == "__main__":
    main()
