"""Names, values, encodings and glyph names of Type 1 fonts as our reader
makes them (the dump tool) against fontTools' t1Lib.

check_fonttools.py <dump tool> <font>...
"""
import subprocess
import sys

from fontTools import t1Lib
from fontTools.encodings.StandardEncoding import StandardEncoding


def ours(tool, path):
    out = subprocess.run([tool, path], capture_output=True, check=True).stdout.decode("latin-1")
    values, slots, glyphs = {}, {}, []
    for line in out.splitlines():
        key, _, rest = line.partition(" ")
        if key == "slot":
            code, name = rest.split(" ", 1)
            slots[int(code)] = name
        elif key == "glyph":
            glyphs.append(rest)
        else:
            values[key] = rest
    return values, slots, glyphs


def text(value):
    return value if isinstance(value, str) else value.decode("latin-1")


def main():
    tool, fonts = sys.argv[1], sys.argv[2:]
    failures = 0
    for path in fonts:
        font = t1Lib.T1Font(path)
        font.parse()
        d = font.font
        info = d["FontInfo"]
        values, slots, glyphs = ours(tool, path)
        expected = {
            "FontName": d["FontName"],
            "FullName": info.get("FullName", ""),
            "FamilyName": info.get("FamilyName", ""),
            "Weight": info.get("Weight", ""),
            "version": info.get("version", ""),
            "Notice": info.get("Notice", ""),
            "ItalicAngle": "%g" % info.get("ItalicAngle", 0),
            "isFixedPitch": str(int(bool(info.get("isFixedPitch", False)))),
            "UnderlinePosition": str(int(info.get("UnderlinePosition", 0))),
            "UnderlineThickness": str(int(info.get("UnderlineThickness", 0))),
            "BlueValues": " ".join(["BlueValues"] + [str(v) for v in sorted(d["Private"].get("BlueValues", []))])[11:],
        }
        problems = []
        for key, want in expected.items():
            if values.get(key, "") != text(want):
                problems.append("%s: ours %r, fontTools %r" % (key, values.get(key), want))
        encoding = d["Encoding"]
        if isinstance(encoding, str) or list(encoding) == StandardEncoding:
            if values.get("encoding_id") == "0":
                problems.append("a standard encoding read as the font's own")
        else:
            if values.get("encoding_id") != "0":
                problems.append("a custom encoding not read as the font's own")
            for code, name in enumerate(encoding):
                if name != ".notdef" and slots.get(code) != name:
                    problems.append("slot %d: ours %r, fontTools %r" % (code, slots.get(code), name))
        # t1Lib keeps the CharStrings in file order.
        if glyphs != list(d["CharStrings"].keys()):
            problems.append("glyph names differ: %d ours, %d fontTools" % (len(glyphs), len(d["CharStrings"])))
        if problems:
            failures += 1
            print("%s:\n  %s" % (path, "\n  ".join(problems[:10])))
    print("%d passed, %d failed" % (len(fonts) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
