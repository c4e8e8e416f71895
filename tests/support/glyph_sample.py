"""Which glyphs a whole-font check takes.

Every glyph, unless the environment's QUORVIN_GLYPH_SAMPLE gives a count:
the sanitizer build, whose programs run many times slower, sets it for its
checks, which then take about that many glyphs spread evenly over the glyph
order (always the same ones). A check split into parts takes, in part K of
N, every Nth of those from the Kth on.
"""

import os


def chosen(names, part=None):
    """The names the check takes, in their order; part is (K, N) or None."""
    names = list(names)
    sample = int(os.environ.get("QUORVIN_GLYPH_SAMPLE") or 0)
    if sample > 0 and len(names) > sample:
        names = names[::-(-len(names) // sample)]
    if part is not None:
        k, n = part
        names = names[k - 1::n]
    return names


def part_argument(args):
    """The (K, N) of a "--part K/N" among the arguments, which it leaves out;
    None without one."""
    for i, a in enumerate(args):
        if a == "--part" and i + 1 < len(args):
            k, n = (int(v) for v in args[i + 1].split("/"))
            del args[i:i + 2]
            return k, n
    return None
