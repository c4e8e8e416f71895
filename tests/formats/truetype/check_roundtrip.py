"""Round trip of real fonts through our reader and writer, checked with
fontTools and the OpenType sanitizer.

check_roundtrip.py <tool> <out-dir> <font>...: the tool reads each font (a
.ttx fixture is compiled with fontTools first) and
writes it again; the copy must sum to the checksum magic, pass the
sanitizer, and decompile in fontTools (checksums verified) to the same
tables as the source, but for what the writer recomputes: head dates and
checksum adjustment, the loca format, the hmtx folding (hhea's metric
count) and the glyph packing (compared as points, not bytes).
"""
import os
import struct
import subprocess
import sys

from fontTools.ttLib import TTFont

HEAD_RECOMPUTED = {"modified", "checkSumAdjustment", "indexToLocFormat"}
HHEA_RECOMPUTED = {"numberOfHMetrics"}
PARSED = {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "post", "vhea", "vmtx", "cmap", "name", "kern", "OS/2"}


def fields(table, skip):
    out = {}
    for k, v in vars(table).items():
        if k in skip or k.startswith("_") or k == "tableTag":
            continue
        out[k] = vars(v) if hasattr(v, "__dict__") else v  # e.g. the panose record
    return out


def simple_view(glyph, glyf):
    if glyph.isComposite():
        comps = []
        for c in glyph.components:
            comps.append((c.glyphName, getattr(c, "x", None), getattr(c, "y", None),
                          getattr(c, "firstPt", None), getattr(c, "secondPt", None),
                          tuple(map(tuple, getattr(c, "transform", []))), c.flags & 0x0206))
        program = glyph.program.getBytecode() if hasattr(glyph, "program") else b""
        return ("composite", comps, program)
    if glyph.numberOfContours == 0:
        program = glyph.program.getBytecode() if hasattr(glyph, "program") else b""
        return ("empty", program)
    coords = list(glyph.coordinates)
    flags = [f & 1 for f in glyph.flags]
    program = glyph.program.getBytecode() if hasattr(glyph, "program") else b""
    return ("simple", coords, flags, list(glyph.endPtsOfContours), program)


