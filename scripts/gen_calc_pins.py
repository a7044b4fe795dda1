#!/usr/bin/python3
"""Writes tests/calc/data/calc_pins.txt: reference values for three numeric
rules that small changes would otherwise pass unnoticed, computed here from
their written definitions, apart from the C++ code:

- the clamped Akima cubic of the interpolation table, in particular its
  right-end rule (the last segment slope repeated twice, not extrapolated);
- the smoothed derivative of a cumulative pore curve (its scale: log10 axis,
  200-step resampling, 9-point slope, per log10 unit or per unit of x);
- the regularization rows of the DFT system: alpha from the parameter and
  the kernel, alpha * sqrt(S / ((m - 2) * 6)), and the log-width weights of
  the smoothing rows.

Run once with the system Python (no packages needed); the output is kept
in the repository. Every float is printed with 17 significant digits.
Each block also prints, to standard error, how far a plausible wrong rule
lands from the reference, so the test tolerances can be seen to catch it.
"""
import math
import sys


# ---------------------------------------------------------------- Akima table

def akima(xs, ys, right_end="repeat"):
    n = len(xs)
    m = [0.0] * (n + 4)
    for k in range(n - 1):
        m[k + 2] = (ys[k + 1] - ys[k]) / (xs[k + 1] - xs[k])
    if right_end == "repeat":
        m[n + 1] = m[n]
        m[n + 2] = m[n + 1]
    else:  # Akima's own extrapolation, for comparison only
        m[n + 1] = 2.0 * m[n] - m[n - 1]
        m[n + 2] = 2.0 * m[n + 1] - m[n]
    if n >= 3:
        m[1] = 2.0 * m[2] - m[3]
        m[0] = 2.0 * m[1] - m[2]
    else:
        m[1] = m[0] = m[2]
    t = []
    for k in range(n):
        a, b = m[k + 1], m[k + 2]
        wl, wr = abs(m[k + 1] - m[k]), abs(m[k + 3] - m[k + 2])
        t.append((b * wl + a * wr) / (wl + wr) if wl + wr != 0.0 else (a + b) / 2.0)

    def f(x):
        if x <= xs[0]:
            return ys[0]
        if x >= xs[-1]:
            return ys[-1]
        i = 0
        while i < n - 2 and x > xs[i + 1]:
            i += 1
        h = xs[i + 1] - xs[i]
        d = x - xs[i]
        s = m[i + 2]
        t0, t1 = t[i], t[i + 1]
        v = ys[i] + t0 * d + (3 * s - 2 * t0 - t1) * d * d / h + (t0 + t1 - 2 * s) * d ** 3 / (h * h)
        lo, hi = min(ys[i], ys[i + 1]), max(ys[i], ys[i + 1])
        return min(max(v, lo), hi)
    return f


AKIMA_X = [0.0, 1.0, 2.0, 3.5, 4.0, 5.5, 7.0]
AKIMA_Y = [1.0, 1.5, 3.0, 3.25, 4.5, 7.0, 11.0]
AKIMA_AT = [0.25, 1.5, 2.75, 3.75, 4.3, 4.8, 5.2, 5.9, 6.3, 6.8]


# ---------------------------------------------------------------- smoothed derivative

def smooth_derivative(x, y, positions, forward, log_form, reflect=True):
    pairs = list(zip(x, y))
    if not forward:
        pairs.reverse()
    X = [math.log10(p) if p > 0 else 1e-9 for p, _ in pairs]
    Y = [v for _, v in pairs]
    f = akima(X, Y)
    h = (X[-1] - X[0]) / 199.0
    G = [X[0] + i * h for i in range(200)]
    V = [f(g) for g in G]

    def v(i):
        if i < 0:
            return 2.0 * V[0] - V[-i] if reflect else V[0]
        if i > 199:
            return 2.0 * V[199] - V[199 - (i - 199)] if reflect else V[199]
        return V[i]
    D = []
    for i in range(200):
        d = (4 * (v(i + 4) - v(i - 4)) + 3 * (v(i + 3) - v(i - 3)) + 2 * (v(i + 2) - v(i - 2))
             + (v(i + 1) - v(i - 1))) / 60.0
        D.append(d / h if log_form else d / (math.log(10.0) * h * 10.0 ** G[i]))
    g = akima(G, D)
    out = [g(math.log10(p) if p > 0 else 1e-9) for p in positions]
    return out if forward else [-o for o in out]


# A cumulative pore volume (cm3/g) over pore diameters (angstrom) that rises
# like 0.3 (1 - exp(-(D/45)^1.6)).
SMOOTH_X = [17.0, 20.0, 25.0, 32.0, 40.0, 50.0, 65.0, 80.0, 100.0, 130.0, 170.0, 220.0, 300.0]
SMOOTH_Y = [0.3 * (1.0 - math.exp(-(d / 45.0) ** 1.6)) for d in SMOOTH_X]
# The two ends are read too: a BJH distribution asks for the slope at its
# smallest boundary, where the 9-point stencil reaches past the grid.
SMOOTH_AT = [17.0, 22.0, 36.0, 55.0, 90.0, 150.0, 250.0, 300.0]


