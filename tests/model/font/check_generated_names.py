"""GenerateNames and GenerateUnicode checked against fontTools' glyph list.

Every code of agl.UV2AGL must be named as agl names it; a sample of codes no
agl list knows must get uniXXXX (up to 0xFFFF) or uXXXXX; deriving values
back from those names must give each glyph its code first.
"""
import random
import subprocess
import sys

from fontTools import agl

dump, table = sys.argv[1], sys.argv[2]
known = set(agl.UV2AGL)
legacy = set()
for values in agl.LEGACY_AGL2UV.values():
    legacy.update(values if isinstance(values, (list, tuple)) else [values])
codes = sorted(agl.UV2AGL)
rng = random.Random(1729)
unknown = []
while len(unknown) < 400:
    c = rng.choice([rng.randrange(0x20, 0xFFFF), rng.randrange(0x10000, 0x10FFFF)])
    if c in known or c in legacy or 0xD800 <= c <= 0xDFFF or c in unknown:
        continue
    unknown.append(c)
codes += unknown
out = subprocess.run([dump, table], input="\n".join(map(str, codes)) + "\n",
                     capture_output=True, text=True, check=True).stdout.splitlines()
names = {}
back = []
for line in out:
    kind, a, b = line.split(" ")
    if kind == "N":
        names[int(a)] = b
    else:
        back.append((a, int(b)))
bad = []
for c in codes:
    want = agl.UV2AGL.get(c) or ("uni%04X" % c if c <= 0xFFFF else "u%X" % c)
    if names.get(c) != want:
        bad.append("%04X: %s, expected %s" % (c, names.get(c), want))
for (name, first), c in zip(back, codes):
    if first != c:
        bad.append("%s: first value %04X, expected %04X" % (name, first, c))
if bad:
    print("\n".join(bad[:40]))
    print("%d mismatches" % len(bad))
    sys.exit(1)
print("%d codes named and derived back" % len(codes))