def check(tool, out_dir, path):
    problems = []
    if path.endswith(".ttx"):  # a fixture: compiled with fontTools first
        source = os.path.join(out_dir, os.path.basename(path)[:-4] + ".source.ttf")
        font = TTFont()
        font.importXML(path)
        font.save(source)
        path = source
    out = os.path.join(out_dir, os.path.basename(path))
    run = subprocess.run([tool, path, out], capture_output=True, text=True)
    if run.returncode != 0:
        return [f"tool failed: {run.stderr.strip()}"]
    data = open(out, "rb").read()
    total = sum(struct.unpack(f">{len(data) // 4}I", data[: len(data) // 4 * 4])) & 0xFFFFFFFF
    if len(data) % 4 or total != 0xB1B0AFBA:
        problems.append(f"file sum {total:#x}")
    ots = subprocess.run(["ots-sanitize", out, os.devnull], capture_output=True, text=True)
    if ots.returncode != 0:
        problems.append(f"ots-sanitize: {(ots.stdout + ots.stderr).strip()[:300]}")
    src = TTFont(path)
    dst = TTFont(out, checkChecksums=2)
    if sorted(src.reader.keys()) != sorted(dst.reader.keys()):
        problems.append(f"tables {sorted(src.reader.keys())} != {sorted(dst.reader.keys())}")
        return problems
    if src.getGlyphOrder() != dst.getGlyphOrder():
        problems.append("glyph names differ")
    for tag in src.reader.keys():
        if tag not in PARSED:
            if src.reader[tag] != dst.reader[tag]:
                problems.append(f"{tag}: bytes differ")
            continue
        if tag == "loca":
            continue
        a, b = src[tag], dst[tag]
        if tag == "head":
            if fields(a, HEAD_RECOMPUTED) != fields(b, HEAD_RECOMPUTED):
                problems.append(f"head: {fields(a, HEAD_RECOMPUTED)} != {fields(b, HEAD_RECOMPUTED)}")
        elif tag in ("hhea", "vhea"):
            # The extents are recomputed from the glyph boxes as read: they
            # must equal fontTools' own recalculation over the source.
            near = {"advanceWidthMax", "minLeftSideBearing", "minRightSideBearing", "xMaxExtent",
                    "advanceHeightMax", "minTopSideBearing", "minBottomSideBearing", "yMaxExtent"}
            skip = HHEA_RECOMPUTED | near | {"numberOfVMetrics", "tableVersion"}
            if fields(a, skip) != fields(b, skip):
                problems.append(f"{tag}: {fields(a, skip)} != {fields(b, skip)}")
            fresh = TTFont(path)
            fresh[tag].recalc(fresh)
            for name in near & set(vars(a)):
                if getattr(fresh[tag], name) != getattr(b, name):
                    problems.append(f"{tag}.{name}: {getattr(fresh[tag], name)} != {getattr(b, name)}")
        elif tag == "maxp":
            # The update takes the larger program table's size as the
            # instruction maximum.
            skip = {"maxSizeOfInstructions"}
            if fields(a, skip) != fields(b, skip):
                diff = {k: (v, vars(b).get(k)) for k, v in fields(a, skip).items() if vars(b).get(k) != v}
                problems.append(f"maxp: {diff}")
        elif tag in ("hmtx", "vmtx"):
            if a.metrics != b.metrics:
                problems.append(f"{tag}: metrics differ")
        elif tag == "post":
            skip = {"extraNames", "mapping", "glyphOrder"}
            if fields(a, skip) != fields(b, skip):
                problems.append(f"post: {fields(a, skip)} != {fields(b, skip)}")
        elif tag == "cmap":
            # Subtables are rebuilt (segments, sharing): each encoding must
            # map the same codes to the same glyphs in the same format.
            def view(table):
                out = {}
                for t in table.tables:
                    key = (t.platformID, t.platEncID)
                    mapping = getattr(t, "uvsDict", None) if t.format == 14 else t.cmap
                    out[key] = (t.format, mapping)
                return out
            va, vb = view(a), view(b)
            if va != vb:
                bad = [k for k in va if va[k] != vb.get(k)]
                problems.append(f"cmap: encodings {bad or sorted(vb)} differ")
        elif tag in ("name", "kern"):
            pass  # compared below: records in any order, pairs
        elif tag == "OS/2":
            if fields(a, set()) != fields(b, set()):
                diff = {k: (v, vars(b).get(k)) for k, v in fields(a, set()).items() if vars(b).get(k) != v}
                problems.append(f"OS/2: {diff}")
        elif tag == "glyf":
            bad = [n for n in src.getGlyphOrder() if simple_view(a[n], a) != simple_view(b[n], b)]
            if bad:
                problems.append(f"glyf: {len(bad)} glyphs differ, first {bad[0]}")
    if "cmap" in src and src.getBestCmap() != dst.getBestCmap():
        problems.append("best cmap differs")
    if "kern" in src:
        pa = [dict(t.kernTable) for t in src["kern"].kernTables]
        pb = [dict(t.kernTable) for t in dst["kern"].kernTables]
        if pa != pb:
            problems.append("kern pairs differ")
    if "name" in src:
        na = sorted((n.platformID, n.platEncID, n.langID, n.nameID, n.toUnicode()) for n in src["name"].names)
        nb = sorted((n.platformID, n.platEncID, n.langID, n.nameID, n.toUnicode()) for n in dst["name"].names)
        if na != nb:
            problems.append("names differ")
    return problems


def main():
    tool, out_dir, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    failed = 0
    for path in fonts:
        problems = check(tool, out_dir, path)
        if problems:
            failed += 1
            print(f"FAIL {path}")
            for p in problems:
                print(f"  {p}")
        else:
            print(f"ok   {path}")
    print(f"{len(fonts) - failed} of {len(fonts)} fonts round-trip")
    return 1 if failed or not fonts else 0


if __name__ == "__main__":
    sys.exit(main())
