#!/usr/bin/python3
"""Turns resources/resources.txt (and the pictures it names) into a C++
source holding the program's menus, accelerator tables, cursors, icons,
bitmaps and dialog templates.

Usage: gen_resources.py <resources.txt> <output.cpp>
       gen_resources.py --dialogs <name> <dialogs.txt> <output.cpp>
The second form compiles a file of dialog templates only into the table
<name> (with <name>Count), which a program adds with AddDialogTemplates.
The formats are described at the top of resources.txt. Any fault stops the
build with the file name and line number.
"""
import os
import re
import sys

ESCAPES = {'\\': '\\', '"': '"', 'n': '\n', 't': '\t'}
NAMED_KEYS = {
    'VK_BACK': 0x08, 'VK_TAB': 0x09, 'VK_RETURN': 0x0D, 'VK_ESCAPE': 0x1B, 'VK_SPACE': 0x20,
    'VK_PRIOR': 0x21, 'VK_NEXT': 0x22, 'VK_END': 0x23, 'VK_HOME': 0x24, 'VK_LEFT': 0x25,
    'VK_UP': 0x26, 'VK_RIGHT': 0x27, 'VK_DOWN': 0x28, 'VK_INSERT': 0x2D, 'VK_DELETE': 0x2E,
}
for n in range(1, 25):
    NAMED_KEYS['VK_F%d' % n] = 0x6F + n
MODIFIERS = {'SHIFT': 0x04, 'CONTROL': 0x08, 'ALT': 0x10}
FVIRTKEY = 0x01
MF = {'GRAYED': 0x0001, 'CHECKED': 0x0008}
MF_POPUP = 0x0010
MF_SEPARATOR = 0x0800
TYPES = {'CURSOR': 1, 'BITMAP': 2, 'ICON': 3, 'BITMAP1': 2}
# Dialog templates: the item kinds and flags of platform/host/dialog_template.h.
DIALOG_BLOCKS = {'GROUP': 3, 'ROW': 4, 'BUTTONS': 5, 'SPLITROW': 6, 'SPLITCOLUMN': 7}
DIALOG_KINDS = {'STATIC': 10, 'PUSH': 11, 'CHECK': 12, 'RADIO': 13, 'OWNERDRAW': 14, 'EDIT': 15,
                'COMBO': 16, 'DROPLIST': 17, 'LISTBOX': 18, 'SPIN': 19, 'SLIDER': 20, 'PROGRESS': 21,
                'HSCROLL': 22, 'VSCROLL': 23, 'PLACEHOLDER': 24, 'TAB': 25,
                'LISTVIEW': 26, 'TREE': 27, 'DATETIME': 28}
DIALOG_FLAGS = {'DEFAULT': 0x1, 'GROUP': 0x2, 'MULTILINE': 0x4, 'READONLY': 0x8, 'PASSWORD': 0x10,
                'SORT': 0x20, 'NOTIFY': 0x40, 'DISABLED': 0x80, 'HIDDEN': 0x100, 'CHECKED': 0x200,
                'BUDDY': 0x400, 'RESIZABLE': 0x800, 'CHILD': 0x1000,
                'OWNERDRAWFIXED': 0x2000, 'OWNERDRAWVARIABLE': 0x4000, 'TIME': 0x8000,
                'OWNERDATA': 0x10000}  # list views only: LVS_OWNERDATA (list_view.h)
DIALOG_ITEM = re.compile(r'^([A-Z]+)(?:\s+(\d+))?(?:\s+"((?:[^"\\]|\\.)*)")?((?:\s+(?:ITEMS|TEXT)\s+"(?:[^"\\]|\\.)*")*)'
                         r'((?:\s+[A-Z]+)*)\s*$')
DIALOG_OPTION = re.compile(r'(ITEMS|TEXT)\s+"((?:[^"\\]|\\.)*)"')


def fail(path, number, message):
    sys.stderr.write("%s:%d: %s\n" % (path, number, message))
    sys.exit(1)


def decode(path, number, body):
    out = bytearray()
    i = 0
    while i < len(body):
        c = body[i]
        if c == '\\':
            e = body[i + 1] if i + 1 < len(body) else ''
            if e not in ESCAPES:
                fail(path, number, "unknown escape \\%s" % e)
            out += ESCAPES[e].encode('ascii')
            i += 2
            continue
        try:
            out += c.encode('cp1252')
        except UnicodeEncodeError:
            fail(path, number, "character U+%04X is not in Windows-1252" % ord(c))
        i += 1
    return bytes(out)


