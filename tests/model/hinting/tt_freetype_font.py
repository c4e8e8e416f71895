# Builds the small font of the FreeType check of compiled hinting programs:
# DejaVu Sans's .notdef, H and o with the programs the test compiled.
#
#   tt_freetype_font.py stored <dejavu> <folder>
#       writes the font's own fpgm, prep and cvt (the cvt as the 16-bit
#       little-endian pairs the font model keeps) and its maxp values.
#   tt_freetype_font.py build <dejavu> <folder> <out.ttf>
#       reads fpgm, prep, cvt (big-endian table), glyph_H, glyph_o and maxp
#       (zones twilight storage functions instructions stack) from the
#       folder and writes the font.
import array
import copy
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.ttProgram import Program


def read(folder, name):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


def program(data):
    p = Program()
    p.fromBytecode(data)
    return p


def add_font_programs(font, folder, longest):
    """Puts the folder's fpgm, prep, cvt (big-endian table) and maxp values
    (zones twilight storage functions instructions stack) into the font;
    longest is the longest glyph program."""
    for tag in ("fpgm", "prep"):
        table = newTable(tag)
        table.program = program(read(folder, tag))
        font[tag] = table
    cvt = array.array("h", read(folder, "cvt"))
    if sys.byteorder == "little":
        cvt.byteswap()
    table = newTable("cvt ")
    table.values = cvt
    font["cvt "] = table
    zones, twilight, storage, functions, instructions, stack = (int(v) for v in read(folder, "maxp").split())
    m = font["maxp"]
    m.maxZones, m.maxTwilightPoints, m.maxStorage = zones, twilight, storage
    m.maxFunctionDefs, m.maxInstructionDefs, m.maxStackElements = functions, instructions, stack
    m.maxSizeOfInstructions = longest


def stored(source, folder):
    for tag in ("fpgm", "prep"):
        with open(os.path.join(folder, tag), "wb") as f:
            f.write(source[tag].program.getBytecode())
    values = array.array("h", source["cvt "].values)
    if sys.byteorder != "little":
        values.byteswap()
    with open(os.path.join(folder, "cvt"), "wb") as f:
        f.write(values.tobytes())
    m = source["maxp"]
    with open(os.path.join(folder, "maxp"), "w") as f:
        f.write("%d %d %d %d %d %d\n" % (m.maxZones, m.maxTwilightPoints, m.maxStorage, m.maxFunctionDefs,
                                         m.maxInstructionDefs, m.maxStackElements))


def build(source, folder, out):
    names = [".notdef", "H", "o"]
    fb = FontBuilder(source["head"].unitsPerEm, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({0x48: "H", 0x6F: "o"})
    glyphs = {}
    for name in names:
        glyph = copy.deepcopy(source["glyf"][name])
        glyph.expand(source["glyf"])
        glyph.program = program(read(folder, "glyph_" + name) if name != ".notdef" else b"")
        glyphs[name] = glyph
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: source["hmtx"][name] for name in names})
    fb.setupHorizontalHeader(ascent=1901, descent=-483)
    fb.setupNameTable({"familyName": "Hinting Check", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupMaxp()
    add_font_programs(fb.font, folder, max(len(read(folder, "glyph_" + n)) for n in names[1:]))
    fb.save(out)


if __name__ == "__main__":
    source = TTFont(sys.argv[2])
    if sys.argv[1] == "stored":
        stored(source, sys.argv[3])
    else:
        build(source, sys.argv[3], sys.argv[4])
