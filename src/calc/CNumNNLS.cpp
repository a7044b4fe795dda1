#include "calc/CNumNNLS.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>

namespace {

// Householder transformation in the form of Lawson and Hanson (H12), over the
// pivot element p and the elements l1 .. m-1 of a vector whose consecutive
// elements lie `us` apart. Construction replaces u(p) by s and returns the
// extra value up; the transformation is I + (1 / (up * s)) w w^T with
// w = (up at p, u(l1 .. m-1)).
bool ConstructHouseholder(double* u, std::ptrdiff_t us, std::uint32_t p, std::uint32_t l1, std::uint32_t m, double& up)
{
    up = 0.0;
    if (p >= l1 || l1 >= m)
        return false;
    double cl = std::abs(u[p * us]);
    for (std::uint32_t i = l1; i < m; ++i)
        cl = std::max(cl, std::abs(u[i * us]));
    if (cl <= 0.0)
        return false;
    // Scaled sum of squares: no overflow or underflow for extreme entries.
    const double inv = 1.0 / cl;
    double sm = (u[p * us] * inv) * (u[p * us] * inv);
    for (std::uint32_t i = l1; i < m; ++i) {
        const double t = u[i * us] * inv;
        sm += t * t;
    }
    double s = cl * std::sqrt(sm);
    if (u[p * us] >= 0.0)
        s = -s;
    up = u[p * us] - s;
    u[p * us] = s;
    return true;
}

// Applies the transformation built by ConstructHouseholder to ncv vectors:
// vector v starts at c + v * cv and its elements lie ce apart.
void ApplyHouseholder(const double* u, std::ptrdiff_t us, std::uint32_t p, std::uint32_t l1, std::uint32_t m, double up,
                      double* c, std::ptrdiff_t ce, std::ptrdiff_t cv, std::uint32_t ncv)
{
    if (p >= l1 || l1 >= m || ncv == 0)
        return;
    double b = up * u[p * us];
    if (b >= 0.0)   // 0: no transformation was built
        return;
    b = 1.0 / b;
    for (std::uint32_t v = 0; v < ncv; ++v) {
        double* cc = c + static_cast<std::ptrdiff_t>(v) * cv;
        double sm = cc[p * ce] * up;
        if (us == 1 && ce == 1) {
            for (std::uint32_t i = l1; i < m; ++i)
                sm += cc[i] * u[i];
        } else {
            for (std::uint32_t i = l1; i < m; ++i)
                sm += cc[i * ce] * u[i * us];
        }
        if (sm == 0.0)
            continue;
        sm *= b;
        cc[p * ce] += sm * up;
        if (us == 1 && ce == 1) {
            for (std::uint32_t i = l1; i < m; ++i)
                cc[i] += sm * u[i];
        } else {
            for (std::uint32_t i = l1; i < m; ++i)
                cc[i * ce] += sm * u[i * us];
        }
    }
}

} // namespace

void CNumNNLS::SetProblem(const CNumMatrix& a, const CNumVector<double>& b)
{
    Reset();
    m_a = &a;
    m_b = &b;
    m_history.clear();
    if (cycleHistoryLength != 0)
        m_history.assign(static_cast<std::size_t>(cycleHistoryLength) * a.GetColumnCount(), 0);
}

void CNumNNLS::Message(const char* text) const
{
    if (messageSink != nullptr)
        messageSink->ShowProgress(text, sinkId);
}

