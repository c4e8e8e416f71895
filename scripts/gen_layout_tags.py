#!/usr/bin/python3
"""Regenerates data/data/tags.txt, the layout keyword table: readable names
of OpenType script, language-system and feature tags that the feature-text
and VOLT writers put beside the tags.

Scripts come from fontTools' unicodedata (every Unicode script with its
OpenType tags; a newer shaping tag such as dev2 is named "... v.2"); features
and languages from the checked-in list scripts/layout_tags.txt, plus the
numbered character variants and stylistic sets. The DFLT script is left
unnamed. Run: /usr/bin/python3 scripts/gen_layout_tags.py
"""
import os

from fontTools import unicodedata
from fontTools.unicodedata import Scripts

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIST = os.path.join(ROOT, "scripts", "layout_tags.txt")
OUT = os.path.join(ROOT, "data", "data", "tags.txt")
EOL = "\r\n"


def field(value):
    # A value ends at the next double quote and a field at the next comma.
    assert '"' not in value and "," not in value and len(value) <= 63, value
    return '"' + value + '"'


def scripts():
    seen = set()
    for code, name in sorted(Scripts.NAMES.items(), key=lambda item: item[1]):
        tags = unicodedata.ot_tags_from_script(code)
        if tags == [unicodedata.OTTags.DEFAULT_SCRIPT]:
            continue
        for tag in tags:
            if tag in seen:
                continue
            seen.add(tag)
            shown = name.replace("_", " ")
            if tag[-1] in "23" and len(tags) > 1 and tag != tags[-1]:
                shown += " v." + tag[-1]
            yield tag.ljust(4), shown


def listed():
    with open(LIST, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\r\n")
            if not line or line.startswith("#"):
                continue
            kind, tag, name = line.split("\t")
            yield kind, tag, name


def main():
    records = [("SCRIPT", tag, name) for tag, name in scripts()]
    for kind, tag, name in listed():
        if kind == "LANGUAGE":
            records.append((kind, tag, name))
    features = [(kind, tag, name) for kind, tag, name in listed() if kind == "FEATURE"]
    features += [("FEATURE", "cv%02d" % n, "Character Variant %d" % n) for n in range(1, 100)]
    features += [("FEATURE", "ss%02d" % n, "Stylistic Set %d" % n) for n in range(1, 21)]
    records += sorted(features, key=lambda r: r[1])
    # No heading line: a field without a quoted value would end the table.
    lines = []
    for kind, tag, name in records:
        assert len(tag) == 4, tag
        lines.append(",".join((field(kind), field(name), field(tag))) + ",")
    lines.append(field("END"))
    with open(OUT, "w", encoding="ascii", newline="") as f:
        f.write(EOL.join(lines) + EOL)


if __name__ == "__main__":
    main()
