"""Checks a font's layout after a round trip through the program's feature
text: the text is compiled by fontTools feaLib into a copy of the font
without GSUB and GPOS, and each feature whose lookups are all of kinds the
program keeps as rules (GSUB single, multiple, alternate, ligature,
context, chaining context of format 3; GPOS single and pair) is shaped by
hb-shape with only that feature on, in both fonts, over a sample of the
font's characters, its ligatures' components and its kerned pairs.

    layout_round_trip.py <font> <font number> <glyph names file> <feature file> <out folder> <sample limit>

The glyph names file holds the program's names of the glyphs in glyph id
order, the names the feature text uses. Prints "SAME tag", "DIFFERS tag:
..." and "LEFT OUT tag: reason" lines; exits 1 when a feature differs or
the text of a feature of kept kinds only does not compile.
"""
import concurrent.futures
import math
import os
import re
import subprocess
import sys

from fontTools import unicodedata
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.feaLib.error import FeatureLibError
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable

# Version 1.0 and empty script, feature and lookup lists.
EMPTY_TABLE = bytes([0, 1, 0, 0, 0, 10, 0, 12, 0, 14, 0, 0, 0, 0, 0, 0])
KEPT = {"GSUB": {1, 2, 3, 4, 5, 6}, "GPOS": {1, 2}}
EXTENSION = {"GSUB": 7, "GPOS": 9}
# Features whose lookups act only in vertical text.
VERTICAL = {"vert", "vrt2", "vkrn", "vpal", "vhal", "valt", "vrtr", "vkna"}
# What hb-shape turns on by itself, besides the font's own features.
DEFAULTS = ["ccmp", "locl", "rlig", "rclt", "calt", "clig", "liga", "kern", "mark", "mkmk", "curs", "dist",
            "abvm", "blwm", "abvs", "blws", "akhn", "rphf", "rkrf", "pref", "blwf", "half", "pstf", "vatu",
            "cjct", "cfar", "pres", "psts", "haln", "nukt", "init", "medi", "fina", "isol", "med2", "fin2",
            "fin3", "stch", "ljmo", "vjmo", "tjmo", "vert", "frac", "numr", "dnom", "ltra", "ltrm", "rtla",
            "rtlm"]


def lookups_of(table, lookup):
    kind = lookup.LookupType
    subtables = lookup.SubTable
    if kind == EXTENSION[table] and subtables:
        kind = subtables[0].ExtensionLookupType
        subtables = [s.ExtSubTable for s in subtables]
    return kind, subtables


def feature_kinds(font):
    """tag -> reason it is left out (None when every lookup is kept as rules)."""
    result = {}
    for table in ("GSUB", "GPOS"):
        if table not in font:
            continue
        t = font[table].table
        if t.FeatureList is None or t.LookupList is None:
            continue
        for record in t.FeatureList.FeatureRecord:
            tag = record.FeatureTag
            result.setdefault(tag, None)
            for index in record.Feature.LookupListIndex:
                kind, subtables = lookups_of(table, t.LookupList.Lookup[index])
                reason = None
                if kind not in KEPT[table]:
                    reason = "%s lookup type %d is not kept as rules" % (table, kind)
                elif table == "GSUB" and kind == 6 and any(s.Format != 3 for s in subtables):
                    reason = "chaining context of format 1 or 2 is not kept as rules"
                if reason and result[tag] is None:
                    result[tag] = reason
    return result


def sample_lines(font, limit):
    cmap = font.getBestCmap() or {}
    usable = sorted(c for c in cmap if c >= 0x20 and not 0x7F <= c <= 0x9F and not 0xD800 <= c <= 0xDFFF
                    and c not in (0x2028, 0x2029))
    if limit and len(usable) > limit:
        step = math.ceil(len(usable) / limit)
        usable = usable[::step]
    lines = ["".join(chr(c) for c in usable[i:i + 8]) for i in range(0, len(usable), 8)]
    first = {}
    for code in usable:
        first.setdefault(cmap[code], code)
    order = font.getGlyphOrder()
    extra = []
    for table in ("GSUB", "GPOS"):
        if table not in font or font[table].table.LookupList is None:
            continue
        for lookup in font[table].table.LookupList.Lookup:
            kind, subtables = lookups_of(table, lookup)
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
                    # One glyph of each first class against one of each second class.
                    firsts = {}
                    for g in s.Coverage.glyphs:
                        firsts.setdefault(s.ClassDef1.classDefs.get(g, 0), g)
                    seconds = {}
                    for g, c in s.ClassDef2.classDefs.items():
                        if g in first:
                            seconds.setdefault(c, g)
                    for a in firsts.values():
                        for b in seconds.values():
                            if a in first:
                                extra.append(chr(first[a]) + chr(first[b]))
    if limit and len(extra) > limit:
        step = math.ceil(len(extra) / limit)
        extra = extra[::step]
    del order
    return lines + extra


def required_scripts(font):
    """Scripts with a required feature in the original: hb-shape always
    applies it, so text of those scripts cannot show one feature alone."""
    tags = set()
    for table in ("GSUB", "GPOS"):
        if table not in font or font[table].table.ScriptList is None:
            continue
        for record in font[table].table.ScriptList.ScriptRecord:
            systems = [record.Script.DefaultLangSys] + [r.LangSys for r in record.Script.LangSysRecord]
            if any(s is not None and s.ReqFeatureIndex != 0xFFFF for s in systems):
                tags.add(record.ScriptTag)
    return tags


def without_scripts(lines, tags):
    if not tags:
        return lines, 0
    kept = [line for line in lines
            if not any(set(unicodedata.ot_tags_from_script(unicodedata.script(ch))) & tags for ch in line)]
    return kept, len(lines) - len(kept)


