"""The peers' side of bench_otf_generate: an OpenType CFF font of DejaVu
Sans's glyphs with its kerning as a feature file.

  otf_generate.py kernfea TTF OUT      writes the kern feature file of the
                                       font's 'kern' table (not timed)
  otf_generate.py ufo TTF FEA OUT      writes the equivalent UFO (not timed)
  otf_generate.py makeotf DIR OUT      makeotfexe alone on DIR's font.pfb,
                                       kern.fea, GlyphOrderAndAliasDB and
                                       FontMenuNameDB
  otf_generate.py fontmake UFO OUT     fontmake -o otf, overlaps kept
  otf_generate.py fonttools TTF FEA OUT
                                       fontBuilder with setupCFF, feaLib,
                                       TTFont.save
Timed modes print "cpu_seconds seconds peak_MB" (processor time of this
process and its children; peak growth of this process, or of the child for
the programs run).
"""
import resource
import subprocess
import sys
import time

from resident_memory import peak_mb, rss_mb, start_peak


def kern_fea(ttf, out):
    from fontTools.ttLib import TTFont
    font = TTFont(ttf)
    lines = ["languagesystem DFLT dflt;", "languagesystem latn dflt;", "feature kern {"]
    for (left, right), value in sorted(font["kern"].kernTables[0].kernTable.items()):
        lines.append("  pos %s %s %d;" % (left, right, value))
    lines.append("} kern;")
    open(out, "w").write("\n".join(lines) + "\n")


def ufo(ttf, fea, out):
    import ufoLib2
    from fontTools.ttLib import TTFont
    font = TTFont(ttf)
    glyph_set = font.getGlyphSet()
    cmap = {}
    for code, name in font.getBestCmap().items():
        cmap.setdefault(name, []).append(code)
    made = ufoLib2.Font()
    made.info.familyName = "DejaVu Sans"
    made.info.styleName = "Book"
    made.info.unitsPerEm = font["head"].unitsPerEm
    made.info.ascender = font["hhea"].ascent
    made.info.descender = font["hhea"].descent
    for name in font.getGlyphOrder():
        glyph = made.newGlyph(name)
        glyph.width = font["hmtx"][name][0]
        glyph.unicodes = cmap.get(name, [])
        glyph_set[name].draw(glyph.getPen())
    made.glyphOrder = font.getGlyphOrder()
    made.features.text = open(fea).read()
    made.save(out, overwrite=True)


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run(argv):
    cpu, wall = children_cpu(), time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    took_wall = time.perf_counter() - wall
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    print("%f %f %f" % (children_cpu() - cpu, took_wall, usage.ru_maxrss / 1024.0))


def fonttools(ttf, fea, out):
    from fontTools.feaLib.builder import addOpenTypeFeatures
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.t2CharStringPen import T2CharStringPen
    from fontTools.ttLib import TTFont
    source = TTFont(ttf)
    before = rss_mb()
    start_peak()
    cpu, wall = time.process_time(), time.perf_counter()
    order = source.getGlyphOrder()
    glyph_set = source.getGlyphSet()
    strings = {}
    for name in order:
        pen = T2CharStringPen(source["hmtx"][name][0], glyph_set)
        glyph_set[name].draw(pen)
        strings[name] = pen.getCharString()
    builder = FontBuilder(source["head"].unitsPerEm, isTTF=False)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(source.getBestCmap())
    builder.setupCFF("DejaVuSans", {"FullName": "DejaVu Sans"}, strings, {})
    builder.setupHorizontalMetrics({n: source["hmtx"][n] for n in order})
    builder.setupHorizontalHeader(ascent=source["hhea"].ascent, descent=source["hhea"].descent)
    builder.setupNameTable({"familyName": "DejaVu Sans", "styleName": "Book"})
    builder.setupOS2()
    builder.setupPost()
    addOpenTypeFeatures(builder.font, fea)
    builder.font.save(out)
    took_cpu, took_wall = time.process_time() - cpu, time.perf_counter() - wall
    print("%f %f %f" % (took_cpu, took_wall, peak_mb() - before))


def main():
    mode = sys.argv[1]
    if mode == "kernfea":
        kern_fea(sys.argv[2], sys.argv[3])
    elif mode == "ufo":
        ufo(sys.argv[2], sys.argv[3], sys.argv[4])
    elif mode == "makeotf":
        d = sys.argv[2]
        run(["/usr/libexec/afdko/makeotfexe", "-f", d + "/font.pfb", "-o", sys.argv[3], "-ff", d + "/kern.fea",
             "-gf", d + "/GlyphOrderAndAliasDB", "-mf", d + "/FontMenuNameDB", "-r", "-S"])
    elif mode == "fontmake":
        run(["fontmake", "-u", sys.argv[2], "-o", "otf", "--keep-overlaps", "--output-path", sys.argv[3]])
    else:
        fonttools(sys.argv[2], sys.argv[3], sys.argv[4])


if __name__ == "__main__":
    main()
