"""The peer of bench_units_per_em: fontTools' scale_upem on the same font.

  units_per_em.py PATH FACTOR -> "seconds peak_kb": font 0 of PATH read and
      decompiled whole first (not timed), then scale_upem to FACTOR times its
      units per em, timed in this process's processor time; peak_kb is the
      process's peak resident size at the end.
"""
import resource
import sys
import time


def main():
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.scaleUpem import scale_upem

    font = TTFont(sys.argv[1], fontNumber=0)
    font.ensureDecompiled()
    upem = font["head"].unitsPerEm * int(sys.argv[2])
    start = time.process_time()
    scale_upem(font, upem)
    seconds = time.process_time() - start
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print("%.6f %d" % (seconds, peak))


if __name__ == "__main__":
    main()