def split_feature_file(text):
    """The prefix pieces and (tag, block) pairs of the program's feature file."""
    prefix, blocks = [], []
    for piece in text.split("\r\n"):
        words = piece.split()
        if len(words) >= 2 and words[0] == "feature":
            blocks.append((piece.split()[1].rstrip("{"), piece))
        elif piece.strip():
            prefix.append(piece)
    return "\n".join(prefix), blocks


def compile_features(path, number, names, prefix, blocks):
    """Compiles the blocks, leaving out one whose text feaLib refuses;
    answers the raw GSUB/GPOS bytes and the refused tags with reasons."""
    refused = {}
    while True:
        font = TTFont(path, fontNumber=number, lazy=True)
        font.setGlyphOrder(names)
        for tag in ("GSUB", "GPOS"):
            if tag in font:
                del font[tag]
        kept = [(tag, block) for tag, block in blocks if tag not in refused]
        text = prefix + "\n"
        starts = []
        for tag, block in kept:
            starts.append((text.count("\n") + 1, tag))
            text += block + "\n"
        try:
            addOpenTypeFeaturesFromString(font, text, tables={"GSUB", "GPOS"})
        except FeatureLibError as error:
            match = re.search(r":(\d+):\d+", str(error))
            line = int(match.group(1)) if match else 0
            culprit = None
            for start, tag in starts:
                if start <= line:
                    culprit = tag
            if culprit is None:
                raise
            refused[culprit] = str(error).splitlines()[0][:200]
            continue
        tables = {}
        for tag in ("GSUB", "GPOS"):
            if tag in font:
                tables[tag] = font[tag].compile(font)
        return tables, refused


def shape(font_path, number, tag, all_tags, text_file):
    off = ",".join("-" + t for t in sorted(all_tags) if t != tag and len(t) == 4 and " " not in t)
    command = ["hb-shape", "--no-clusters", "--no-glyph-names", "--face-index=%d" % number,
               "--features=%s,+%s" % (off, tag), "--text-file=" + text_file, font_path]
    if tag in VERTICAL:
        command.insert(1, "--direction=ttb")
    return subprocess.run(command, capture_output=True, text=True, timeout=300).stdout.splitlines()


def main():
    path, number, names_file, fea_file, out, limit = sys.argv[1:7]
    number, limit = int(number), int(limit)
    with open(names_file, encoding="latin-1", newline="") as f:
        names = f.read().split("\n")[:-1]
    with open(fea_file, encoding="latin-1", newline="") as f:
        text = f.read()
    original = TTFont(path, fontNumber=number, lazy=True)
    if len(names) != len(original.getGlyphOrder()) or len(set(names)) != len(names):
        print("glyph names do not match the font's glyph count or repeat")
        return 1
    kinds = feature_kinds(original)
    prefix, blocks = split_feature_file(text)
    block_tags = {tag for tag, _ in blocks}
    status = 0
    left_out = {}
    for tag, reason in sorted(kinds.items()):
        if reason:
            left_out[tag] = reason
        elif tag == "aalt":
            left_out[tag] = "made anew from the features with alternates"
        elif tag not in block_tags:
            left_out[tag] = "no feature text written"
            status = 1
    chosen = [(tag, block) for tag, block in blocks if tag in kinds and tag not in left_out]
    tables, refused = compile_features(path, number, names, prefix, chosen)
    for tag, reason in refused.items():
        only_plain = True
        if "GSUB" in original and original["GSUB"].table.LookupList is not None:
            t = original["GSUB"].table
            for record in t.FeatureList.FeatureRecord:
                if record.FeatureTag == tag:
                    for index in record.Feature.LookupListIndex:
                        kind, _ = lookups_of("GSUB", t.LookupList.Lookup[index])
                        only_plain = only_plain and kind in (1, 2, 3, 4)
        left_out[tag] = "feaLib refused its text: " + reason
        if only_plain:
            status = 1
    copy = TTFont(path, fontNumber=number, lazy=True)
    for tag in ("GSUB", "GPOS"):
        if tag in copy:
            del copy[tag]
            # An empty table where nothing was compiled: without a GPOS,
            # hb-shape would place marks by its own fallback.
            tables.setdefault(tag, EMPTY_TABLE)
    for tag, data in tables.items():
        table = DefaultTable(tag)
        table.data = data
        copy[tag] = table
    compiled = os.path.join(out, "compiled.otf")
    copy.save(compiled)

    text_file = os.path.join(out, "sample.txt")
    required = required_scripts(original)
    lines, dropped = without_scripts(sample_lines(original, limit), required)
    if dropped:
        print("LEFT OUT %d sample lines of scripts with a required feature (%s)" % (dropped, " ".join(sorted(required))))
    with open(text_file, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    all_tags = set(kinds) | set(DEFAULTS)
    compared = sorted(tag for tag in kinds if tag not in left_out)
    with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
        jobs = {tag: (pool.submit(shape, path, number, tag, all_tags, text_file),
                      pool.submit(shape, compiled, 0, tag, all_tags, text_file)) for tag in compared}
        for tag in compared:
            a, b = jobs[tag][0].result(), jobs[tag][1].result()
            if a == b and len(a) == len(lines):
                print("SAME %s (%d lines)" % (tag, len(lines)))
                continue
            status = 1
            for n, (x, y) in enumerate(zip(a, b)):
                if x != y:
                    print("DIFFERS %s: line %r: %s against %s" % (tag, lines[n], x[:160], y[:160]))
                    break
            else:
                print("DIFFERS %s: %d and %d lines shaped of %d" % (tag, len(a), len(b), len(lines)))
    for tag, reason in sorted(left_out.items()):
        print("LEFT OUT %s: %s" % (tag, reason))
    return status


if __name__ == "__main__":
    sys.exit(main())