void CNumNNLS::Initialize()
{
    phase = kPhaseStart;
    m_iterations = 0;
    m_outcome = kNotFinished;
    m_rows = m_a != nullptr ? m_a->GetRowCount() : 0;
    m_cols = m_a != nullptr ? m_a->GetColumnCount() : 0;
    x.SetSizeDiscard(m_cols);
    x.Fill(0.0);
    m_z.assign(m_cols, 0.0);
    m_zero.assign(m_cols, 1);
    m_passive.assign(m_cols, 0);
    m_barred.assign(m_cols, 0);
    if (cycleHistoryLength != 0 && m_history.size() != static_cast<std::size_t>(cycleHistoryLength) * m_cols)
        m_history.assign(static_cast<std::size_t>(cycleHistoryLength) * m_cols, 0);
    m_work.assign(static_cast<std::size_t>(m_rows) * m_cols, 0.0);
    if (m_a != nullptr) {
        for (std::uint32_t i = 0; i < m_rows; ++i) {
            const CNumVector<double>& row = (*m_a)[i];
            for (std::uint32_t j = 0; j < m_cols; ++j)
                m_work[static_cast<std::size_t>(j) * m_rows + i] = row[j];
        }
    }
    m_rhsWork.clear();
    if (m_b != nullptr && m_b->GetSize() == m_rows)
        m_rhsWork.assign(m_b->begin(), m_b->end());
    if (m_rows > m_cols && m_cols != 0 && !m_rhsWork.empty()) {
        // A tall problem is reduced once to its triangle: with A = Q [R; 0],
        // |A x - b|^2 = |R x - (Q^T b)_1..n|^2 + |(Q^T b)_n+1..m|^2, so every
        // sub-problem and every dual value is the same on (R, (Q^T b)_1..n),
        // at a fraction of the cost per factorization.
        const std::uint32_t m = m_rows;
        for (std::uint32_t k = 0; k < m_cols; ++k) {
            double* col = &m_work[static_cast<std::size_t>(k) * m];
            double up = 0.0;
            if (!ConstructHouseholder(col, 1, k, k + 1, m, up))
                continue;
            if (k + 1 < m_cols)
                ApplyHouseholder(col, 1, k, k + 1, m, up, col + m, 1, m, m_cols - k - 1);
            ApplyHouseholder(col, 1, k, k + 1, m, up, m_rhsWork.data(), 1, 0, 1);
        }
        std::vector<double> r(static_cast<std::size_t>(m_cols) * m_cols, 0.0);
        for (std::uint32_t j = 0; j < m_cols; ++j)
            for (std::uint32_t i = 0; i <= j; ++i)
                r[static_cast<std::size_t>(j) * m_cols + i] = m_work[static_cast<std::size_t>(j) * m + i];
        m_work.swap(r);
        m_rhsWork.resize(m_cols);
        m_rows = m_cols;
    }
    m_residual.assign(m_rows, 0.0);
}

void CNumNNLS::Finish()
{
    std::vector<double>().swap(m_work);
    std::vector<double>().swap(m_z);
    std::vector<std::uint8_t>().swap(m_zero);
    std::vector<std::uint8_t>().swap(m_passive);
    std::vector<std::uint8_t>().swap(m_barred);
    std::vector<std::uint32_t>().swap(m_list);
    std::vector<double>().swap(m_reduced);
    std::vector<double>().swap(m_rhs);
    std::vector<double>().swap(m_norms);
    std::vector<double>().swap(m_up);
    std::vector<double>().swap(m_right);
    std::vector<std::uint32_t>().swap(m_pivots);
    std::vector<double>().swap(m_residual);
    std::vector<double>().swap(m_rhsWork);
}

double CNumNNLS::GetResidualNorm() const
{
    if (m_a == nullptr || m_b == nullptr || m_b->GetSize() != m_a->GetRowCount())
        return 0.0;
    double sum = 0.0;
    for (std::uint32_t i = 0; i < m_a->GetRowCount(); ++i) {
        double r = (*m_b)[i];
        if (x.GetSize() == m_a->GetColumnCount()) {
            const CNumVector<double>& row = (*m_a)[i];
            for (std::uint32_t j = 0; j < x.GetSize(); ++j)
                r -= row[j] * x[j];
        }
        sum += r * r;
    }
    return std::sqrt(sum);
}

bool CNumNNLS::Solve()
{
    if (phase == kPhaseDone)
        return false;
    if (m_a == nullptr || m_b == nullptr || m_b->GetSize() != m_a->GetRowCount()) {
        x.Clear();
        m_outcome = kBadProblem;
        phase = kPhaseDone;
        return false;
    }
    switch (phase) {
    case kPhaseStart:
        if (unconstrainedStart == 1) {
            if (verbosity > 0)
                Message("Solving without constraint.");
            std::fill(m_passive.begin(), m_passive.end(), std::uint8_t{1});
            std::fill(m_zero.begin(), m_zero.end(), std::uint8_t{0});
            phase = kPhaseUnconstrained;
        } else {
            std::fill(m_zero.begin(), m_zero.end(), std::uint8_t{1});
            std::fill(m_passive.begin(), m_passive.end(), std::uint8_t{0});
            x.Fill(0.0);
            phase = kPhaseMain;
        }
        break;
    case kPhaseUnconstrained: {
        SolveHFTI();
        bool dropped = false;
        DropSmallComponents(dropped);
        if (!dropped) {
            for (std::uint32_t j = 0; j < m_cols; ++j)
                x[j] = m_passive[j] ? m_z[j] : 0.0;
            phase = kPhaseMain;
        }
        break;
    }
    case kPhaseMain:
        MainIteration();
        break;
    default:
        phase = kPhaseDone;
        break;
    }
    return phase != kPhaseDone;
}

