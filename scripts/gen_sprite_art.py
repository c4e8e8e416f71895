#!/usr/bin/python3
"""Draws the views' sprite sheets (our own art) into resources/art/ as
picture files of resources/resources.txt.

Usage: gen_sprite_art.py <resources/art folder>
The sheets keep the sizes and cell layouts the painters read; run it again
after changing a shape here, then look at the pictures before committing.
Sheets with a mask and an image: the image is black outside the mark (for
SRCPAINT) and the mask is white outside it (for SRCAND).
"""
import os
import sys

BLACK, WHITE = 0x000000, 0xFFFFFF
RED, BLUE, GREEN = 0xE02020, 0x2050E0, 0x20A040
YELLOW, CYAN, MAGENTA = 0xF0D020, 0x20C0D0, 0xD030C0
GREY, DARK, LIGHT = 0x808080, 0x404040, 0xE0E0E0


class Sheet:
    def __init__(self, width, height, fill=BLACK):
        self.w, self.h = width, height
        self.px = [[fill] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, w, h, c):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                self.put(x, y, c)

    def write(self, path, comment):
        colours = []
        for row in self.px:
            for c in row:
                if c not in colours:
                    colours.append(c)
        chars = '.Xabcdefghijklmnopqrstuvwxyz0123456789'
        key = {c: chars[i] for i, c in enumerate(colours)}
        with open(path, 'w', encoding='utf-8') as f:
            f.write('# %s\n# Made by scripts/gen_sprite_art.py.\npalette\n' % comment)
            for c in colours:
                f.write('%s %06X\n' % (key[c], c))
            f.write('pixels\n')
            for row in self.px:
                f.write(''.join(key[c] for c in row) + '\n')


# Shapes in a cell of size n (odd), as sets of (x, y) with a colour for
# the border and the inside.
def square(n, inset):
    out = {}
    for y in range(inset, n - inset):
        for x in range(inset, n - inset):
            edge = x in (inset, n - 1 - inset) or y in (inset, n - 1 - inset)
            out[(x, y)] = 'border' if edge else 'inside'
    return out


def rounded(n, inset):
    out = square(n, inset)
    for corner in [(inset, inset), (n - 1 - inset, inset), (inset, n - 1 - inset), (n - 1 - inset, n - 1 - inset)]:
        out.pop(corner, None)
    return out


def diamond(n, radius):
    c = n // 2
    out = {}
    for y in range(n):
        for x in range(n):
            d = abs(x - c) + abs(y - c)
            if d <= radius:
                out[(x, y)] = 'border' if d == radius else 'inside'
    return out


def triangle(n, inset):
    out = {}
    top, bottom = inset, n - 1 - inset
    for y in range(top, bottom + 1):
        half = (y - top) // 2 + (0 if y < bottom else 0)
        c = n // 2
        for x in range(c - half, c + half + 1):
            edge = x in (c - half, c + half) or y == bottom
            out[(x, y)] = 'border' if edge else 'inside'
    return out


def ring(n, inset):
    out = rounded(n, inset)
    return {p: ('border' if v == 'border' else 'centre') for p, v in out.items()}


def cross(n, inset):
    out = {}
    for i in range(inset, n - inset):
        out[(i, i)] = 'border'
        out[(n - 1 - i, i)] = 'border'
    return out


def plus(n, inset):
    c = n // 2
    out = {}
    for i in range(inset, n - inset):
        out[(c, i)] = 'border'
        out[(i, c)] = 'border'
    return out


def paint(sheet, x0, y0, shape, border, inside, centre=LIGHT):
    for (x, y), part in shape.items():
        sheet.put(x0 + x, y0 + y, {'border': border, 'inside': inside, 'centre': centre}[part])


def mark_pair(sheet, col, row, shape, border, inside, centre=LIGHT, size=7):
    """Image at row, mask 7 pixels below."""
    x0, y0 = col * size, row * size
    paint(sheet, x0, y0, shape, border, inside, centre)
    for (x, y) in shape:
        sheet.put(x0 + x, y0 + size + y, BLACK)


