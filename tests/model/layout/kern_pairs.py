"""Prints the glyph order and the kerning pairs of a font's GPOS "kern"
lookups, for the kern feature tests.

    kern_pairs.py order <font>           one glyph name per line
    kern_pairs.py pairs <font> <upm>     "left right value" per pair, scaled
                                         from the font's units per em to upm
    kern_pairs.py flat <font>            the kerning of every glyph pair as a
                                         shaper applies the "kern" lookups

"pairs": glyph pair rules first, then class rules as the pair between the
first glyphs (lowest ids) of the two classes; a later rule replaces an
earlier one, and a rule whose scaled value is 0 sets nothing.
"""
import math
import sys

from fontTools.ttLib import TTFont


def kern_lookups(font):
    gpos = font["GPOS"].table
    indexes = []
    for record in gpos.FeatureList.FeatureRecord:
        if record.FeatureTag == "kern":
            for i in record.Feature.LookupListIndex:
                if i not in indexes:
                    indexes.append(i)
    indexes.sort()
    return [gpos.LookupList.Lookup[i] for i in indexes]


def subtables(lookup):
    for sub in lookup.SubTable:
        if lookup.LookupType == 9:
            if sub.ExtensionLookupType != 2:
                continue
            sub = sub.ExtSubTable
        elif lookup.LookupType != 2:
            continue
        yield sub


def value(v1, v2):
    a = getattr(v1, "XAdvance", 0) or 0 if v1 is not None else 0
    b = getattr(v2, "XPlacement", 0) or 0 if v2 is not None else 0
    return a + b


def empty(v):
    if v is None:
        return True
    return all((getattr(v, f, 0) or 0) == 0 for f in ("XPlacement", "YPlacement", "XAdvance", "YAdvance"))


def rules(font):
    """(first list, second list, value) in the model's order per subtable."""
    order = {g: i for i, g in enumerate(font.getGlyphOrder())}
    out = []
    for lookup in kern_lookups(font):
        for sub in subtables(lookup):
            found = []
            firsts = sub.Coverage.glyphs
            if sub.Format == 1:
                for g, pset in zip(firsts, sub.PairSet):
                    for r in pset.PairValueRecord:
                        if empty(r.Value1) and empty(r.Value2):
                            continue
                        found.append(([g], [r.SecondGlyph], value(r.Value1, r.Value2)))
            else:
                c1 = sub.ClassDef1.classDefs
                c2 = sub.ClassDef2.classDefs
                members1 = {}
                for g, c in c1.items():
                    members1.setdefault(c, []).append(g)
                members1[0] = [g for g in firsts if g not in c1]
                members2 = {}
                for g, c in c2.items():
                    members2.setdefault(c, []).append(g)
                for i, rec in enumerate(sub.Class1Record):
                    for j, rec2 in enumerate(rec.Class2Record):
                        if j == 0 or (empty(rec2.Value1) and empty(getattr(rec2, "Value2", None))):
                            continue
                        a = sorted(members1.get(i, []), key=order.get) if i else members1[0]
                        b = sorted(members2.get(j, []), key=order.get)
                        if a and b:
                            found.append((a, b, value(rec2.Value1, getattr(rec2, "Value2", None))))
            single = [r for r in found if len(r[0]) == 1 and len(r[1]) == 1]
            multi = [r for r in found if not (len(r[0]) == 1 and len(r[1]) == 1)]
            multi.sort(key=lambda r: (order[r[0][0]], order[r[1][0]]))
            out.append(single + multi)
    return out


def pairs(font, upm):
    s = upm / font["head"].unitsPerEm
    result = {}
    all_rules = [r for sub in rules(font) for r in sub]
    for want_single in (True, False):
        for a, b, v in all_rules:
            single = len(a) == 1 and len(b) == 1
            if want_single != single:
                continue
            if want_single and (len(a) > 1 or len(b) >= 2):
                continue
            e = math.ceil(s * v - 0.5)
            if e != 0:
                result[(a[0], b[0])] = e
    order = {g: i for i, g in enumerate(font.getGlyphOrder())}
    for (a, b), e in sorted(result.items(), key=lambda kv: (order[kv[0][0]], order[kv[0][1]])):
        print(a, b, e)


def flat(font):
    names = font.getGlyphOrder()
    total = {}
    for lookup in kern_lookups(font):
        subs = list(subtables(lookup))
        for left in names:
            for right in names:
                for sub in subs:
                    cov = sub.Coverage.glyphs
                    if left not in cov:
                        continue
                    if sub.Format == 1:
                        pset = sub.PairSet[cov.index(left)]
                        hit = [r for r in pset.PairValueRecord if r.SecondGlyph == right]
                        if not hit:
                            continue
                        v = value(hit[0].Value1, hit[0].Value2)
                    else:
                        c1 = sub.ClassDef1.classDefs.get(left, 0)
                        c2 = sub.ClassDef2.classDefs.get(right, 0)
                        rec = sub.Class1Record[c1].Class2Record[c2]
                        v = value(rec.Value1, getattr(rec, "Value2", None))
                    total[(left, right)] = total.get((left, right), 0) + v
                    break
    for (a, b), v in sorted(total.items()):
        if v != 0:
            print(a, b, v)


def main():
    font = TTFont(sys.argv[2])
    if sys.argv[1] == "order":
        for name in font.getGlyphOrder():
            print(name)
    elif sys.argv[1] == "pairs":
        pairs(font, int(sys.argv[3]))
    else:
        flat(font)


main()