void CNumNNLS::DropSmallComponents(bool& dropped)
{
    dropped = false;
    double s = 0.0;
    for (std::uint32_t j = 0; j < m_cols; ++j)
        if (m_passive[j])
            s += m_z[j];
    const double threshold = tolerance * s;
    for (std::uint32_t j = 0; j < m_cols; ++j) {
        if (m_passive[j] && m_z[j] < threshold) {
            m_passive[j] = 0;
            m_zero[j] = 1;
            m_z[j] = 0.0;
            dropped = true;
        }
    }
}

long CNumNNLS::FindMaxDual()
{
    // Residual r = b - A x over the passive columns.
    for (std::uint32_t i = 0; i < m_rows; ++i)
        m_residual[i] = m_rhsWork[i];
    for (std::uint32_t j = 0; j < m_cols; ++j) {
        if (!m_passive[j] || x[j] == 0.0)
            continue;
        const double* col = &m_work[static_cast<std::size_t>(j) * m_rows];
        const double xj = x[j];
        for (std::uint32_t i = 0; i < m_rows; ++i)
            m_residual[i] -= col[i] * xj;
    }
    long best = -1;
    double wmax = 0.0;
    for (std::uint32_t j = 0; j < m_cols; ++j) {
        if (!m_zero[j] || m_barred[j])
            continue;
        const double* col = &m_work[static_cast<std::size_t>(j) * m_rows];
        double g = 0.0;
        for (std::uint32_t i = 0; i < m_rows; ++i)
            g += col[i] * m_residual[i];
        double w = g;
        if (dualMode == 1 || dualMode == 2) {
            double norm = 0.0;
            for (std::uint32_t i = 0; i < m_rows; ++i)
                norm += col[i] * col[i];
            if (norm <= 0.0)
                continue;   // an empty column cannot lower the residual
            if (dualMode == 1) {
                const double scale = columnScales != nullptr && columnScales[j] != 0.0 ? columnScales[j] : 1.0;
                w = g / (norm / scale);
            } else {
                // Squared, but only for columns that point downhill.
                w = g > 0.0 ? g * g / norm : 0.0;
            }
        }
        if (w > wmax) {
            wmax = w;
            best = static_cast<long>(j);
        }
    }
    if (verbosity > 2) {
        char text[160];
        std::snprintf(text, sizeof text, "jmax = %ld wmax = %e / %e\n", best, wmax, dualTolerance);
        Message(text);
    }
    if (best < 0 || dualTolerance > wmax)
        return -1;
    return best;
}

