"""check_cff_fonttools.py <cff_dump_tool> <font.otf>: our CFF reader against
fontTools and tx on one font.

For every glyph (a fixed sample under the sanitizers, glyph_sample.py):
- the name is fontTools' glyph name (the charset);
- the nodes are fontTools' charstring drawn through a pen, rounded
  (tests/support/fonttools_outlines.py), within one unit;
- the width is the charstring's own width, and the hmtx width within one
  unit (a fractional width rounds half down in the model and half up in
  hmtx), unless the font's hmtx and charstring disagree (URW's .notdef);
- the stems are those `tx -dump -6` prints (hstem3 and vstem3 for the
  stems of a counter mask), as (edge, edge) pairs; tx prints no ghost
  stems and, in a glyph with hint masks, no stem that no mask selects.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))

from fontTools.ttLib import TTFont  # noqa: E402
from fontTools.pens.recordingPen import RecordingPen  # noqa: E402
from glyph_sample import chosen  # noqa: E402

TX = "/usr/libexec/afdko/tx"


def read_dump(dump, path):
    out = subprocess.run([dump, path], capture_output=True, text=True, check=True).stdout
    glyphs = {}
    order = []
    current = None
    for line in out.split("\n"):
        f = line.split()
        if not f:
            continue
        if f[0] == "glyph":
            current = {"width": None, "H": [], "V": [], "R": [], "nodes": []}
            glyphs[f[1]] = current
            order.append(f[1])
        elif f[0] == "empty":
            order.append(None)
        elif f[0] == "width":
            current["width"] = int(f[1])
        elif f[0] in ("H", "V", "R"):
            current[f[0]].append((int(f[1]), int(f[2])))
        elif f[0] in ("M", "L", "C"):
            current["nodes"].append((f[0], [int(v) for v in f[1:]]))
    return order, glyphs


def tx_stems(path, names):
    """name -> (set of horizontal edge pairs, set of vertical ones)."""
    out = subprocess.run([TX, "-dump", "-6", "-g", ",".join(names), path], capture_output=True, text=True,
                         check=True).stdout
    stems = {}
    name = None
    for line in out.split("\n"):
        m = re.match(r"glyph\[\d+\] \{([^,]*),", line)
        if m:
            name = m.group(1)
            stems[name] = (set(), set())
            continue
        f = line.split()
        # Stems a counter mask groups are printed as hstem3 and vstem3.
        if name is not None and len(f) == 3 and f[2] in ("hstem", "vstem", "hstem3", "vstem3"):
            stems[name][0 if f[2].startswith("h") else 1].add((int(float(f[0])), int(float(f[1]))))
    return stems


def pen_nodes(glyph_set, name):
    rec = RecordingPen()
    glyph_set[name].draw(rec)
    kinds = {"moveTo": "M", "lineTo": "L", "curveTo": "C"}
    nodes = []
    for op, pts in rec.value:
        if op in kinds:
            nodes.append((kinds[op], [int(round(v)) for p in pts for v in p]))
    return nodes


def main():
    dump, path = sys.argv[1], sys.argv[2]
    font = TTFont(path)
    if "CFF " not in font:
        print("no CFF table: nothing to check")
        return 0
    order, ours = read_dump(dump, path)
    fault = []
    if order != font.getGlyphOrder():
        fault.append("glyph order differs: %d of ours, %d of fontTools" % (len(order), len(font.getGlyphOrder())))
    glyph_set = font.getGlyphSet()
    char_strings = font["CFF "].cff.topDictIndex[0].CharStrings
    hmtx = font["hmtx"]
    names = chosen(font.getGlyphOrder())
    stems = tx_stems(path, names)
    for name in names:
        if len(fault) > 10:
            break
        g = ours.get(name)
        if g is None:
            fault.append("%s: missing" % name)
            continue
        theirs = pen_nodes(glyph_set, name)
        same = len(theirs) == len(g["nodes"]) and all(
            a[0] == b[0] and len(a[1]) == len(b[1]) and all(abs(x - y) <= 1 for x, y in zip(a[1], b[1]))
            for a, b in zip(g["nodes"], theirs))
        if not same:
            fault.append("%s: nodes differ\n  ours %s\n  theirs %s" % (name, g["nodes"][:12], theirs[:12]))
        cs = char_strings[name]
        width = cs.width  # set by the draw above
        expected = -int(-(width - 0.5) // 1)  # rounded half down, as the model rounds a real
        if g["width"] != expected:
            fault.append("%s: width %s, charstring %s" % (name, g["width"], width))
        if round(width) == hmtx[name][0] and abs(g["width"] - hmtx[name][0]) > 1:
            fault.append("%s: width %s, hmtx %s" % (name, g["width"], hmtx[name][0]))
        # tx leaves out ghost stems (width -20 or -21), and in a glyph with
        # hint masks the stems that no mask selects; the model keeps both.
        # (Stems hold from the start until a first mask that comes after
        # some nodes, so then every stem is used.)
        masked = {(kind, index) for kind, index in g["R"] if kind != 255}
        all_used = not g["R"] or g["R"][0][1] > 0

        def kept(stems, kind):
            return {(p, p + w) for k, (p, w) in enumerate(stems)
                    if w not in (-20, -21) and (all_used or (kind, k) in masked)}
        h = kept(g["H"], 1)
        v = kept(g["V"], 2)
        tx_h, tx_v = stems.get(name, (set(), set()))
        if h != tx_h or v != tx_v:
            fault.append("%s: stems differ\n  ours H %s V %s\n  tx   H %s V %s" % (
                name, sorted(h), sorted(v), sorted(tx_h), sorted(tx_v)))
    for f in fault:
        print(f)
    print("%s: %d glyphs checked, %d faults" % (os.path.basename(path), len(names), len(fault)))
    return 1 if fault else 0


if __name__ == "__main__":
    sys.exit(main())
