#!/usr/bin/python3
"""Writes tests/calc/data/nnls_reference.txt: non-negative least-squares
problems with their solutions by SciPy's Lawson-Hanson NNLS
(scipy.optimize.nnls), as reference values for the calc tests.

Run once with the system Python; the output is kept in the repository.

The matrices are not stored: they are drawn from a 64-bit linear
congruential generator (Knuth's MMIX constants), u = (state >> 11) / 2^53,
value = lo + (hi - lo) * u, row by row, then changed by the listed column
operations (copy, double, zero) that make them rank-deficient. Both this
script and the test build them with exactly the same double operations, so
the matrices agree bit for bit. b is stored in full.
"""
import sys
import numpy as np
from scipy.optimize import nnls

MASK = (1 << 64) - 1


class Lcg:
    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (6364136223846793005 * self.state + 1442695040888963407) & MASK
        return (self.state >> 11) * (1.0 / 9007199254740992.0)

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next()


def make_matrix(m, n, seed, lo, hi, ops):
    g = Lcg(seed)
    a = np.zeros((m, n))
    for i in range(m):
        for j in range(n):
            a[i, j] = g.uniform(lo, hi)
    for op in ops:
        kind, dst = op[0], op[1]
        if kind == "copy":
            a[:, dst] = a[:, op[2]]
        elif kind == "double":
            a[:, dst] = 2.0 * a[:, op[2]]
        elif kind == "zero":
            a[:, dst] = 0.0
    return a, g


def rhs(a, g, kind, support):
    m, n = a.shape
    if kind == "random":
        return np.array([g.uniform(-1.0, 1.0) for _ in range(m)])
    # "sparse": a few positive true values (always including the last
    # column) plus a little noise.
    x = np.zeros(n)
    for j in support:
        x[j] = g.uniform(1.0, 2.0)
    b = a @ x
    return b + np.array([g.uniform(-0.01, 0.01) for _ in range(m)])


PROBLEMS = [
    # name, m, n, seed, lo, hi, rhs kind, support, ops
    ("tall_small", 12, 6, 1, -1.0, 1.0, "random", [], []),
    ("tall_mixed", 30, 20, 2, -1.0, 1.0, "random", [], []),
    ("wide", 20, 30, 3, -1.0, 1.0, "random", [], []),
    ("positive", 40, 25, 4, 0.0, 1.0, "sparse", [3, 7, 19, 24], []),
    ("deficient_small", 25, 12, 5, -1.0, 1.0, "random", [],
     [("copy", 1, 0), ("double", 3, 2), ("zero", 5), ("copy", 11, 0)]),
    ("deficient_sparse", 60, 40, 6, -1.0, 1.0, "sparse", [1, 4, 10, 39],
     [("copy", 4, 1), ("double", 8, 10), ("zero", 20), ("copy", 39, 38)]),
    ("many_columns", 300, 270, 7, -1.0, 1.0, "sparse", [0, 100, 255, 256, 257, 269], []),
    ("many_columns_deficient", 280, 300, 8, 0.0, 1.0, "sparse", [2, 130, 258, 299],
     [("copy", 260, 258), ("zero", 261), ("double", 298, 2)]),
]


def main(path):
    with open(path, "w") as out:
        out.write("# Non-negative least-squares reference solutions (scipy.optimize.nnls %s).\n" % __import__("scipy").__version__)
        out.write("# Written by scripts/gen_nnls_reference.py; see there for the matrix generator.\n")
        out.write("# problem name m n seed lo hi unique; op lines; b; x; residual\n")
        for name, m, n, seed, lo, hi, kind, support, ops in PROBLEMS:
            a, g = make_matrix(m, n, seed, lo, hi, ops)
            b = rhs(a, g, kind, support)
            x, rnorm = nnls(a, b, maxiter=50 * n)
            unique = 1 if (m >= n and np.linalg.matrix_rank(a) == n) else 0
            out.write("problem %s %d %d %d %.17g %.17g %d\n" % (name, m, n, seed, lo, hi, unique))
            for op in ops:
                out.write("op %s\n" % " ".join(str(v) for v in op))
            out.write("b " + " ".join("%.17g" % v for v in b) + "\n")
            out.write("x " + " ".join("%.17g" % v for v in x) + "\n")
            out.write("residual %.17g\n" % rnorm)
            out.write("end\n")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "tests/calc/data/nnls_reference.txt")