def node_sheet(small):
    s = Sheet(119, 56)
    # Mask rows are white outside the marks.
    for row in (1, 3, 5, 7):
        s.rect(0, row * 7, 119, 7, WHITE)
    inset = 2 if small else 1
    kinds = {
        0: (lambda: square(7, inset), BLACK, RED),
        1: (lambda: square(7, inset), BLACK, BLUE),
        2: (lambda: rounded(7, inset), GREEN, GREEN),
        3: (lambda: diamond(7, 1 if small else 2), DARK, YELLOW),
        4: (lambda: diamond(7, 2 if small else 3), DARK, CYAN),
        14: (lambda: triangle(7, inset), MAGENTA, MAGENTA),
        15: (lambda: triangle(7, inset), BLUE, BLUE),
    }
    for style, base in ((0, 0), (1, 4)):
        for col, (shape, border, inside) in kinds.items():
            if style:
                border = DARK
            mark_pair(s, col, base, shape(), border, inside)
            # The node lying on the previous node: a ring with a light centre.
            mark_pair(s, col, base + 2, ring(7, inset) if col < 3 else shape(), border, inside)
            if col <= 4:
                sel = WHITE if col == 3 else RED
                mark_pair(s, col + 8, base, shape(), BLACK if col != 3 else RED, sel)
                mark_pair(s, col + 8, base + 2, ring(7, inset) if col < 3 else shape(), RED, sel)
        mark_pair(s, 16, base, triangle(7, inset), RED, RED)
        mark_pair(s, 16, base + 2, triangle(7, inset), RED, RED)
    # Tick connection marks, drawn with XNOR from row 0: white ground.
    for col, shape in ((5, ring(7, 1)), (6, cross(7, 1))):
        s.rect(col * 7, 0, 7, 7, WHITE)
        paint(s, col * 7, 0, shape, BLACK, WHITE, WHITE)
    # The fixed-direction dot: 3 x 3 at (35, 7).
    s.rect(35, 7, 3, 3, BLACK)
    s.put(36, 8, WHITE)
    # Interpolation pieces: the 7 x 7 overlay at (35, 21); the right arrow
    # (mask 49, image 53, row y 21, 3 x 7); the up arrow (mask (35, 18),
    # image (35, 14), 7 x 3).
    s.rect(35, 21, 7, 7, BLACK)
    s.put(38, 24, WHITE)
    s.rect(49, 21, 3, 7, WHITE)
    s.rect(53, 21, 3, 7, BLACK)
    for i, (dx, dy) in enumerate([(0, 1), (1, 2), (2, 3), (1, 4), (0, 5)]):
        s.put(49 + dx, 21 + dy, BLACK)
        s.put(53 + dx, 21 + dy, GREY)
    s.rect(35, 14, 7, 3, BLACK)
    s.rect(35, 18, 7, 3, WHITE)
    for dx, dy in [(1, 2), (2, 1), (3, 0), (4, 1), (5, 2)]:
        s.put(35 + dx, 14 + dy, GREY)
        s.put(35 + dx, 18 + dy, BLACK)
    return s


DIGITS_5x7 = {
    '0': ['01110', '10001', '10011', '10101', '11001', '10001', '01110'],
    '1': ['00100', '01100', '00100', '00100', '00100', '00100', '01110'],
    '2': ['01110', '10001', '00001', '00010', '00100', '01000', '11111'],
    '3': ['11110', '00001', '00001', '01110', '00001', '00001', '11110'],
    '4': ['00010', '00110', '01010', '10010', '11111', '00010', '00010'],
    '5': ['11111', '10000', '11110', '00001', '00001', '10001', '01110'],
    '6': ['00110', '01000', '10000', '11110', '10001', '10001', '01110'],
    '7': ['11111', '00001', '00010', '00100', '01000', '01000', '01000'],
    '8': ['01110', '10001', '10001', '01110', '10001', '10001', '01110'],
    '9': ['01110', '10001', '10001', '01111', '00001', '00010', '01100'],
    '-': ['00000', '00000', '00000', '11111', '00000', '00000', '00000'],
}
DIGITS_3x5 = {
    '0': ['111', '101', '101', '101', '111'], '1': ['010', '110', '010', '010', '111'],
    '2': ['111', '001', '111', '100', '111'], '3': ['111', '001', '011', '001', '111'],
    '4': ['101', '101', '111', '001', '001'], '5': ['111', '100', '111', '001', '111'],
    '6': ['111', '100', '111', '101', '111'], '7': ['111', '001', '010', '010', '010'],
    '8': ['111', '101', '111', '101', '111'], '9': ['111', '101', '111', '001', '111'],
    '-': ['000', '000', '111', '000', '000'],
}
ORDER = '0123456789-'


def digits(cell_w, cell_h, font, ink, ground):
    s = Sheet(cell_w * 11, cell_h, ground)
    for i, ch in enumerate(ORDER):
        for y, row in enumerate(font[ch]):
            for x, bit in enumerate(row):
                if bit == '1':
                    s.put(i * cell_w + x, y, ink)
    return s


