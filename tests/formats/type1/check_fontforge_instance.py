"""FontForge's interpolation of two masters against our instance.

Usage: check_fontforge_instance.py MASTER0 MASTER1 FRACTION INSTANCE
Interpolates MASTER0 toward MASTER1 by FRACTION with FontForge and compares
every glyph's advance and on- and off-curve points, rounded half down as
the font model rounds a blend, with the same glyph of INSTANCE. Exit 0 when
all agree; each difference is printed.
"""
import math
import sys

import fontforge


def points(glyph):
    out = []
    for contour in glyph.foreground:
        for p in contour:
            out.append((math.ceil(p.x - 0.5), math.ceil(p.y - 0.5)))
    return out


def main():
    first, second, fraction, instance = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
    master = fontforge.open(first)
    blend = master.interpolateFonts(fraction, second)
    ours = fontforge.open(instance)
    bad = 0
    for name in ours:
        if name == ".notdef":
            continue
        a, b = blend[name], ours[name]
        if math.ceil(a.width - 0.5) != b.width or points(a) != points(b):
            print(name, a.width, b.width, points(a), points(b))
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
