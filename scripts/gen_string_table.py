#!/usr/bin/python3
"""Turns resources/strings.txt into a C++ source holding the string table.

Usage: gen_string_table.py <strings.txt> <output.cpp>
The format is described at the top of strings.txt. Any fault stops the build
with the file name and line number.
"""
import re
import sys

LINE = re.compile(r'^([0-9]+) "((?:[^"\\]|\\.)*)"\s*$')
ESCAPES = {'\\': '\\', '"': '"', 'n': '\n', 'r': '\r', 't': '\t'}


def fail(path, number, message):
    sys.stderr.write("%s:%d: %s\n" % (path, number, message))
    sys.exit(1)


def decode(path, number, body):
    """The text of an entry as Windows-1252 bytes."""
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c != '\\':
            try:
                out += c.encode('cp1252')
            except UnicodeEncodeError:
                fail(path, number, "character U+%04X is not in Windows-1252" % ord(c))
            i += 1
            continue
        e = body[i + 1]
        if e in ESCAPES:
            out += ESCAPES[e].encode('ascii')
            i += 2
        elif e == 'x' and re.match(r'[0-9A-Fa-f]{2}$', body[i + 2:i + 4]):
            value = int(body[i + 2:i + 4], 16)
            if value == 0:
                fail(path, number, "\\x00 is not allowed")
            out.append(value)
            i += 4
        else:
            fail(path, number, "unknown escape \\%s" % e)
    return bytes(out)


def literal(data):
    """A C++ string literal of the bytes: printable ASCII as is, the rest octal."""
    parts = []
    for b in data:
        ch = chr(b)
        if ch in '"\\?':
            parts.append('\\' + ch)
        elif 0x20 <= b < 0x7F:
            parts.append(ch)
        else:
            parts.append('\\%03o' % b)
    return '"' + ''.join(parts) + '"'


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    src, dst = sys.argv[1], sys.argv[2]
    entries = {}
    with open(src, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n').rstrip('\r')
            if not line.strip() or line.startswith('#'):
                continue
            m = LINE.match(line)
            if not m:
                fail(src, number, 'expected <id> "<text>"')
            ident = int(m.group(1))
            if not 1 <= ident <= 65535:
                fail(src, number, "id %d is outside 1..65535" % ident)
            if ident in entries:
                fail(src, number, "id %d is used twice" % ident)
            entries[ident] = decode(src, number, m.group(2))
    rows = ''.join('    {%d, %s, %d},\n' % (i, literal(t), len(t)) for i, t in sorted(entries.items()))
    text = ('// Generated from resources/strings.txt by scripts/gen_string_table.py. Do not edit.\n'
            '#include "platform/core/string_table_data.h"\n\n'
            'const StringTableEntry kStringTable[] = {\n' + rows + '};\n'
            'const size_t kStringTableSize = %d;\n' % len(entries))
    try:
        with open(dst, encoding='ascii') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(dst, 'w', encoding='ascii') as f:
        f.write(text)


if __name__ == '__main__':
    main()