def shapes_row(s, y0, count, size, x0=0, mask=False, colours=(RED, BLUE, GREEN, CYAN, MAGENTA, YELLOW)):
    makers = [lambda n: square(n, 1), lambda n: diamond(n, n // 2 - 1), lambda n: rounded(n, 1),
              lambda n: cross(n, 1), lambda n: plus(n, 1), lambda n: triangle(n, 1)]
    for k in range(count):
        shape = makers[k % len(makers)](size)
        colour = colours[k % len(colours)]
        paint(s, x0 + k * size, y0, shape, BLACK if mask else DARK, BLACK if mask else colour,
              BLACK if mask else LIGHT)


def pair_sheet(width, height, size, count, image_row, mask_row):
    s = Sheet(width, height)
    s.rect(0, mask_row * size, width, size, WHITE)
    shapes_row(s, image_row * size, count, size)
    shapes_row(s, mask_row * size, count, size, mask=True)
    return s


def xnor_sheet(width, height, size, count):
    s = Sheet(width, height, WHITE)
    shapes_row(s, 0, count, size, mask=True)
    return s


def envelope_outline(k):
    """The outline of envelope shape k in a 40 x 40 cell, as points."""
    import math
    steps = [i / 32 for i in range(33)]
    if k == 0:
        return [(20 + 15 * math.cos(2 * math.pi * t), 20 + 11 * math.sin(2 * math.pi * t)) for t in steps]
    if k in (1, 2):
        # Leaning right: the top edge sits further right than the bottom.
        lean = 8 if k == 1 else -8
        return [(6 + max(0, -lean), 31), (34 - max(0, lean), 31), (34 - max(0, -lean), 9), (6 + max(0, lean), 9)]
    if k == 3:
        top = [(6 + 28 * t, 11 + 4 * math.sin(2 * math.pi * t)) for t in steps]
        bottom = [(34 - 28 * t, 29 + 4 * math.sin(2 * math.pi * (1 - t))) for t in steps]
        return top + bottom
    if k == 4:
        right = [(29 + 5 * math.sin(2 * math.pi * t), 6 + 28 * t) for t in steps]
        left = [(11 + 5 * math.sin(2 * math.pi * (1 - t)), 34 - 28 * t) for t in steps]
        return right + left
    if k == 5:
        return [(5, 20), (13, 8), (27, 8), (35, 20), (27, 32), (13, 32)]
    bow = -5 if k == 6 else 5
    top = [(7 + 26 * t, 9 - (bow if k == 6 else 0) * math.sin(math.pi * t)) for t in steps]
    right = [(33 + bow * math.sin(math.pi * t), 9 + 22 * t) for t in steps]
    bottom = [(33 - 26 * t, 31 + (bow if k == 6 else 0) * math.sin(math.pi * t)) for t in steps]
    left = [(7 - bow * math.sin(math.pi * t), 31 - 22 * t) for t in steps]
    return top + right + bottom + left


def inside(points, x, y):
    crossings = 0
    for i in range(len(points)):
        (x0, y0), (x1, y1) = points[i], points[(i + 1) % len(points)]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            crossings += 1
    return crossings % 2 == 1


def envelope_sheet():
    """The eight envelope shapes, filled black on white, in 40 x 40 cells
    of 4 columns and 3 rows (the third row empty)."""
    s = Sheet(160, 120, WHITE)
    for k in range(8):
        points = envelope_outline(k)
        x0, y0 = (k % 4) * 40, (k // 4) * 40
        for y in range(40):
            for x in range(40):
                if inside(points, x + 0.5, y + 0.5):
                    s.put(x0 + x, y0 + y, BLACK)
    return s


def main():
    out = sys.argv[1]
    sheets = {
        129: (node_sheet(False), 'The node mark sheet: 17 x 8 cells of 7 x 7, image rows over mask rows.'),
        612: (node_sheet(True), 'The small node mark sheet, same layout.'),
        239: (digits(6, 8, DIGITS_5x7, WHITE, BLACK), 'Large digits 0-9 and "-", 6 x 8 cells, drawn with XOR.'),
        245: (digits(4, 5, DIGITS_3x5, BLACK, WHITE), 'Small digits 0-9 and "-", 4 x 5 cells, one bit.'),
    }
    s = Sheet(27, 6)
    for i in range(5):
        s.rect(i * 3, 0, 3, 3, [RED, BLUE, GREEN, DARK, CYAN][i])
        s.rect(i * 3 + 1, 3, 1, 3, GREY)
    s.rect(12, 0, 3, 3, RED)
    paint(s, 15, 0, diamond(5, 2), DARK, YELLOW)
    paint(s, 20, 0, square(5, 0), BLACK, RED)
    sheets[242] = (s, 'Small handle and point marks: 3 x 3 cells and 5 x 5 cells at x 15 and 20.')
    s = Sheet(200, 23)
    shapes_row(s, 0, 22, 9)
    paint(s, 186, 6, rounded(13, 1), DARK, BLUE)
    paint(s, 45, 13, square(10, 1), DARK, GREEN)
    sheets[241] = (s, 'Assorted icons of the glyph and metrics windows.')
    s = Sheet(27, 14)
    s.rect(0, 7, 27, 7, WHITE)
    paint(s, 0, 0, diamond(7, 3), DARK, RED)
    paint(s, 7, 0, diamond(7, 3), DARK, BLUE)
    for x0 in (0, 7):
        for (x, y) in diamond(7, 3):
            s.put(x0 + x, 7 + y, BLACK)
    s.rect(14, 0, 12, 10, MAGENTA)
    sheets[248] = (s, 'Metric markers (image row 0, mask row 7) and the mask-editing marker.')
    sheets[243] = (xnor_sheet(55, 11, 11, 5), 'Five 11 x 11 tool and metrics marks, drawn with XNOR.')
    sheets[244] = (pair_sheet(16, 26, 13, 1, 0, 1), 'One 16 x 13 mark: image row 0, mask row 1.')
    sheets[246] = (xnor_sheet(42, 7, 7, 6), 'Six 7 x 7 node mark kinds, drawn with XNOR.')
    sheets[219] = (pair_sheet(48, 14, 7, 6, 0, 1), 'Tool marks, 7 x 7.')
    sheets[321] = (pair_sheet(55, 22, 11, 5, 0, 1), 'Audit marks: five 11 x 11 kinds, image row 0, mask row 1.')
    sheets[400] = (pair_sheet(30, 20, 10, 3, 0, 1), 'Note marks: three 10 x 10 kinds, image row 0, mask row 1.')
    s = Sheet(9, 36)
    for k in range(4):
        paint(s, 0, 9 * k, [square(9, 1), diamond(9, 4), rounded(9, 1), cross(9, 1)][k], DARK, GREY)
    sheets[521] = (s, 'Vertical metrics marks: four 9 x 9 rows.')
    one_bit = {}
    s = Sheet(13, 13, WHITE)
    paint(s, 0, 0, rounded(12, 1), BLACK, WHITE)
    one_bit[421] = (s, 'A 12 x 12 mark of the glyph window, one bit.')
    s = Sheet(33, 11, WHITE)
    for k, shape in enumerate([diamond(11, 5), square(11, 1), plus(11, 1)]):
        paint(s, 11 * k, 0, shape, BLACK, WHITE)
    one_bit[523] = (s, 'Anchor marks: three 11 x 11 cells, one bit.')
    s = Sheet(21, 12, WHITE)
    for col in range(3):
        paint(s, 7 * col, 0, [square(5, 0), diamond(5, 2), rounded(5, 0)][col], BLACK, BLACK)
        paint(s, 7 * col, 5, [square(7, 0), diamond(7, 3), rounded(7, 0)][col], BLACK, BLACK)
    # The plus (3 x 3 at (6, 1)) and cross (3 x 3 at (11, 1)) of other masters.
    s.rect(6, 1, 3, 3, WHITE)
    s.rect(11, 1, 3, 3, WHITE)
    for x, y in [(7, 1), (6, 2), (7, 2), (8, 2), (7, 3)]:
        s.put(x, y, BLACK)
    for x, y in [(11, 1), (13, 1), (12, 2), (11, 3), (13, 3)]:
        s.put(x, y, BLACK)
    one_bit[618] = (s, 'Mask node marks (5 x 5 rows 0-4, 7 x 7 rows 5-11) with the plus and cross, one bit.')
    one_bit[311] = (envelope_sheet(), 'The envelope shapes: eight 40 x 40 pictures in 4 columns and 3 rows, one bit.')
    for rid, (sheet, comment) in list(sheets.items()) + list(one_bit.items()):
        sheet.write(os.path.join(out, 'sheet_%d.txt' % rid), comment)


if __name__ == '__main__':
    main()
