"""Prints the code points of a font's best cmap, one decimal a line.

best_cmap_codes.py FONT PLANE     the code points of one plane
best_cmap_codes.py FONT all       every code point
best_cmap_codes.py FONT.ttc all INDEX OUT.ttf
                                  the same for face INDEX of a collection,
                                  which is also written to OUT.ttf
"""
import sys

from fontTools.ttLib import TTCollection, TTFont


def main():
    path, plane = sys.argv[1], sys.argv[2]
    if len(sys.argv) > 4:
        font = TTCollection(path).fonts[int(sys.argv[3])]
        font.save(sys.argv[4])
    else:
        font = TTFont(path, lazy=True)
    for code in sorted(font.getBestCmap()):
        if plane == "all" or code >> 16 == int(plane):
            print(code)


if __name__ == "__main__":
    main()
