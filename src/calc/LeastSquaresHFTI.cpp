/*
 * Solves a least-squares problem in place, reducing the matrix to a triangle with column exchanges
 * and carrying the right-hand side along. The remaining column lengths choose each pivot and
 * decide when the pseudo-rank is reached. If the rank is below the column count, a second set of
 * transformations from the right gives the shortest solution. Back substitution follows, and then
 * the right transformations and column exchanges are undone, in that order. The CNumMatrix form
 * copies its input into this layout first.
 */
#include "calc/LeastSquaresHFTI.h"

#include <algorithm>
#include <cmath>

std::uint32_t LeastSquaresHFTI(double* a, std::uint32_t m, std::uint32_t p, double* rhs, double tolerance,
                               SHFTIWork& work)
{
    if (p == 0 || m == 0)
        return 0;
    work.norms.assign(p, 0.0);
    work.up.assign(p, 0.0);
    work.pivots.assign(p, 0);
    auto at = [a, m](std::uint32_t i, std::uint32_t j) -> double& { return a[static_cast<std::size_t>(j) * m + i]; };

    const std::uint32_t ldiag = std::min(m, p);
    double hmax = 0.0;
    double r00 = 0.0;
    std::uint32_t rank = 0;
    std::uint32_t steps = 0;   // Householder steps done (and pivots recorded)
    bool early = false;
    for (std::uint32_t k = 0; k < ldiag && !early; ++k) {
        std::uint32_t lmax = k;
        bool recompute = (k == 0);
        if (k > 0) {
            for (std::uint32_t j = k; j < p; ++j) {
                // Row k-1 is finished, so its element no longer counts towards the column's
                // remaining length: a squared length of 25 with 3 in that row leaves 16.
                const double t = at(k - 1, j);
                work.norms[j] -= t * t;
                if (work.norms[j] > work.norms[lmax])
                    lmax = j;
            }
            // The downdated norms lose accuracy by cancellation; use them
            // only while they are still large against the last full result.
            if (!((hmax + 0.001 * work.norms[lmax]) - hmax > 0.0))
                recompute = true;
        }
        // The first pass may rely on downdated norms. If its pivot looks negligible, the second
        // recomputes all of them, and only that result may end the factorization.
        for (int pass = 0; pass < 2; ++pass) {
            if (recompute) {
                lmax = k;
                for (std::uint32_t j = k; j < p; ++j) {
                    const double* col = &at(k, j);
                    double s = 0.0;
                    for (std::uint32_t i = 0; i < m - k; ++i)
                        s += col[i] * col[i];
                    work.norms[j] = s;
                    if (s > work.norms[lmax])
                        lmax = j;
                }
                hmax = work.norms[lmax];
            }
            // The first step has no R(0,0) to compare with, so the tolerance test starts at the
            // second.
            if (k == 0)
                break;
            // With column pivoting the diagonal of R does not grow, so once
            // the largest remaining column is within the rank tolerance the
            // pseudo-rank is k and later steps cannot change the solution.
            // Downdated norms are too coarse to tell (cancellation), so the
            // pivot's norm is taken afresh, and all of them before stopping.
            double exact = 0.0;
            {
                const double* col = &at(k, lmax);
                for (std::uint32_t i = 0; i < m - k; ++i)
                    exact += col[i] * col[i];
            }
            if (std::sqrt(exact) > tolerance * r00)
                break;
            if (recompute) {
                rank = k;
                early = true;
                break;
            }
            recompute = true;
        }
        if (early)
            break;
        if (lmax != k) {
            for (std::uint32_t i = 0; i < m; ++i)
                std::swap(at(i, k), at(i, lmax));
            // The slot at k needs no update, because later steps look only at columns after k.
            work.norms[lmax] = work.norms[k];
        }
        work.pivots[k] = lmax;
        steps = k + 1;
        // False in the last row, for example, where nothing lies below the diagonal; the other
        // columns and rhs then need no change.
        if (HouseholderH12Construct(&at(0, k), 1, k, k + 1, m, work.up[k])) {
            if (k + 1 < p)
                HouseholderH12Apply(&at(0, k), 1, k, k + 1, m, work.up[k], &at(0, k + 1), 1, m, p - k - 1);
            HouseholderH12Apply(&at(0, k), 1, k, k + 1, m, work.up[k], rhs, 1, 0, 1);
        }
        if (k == 0) {
            r00 = std::abs(at(0, 0));
            // Written as a negation so that NaN stops the factorization as well as 0.
            if (!(r00 > 0.0)) {
                rank = 0;
                early = true;
                break;
            }
        }
        rank = k + 1;
    }
    if (!early) {
        // Leading diagonal elements above the tolerance.
        const double tau = tolerance * r00;
        // Counting stops at the first element within the tolerance: diagonals 10, 2 and 1e-9 with
        // tolerance 1e-6 give tau = 1e-5 and rank 2.
        std::uint32_t r = 0;
        while (r < steps && std::abs(at(r, r)) > tau)
            ++r;
        rank = r;
    }
    if (rank < p && rank > 0) {
        // Reduce rows 0..rank-1 to a triangle from the right (minimum-length
        // solution of the rank-deficient problem).
        work.right.assign(rank, 0.0);
        // The stride m walks along a row. Going from the last row up, each transformation changes
        // only the rows above, so finished rows keep their zeros.
        for (std::uint32_t i = rank; i-- > 0;)
            if (HouseholderH12Construct(&at(i, 0), m, i, rank, p, work.right[i]) && i > 0)
                HouseholderH12Apply(&at(i, 0), m, i, rank, p, work.right[i], &at(0, 0), m, 1, i);
    }
    // Solves upward: for rows (2, 1) and (0, 4) with rhs (5, 4), x1 = 1 and then x0 = (5 - 1) / 2
    // = 2.
    for (std::uint32_t i = rank; i-- > 0;) {
        double sm = 0.0;
        for (std::uint32_t j = i + 1; j < rank; ++j)
            sm += at(i, j) * rhs[j];
        rhs[i] = (rhs[i] - sm) / at(i, i);
    }
    if (rank < p) {
        // These entries still hold leftovers of b; zero in the free directions gives the minimum
        // length.
        for (std::uint32_t j = rank; j < p; ++j)
            rhs[j] = 0.0;
        for (std::uint32_t i = 0; i < rank; ++i)
            HouseholderH12Apply(&at(i, 0), m, i, rank, p, work.right[i], rhs, 1, 0, 1);
    }
    // Exchanges are undone last to first, over steps rather than rank, since columns beyond the
    // rank may have been exchanged too.
    for (std::uint32_t j = steps; j-- > 0;)
        if (work.pivots[j] != j)
            std::swap(rhs[j], rhs[work.pivots[j]]);
    return rank;
}

std::uint32_t LeastSquaresHFTI(const CNumMatrix& a, const CNumVector<double>& b, double tolerance,
                               CNumVector<double>& x)
{
    const std::uint32_t m = a.GetRowCount();
    const std::uint32_t p = a.GetColumnCount();
    x.SetSizeDiscard(p);
    x.Fill(0.0);
    if (m == 0 || p == 0 || b.GetSize() != m)
        return 0;
    std::vector<double> columns(static_cast<std::size_t>(m) * p);
    for (std::uint32_t i = 0; i < m; ++i)
        for (std::uint32_t j = 0; j < p; ++j)
            columns[static_cast<std::size_t>(j) * m + i] = a.At(i, j);
    // Holds b on entry and the solution on return, so 3 rows and 5 columns need 5 elements.
    std::vector<double> rhs(std::max(m, p), 0.0);
    std::copy_n(b.GetData(), m, rhs.begin());
    SHFTIWork work;
    const std::uint32_t rank = LeastSquaresHFTI(columns.data(), m, p, rhs.data(), tolerance, work);
    if (rank == 0)
        return 0;
    std::copy_n(rhs.begin(), p, x.GetData());
    return rank;
}
