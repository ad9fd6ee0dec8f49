#!/usr/bin/env python3
"""Rebuilds phases 3 and 4 of a redirected listing independently and compares.

Usage: tools/exact_phases.py LISTING

Phases 3 and 4 are exact arithmetic on the loop value and the 24-bit random
draws, so their values follow from rational arithmetic alone. Their texts are
rendered here by the number text algorithm carried out on exact rationals:
nearest extended powers of ten, every product rounded to a 64-bit significand,
the 922 * 2^-64 offset, sixteen truncated digits, then the 15-digit rounding
and the layout. Takes about a minute and a half; the test suite uses the
checksum this confirmed instead.
"""
import sys
from fractions import Fraction
import math
def rnd64(v):
    # round positive Fraction to 64-bit significand, nearest even
    if v == 0: return v
    e = math.floor(math.log2(v.numerator) - math.log2(v.denominator))
    # adjust e so that 2^e <= v < 2^(e+1)
    while Fraction(2)**e > v: e -= 1
    while Fraction(2)**(e+1) <= v: e += 1
    scale = Fraction(2)**(63-e)
    m = v*scale
    fl = m.numerator // m.denominator
    rem = m - fl
    if rem > Fraction(1,2) or (rem == Fraction(1,2) and fl % 2 == 1): fl += 1
    return Fraction(fl)/scale
up = {}; down = {}
for g, js in ((0,range(1,8)),(1,range(1,8)),(2,range(1,6))):
    for j in js:
        k = j*8**g
        up[(g,j)] = rnd64(Fraction(10)**k)
        down[(g,j)] = rnd64(Fraction(1, 10**k))
L = 1 - Fraction(922, 2**64)
tenth = down[(0,1)]
def digits16(a):
    # a: positive Fraction equal to the double's value
    # E and T
    e = 0
    while Fraction(2)**e > a: e -= 1
    while Fraction(2)**(e+1) <= a: e += 1
    E = e + 16383
    s = a / Fraction(2)**e
    T = math.floor(128*s)
    num = 19728*E + 77*(E//256) + 154*T - (4931*65536 + 4852)
    n = num // 65536
    m = -n
    y = a
    tab = up if m > 0 else down
    mm = abs(m); g = 0
    while mm:
        j = mm % 8
        if j: y = rnd64(y * tab[(g,j)])
        mm //= 8; g += 1
    if y >= L:
        y = rnd64(y * tenth); n += 1
    F = y + Fraction(922, 2**64)
    ds = ''
    for _ in range(16):
        F *= 10
        d = F.numerator // F.denominator
        ds += str(d); F -= d
    ds = ds.rstrip('0')
    return ds, n
def fmt(f):
    if f == 0: return ' 0'
    sign = '-' if f < 0 else ' '
    ds, n = digits16(Fraction(abs(f)))
    k = len(ds); q = n - k; P = 15
    if k > P:
        drop = ds[P]; ds = ds[:P]; q += k - P
        if drop >= '5':
            x = list(ds); i = len(x) - 1
            while i >= 0:
                if x[i] == '9': x.pop(); q += 1; i -= 1
                else: x[i] = str(int(x[i]) + 1); break
            ds = ''.join(x) if x else '1'
            if not x: pass
    while len(ds) > 1 and ds.endswith('0'): ds = ds[:-1]; q += 1
    k = len(ds)
    if q < -P or q + k > P:
        e = q + k - 1
        return sign + ds[0] + ('.' + ds[1:] if k > 1 else '') + 'D' + ('+' if e >= 0 else '-') + ('%d' % abs(e)).rjust(2, '0')
    p = q + k
    if p <= 0: return sign + '.' + '0'*(-p) + ds
    if p < k: return sign + ds[:p] + '.' + ds[p:]
    return sign + ds + '0'*(p-k)
data = open(sys.argv[1],'rb').read().decode()
lines = data.split('\r\n')
i = 3; steps = 0
while steps < 50000:
    if lines[i] != '    ': steps += 1
    i += 1
if lines[i] == '    ': i += 1
i += 50000
p34 = lines[i:i+100000]
state = 0x050000
def rnd():
    global state
    state = (state*16598013 + 12820163) & 0xFFFFFF
    return Fraction(state, 1<<24)
for _ in range(100000): rnd()
bad = 0
for ph in (3, 4):
    for xi in range(1, 50001):
        x = Fraction(xi)
        if ph == 3: vals = [x+x + rnd()*100, (x-x)+x + rnd()*100, x*x + rnd()*100]
        else: vals = [x+x + rnd(), (x-x)+x + rnd(), (x/x)+x + rnd()]
        texts = [fmt(float(v)) for v in vals]
        got = [t if t.startswith('-') else ' '+t for t in p34[(ph-3)*50000 + xi - 1].split()]
        if got != texts:
            bad += 1
            if bad < 10: print(ph, xi, got, texts)
print("mismatches", bad)
sys.exit(1 if bad else 0)
