"""Makes the font and text of bench_layout_apply: DejaVu Sans with one more
"kern" lookup of 50,000 glyph pairs (Latin letters, digits and punctuation
against each other, after the font's own kerning lookups), and a text of
1,000 characters drawn from the same glyphs, in words.

    layout_apply.py <out folder>

Writes font.ttf and text.txt (UTF-8, one line).
"""
import os
import random
import sys

from fontTools.otlLib.builder import buildPairPosGlyphs, buildValue
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot

SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
PAIRS = 50000


def main():
    out = sys.argv[1]
    font = TTFont(SOURCE)
    cmap = font.getBestCmap()
    codes = [c for c in range(0x21, 0x250) if c in cmap and not 0x7F <= c <= 0x9F]
    glyphs = [cmap[c] for c in codes]
    rng = random.Random(46)
    pairs = {}
    for a in glyphs:
        for b in glyphs:
            if len(pairs) == PAIRS:
                break
            pairs[(a, b)] = (buildValue({"XAdvance": rng.randint(-80, 40) or 1}), None)
    glyph_map = font.getReverseGlyphMap()
    lookup = ot.Lookup()
    lookup.LookupType = 2
    lookup.LookupFlag = 8  # marks pass, as in the font's kerning
    lookup.SubTable = buildPairPosGlyphs(pairs, glyph_map)
    lookup.SubTableCount = len(lookup.SubTable)
    gpos = font["GPOS"].table
    gpos.LookupList.Lookup.append(lookup)
    gpos.LookupList.LookupCount = len(gpos.LookupList.Lookup)
    index = gpos.LookupList.LookupCount - 1
    for record in gpos.FeatureList.FeatureRecord:
        if record.FeatureTag == "kern":
            record.Feature.LookupListIndex.append(index)
            record.Feature.LookupCount = len(record.Feature.LookupListIndex)
    font.save(os.path.join(out, "font.ttf"))
    # Words of 2 to 9 characters of the kerned set, with "ffi" and "fl" now
    # and then for the ligatures; exactly 1,000 characters.
    left = [chr(c) for c in codes[:len({a for a, _ in pairs})]]
    text = ""
    while len(text) < 1000:
        word = "".join(rng.choice(left) for _ in range(rng.randint(2, 9)))
        if rng.random() < 0.2:
            word += rng.choice(["ffi", "fl", "fi"])
        text += word + " "
    with open(os.path.join(out, "text.txt"), "w", encoding="utf-8") as f:
        f.write(text[:1000])


if __name__ == "__main__":
    main()
