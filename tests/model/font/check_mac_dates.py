"""Checks the Mac dates of the 'head' table against fontTools' timeTools:
seconds since 1904-01-01 UTC, whatever the local time zone (the test runs
in a zone with daylight saving)."""
import os
import subprocess
import sys

from fontTools.misc import timeTools

DATES = [
    "Fri Jan  1 00:00:01 1904",
    "Thu Jan  1 00:00:00 1970",
    "Sat Jan  1 00:00:00 2000",
    "Tue Feb 29 12:00:00 2000",
    "Sun Mar 14 02:30:00 2021",   # inside the spring-forward gap in New York
    "Sun Nov  7 01:30:00 2021",   # inside the repeated hour in New York
    "Sun Jul  4 12:00:00 2021",
    "Sun Mar 29 01:30:00 2026",   # European change-over
    "Tue Jan 19 03:14:08 2038",   # past the signed 32-bit Unix range
    "Mon Feb  6 06:28:15 2040",   # the last second of the low word
]


def run(dump, args):
    out = subprocess.run([dump] + args, check=True, capture_output=True, text=True).stdout
    return [int(v) for v in out.split()]


def main():
    dump = sys.argv[1]
    # timestampNow must read the clock, not a reproducible-build date.
    os.environ.pop("SOURCE_DATE_EPOCH", None)
    failures = 0
    mac = [timeTools.timestampFromString(s) for s in DATES]
    unix = [m + timeTools.epoch_diff for m in mac]
    got_mac = run(dump, ["from:%d" % u for u in unix])
    got_unix = run(dump, ["to:%d" % m for m in mac])
    for s, m, u, gm, gu in zip(DATES, mac, unix, got_mac, got_unix):
        # timestampToString clamps dates before 1970 to 1970.
        shown_ok = u < 0 or timeTools.timestampToString(gm) == s
        if gm != m or gu != u or not shown_ok:
            print("MISMATCH %s: mac %d (expected %d), unix %d (expected %d)" % (s, gm, m, gu, u))
            failures += 1
    before = timeTools.timestampNow()
    (now,) = run(dump, ["now"])
    after = timeTools.timestampNow()
    if not before <= now <= after + 1:
        print("MISMATCH now: %d not within %d..%d" % (now, before, after))
        failures += 1
    print("%d dates checked, %d mismatches" % (len(DATES) + 1, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
