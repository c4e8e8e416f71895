# What fontTools' afmLib reads from AFM files, as lines the metrics tests
# compare with their own reading:
#   F <file>
#   C <name> <width> <xMin> <yMin> <xMax> <yMax>   (by name)
#   K <left> <right> <value>                       (by left, then right)
# Usage: afm_peer.py dump FILE...
import sys

from fontTools import afmLib


def dump(path):
    afm = afmLib.AFM(path)
    print("F", path)
    for name in sorted(afm._chars):
        code, width, box = afm._chars[name]
        print("C", name, width, *box)
    for (left, right), value in sorted(afm._kerning.items()):
        if value != 0:
            print("K", left, right, value)


if __name__ == "__main__":
    if sys.argv[1] == "dump":
        for p in sys.argv[2:]:
            dump(p)
