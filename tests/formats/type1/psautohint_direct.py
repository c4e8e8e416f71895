"""psautohint run directly on bez texts, for the bridge's checks.

psautohint_direct.py OUT INFO BEZ...: OUT receives the answer, INFO is a font
information text, each BEZ
a file of glyphs' bez texts separated by lines "=====". The first file's
glyph is hinted with hint_bez_glyph, the others' compatibly with it
(hint_compatible_bez_glyphs), as the bridge does. For each glyph and file:
a line "glyph K master M", then the stems by first appearance ("H pos width"
horizontal, "V pos width" vertical, each once), and with more than one hint
set a line "S node stems..." for each set; "refused" when psautohint fails.
"""
import math
import re
import sys

import psautohint
from psautohint import _psautohint


def extract(bez):
    stack = []
    sets = [[0, []]]
    nodes = 0
    for word in re.sub(r"%[^\n]*", "", bez).split():
        try:
            stack.append(float(word))
            continue
        except ValueError:
            pass
        if word in ("rb", "rv", "ry", "rm"):
            position, width = stack[-2:]
            del stack[-2:]
            kind = "V" if word in ("ry", "rm") else "H"
            # Edges to whole units, halves up; ghost widths as they are.
            low = math.floor(position + 0.5)
            if width in (-20, -21):
                size = int(width)
            else:
                size = math.floor(position + width + 0.5) - low
            sets[-1][1].append("%s %d %d" % (kind, low, size))
        elif word == "snc":
            if sets[-1][0] == nodes:
                sets[-1][1] = []
            else:
                sets.append([nodes, []])
        elif word in ("mt", "dt", "ct"):
            nodes += 1
            stack = []
        elif word == "cp":
            stack = []
    if len(sets) > 1 and sets[-1][0] >= nodes:
        sets.pop()
    out = []
    for kind in ("H", "V"):
        for _, stems in sets:
            for stem in stems:
                if stem.startswith(kind) and stem not in out:
                    out.append(stem)
    if len(sets) > 1:
        for node, stems in sets:
            unique = []
            for stem in stems:
                if stem not in unique:
                    unique.append(stem)
            out.append("S %d %s" % (node, ",".join(unique)))
    return out


def main():
    out = open(sys.argv[1], "w")
    info = open(sys.argv[2]).read()
    masters = [open(p).read().split("=====\n") for p in sys.argv[3:]]
    for k in range(len(masters[0])):
        try:
            reference = psautohint.hint_bez_glyph(info, masters[0][k], False, True, True)
            hinted = [reference]
            for i, glyphs in enumerate(masters[1:]):
                pair = psautohint.hint_compatible_bez_glyphs(
                    info, [reference, glyphs[k]], ["m0", "m%d" % (i + 1)])
                hinted.append(pair[1])
        except _psautohint.error:
            out.write("glyph %d refused\n" % k)
            continue
        for m, text in enumerate(hinted):
            out.write("glyph %d master %d\n" % (k, m))
            for line in extract(text):
                out.write(line + "\n")


if __name__ == "__main__":
    main()