void CNumNNLS::MainIteration()
{
    char text[160];
    if (cycleHistoryLength != 0 && !m_history.empty()) {
        const std::uint32_t rows = std::min<std::uint32_t>(m_iterations, cycleHistoryLength);
        for (std::uint32_t r = 0; r < rows; ++r) {
            if (std::equal(m_zero.begin(), m_zero.end(), m_history.begin() + static_cast<std::ptrdiff_t>(r) * m_cols)) {
                m_outcome = kCycle;
                phase = kPhaseDone;
                return;
            }
        }
        const std::uint32_t slot = m_iterations % cycleHistoryLength;
        std::copy(m_zero.begin(), m_zero.end(), m_history.begin() + static_cast<std::ptrdiff_t>(slot) * m_cols);
    }

    const long found = FindMaxDual();
    if (found < 0) {
        m_outcome = kConverged;
        phase = kPhaseDone;
        return;
    }
    const auto c = static_cast<std::uint32_t>(found);
    ++m_iterations;
    if (iterationLimit < 0 || m_iterations > static_cast<std::uint32_t>(iterationLimit)) {
        m_outcome = kIterationLimit;
        phase = kPhaseDone;
        return;
    }
    if (verbosity > 0) {
        std::snprintf(text, sizeof text, "%u. Iteration for non-negative constraint", m_iterations);
        Message(text);
    }
    m_passive[c] = 1;
    m_zero[c] = 0;
    if (verbosity > 1) {
        std::snprintf(text, sizeof text, "add %u", c);
        Message(text);
    }

    // Inner loop: every pass either accepts the trial solution or moves at
    // least one passive column back to the zero set, so it ends after at most
    // one pass per column.
    for (std::uint32_t pass = 0; pass <= m_cols; ++pass) {
        SolveHFTI();
        double d = 0.0;
        for (std::uint32_t j = 0; j < m_cols; ++j) {
            if (!m_passive[j])
                m_z[j] = 0.0;
            d += m_z[j];
            if (verbosity > 1 && m_passive[j]) {
                std::snprintf(text, sizeof text, "%u:\t%f\n", j, m_z[j]);
                Message(text);
            }
        }
        if (!(d > 0.0))
            d = 1e-20;
        const double threshold = tolerance * d;

        if (pass == 0 && !(m_z[c] > threshold)) {
            // The admitted column does not enter the solution (rounding in a
            // nearly dependent set): take it back and keep it out until the
            // solution changes, as Lawson and Hanson do.
            m_passive[c] = 0;
            m_zero[c] = 1;
            m_barred[c] = 1;
            if (verbosity > 1) {
                std::snprintf(text, sizeof text, "remove %u  ", c);
                Message(text);
            }
            return;
        }

        bool feasible = true;
        for (std::uint32_t j = 0; j < m_cols && feasible; ++j)
            if (m_passive[j] && !(m_z[j] > threshold))
                feasible = false;
        if (feasible) {
            for (std::uint32_t j = 0; j < m_cols; ++j)
                x[j] = m_passive[j] ? m_z[j] : 0.0;
            std::fill(m_barred.begin(), m_barred.end(), std::uint8_t{0});
            return;
        }

        // Step from x towards z as far as feasibility allows. A column whose
        // x does not exceed its z (a new column with x = z = 0, for one) gives
        // a step of 0 instead of 0/0.
        double alpha = std::numeric_limits<double>::infinity();
        for (std::uint32_t j = 0; j < m_cols; ++j) {
            if (!m_passive[j] || m_z[j] > threshold)
                continue;
            const double den = x[j] - m_z[j];
            const double ratio = den > 0.0 ? x[j] / den : 0.0;
            alpha = std::min(alpha, ratio);
        }
        if (!std::isfinite(alpha))
            alpha = 0.0;
        for (std::uint32_t j = 0; j < m_cols; ++j)
            if (m_passive[j])
                x[j] += alpha * (m_z[j] - x[j]);
        for (std::uint32_t j = 0; j < m_cols; ++j) {
            if (m_passive[j] && x[j] <= threshold) {
                x[j] = 0.0;
                m_passive[j] = 0;
                m_zero[j] = 1;
                if (verbosity > 1) {
                    std::snprintf(text, sizeof text, "remove %u  ", j);
                    Message(text);
                }
            }
        }
        std::fill(m_barred.begin(), m_barred.end(), std::uint8_t{0});
    }
}

