"""Reads a generated font with fontTools, decompiling every table, and
prints the values the table-step tests compare, one "key = value" line
each. Exits 1, naming the table, when a table does not decompile."""
import sys

from fontTools.ttLib import TTFont


def main(path):
    font = TTFont(path, lazy=False)
    out = []
    for tag in sorted(font.keys()):
        if tag == "GlyphOrder":
            continue
        try:
            font[tag]
        except Exception as error:  # the failing table is the answer
            print("table %s does not decompile: %s" % (tag, error), file=sys.stderr)
            return 1
    out.append("tables = " + " ".join(sorted(t for t in font.keys() if t != "GlyphOrder")))
    order = font.getGlyphOrder()
    gid = {name: i for i, name in enumerate(order)}
    if "name" in font:
        for r in font["name"].names:
            out.append("name %d %d %d %d = %s" % (r.platformID, r.platEncID, r.langID, r.nameID,
                                                  r.toUnicode().encode("unicode_escape").decode("ascii")))
    for tag in ("head", "hhea", "post", "OS/2", "vhea"):
        if tag not in font:
            continue
        table = font[tag]
        for key, value in sorted(vars(table).items()):
            if key.startswith("_") or key in ("tableTag", "extraNames", "mapping", "glyphOrder"):
                continue
            if key == "panose":
                value = " ".join(str(getattr(value, f)) for f in (
                    "bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast",
                    "bStrokeVariation", "bArmStyle", "bLetterForm", "bMidline", "bXHeight"))
            elif isinstance(value, bytes):
                value = value.decode("latin-1")
            out.append("%s.%s = %s" % (tag, key, value))
    if "gasp" in font:
        g = font["gasp"]
        out.append("gasp.version = %d" % g.version)
        for ppem, behaviour in sorted(g.gaspRange.items()):
            out.append("gasp[%d] = %d" % (ppem, behaviour))
    if "cmap" in font:
        for sub in font["cmap"].tables:
            key = "cmap %d %d" % (sub.platformID, sub.platEncID)
            out.append("%s format = %d" % (key, sub.format))
            out.append("%s language = %d" % (key, sub.language))
            out.append("%s count = %d" % (key, len(sub.cmap)))
            for code, name in sorted(sub.cmap.items())[:2000]:
                out.append("%s [%d] = %d" % (key, code, gid[name]))
    if "kern" in font:
        kern = font["kern"]
        out.append("kern.subtables = %d" % len(kern.kernTables))
        for i, sub in enumerate(kern.kernTables):
            out.append("kern.%d.coverage = %d" % (i, sub.coverage))
            out.append("kern.%d.pairs = %d" % (i, len(sub.kernTable)))
            pairs = sorted((gid[l], gid[r], v) for (l, r), v in sub.kernTable.items())
            for l, r, v in pairs[:50] + pairs[-2:]:
                out.append("kern.%d [%d %d] = %d" % (i, l, r, v))
    if "VDMX" in font:
        v = font["VDMX"]
        out.append("VDMX.ratios = %d" % len(v.ratRanges))
        for i, ratio in enumerate(v.ratRanges):
            out.append("VDMX.ratio.%d = %d %d %d %d" % (i, ratio["bCharSet"], ratio["xRatio"],
                                                        ratio["yStartRatio"], ratio["yEndRatio"]))
        for i, group in enumerate(v.groups):
            out.append("VDMX.%d.rows = %d" % (i, len(group)))
            for ppem, (y_max, y_min) in sorted(group.items()):
                out.append("VDMX.%d [%d] = %d %d" % (i, ppem, y_max, y_min))
    for tag in ("GSUB", "GPOS", "GDEF", "EULA", "TSIV", "PCLT"):
        if tag in font:
            out.append("%s.bytes = %s" % (tag, font.reader[tag].hex()))
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
