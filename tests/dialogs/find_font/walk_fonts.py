#!/usr/bin/env python3
"""The files a font search must find, by Python's own means.

walk_fonts.py ROOT PATTERNS [NAME]

Walks ROOT with os.walk (links to folders not followed) and prints, one a
line and sorted, every file whose name matches one of the ';'-separated
patterns (fnmatch, case as written) and whose extension is a font format's.
With NAME, only the files whose fontTools full-name records (name id 4)
contain it, ignoring case.
"""
import fnmatch
import os
import sys

FONT_EXTENSIONS = {".vfb", ".pfb", ".pfa", ".ttf", ".vfa", ".cid", ".otf", ".qvw", ".ps", ".tte", ".bak", ".ttc", ".vlm", ".ik", ".pnt"}


def has_name(path, part):
    from fontTools.ttLib import TTFont
    try:
        font = TTFont(path, lazy=True)
        records = font["name"].names
    except Exception:
        return False
    for record in records:
        if record.nameID != 4:
            continue
        try:
            text = record.toUnicode()
        except Exception:
            continue
        if part.lower() in text.lower():
            return True
    return False


def main():
    root, patterns = sys.argv[1], [p.strip() for p in sys.argv[2].split(";") if p.strip()]
    part = sys.argv[3] if len(sys.argv) > 3 else ""
    found = []
    for folder, _, files in os.walk(root):
        for name in files:
            if not any(fnmatch.fnmatchcase(name, p) for p in patterns):
                continue
            if os.path.splitext(name)[1].lower() not in FONT_EXTENSIONS:
                continue
            path = os.path.join(folder, name)
            if part and not has_name(path, part):
                continue
            found.append(path)
    for path in sorted(found):
        print(path)


if __name__ == "__main__":
    main()