void CNumNNLS::SolveHFTI()
{
    const std::uint32_t m = m_rows;
    m_list.clear();
    for (std::uint32_t j = 0; j < m_cols; ++j)
        if (m_passive[j])
            m_list.push_back(j);
    const auto p = static_cast<std::uint32_t>(m_list.size());
    if (p == 0)
        return;

    m_reduced.resize(static_cast<std::size_t>(m) * p);
    for (std::uint32_t k = 0; k < p; ++k)
        std::copy_n(&m_work[static_cast<std::size_t>(m_list[k]) * m], m, &m_reduced[static_cast<std::size_t>(k) * m]);
    m_rhs.assign(std::max(m, p), 0.0);
    for (std::uint32_t i = 0; i < m; ++i)
        m_rhs[i] = m_rhsWork[i];
    m_norms.assign(p, 0.0);
    m_up.assign(p, 0.0);
    m_pivots.assign(p, 0);

    double* a = m_reduced.data();
    auto at = [a, m](std::uint32_t i, std::uint32_t j) -> double& { return a[static_cast<std::size_t>(j) * m + i]; };

    const std::uint32_t ldiag = std::min(m, p);
    double hmax = 0.0;
    double r00 = 0.0;
    std::uint32_t rank = 0;
    std::uint32_t steps = 0;   // Householder steps done (and pivots recorded)
    for (std::uint32_t k = 0; k < ldiag; ++k) {
        std::uint32_t lmax = k;
        bool recompute = (k == 0);
        if (k > 0) {
            for (std::uint32_t j = k; j < p; ++j) {
                const double t = at(k - 1, j);
                m_norms[j] -= t * t;
                if (m_norms[j] > m_norms[lmax])
                    lmax = j;
            }
            // The downdated norms lose accuracy by cancellation; use them
            // only while they are still large against the last full result.
            if (!((hmax + 0.001 * m_norms[lmax]) - hmax > 0.0))
                recompute = true;
        }
        for (int pass = 0; pass < 2; ++pass) {
            if (recompute) {
                lmax = k;
                for (std::uint32_t j = k; j < p; ++j) {
                    const double* col = &at(k, j);
                    double s = 0.0;
                    for (std::uint32_t i = 0; i < m - k; ++i)
                        s += col[i] * col[i];
                    m_norms[j] = s;
                    if (s > m_norms[lmax])
                        lmax = j;
                }
                hmax = m_norms[lmax];
            }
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
                goto factored;
            }
            recompute = true;
        }
        if (lmax != k) {
            for (std::uint32_t i = 0; i < m; ++i)
                std::swap(at(i, k), at(i, lmax));
            m_norms[lmax] = m_norms[k];
        }
        m_pivots[k] = lmax;
        steps = k + 1;
        if (ConstructHouseholder(&at(0, k), 1, k, k + 1, m, m_up[k])) {
            if (k + 1 < p)
                ApplyHouseholder(&at(0, k), 1, k, k + 1, m, m_up[k], &at(0, k + 1), 1, m, p - k - 1);
            ApplyHouseholder(&at(0, k), 1, k, k + 1, m, m_up[k], m_rhs.data(), 1, 0, 1);
        }
        if (k == 0) {
            r00 = std::abs(at(0, 0));
            if (!(r00 > 0.0)) {
                rank = 0;
                goto factored;
            }
        }
        rank = k + 1;
    }
    {
        // Leading diagonal elements above the tolerance.
        const double tau = tolerance * r00;
        std::uint32_t r = 0;
        while (r < steps && std::abs(at(r, r)) > tau)
            ++r;
        rank = r;
    }
factored:
    if (verbosity > 2) {
        char text[64];
        std::snprintf(text, sizeof text, "hfti: rank = %u\n", rank);
        Message(text);
    }
    if (rank < p && rank > 0) {
        // Reduce rows 0..rank-1 to a triangle from the right (minimum-length
        // solution of the rank-deficient problem).
        m_right.assign(rank, 0.0);
        for (std::uint32_t i = rank; i-- > 0;)
            if (ConstructHouseholder(&at(i, 0), m, i, rank, p, m_right[i]) && i > 0)
                ApplyHouseholder(&at(i, 0), m, i, rank, p, m_right[i], &at(0, 0), m, 1, i);
    }
    for (std::uint32_t i = rank; i-- > 0;) {
        double sm = 0.0;
        for (std::uint32_t j = i + 1; j < rank; ++j)
            sm += at(i, j) * m_rhs[j];
        m_rhs[i] = (m_rhs[i] - sm) / at(i, i);
    }
    if (rank < p) {
        for (std::uint32_t j = rank; j < p; ++j)
            m_rhs[j] = 0.0;
        for (std::uint32_t i = 0; i < rank; ++i)
            ApplyHouseholder(&at(i, 0), m, i, rank, p, m_right[i], m_rhs.data(), 1, 0, 1);
    }
    for (std::uint32_t j = steps; j-- > 0;)
        if (m_pivots[j] != j)
            std::swap(m_rhs[j], m_rhs[m_pivots[j]]);
    for (std::uint32_t k = 0; k < p; ++k)
        m_z[m_list[k]] = m_rhs[k];
}
