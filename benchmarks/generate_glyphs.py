"""The peer and the entries of bench_generate_glyphs.

  generate_glyphs.py recipes FONT -> one line per precomposed Latin letter
      of FONT whose base and marks are glyphs of FONT: "base+mark...=name".
  generate_glyphs.py build FONT -> "seconds peak_kb count": FontForge's
      glyph.build() of those glyphs, timed in this process's processor time
      after the font was opened.
"""
import resource
import sys
import time
import unicodedata


def recipes(path):
    from fontTools.ttLib import TTFont
    cmap = TTFont(path).getBestCmap()
    out = []
    for code, name in sorted(cmap.items()):
        if "LATIN" not in unicodedata.name(chr(code), ""):
            continue
        parts = unicodedata.normalize("NFD", chr(code))
        if len(parts) < 2:
            continue
        names = [cmap.get(ord(p)) for p in parts]
        if any(n is None for n in names):
            continue
        out.append((name, names))
    return out


def main():
    kind, path = sys.argv[1], sys.argv[2]
    items = recipes(path)
    if kind == "recipes":
        for name, names in items:
            print("%s=%s" % ("+".join(names), name))
        return
    import fontforge
    font = fontforge.open(path)
    start = time.process_time()
    for name, _ in items:
        font[name].build()
    seconds = time.process_time() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print("%.6f %d %d" % (seconds, peak, len(items)))


if __name__ == "__main__":
    main()
