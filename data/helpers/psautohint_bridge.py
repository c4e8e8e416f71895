"""The autohinting helper: hints glyphs with psautohint for Quorvin.

Quorvin runs it as `/usr/bin/python3 -I psautohint_bridge.py`, one process
for one batch of glyphs. Records pass over standard input and output: a
4-byte big-endian length, then the record: a kind byte, a 4-byte big-endian
field count and the fields, each a 4-byte big-endian length and its bytes.

Helper to program, first: R (ready; psautohint's version) or E (failed).
Program to helper: G (a glyph): the font information text, then the bez text
of each master; the first master is the reference the others are hinted
compatibly with. Helper to program, for each G: H (hinted; one bez text per
master) or E (failed: a code and a message). Codes: 1 psautohint cannot be
imported, 2 psautohint cannot hint the glyph, 3 a request that is not a
glyph, 4 any other failure. The end of the input ends the helper.
Whatever the library prints goes to the error output, never into a record.
"""
import os
import struct
import sys

MAX_RECORD = 16 * 1024 * 1024


def read_exact(stream, size):
    data = b""
    while len(data) < size:
        chunk = stream.read(size - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def read_record(stream):
    head = read_exact(stream, 4)
    if head is None:
        return None
    (size,) = struct.unpack(">I", head)
    if size < 5 or size > MAX_RECORD:
        return None
    body = read_exact(stream, size)
    if body is None:
        return None
    kind = body[0:1]
    (count,) = struct.unpack(">I", body[1:5])
    fields = []
    at = 5
    for _ in range(count):
        if at + 4 > size:
            return None
        (length,) = struct.unpack(">I", body[at:at + 4])
        at += 4
        if at + length > size:
            return None
        fields.append(body[at:at + length])
        at += length
    return kind, fields


def send(stream, kind, fields):
    body = kind + struct.pack(">I", len(fields))
    for field in fields:
        body += struct.pack(">I", len(field)) + field
    stream.write(struct.pack(">I", len(body)) + body)
    stream.flush()


def text(value):
    return str(value).encode("ascii", "replace")


def main():
    # The records keep standard output to themselves.
    out = os.fdopen(os.dup(1), "wb")
    os.dup2(2, 1)
    sys.stdout = sys.stderr
    inp = os.fdopen(0, "rb", buffering=0)
    try:
        import psautohint
    except Exception as error:  # a missing or broken library
        send(out, b"E", [b"1", text(error)])
        return 0
    send(out, b"R", [text(psautohint.__version__)])
    while True:
        record = read_record(inp)
        if record is None:
            return 0
        kind, fields = record
        if kind != b"G" or len(fields) < 2:
            send(out, b"E", [b"3", b"not a glyph request"])
            continue
        try:
            info = fields[0].decode("ascii")
            masters = [f.decode("ascii") for f in fields[1:]]
            # No path editing: the hints must fit the outline as it was sent.
            reference = psautohint.hint_bez_glyph(info, masters[0], False, True, True)
            hinted = [reference]
            for k, bez in enumerate(masters[1:]):
                pair = psautohint.hint_compatible_bez_glyphs(
                    info, [reference, bez], ["m0", "m%d" % (k + 1)])
                hinted.append(pair[1])
            send(out, b"H", [h.encode("ascii") for h in hinted])
        except psautohint._psautohint.error as error:
            send(out, b"E", [b"2", text(error)])
        except Exception as error:
            send(out, b"E", [b"4", text(error)])


if __name__ == "__main__":
    sys.exit(main())
