"""Checks a generated OpenType CFF font against the same feature file
compiled by feaLib onto the same font: every table decompiles with fontTools,
the checksums hold, and hb-shape (with its own and with FreeType's font
functions) gives the same glyphs and positions for each text.

Usage: check_otf_shaping.py FONT FEATURES TEXT...
Exit status 0 when everything holds, else 1 with the reasons on standard
error."""
import os
import struct
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont


def table_checksum(data):
    data += b"\0" * ((4 - len(data) % 4) % 4)
    return sum(struct.unpack(">%dL" % (len(data) // 4), data)) & 0xFFFFFFFF


def shape(path, text, funcs, features):
    return subprocess.run(["hb-shape", "--font-funcs=" + funcs, "--features=" + features, path, text],
                          capture_output=True, text=True, timeout=60).stdout.strip()


def main(path, features, texts):
    problems = []
    raw = open(path, "rb").read()
    font = TTFont(path, checkChecksums=0)
    for tag in font.reader.keys():
        entry = font.reader.tables[tag]
        data = raw[entry.offset:entry.offset + entry.length]
        if tag == "head":
            data = data[:8] + b"\0\0\0\0" + data[12:]
        if table_checksum(data) != entry.checkSum:
            problems.append("table %s: checksum differs" % tag)
        try:
            font[tag]
        except Exception as error:  # any refusal is a finding
            problems.append("table %s: %s" % (tag, error))
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            problems.append("no %s table" % tag)
    reference = TTFont(path)
    for tag in ("GSUB", "GPOS", "GDEF"):
        if tag in reference:
            del reference[tag]
    addOpenTypeFeatures(reference, features)
    with tempfile.TemporaryDirectory() as folder:
        reference_path = os.path.join(folder, "reference.otf")
        reference.save(reference_path)
        for text in texts:
            for funcs in ("ot", "ft"):
                ours = shape(path, text, funcs, "kern,liga,mark")
                theirs = shape(reference_path, text, funcs, "kern,liga,mark")
                if not ours or ours != theirs:
                    problems.append("%s (%s): %s against %s" % (text, funcs, ours, theirs))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3:]))
