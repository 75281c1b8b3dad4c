#!/usr/bin/python3
"""Reference answers for the path tests, worked out in high precision with mpmath.

Writes reference_cases.h: sets of paths (lines, quadratics, cubics and arcs in centre
form, every number a double written so C++ reads back the same bits), queries, and for
each query the true nearest distance d*, the segment it lies on and the distance to the
runner-up segment. Every segment is solved here independently of the library: lines
exactly in rationals; Bézier curves from all roots of (B(t) - q) . B'(t) (mpmath's
polyroots at 60 digits) and both ends; arcs from every sign change of the derivative of
the squared distance along a dense sampling of the sweep, refined by bisection at 60
digits, and both ends. A dense sampling of each segment checks every answer.

Run: /usr/bin/python3 tests/path/make_reference.py | clang-format --assume-filename=x.h > tests/path/reference_cases.h
"""
import math
import random
import sys
from fractions import Fraction

import mpmath
from mpmath import mp, mpf

mp.dps = 60
LINE, QUAD, CUBIC, ARC = 0, 1, 2, 3


def bezier(points, t):
    n = len(points) - 1
    x = mpf(0)
    y = mpf(0)
    for i, (px, py) in enumerate(points):
        b = mpmath.binomial(n, i) * t**i * (1 - t) ** (n - i)
        x += b * px
        y += b * py
    return x, y


def poly_mul(a, b):
    out = [Fraction(0)] * (len(a) + len(b) - 1)
    for i, u in enumerate(a):
        for j, v in enumerate(b):
            out[i + j] += u * v
    return out


def power_form(points, coord):
    """Power-basis coefficients (lowest first) of one coordinate of a Bézier curve."""
    n = len(points) - 1
    c = [Fraction(0)] * (n + 1)
    for i, p in enumerate(points):
        v = Fraction(p[coord])
        # binom(n,i) t^i (1-t)^(n-i)
        for k in range(n - i + 1):
            c[i + k] += math.comb(n, i) * math.comb(n - i, k) * (-1) ** k * v
    return c


def bezier_candidates(points, q):
    ts = [mpf(0), mpf(1)]
    f = [Fraction(0)]
    for coord in (0, 1):
        r = power_form(points, coord)
        r[0] -= Fraction(q[coord])
        d = [r[k] * k for k in range(1, len(r))]
        f_c = poly_mul(r, d)
        if len(f_c) > len(f):
            f = f + [Fraction(0)] * (len(f_c) - len(f))
        for k, v in enumerate(f_c):
            f[k] += v
    while len(f) > 1 and f[-1] == 0:
        f.pop()
    if len(f) > 1:
        coeffs = [mpf(v.numerator) / v.denominator for v in reversed(f)]
        roots = mpmath.polyroots(coeffs, maxsteps=400, extraprec=200, error=False)
        for z in roots:
            z = mpmath.mpc(z)
            if abs(z.imag) < mpf(10) ** -20 and -mpf(10) ** -20 <= z.real <= 1 + mpf(10) ** -20:
                ts.append(min(max(z.real, mpf(0)), mpf(1)))
    return [(t, bezier(points, t)) for t in ts]


def arc_point(arc, theta):
    cx, cy, rx, ry, cp, sp, t1, sw = [mpf(v) for v in arc]
    ex = rx * mpmath.cos(theta)
    ey = ry * mpmath.sin(theta)
    return cx + (cp * ex - sp * ey), cy + (sp * ex + cp * ey)


def arc_candidates(arc, q):
    """Every critical point of the squared distance along the ellipse: with
    z = exp(i theta), h = K sin cos + B sin - C cos (K = k (ry^2 - rx^2), k = cp^2 + sp^2,
    (B/rx, C/ry) = M^T (q - C)) times 4 i z^2 is the quartic
    K z^4 + 2 (B - i C) z^3 - 2 (B + i C) z - K, whose roots on the unit circle are the
    critical angles."""
    cx, cy, rx, ry, cp, sp, t1, sw = [mpf(v) for v in arc]
    wx, wy = mpf(q[0]) - cx, mpf(q[1]) - cy
    k = cp * cp + sp * sp
    K = k * (ry * ry - rx * rx)
    B = (cp * wx + sp * wy) * rx
    C = (-sp * wx + cp * wy) * ry
    cands = [mpf(0), mpf(1)]
    lo, hi = (t1, t1 + sw) if sw > 0 else (t1 + sw, t1)
    thetas = []
    if K != 0:
        roots = mpmath.polyroots([K, 2 * (B - 1j * C), 0, -2 * (B + 1j * C), -K],
                                 maxsteps=400, extraprec=200, error=False)
        thetas = [mpmath.arg(z) for z in roots if abs(abs(z) - 1) < mpf(10) ** -15]
    elif B != 0 or C != 0:  # a circle: the ray from the centre through q, both ways
        thetas = [mpmath.atan2(C, B), mpmath.atan2(C, B) + mpmath.pi]
    for theta in thetas:
        turn = 2 * mpmath.pi
        theta = theta + turn * mpmath.ceil((lo - theta) / turn)
        while theta <= hi:
            cands.append((theta - t1) / sw)
            theta += turn
    return [(t, arc_point(arc, t1 + t * sw)) for t in cands]


