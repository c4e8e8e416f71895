"""Writes face 0 of WenQuanYi Zen Hei (44,960 glyphs) as a TrueType file.

wqy_face.py make OUT.ttf
"""
import sys

from fontTools.ttLib import TTCollection

SOURCE = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"


def main():
    if len(sys.argv) != 3 or sys.argv[1] != "make":
        sys.exit("usage: wqy_face.py make OUT.ttf")
    TTCollection(SOURCE).fonts[0].save(sys.argv[2])


if __name__ == "__main__":
    main()
