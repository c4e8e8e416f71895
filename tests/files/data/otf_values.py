"""Prints what the OpenType generation tests compare, one "key=value" a line.

Usage: otf_values.py FONT
"""
import struct
import sys

from fontTools.ttLib import TTFont


def table_checksum(data):
    data += b"\0" * ((4 - len(data) % 4) % 4)
    return sum(struct.unpack(">%dL" % (len(data) // 4), data)) & 0xFFFFFFFF


def checksums_hold(raw, offsets):
    count = struct.unpack(">H", raw[4:6])[0]
    for i in range(count):
        tag, checksum, offset, length = struct.unpack(">4sIII", raw[12 + 16 * i:28 + 16 * i])
        data = raw[offset:offset + length]
        if tag == b"head":
            data = data[:8] + b"\0\0\0\0" + data[12:]
        if table_checksum(data) != checksum:
            return False
    head = offsets["head"][0]
    adjustment = struct.unpack(">I", raw[head + 8:head + 12])[0]
    whole = table_checksum(raw[:head + 8] + b"\0\0\0\0" + raw[head + 12:])
    return (0xB1B0AFBA - whole) & 0xFFFFFFFF == adjustment


def main(path):
    raw = open(path, "rb").read()
    count = struct.unpack(">H", raw[4:6])[0]
    offsets = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", raw[12 + 16 * i:28 + 16 * i])
        offsets[tag.decode("latin-1")] = (offset, length)
    font = TTFont(path)
    out = []
    head_offset = offsets["head"][0]
    out.append("fontRevision=%d" % struct.unpack(">I", raw[head_offset + 4:head_offset + 8])[0])
    os2 = font["OS/2"]
    out.append("unicodeRanges=%d,%d,%d,%d" % (os2.ulUnicodeRange1, os2.ulUnicodeRange2,
                                              os2.ulUnicodeRange3, os2.ulUnicodeRange4))
    out.append("codePageRanges=%d,%d" % (os2.ulCodePageRange1, os2.ulCodePageRange2))
    out.append("weight=%d" % os2.usWeightClass)
    out.append("width=%d" % os2.usWidthClass)
    out.append("fsType=%d" % os2.fsType)
    out.append("os2Version=%d" % os2.version)
    out.append("typo=%d,%d,%d" % (os2.sTypoAscender, os2.sTypoDescender, os2.sTypoLineGap))
    out.append("win=%d,%d" % (os2.usWinAscent, os2.usWinDescent))
    out.append("vendor=%s" % os2.achVendID)
    out.append("panose=%s" % ",".join(str(getattr(os2.panose, k)) for k in (
        "bFamilyType", "bSerifStyle", "bWeight", "bProportion", "bContrast", "bStrokeVariation",
        "bArmStyle", "bLetterForm", "bMidline", "bXHeight")))
    out.append("maxContext=%d" % getattr(os2, "usMaxContext", 0))
    hhea = font["hhea"]
    out.append("hhea=%d,%d,%d" % (hhea.ascent, hhea.descent, hhea.lineGap))
    for record in font["name"].names:
        if record.platformID == 3:
            out.append("name%d=%s" % (record.nameID, record.toUnicode()))
        # Every record by its keys, as the text its encoding gives, and
        # the raw bytes of the Macintosh ones in hexadecimal.
        key = "%d/%d/%d/%d" % (record.platformID, record.platEncID, record.langID, record.nameID)
        out.append("record:%s=%s" % (key, record.toUnicode(errors="replace").replace("\n", " ")))
        if record.platformID == 1:
            out.append("bytes:%s=%s" % (key, record.toBytes().hex()))
    out.append("tables=%s" % ",".join(sorted(font.keys())))
    out.append("glyphs=%d" % len(font.getGlyphOrder()))
    out.append("checksums=%s" % ("ok" if checksums_hold(raw, offsets) else "wrong"))
    sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1])