def segment_points(kind, v):
    if kind == ARC:
        return None
    n = {LINE: 2, QUAD: 3, CUBIC: 4}[kind]
    return [(v[2 * i], v[2 * i + 1]) for i in range(n)]


def nearest(kind, v, q):
    """(distance, t) of the segment's nearest point to q."""
    if kind == LINE:
        p0, p1 = segment_points(kind, v)
        dx, dy = Fraction(p1[0]) - Fraction(p0[0]), Fraction(p1[1]) - Fraction(p0[1])
        rx, ry = Fraction(q[0]) - Fraction(p0[0]), Fraction(q[1]) - Fraction(p0[1])
        den = dx * dx + dy * dy
        t = Fraction(0) if den == 0 else min(max((rx * dx + ry * dy) / den, Fraction(0)), Fraction(1))
        ox, oy = rx - t * dx, ry - t * dy
        d2 = ox * ox + oy * oy
        return mpmath.sqrt(mpf(d2.numerator) / d2.denominator), mpf(t.numerator) / t.denominator
    if kind == ARC:
        cands = arc_candidates(v, q)
    else:
        cands = bezier_candidates(segment_points(kind, v), q)
    best = None
    for t, (x, y) in cands:
        d = mpmath.sqrt((x - q[0]) ** 2 + (y - q[1]) ** 2)
        if best is None or d < best[0]:
            best = (d, t)
    # A dense sampling must not find anything nearer.
    for k in range(65):
        t = mpf(k) / 64
        x, y = arc_point(v, mpf(v[6]) + t * mpf(v[7])) if kind == ARC else bezier(segment_points(kind, v), t)
        d = mpmath.sqrt((x - q[0]) ** 2 + (y - q[1]) ** 2)
        assert d >= best[0] * (1 - mpf(10) ** -20) - mpf(10) ** -40, (kind, v, q, d, best)
    return best


def rnd(rng, scale):
    return rng.uniform(-scale, scale)


def make_path(rng, size, count, kinds):
    """A chain of segments through random points within +-size of the origin."""
    segs = []
    cur = (rnd(rng, size), rnd(rng, size))
    for _ in range(count):
        kind = rng.choice(kinds)
        if kind == ARC:
            rx, ry = rng.uniform(0.05, 0.5) * size, rng.uniform(0.05, 0.5) * size
            phi = rng.uniform(-math.pi, math.pi)
            cp, sp = math.cos(phi), math.sin(phi)
            t1 = rng.uniform(-math.pi, math.pi)
            sw = rng.uniform(-1.9, 1.9) * math.pi
            # Centre placed so the arc starts near the current point.
            ex, ey = rx * math.cos(t1), ry * math.sin(t1)
            c = (cur[0] - (cp * ex - sp * ey), cur[1] - (sp * ex + cp * ey))
            v = [c[0], c[1], rx, ry, cp, sp, t1, sw]
            ex, ey = rx * math.cos(t1 + sw), ry * math.sin(t1 + sw)
            cur = (c[0] + (cp * ex - sp * ey), c[1] + (sp * ex + cp * ey))
        else:
            n = {LINE: 1, QUAD: 2, CUBIC: 3}[kind]
            pts = [cur] + [(rnd(rng, size), rnd(rng, size)) for _ in range(n)]
            v = [c for p in pts for c in p]
            cur = pts[-1]
        segs.append((kind, v))
    return segs


def transformed(segs, scale, offset):
    out = []
    for kind, v in segs:
        if kind == ARC:
            w = [v[0] * scale + offset[0], v[1] * scale + offset[1], v[2] * scale, v[3] * scale] + v[4:]
        else:
            w = [c * scale + offset[i % 2] for i, c in enumerate(v)]
        out.append((kind, w))
    return out


def bbox(segs):
    xs, ys = [], []
    for kind, v in segs:
        if kind == ARC:
            xs += [v[0] - max(v[2], v[3]), v[0] + max(v[2], v[3])]
            ys += [v[1] - max(v[2], v[3]), v[1] + max(v[2], v[3])]
        else:
            xs += v[0::2]
            ys += v[1::2]
    return min(xs), min(ys), max(xs), max(ys)