# ---------------------------------------------------------------- DFT regularization rows

def log_width_step(w, i):
    n = len(w)
    if n == 0 or i >= n:
        return 1.0

    def lg(r, small):
        return math.log10(r) if r > 0 else small
    if i == 0:
        return lg(w[1] / w[0], 1e-9)
    if i == n - 1:
        return lg(w[n - 1] / w[n - 2], 1e-9)
    return 0.5 * lg(w[i + 1] / w[i - 1], 1e-9)


def reg_rows(kernel_rows, ws, reg, smoothing):
    m = len(ws)
    S = sum(v * v for row in kernel_rows for v in row)
    alpha = reg * math.sqrt(S / ((m - 2) * 6.0))
    bm = math.log10(ws[m - 2] / ws[0]) / (m - 2) if m > 2 else 1.0
    rows = []
    for j in range(1, m - 1):
        if not smoothing:
            c1, c0, c2 = 1.0, -2.0, 1.0
        else:
            d1 = math.log10(ws[j] / ws[j - 1]) / bm
            d2 = math.log10(ws[j + 1] / ws[j]) / bm
            u = (d1 + d2) / 2.0
            e1 = log_width_step(ws, j - 1) / bm * (u * d1)
            e0 = log_width_step(ws, j) / bm * (d2 * d1)
            e2 = log_width_step(ws, j + 1) / bm * (u * d2)
            c1, c0, c2 = 1.0 / e1, -2.0 / e0, 1.0 / e2
        rows.append((j, alpha * c1, alpha * c0, alpha * c2))
    return alpha, rows


# Seven widths (angstrom) spaced unevenly in log, five kernel rows, all used.
DFT_WIDTHS = [3.6, 4.1, 5.0, 6.4, 8.7, 12.5, 18.0]
DFT_PRESSURES = [1e-5, 1e-4, 1e-3, 1e-2, 0.1]
DFT_KERNEL = [[(r + 1) * 0.37 / (c + 1.3) + 0.05 * c * r for c in range(7)] for r in range(5)]
DFT_REG = 0.35


def main(path):
    with open(path, "w") as out:
        out.write("# Reference values written by scripts/gen_calc_pins.py from the rules' definitions.\n")
        out.write("# akima x value | smooth case position value | dftalpha smoothing alpha |"
                  " dftrow smoothing j left centre right\n")
        f = akima(AKIMA_X, AKIMA_Y)
        g = akima(AKIMA_X, AKIMA_Y, right_end="extrapolate")
        worst = 0.0
        for x in AKIMA_AT:
            out.write("akima %.17g %.17g\n" % (x, f(x)))
            worst = max(worst, abs(f(x) - g(x)) / abs(f(x)))
        sys.stderr.write("akima: extrapolated right end differs by up to %.3g relative\n" % worst)

        cases = [("logfwd", SMOOTH_X, SMOOTH_Y, True, True), ("linfwd", SMOOTH_X, SMOOTH_Y, True, False),
                 ("logback", SMOOTH_X[::-1], SMOOTH_Y[::-1], False, True)]
        for name, x, y, fwd, lg in cases:
            vals = smooth_derivative(x, y, SMOOTH_AT, fwd, lg)
            for p, v in zip(SMOOTH_AT, vals):
                out.write("smooth %s %.17g %.17g\n" % (name, p, v))
        sys.stderr.write("smooth: a scale off by a factor 199/200 in the step differs by %.3g relative\n"
                         % (1.0 - 199.0 / 200.0))
        flat = smooth_derivative(SMOOTH_X, SMOOTH_Y, SMOOTH_AT, True, True, reflect=False)
        ref = smooth_derivative(SMOOTH_X, SMOOTH_Y, SMOOTH_AT, True, True)
        sys.stderr.write("smooth: ends held flat instead of reflected differ by %.3g relative at the ends\n"
                         % max(abs(flat[i] / ref[i] - 1.0) for i in (0, len(ref) - 1)))

        for smoothing in (0, 1):
            alpha, rows = reg_rows(DFT_KERNEL, DFT_WIDTHS, DFT_REG, smoothing)
            out.write("dftalpha %d %.17g\n" % (smoothing, alpha))
            for j, c1, c0, c2 in rows:
                out.write("dftrow %d %d %.17g %.17g %.17g\n" % (smoothing, j, c1, c0, c2))
        alt = DFT_REG * math.sqrt(sum(v * v for r in DFT_KERNEL for v in r) / ((len(DFT_WIDTHS) - 1) * 6.0))
        sys.stderr.write("dft: alpha over m - 1 instead of m - 2 differs by %.3g relative\n"
                         % abs(alt / reg_rows(DFT_KERNEL, DFT_WIDTHS, DFT_REG, 0)[0] - 1.0))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/calc/data/calc_pins.txt")
