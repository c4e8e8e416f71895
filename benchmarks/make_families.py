"""Makes the installed-family set of the Options dialog's benchmark: 3,000
small fonts, each DejaVu Sans cut to a few glyphs under a family name of its
own, in one folder with a fontconfig file that lists only that folder (and
keeps its cache there).

    make_families.py make <folder>
"""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

COUNT = 3000
SOURCE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def make(folder):
    fonts = os.path.join(folder, "fonts")
    os.makedirs(fonts, exist_ok=True)
    base = TTFont(SOURCE)
    options = subset.Options()
    options.name_IDs = ["*"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text="AaBb")
    subsetter.subset(base)
    for i in range(COUNT):
        family = "QvBench %04d" % i
        name = base["name"]
        for record in list(name.names):
            if record.nameID in (1, 3, 4, 6, 16):
                name.removeNames(nameID=record.nameID)
        name.setName(family, 1, 3, 1, 0x409)
        name.setName(family, 4, 3, 1, 0x409)
        name.setName(family.replace(" ", "") + "-Book", 6, 3, 1, 0x409)
        name.setName(family + " Book", 3, 3, 1, 0x409)
        base.save(os.path.join(fonts, "f%04d.ttf" % i))
    with open(os.path.join(folder, "fonts.conf"), "w") as conf:
        conf.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                   "  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n</fontconfig>\n"
                   % (fonts, os.path.join(folder, "cache")))


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "make":
        sys.exit(__doc__)
    make(sys.argv[2])
