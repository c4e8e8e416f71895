"""The peer's side of bench_t1_write, and its fixture.

  t1_write.py fontforge FONT OUT -> "cpu_seconds seconds peak_MB": FONT
                                    (a PFB) opened by FontForge, then its
                                    generate to OUT as PFB measured, once in
                                    this fresh process
  t1_write.py make PATH          -> DejaVu Sans with cubic outlines, as a
                                    PFB at PATH (made by FontForge)

FontForge is loaded and the font opened before anything is measured.
"""
import sys
import time

from resident_memory import peak_mb, rss_mb, start_peak

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def main():
    import fontforge
    if sys.argv[1] == "make":
        font = fontforge.open(DEJAVU)
        font.is_quadratic = False
        font.generate(sys.argv[2])
        return
    font = fontforge.open(sys.argv[2])
    before = rss_mb()
    start_peak()
    cpu, wall = time.process_time(), time.perf_counter()
    font.generate(sys.argv[3])
    took_cpu, took_wall = time.process_time() - cpu, time.perf_counter() - wall
    print("%f %f %f" % (took_cpu, took_wall, peak_mb() - before))


if __name__ == "__main__":
    main()