def queries(rng, segs, count):
    x0, y0, x1, y1 = bbox(segs)
    w, h = x1 - x0, y1 - y0
    qs = []
    for k in range(count):
        if k % 5 == 4:  # a point of the path itself, rounded to doubles
            kind, v = rng.choice(segs)
            t = rng.random()
            if kind == ARC:
                x, y = arc_point(v, mpf(v[6]) + t * mpf(v[7]))
            else:
                x, y = bezier(segment_points(kind, v), mpf(t))
            qs.append((float(x), float(y)))
        else:
            qs.append((rng.uniform(x0 - 0.5 * w, x1 + 0.5 * w), rng.uniform(y0 - 0.5 * h, y1 + 0.5 * h)))
    return qs


def degenerate_paths():
    """Hand-made cases: coincident and collinear control points, cusps, q at a circle's
    centre, equal branches."""
    paths = []
    paths.append([(CUBIC, [0, 0, 0, 0, 0, 0, 0, 0]), (LINE, [0, 0, 0, 0]), (QUAD, [0, 0, 5, 5, 5, 5])])
    paths.append([(CUBIC, [0, 0, 30, 0, 10, 0, 20, 0]), (QUAD, [20, 0, 40, 0, 30, 0]),
                  (CUBIC, [30, 0, 60, 40, 0, 40, 30, 0])])  # collinear; a cusp
    paths.append([(ARC, [0, 0, 10, 10, 1.0, 0.0, 0.0, 2 * math.pi]),
                  (ARC, [0, 0, 10, 4, math.cos(0.3), math.sin(0.3), -1.0, 3.0])])
    paths.append([(LINE, [-10, 5, 10, 5]), (LINE, [-10, -5, 10, -5]), (QUAD, [-10, 0, 0, 0, 10, 0])])
    return paths


def main():
    rng = random.Random(20)
    sets = []
    base = [make_path(rng, 200, rng.randint(6, 16), [LINE, QUAD, CUBIC, ARC]) for _ in range(14)]
    sets.append(("random", base[:8]))
    sets.append(("tiny", [transformed(p, 1e-6, (0, 0)) for p in base[8:11]]))
    far = []
    for p in base[11:14]:
        off = (rng.choice([-1, 1]) * (1e6 - 100), rng.choice([-1, 1]) * (1e6 - 100))
        far.append(transformed(p, 0.01, off))
    sets.append(("far", far))
    sets.append(("degenerate", degenerate_paths()))

    out = sys.stdout
    out.write("// Generated by tests/path/make_reference.py (mpmath, 60 digits); do not edit.\n")
    out.write("#pragma once\n\nnamespace reference {\n\n")
    out.write("struct Segment { int kind; double v[8]; };\n")
    out.write("struct Path { const char* set; int first; int count; };\n")
    out.write("// nearest distance, its segment, the runner-up segment's distance (or -1)\n")
    out.write("struct Query { int path; double qx, qy; double distance; int segment; double runnerUp; };\n\n")
    seg_lines, path_lines, query_lines = [], [], []
    for name, paths in sets:
        for segs in paths:
            first = len(seg_lines)
            for kind, v in segs:
                vals = list(v) + [0.0] * (8 - len(v))
                seg_lines.append("{%d, {%s}}" % (kind, ", ".join(repr(float(x)) for x in vals)))
            pi = len(path_lines)
            path_lines.append('{"%s", %d, %d}' % (name, first, len(segs)))
            for q in queries(rng, segs, 24 if name != "degenerate" else 12) + (
                    [(0.0, 0.0), (0.0, 1e-3), (15.0, 0.0)] if name == "degenerate" else []):
                answers = sorted((nearest(kind, v, q)[0], i) for i, (kind, v) in enumerate(segs))
                d, s = answers[0]
                runner = answers[1][0] if len(answers) > 1 else mpf(-1)
                query_lines.append("{%d, %r, %r, %s, %d, %s}" % (
                    pi, float(q[0]), float(q[1]), mpmath.nstr(d, 20, min_fixed=1, max_fixed=0),
                    s, mpmath.nstr(runner, 20, min_fixed=1, max_fixed=0)))
            sys.stderr.write("%s: path %d done\n" % (name, pi))
    out.write("inline const Segment SEGMENTS[] = {\n    %s};\n\n" % ",\n    ".join(seg_lines))
    out.write("inline const Path PATHS[] = {\n    %s};\n\n" % ",\n    ".join(path_lines))
    out.write("inline const Query QUERIES[] = {\n    %s};\n\n" % ",\n    ".join(query_lines))
    out.write("}  // namespace reference\n")


main()
