"""What fontTools reads from one font, for the import checks.

import_reference.py <font>: lines "U glyph code" (getBestCmap), "A glyph
advance" (hmtx), "K left right value" (kern format 0 pairs) and "N id hex"
(the Windows English name IDs 1, 2 and 4 as Windows-1252 bytes, '?' for
characters it lacks)."""
import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1], lazy=True)
ids = {name: i for i, name in enumerate(font.getGlyphOrder())}
out = []
for code, name in sorted(font.getBestCmap().items()):
    out.append(f"U {ids[name]} {code}")
for name, (advance, _) in font["hmtx"].metrics.items():
    out.append(f"A {ids[name]} {advance}")
if "kern" in font:
    for table in font["kern"].kernTables:
        if getattr(table, "format", None) != 0:
            continue
        for (left, right), value in table.kernTable.items():
            out.append(f"K {ids[left]} {ids[right]} {value}")
for record in font["name"].names:
    if record.platformID == 3 and record.langID == 0x409 and record.nameID in (1, 2, 4):
        out.append(f"N {record.nameID} {record.toUnicode().encode('cp1252', errors='replace').hex()}")
print("\n".join(out))
