"""Random expression trees against the program's evaluator.

Each tree is printed with the fewest parentheses the program's grammar
needs (binary operators left-associative; '^' above '*' '/' above '+' '-';
postfix '!' above '^'; a sign binds tightest), evaluated here in floating
point step by step, and compared with what the evaluator prints: the same
text where every step is finite and every factorial is of a whole number
from 0 to 170, and a failure exactly where not.
"""
import math
import random
import subprocess
import sys

PREC = {'+': 1, '-': 1, '*': 2, '/': 2, '^': 3, '!': 4, 'neg': 5, 'num': 6}


class Refused(Exception):
    pass


def finite(v):
    if not math.isfinite(v):
        raise Refused()
    return v


def value(t):
    kind = t[0]
    if kind == 'num':
        return float(t[1])
    if kind == 'neg':
        return -value(t[1])
    if kind == '!':
        v = value(t[1])
        if not (0 <= v <= 170) or v != math.floor(v):
            raise Refused()
        p = 1.0
        for k in range(2, int(v) + 1):
            p *= k
        return p
    a, b = value(t[1]), value(t[2])
    if kind == '+':
        return finite(a + b)
    if kind == '-':
        return finite(a - b)
    if kind == '*':
        return finite(a * b)
    if kind == '/':
        if b == 0:
            raise Refused()
        return finite(a / b)
    try:
        return finite(math.pow(a, b))
    except (OverflowError, ValueError):
        raise Refused()


def text(t):
    kind = t[0]
    if kind == 'num':
        return t[1]
    if kind == 'neg':
        inner = text(t[1])
        return '-' + (inner if PREC[t[1][0]] >= PREC['neg'] else '(' + inner + ')')
    if kind == '!':
        inner = text(t[1])
        return (inner if PREC[t[1][0]] >= PREC['!'] else '(' + inner + ')') + '!'
    left, right = text(t[1]), text(t[2])
    if PREC[t[1][0]] < PREC[kind]:
        left = '(' + left + ')'
    if PREC[t[2][0]] <= PREC[kind]:
        right = '(' + right + ')'
    return left + kind + right


def number(rng):
    r = rng.random()
    if r < 0.5:
        return str(rng.randint(0, 12))
    if r < 0.8:
        return '%d.%d' % (rng.randint(0, 99), rng.randint(0, 99))
    return rng.choice(['0', '1', '2', '10', '100', '1000', '170', '171', '.5', '3.'])


def tree(rng, depth):
    if depth == 0 or rng.random() < 0.25:
        return ('num', number(rng))
    r = rng.random()
    if r < 0.12:
        return ('neg', tree(rng, depth - 1))
    if r < 0.22:
        return ('!', tree(rng, depth - 1))
    op = rng.choice('+-*/^')
    return (op, tree(rng, depth - 1), tree(rng, depth - 1))


def expected(t):
    try:
        v = value(t)
    except Refused:
        return 'fail'
    if v == 0:
        v = 0.0
    s = '%f' % v
    s = s.rstrip('0')
    if s.endswith('.'):
        s = s[:-1]
    if len(s) > 31:
        return 'fail'
    return 'ok ' + s


def main():
    rng = random.Random(20261214)
    trees = [tree(rng, rng.randint(1, 5)) for _ in range(20000)]
    lines = [text(t) for t in trees]
    out = subprocess.run([sys.argv[1]], input='\n'.join(lines) + '\n', capture_output=True, text=True,
                         check=True).stdout.splitlines()
    if len(out) != len(lines):
        print('expected %d answers, got %d' % (len(lines), len(out)))
        return 1
    bad = 0
    ok = 0
    for line, t, got in zip(lines, trees, out):
        want = expected(t)
        ok += want != 'fail'
        if got != want:
            bad += 1
            if bad <= 10:
                print('%s: program %s, Python %s' % (line, got, want))
    print('%d expressions, %d with a value, %d differ' % (len(lines), ok, bad))
    # The trees must exercise both outcomes.
    if ok < len(lines) // 4 or ok == len(lines):
        print('too few values or too few failures')
        return 1
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
