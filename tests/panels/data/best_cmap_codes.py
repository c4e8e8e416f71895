"""Prints the code points of a font's best cmap in one plane, one decimal a line.

best_cmap_codes.py FONT PLANE
"""
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1], lazy=True)
    plane = int(sys.argv[2])
    for code in sorted(font.getBestCmap()):
        if code >> 16 == plane:
            print(code)


if __name__ == "__main__":
    main()
