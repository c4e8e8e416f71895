"""Cross-checks the byte stream's number encoding against fontTools' Type 1
charstring number encoding, in both directions.

usage: check_int_encoding.py <int_encoding_dump program>
"""
import random
import subprocess
import sys

from fontTools.misc.psCharStrings import T1CharString, encodeIntT1

INT32_MIN, INT32_MAX = -(2 ** 31), 2 ** 31 - 1


def sample_values():
    values = {0, 1, -1, INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1}
    for edge in (107, 108, 1131, 1132, 363, 364, 619, 620, 875, 876,
                 32767, 32768, 65535, 65536, 2 ** 24, 2 ** 24 - 1):
        values.update({edge, -edge, edge - 1, -edge + 1, edge + 1, -edge - 1})
    rng = random.Random(1105)
    values.update(rng.randint(-1500, 1500) for _ in range(1500))
    values.update(rng.randint(-70000, 70000) for _ in range(500))
    values.update(rng.randint(INT32_MIN, INT32_MAX) for _ in range(1500))
    return sorted(values)


def run(program, mode, lines):
    out = subprocess.run([program, mode], input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout
    return [line.split() for line in out.splitlines()]


def fonttools_decode(code):
    token, is_operator, index = T1CharString(bytecode=code).getToken(0)
    assert not is_operator, code.hex()
    return token, index


def main():
    program = sys.argv[1]
    values = sample_values()
    failures = []

    # Encoding: our bytes equal fontTools' bytes for every value.
    encoded = run(program, "encode", [str(v) for v in values])
    assert len(encoded) == len(values), "encode output is short"
    for v, (echo, ours) in zip(values, encoded):
        assert int(echo) == v
        theirs = encodeIntT1(v).hex()
        if ours != theirs:
            failures.append(f"encode {v}: ours {ours}, fontTools {theirs}")

    # Decoding: both decode fontTools' bytes, and non-canonical long forms,
    # to the same value and consume the same number of bytes.
    codes = [encodeIntT1(v) for v in values]
    codes += [b"\xff" + v.to_bytes(4, "big", signed=True) for v in range(-1131, 1132, 37)]
    codes += [bytes([b0, b1]) for b0 in range(247, 255) for b1 in (0, 1, 128, 255)]
    codes += [bytes([b0]) for b0 in range(32, 247)]
    decoded = run(program, "decode", [c.hex() for c in codes])
    assert len(decoded) == len(codes), "decode output is short"
    for code, (value, used, overrun) in zip(codes, decoded):
        theirs, length = fonttools_decode(code)
        if (int(value), int(used), int(overrun)) != (theirs, length, 0):
            failures.append(f"decode {code.hex()}: ours {value} ({used} bytes, overrun {overrun}),"
                            f" fontTools {theirs} ({length} bytes)")

    for line in failures[:50]:
        print(line)
    print(f"{len(values)} values, {len(codes)} codes, {len(failures)} differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
