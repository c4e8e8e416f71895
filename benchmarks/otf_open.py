"""The fixtures of bench_otf_open (the peers' reads are tt_import.py's).

  otf_open.py make PATH -> writes font 0 of Noto Serif CJK (when PATH's name
                           holds "serif") or of Noto Sans CJK alone as PATH
"""
import os
import sys

NOTO = "/usr/share/fonts/opentype/noto/Noto%sCJK-Regular.ttc"


def main():
    if sys.argv[1] == "make":
        from fontTools.ttLib import TTFont
        serif = "serif" in os.path.basename(sys.argv[2]).lower()
        TTFont(NOTO % ("Serif" if serif else "Sans"), fontNumber=0).save(sys.argv[2])


if __name__ == "__main__":
    main()
