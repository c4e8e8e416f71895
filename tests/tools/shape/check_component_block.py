"""Reads the head of a "QV Components" clipboard block with fontTools'
Type 1 charstring number decoding, independently of the editor's reader.

Usage: check_component_block.py BLOCK UNITS MASTERS COUNT NAME GLYPH SX SY SCALE

Checks the units per em, the master count, the component count and the
first component: the base glyph's name, its glyph index, its shift and its
scale (both axes) at master 0. The two tokens that open the block must not
be 0.
"""
import struct
import sys

from fontTools.misc import psCharStrings


class Reader:
    def __init__(self, data):
        self.data = data
        self.index = 0

    def int(self):
        b0 = self.data[self.index]
        if b0 < 32:
            raise ValueError("byte %d at %d is not a number" % (b0, self.index))
        value, self.index = psCharStrings.t1OperandEncoding[b0](None, b0, self.data, self.index + 1)
        return value

    def bytes(self, n):
        out = self.data[self.index:self.index + n]
        if len(out) != n:
            raise ValueError("block ends early")
        self.index += n
        return out


def main():
    data = open(sys.argv[1], "rb").read()
    units, masters, count, name, glyph, sx, sy, scale = sys.argv[2:10]
    r = Reader(data)
    module, font = r.int(), r.int()
    got = {"units": r.int(), "masters": r.int(), "count": r.int()}
    got["name"] = r.bytes(r.int()).decode("cp1252")
    got["glyph"] = r.int()
    got["sx"], got["sy"] = r.int(), r.int()
    got["scale"] = struct.unpack("<2d", r.bytes(16))
    want = {"units": int(units), "masters": int(masters), "count": int(count), "name": name,
            "glyph": int(glyph), "sx": int(sx), "sy": int(sy), "scale": (float(scale), float(scale))}
    if module == 0 or font == 0 or got != want:
        print("tokens %d %d\n  got  %s\n  want %s" % (module, font, got, want))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