def literal(data):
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


def read_picture(path):
    """A picture file: a palette section, then rows of palette characters."""
    palette = {}
    rows = []
    section = None
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if section != 'pixels' and (not line.strip() or line.startswith('#')):
                continue
            if line in ('palette', 'pixels'):
                section = line
                continue
            if section == 'palette':
                m = re.match(r'^(\S) (transparent|[0-9A-Fa-f]{6})$', line)
                if not m:
                    fail(path, number, "palette lines are: <character> <RRGGBB or transparent>")
                palette[m.group(1)] = 0 if m.group(2) == 'transparent' else 0xFF000000 | int(m.group(2), 16)
            elif section == 'pixels':
                if not line:
                    continue
                for c in line:
                    if c not in palette:
                        fail(path, number, "character %r is not in the palette" % c)
                if rows and len(line) != len(rows[0][1]):
                    fail(path, number, "rows differ in length")
                rows.append((number, line))
            else:
                fail(path, number, "expected 'palette'")
    if not rows:
        fail(path, 1, "no pixels")
    pixels = [palette[c] for _, line in rows for c in line]
    return len(rows[0][1]), len(rows), pixels


def key_code(path, number, word):
    if word in NAMED_KEYS:
        return NAMED_KEYS[word]
    if re.match(r'^[A-Z0-9]$', word):
        return ord(word)
    if re.match(r'^0x[0-9A-Fa-f]{1,2}$', word) and int(word, 16) > 0:
        return int(word, 16)
    fail(path, number, "unknown key %s" % word)


