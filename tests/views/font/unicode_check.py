#!/usr/bin/python3
"""Generate Unicode checked against fontTools' Adobe Glyph List.

  unicode_check.py names FONT.ttf OUT     the font's glyph names, one a line
  unicode_check.py check DUMP DIFFERENCES the values Generate Unicode gave
                                          (DUMP: "<name> <hex,...|->" a line)
                                          against fontTools.agl.toUnicode

Names with a suffix (".sc") or ligature parts ("f_i") are left out: the AGL
reads them as their base or parts, the program gives a variant no value of
its own. Where the AGL gives a name exactly one character, the first value
given must
be that character, unless the name is listed in DIFFERENCES (one name a line,
'#' comments): there the program's name table and the AGL disagree on
purpose. A listed name that agrees is reported too, so that the list stays
exact.
"""
import sys

from fontTools import agl
from fontTools.ttLib import TTFont


def names(path, out):
    order = TTFont(path, lazy=True).getGlyphOrder()
    with open(out, "w", encoding="ascii") as f:
        for name in order:
            f.write(name + "\n")


def check(dump, differences):
    listed = set()
    with open(differences, encoding="ascii") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                listed.add(line)
    failures = []
    agreeing = set()
    compared = 0
    with open(dump, encoding="ascii") as f:
        for line in f:
            name, values = line.split()
            if "." in name.lstrip(".") or "_" in name:
                continue
            expected = agl.toUnicode(name)
            if len(expected) != 1:
                continue
            compared += 1
            first = int(values.split(",")[0], 16) if values != "-" else None
            same = first == ord(expected)
            if not same and name not in listed:
                failures.append("%s: %s, the AGL %04X" % (name, values, ord(expected)))
            if same and name in listed:
                agreeing.add(name)
    for name in sorted(agreeing):
        failures.append("%s is listed as a difference but agrees" % name)
    for failure in failures:
        print(failure)
    print("%d names compared, %d failures" % (compared, len(failures)))
    return 1 if failures or compared < 1000 else 0


if __name__ == "__main__":
    if sys.argv[1] == "names":
        names(sys.argv[2], sys.argv[3])
        sys.exit(0)
    sys.exit(check(sys.argv[2], sys.argv[3]))