def main():
    table = None
    args = sys.argv[1:]
    if args and args[0] == '--dialogs':
        table, args = args[1], args[2:]
    source, output = args[0], args[1]
    base = os.path.dirname(source)
    images, menus, accels, dialogs, toolbars = [], [], [], [], []
    dialog_depth = 0
    dialog_ids = set()
    seen = set()
    block = None      # ('MENU', id) or ('ACCELERATORS', id)
    depth = 0
    with open(source, encoding='utf-8') as f:
        lines = list(enumerate(f, 1))
    for number, raw in lines:
        line = raw.strip()
        if not line or line.startswith('#'):
            continue
        words = line.split()
        if block is None:
            kind = words[0]
            if kind in TYPES:
                want = 5 if kind == 'CURSOR' else 3
                if len(words) != want or not words[1].isdigit():
                    fail(source, number, "%s <id>%s <file>" % (kind, " <hot x> <hot y>" if kind == 'CURSOR' else ""))
                rid = int(words[1])
                if (TYPES[kind], rid) in seen:
                    fail(source, number, "%s %d is defined twice" % (kind, rid))
                seen.add((TYPES[kind], rid))
                hot = (int(words[2]), int(words[3])) if kind == 'CURSOR' else (0, 0)
                w, h, px = read_picture(os.path.join(base, words[-1]))
                bpp = 1 if kind == 'BITMAP1' else 32
                if bpp == 1 and any(p not in (0xFF000000, 0xFFFFFFFF) for p in px):
                    fail(source, number, "a one-bit bitmap holds only black and white")
                images.append((TYPES[kind], rid, w, h, hot, px, bpp))
            elif kind in ('MENU', 'ACCELERATORS') and len(words) == 2 and words[1].isdigit():
                if (kind, int(words[1])) in seen:
                    fail(source, number, "%s %s is defined twice" % (kind, words[1]))
                seen.add((kind, int(words[1])))
                block = (kind, int(words[1]))
                depth = 0
            elif kind == 'TOOLBAR':
                if len(words) != 4 or not all(w.isdigit() for w in words[1:]):
                    fail(source, number, "TOOLBAR <id> <button width> <button height>")
                rid = int(words[1])
                if ('TOOLBAR', rid) in seen:
                    fail(source, number, "TOOLBAR %d is defined twice" % rid)
                seen.add(('TOOLBAR', rid))
                toolbars.append((rid, 0, int(words[2]), int(words[3])))
                block = ('TOOLBAR', rid)
            elif kind == 'DIALOG':
                m = re.match(r'^DIALOG (\d+) "((?:[^"\\]|\\.)*)"((?:\s+[A-Z]+)*)\s*$', line)
                if not m:
                    fail(source, number, "DIALOG <id> \"caption\" [RESIZABLE] [CHILD]")
                rid = int(m.group(1))
                if ('DIALOG', rid) in seen:
                    fail(source, number, "DIALOG %d is defined twice" % rid)
                seen.add(('DIALOG', rid))
                flags = 0
                for word in m.group(3).split():
                    if word not in ('RESIZABLE', 'CHILD'):
                        fail(source, number, "unknown dialog flag %s" % word)
                    flags |= DIALOG_FLAGS[word]
                dialogs.append((rid, 1, 0, flags, decode(source, number, m.group(2)), b'', b''))
                block = ('DIALOG', rid)
                dialog_depth = 0
                dialog_ids = set()
            else:
                fail(source, number, "unknown entry")
            continue
        kind, rid = block
        if kind == 'DIALOG':
            if words == ['END']:
                dialogs.append((rid, 2, 0, 0, b'', b'', b''))
                if dialog_depth == 0:
                    block = None
                else:
                    dialog_depth -= 1
                continue
            m = DIALOG_ITEM.match(line)
            if not m or (m.group(1) not in DIALOG_KINDS and m.group(1) not in DIALOG_BLOCKS):
                fail(source, number, "dialog lines are: <kind> <id> \"label\" [ITEMS \"a|b\"] [TEXT \"t\"] "
                     "[flag...], GROUP \"label\", ROW, BUTTONS, SPLITROW, SPLITCOLUMN or END")
            item_kind = m.group(1)
            options = dict((k, decode(source, number, v)) for k, v in DIALOG_OPTION.findall(m.group(4) or ''))
            flags = 0
            for word in (m.group(5) or '').split():
                if word not in DIALOG_FLAGS:
                    fail(source, number, "unknown dialog flag %s" % word)
                flags |= DIALOG_FLAGS[word]
            label = decode(source, number, m.group(3) or '')
            if item_kind in DIALOG_BLOCKS:
                if m.group(2):
                    fail(source, number, "%s takes no id" % item_kind)
                dialogs.append((rid, DIALOG_BLOCKS[item_kind], 0, flags, label, b'', b''))
                dialog_depth += 1
                continue
            if not m.group(2):
                fail(source, number, "a control needs an id")
            cid = int(m.group(2))
            if cid > 0xFFFF:
                fail(source, number, "control ids are 16-bit")
            if cid != 0xFFFF and cid in dialog_ids:
                fail(source, number, "control %d is used twice in dialog %d" % (cid, rid))
            dialog_ids.add(cid)
            dialogs.append((rid, DIALOG_KINDS[item_kind], cid, flags, label, options.get('ITEMS', b''),
                            options.get('TEXT', b'')))
            continue
        if kind == 'TOOLBAR':
            if words == ['END']:
                block = None
            elif words == ['SEPARATOR']:
                toolbars.append((rid, 2, 0, 0))
            elif len(words) == 2 and words[0] == 'BUTTON' and words[1].isdigit() and 0 < int(words[1]) <= 0xFFFF:
                toolbars.append((rid, 1, int(words[1]), 0))
            else:
                fail(source, number, "toolbar lines are: BUTTON <command id>, SEPARATOR or END")
            continue
        if words == ['END']:
            if kind == 'MENU' and depth > 0:
                depth -= 1
            else:
                block = None
            continue
        if kind == 'ACCELERATORS':
            words = line.split('#')[0].split()
            if len(words) < 2 or not words[1].isdigit():
                fail(source, number, "accelerator lines are: <key> <command> [SHIFT] [CONTROL] [ALT]")
            flags = FVIRTKEY
            for m in words[2:]:
                if m not in MODIFIERS:
                    fail(source, number, "unknown modifier %s" % m)
                flags |= MODIFIERS[m]
            cmd = int(words[1])
            if cmd > 0xFFFF:
                fail(source, number, "command ids are 16-bit")
            accels.append((rid, flags, key_code(source, number, words[0]), cmd))
            continue
        if words == ['MENUITEM', 'SEPARATOR']:
            menus.append((rid, depth, MF_SEPARATOR, 0, b''))
            continue
        m = re.match(r'^(POPUP|MENUITEM) "((?:[^"\\]|\\.)*)"\s*(.*)$', line)
        if not m:
            fail(source, number, "menu lines are: POPUP \"text\", MENUITEM \"text\" <id> [GRAYED] [CHECKED], "
                 "MENUITEM SEPARATOR or END")
        text = decode(source, number, m.group(2))
        rest = m.group(3).split()
        if m.group(1) == 'POPUP':
            menus.append((rid, depth, MF_POPUP, 0, text))
            depth += 1
            continue
        if not rest or not rest[0].isdigit():
            fail(source, number, "a menu item needs a command id")
        flags = 0
        for word in rest[1:]:
            if word not in MF:
                fail(source, number, "unknown menu flag %s" % word)
            flags |= MF[word]
        menus.append((rid, depth, flags, int(rest[0]), text))
    if block is not None:
        fail(source, len(lines), "%s %d has no END" % block)

    if table:
        if images or menus or accels or toolbars:
            fail(source, 1, "a file of dialog templates holds only DIALOG entries")
        out = ['// Generated by scripts/gen_resources.py from %s. Do not edit.' % os.path.basename(source),
               '#include "platform/host/dialog_template.h"', '',
               'extern const DialogItemData %s[];' % table, 'extern const int32_t %sCount;' % table, '',
               'const DialogItemData %s[] = {' % table]
        for rid, k, cid, flags, label, items, text in dialogs:
            out.append('    {%d, %d, %d, 0x%X, %s, %s, %s},' % (rid, k, cid, flags, literal(label), literal(items),
                                                              literal(text)))
        out.append('    {0, 0, 0, 0, nullptr, nullptr, nullptr}};')
        out.append('const int32_t %sCount = %d;' % (table, len(dialogs)))
        with open(output, 'w', encoding='ascii') as f:
            f.write('\n'.join(out) + '\n')
        return

    out = ['// Generated by scripts/gen_resources.py from resources/resources.txt. Do not edit.',
           '#include "platform/host/resource_data.h"', '#include "platform/host/dialog_template.h"', '',
           'namespace {']
    for i, (_, _, _, _, _, px, _) in enumerate(images):
        body = ', '.join('0x%08Xu' % p for p in px)
        out.append('const uint32_t kPixels%d[] = {%s};' % (i, body))
    out.append('}  // namespace')
    out.append('')
    out.append('const ImageResource kImageResources[] = {')
    for i, (t, rid, w, h, hot, _, bpp) in enumerate(images):
        out.append('    {%d, %d, %d, %d, %d, %d, kPixels%d, %d},' % (t, rid, w, h, hot[0], hot[1], i, bpp))
    out.append('    {0, 0, 0, 0, 0, 0, nullptr, 0}};')
    out.append('const int32_t kImageResourceCount = %d;' % len(images))
    out.append('')
    out.append('const MenuItemData kMenuItems[] = {')
    for rid, d, flags, cid, text in menus:
        out.append('    {%d, %d, %d, %d, %s},' % (rid, d, flags, cid, literal(text)))
    out.append('    {0, 0, 0, 0, nullptr}};')
    out.append('const int32_t kMenuItemCount = %d;' % len(menus))
    out.append('')
    out.append('const AcceleratorData kAccelerators[] = {')
    for rid, flags, key, cmd in accels:
        out.append('    {%d, %d, %d, %d},' % (rid, flags, key, cmd))
    out.append('    {0, 0, 0, 0}};')
    out.append('const int32_t kAcceleratorCount = %d;' % len(accels))
    out.append('')
    out.append('const ToolBarItemData kToolBarItems[] = {')
    for rid, k, a, b in toolbars:
        out.append('    {%d, %d, %d, %d},' % (rid, k, a, b))
    out.append('    {0, 0, 0, 0}};')
    out.append('const int32_t kToolBarItemCount = %d;' % len(toolbars))
    out.append('')
    out.append('const DialogItemData kDialogItems[] = {')
    for rid, k, cid, flags, label, items, text in dialogs:
        out.append('    {%d, %d, %d, 0x%X, %s, %s, %s},' % (rid, k, cid, flags, literal(label), literal(items),
                                                          literal(text)))
    out.append('    {0, 0, 0, 0, nullptr, nullptr, nullptr}};')
    out.append('const int32_t kDialogItemCount = %d;' % len(dialogs))
    with open(output, 'w', encoding='ascii') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
