#include "calc/CNumNNLS.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <list>
#include <mutex>

namespace {

// Inner loops of the solver. Each is written once and compiled twice on
// x86-64: for the baseline instruction set and for AVX2 with FMA, picked at
// run time, since the kernels are short contiguous loops whose speed is set
// by the vector width.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define POROSA_NNLS_DISPATCH 1
#define POROSA_NNLS_WIDE __attribute__((target("avx2,fma")))
#endif
#define POROSA_NNLS_INLINE inline __attribute__((always_inline))

// Four doubles as one vector (two halves on the baseline instruction set).
// The dot product and the update below are written with it: left to find
// the lanes itself, clang gives the eight partial sums two-lane registers
// and the update a sixteen-wide loop whose scalar tail is most of the work
// at the lengths here, together twice the instructions of g++'s code.
typedef double Lanes4 __attribute__((vector_size(4 * sizeof(double))));

// Sum of a(i) * b(i): eight partial sums (lanes q of s0 and s1: element q
// of every eight), so the loop fills vector lanes and overlaps the adder
// latency without reassociating one running sum.
POROSA_NNLS_INLINE double DotBody(const double* __restrict a, const double* __restrict b, std::uint32_t count)
{
    const std::size_t n = count;
    Lanes4 s0 = {0.0, 0.0, 0.0, 0.0};
    Lanes4 s1 = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        Lanes4 a0, a1, b0, b1;
        std::memcpy(&a0, a + i, sizeof a0);
        std::memcpy(&a1, a + i + 4, sizeof a1);
        std::memcpy(&b0, b + i, sizeof b0);
        std::memcpy(&b1, b + i + 4, sizeof b1);
        s0 += a0 * b0;
        s1 += a1 * b1;
    }
    double s[8];
    std::memcpy(s, &s0, sizeof s0);
    std::memcpy(s + 4, &s1, sizeof s1);
    for (std::size_t q = 0; i < n; ++i, ++q)
        s[q] += a[i] * b[i];
    return ((s[0] + s[4]) + (s[1] + s[5])) + ((s[2] + s[6]) + (s[3] + s[7]));
}

// y(i) += s * x(i).
POROSA_NNLS_INLINE void AxpyBody(double* __restrict y, const double* __restrict x, double s, std::uint32_t count)
{
    const std::size_t n = count;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Lanes4 yv, xv;
        std::memcpy(&yv, y + i, sizeof yv);
        std::memcpy(&xv, x + i, sizeof xv);
        yv += s * xv;
        std::memcpy(y + i, &yv, sizeof yv);
    }
    for (; i < n; ++i)
        y[i] += s * x[i];
}

// gi(j) += a0 r0(j) + a1 r1(j) + a2 r2(j) + a3 r3(j), j = 0 .. n-1.
POROSA_NNLS_INLINE void Update4(double* __restrict gi, const double* __restrict r0, const double* __restrict r1,
                                const double* __restrict r2, const double* __restrict r3, double a0, double a1,
                                double a2, double a3, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j)
        gi[j] += a0 * r0[j] + a1 * r1[j] + a2 * r2[j] + a3 * r3[j];
}

// gi(j) += sum over q < 8 of a(q) rq(j), j = 0 .. n-1. The rows are
// __restrict parameters, not pointers made inside: clang takes __restrict
// from parameters only.
POROSA_NNLS_INLINE void Update8(double* __restrict gi, const double* __restrict r0, const double* __restrict r1,
                                const double* __restrict r2, const double* __restrict r3, const double* __restrict r4,
                                const double* __restrict r5, const double* __restrict r6, const double* __restrict r7,
                                const double* a, std::size_t n)
{
    const double a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3], a4 = a[4], a5 = a[5], a6 = a[6], a7 = a[7];
    for (std::size_t j = 0; j < n; ++j)
        gi[j] += ((a0 * r0[j] + a1 * r1[j]) + (a2 * r2[j] + a3 * r3[j])) +
                 ((a4 * r4[j] + a5 * r5[j]) + (a6 * r6[j] + a7 * r7[j]));
}

// Upper triangle of G += sum over the given rows of row^T row, eight rows at
// a time (each G element is loaded and stored once per eight rows).
POROSA_NNLS_INLINE void GramBody(const double* const* rows, std::size_t count, std::uint32_t columns, double* g)
{
    const std::size_t n = columns;
    std::size_t r = 0;
    for (; r + 8 <= count; r += 8) {
        const double* const* block = rows + r;
        for (std::size_t i = 0; i < n; ++i) {
            const double* q[8];
            for (std::size_t k = 0; k < 8; ++k)
                q[k] = block[k] + i;
            const double a[8] = {q[0][0], q[1][0], q[2][0], q[3][0], q[4][0], q[5][0], q[6][0], q[7][0]};
            // The diagonal term on its own: there the row values are the
            // multipliers just loaded, and clang, seeing that, carries loaded
            // values from one pass to the next instead of vectorizing the
            // loop. The arithmetic is the same either way.
            double* gi = g + i * n + i;
            Update8(gi, q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], a, 1);
            Update8(gi + 1, q[0] + 1, q[1] + 1, q[2] + 1, q[3] + 1, q[4] + 1, q[5] + 1, q[6] + 1, q[7] + 1, a,
                    n - i - 1);
        }
    }
    for (; r + 4 <= count; r += 4) {
        const double* r0 = rows[r];
        const double* r1 = rows[r + 1];
        const double* r2 = rows[r + 2];
        const double* r3 = rows[r + 3];
        for (std::size_t i = 0; i < n; ++i)
            Update4(g + i * n + i, r0 + i, r1 + i, r2 + i, r3 + i, r0[i], r1[i], r2[i], r3[i], n - i);
    }
    for (; r < count; ++r) {
        const double* r0 = rows[r];
        for (std::size_t i = 0; i < n; ++i)
            if (r0[i] != 0.0)
                AxpyBody(g + i * n + i, r0 + i, r0[i], static_cast<std::uint32_t>(n - i));
    }
}

// fk(j) -= sa fa(j) + sb fb(j), j = 0 .. n-1.
POROSA_NNLS_INLINE void Update2(double* __restrict fk, const double* __restrict fa, const double* __restrict fb,
                                double sa, double sb, std::size_t n)
{
    for (std::size_t j = 0; j < n; ++j)
        fk[j] -= sa * fa[j] + sb * fb[j];
}

// Row k of a pivoted Cholesky factor stored row by row (stride p), columns
// k+1 .. p-1 (fk points at column k+1): fk(j) -= sum over i < k of
// f(i, k) f(i, j). Returns sum over i < k of f(i, k) y(i), for the forward
// substitution.
POROSA_NNLS_INLINE double CholeskyRowBody(const double* f, std::uint32_t p, std::uint32_t k, double* fk, const double* y)
{
    double sy = 0.0;
    const std::size_t stride = p;
    const std::size_t len = p - k - 1;
    std::size_t i = 0;
    // Four or two earlier rows per pass cut the loads and stores of row k.
    for (; i + 4 <= k; i += 4) {
        const double* fa = f + i * stride;
        const double* fb = fa + stride;
        const double* fc = fb + stride;
        const double* fd = fc + stride;
        const double sa = fa[k], sb = fb[k], sc = fc[k], sd = fd[k];
        sy += (sa * y[i] + sb * y[i + 1]) + (sc * y[i + 2] + sd * y[i + 3]);
        Update4(fk, fa + k + 1, fb + k + 1, fc + k + 1, fd + k + 1, -sa, -sb, -sc, -sd, len);
    }
    for (; i + 2 <= k; i += 2) {
        const double* fa = f + i * stride;
        const double* fb = fa + stride;
        const double sa = fa[k], sb = fb[k];
        sy += sa * y[i] + sb * y[i + 1];
        Update2(fk, fa + k + 1, fb + k + 1, sa, sb, len);
    }
    for (; i < k; ++i) {
        const double* fa = f + i * stride;
        const double sa = fa[k];
        sy += sa * y[i];
        AxpyBody(fk, fa + k + 1, -sa, static_cast<std::uint32_t>(len));
    }
    return sy;
}

// Up to four Householder transformations of ApplyHouseholder, each held in a
// row (pivot element i(q), further elements l1 .. p-1), applied in order to
// `count` rows stored p apart from f: the reduction from the right of the
// minimum-length solution. Each row is read once for all of them.
POROSA_NNLS_INLINE void ReflectRowsBody(const double* const* u, const double* up, const std::uint32_t* pivot,
                                        std::uint32_t transforms, std::uint32_t l1, std::uint32_t p, double* f,
                                        std::uint32_t count)
{
    const std::uint32_t len = p - l1;
    double inv[4] = {0.0, 0.0, 0.0, 0.0};
    for (std::uint32_t q = 0; q < transforms; ++q) {
        const double b = up[q] * u[q][pivot[q]];
        inv[q] = b < 0.0 ? 1.0 / b : 0.0;   // 0: no transformation was built
    }
    for (std::uint32_t r = 0; r < count; ++r) {
        double* c = f + static_cast<std::size_t>(r) * p;
        for (std::uint32_t q = 0; q < transforms; ++q) {
            if (inv[q] == 0.0)
                continue;
            const double* uq = u[q];
            double sm = c[pivot[q]] * up[q] + DotBody(c + l1, uq + l1, len);
            if (sm == 0.0)
                continue;
            sm *= inv[q];
            c[pivot[q]] += sm * up[q];
            AxpyBody(c + l1, uq + l1, sm, len);
        }
    }
}

double DotBase(const double* a, const double* b, std::uint32_t n) { return DotBody(a, b, n); }
void AxpyBase(double* y, const double* x, double s, std::uint32_t n) { AxpyBody(y, x, s, n); }
void GramBase(const double* const* rows, std::size_t count, std::uint32_t n, double* g) { GramBody(rows, count, n, g); }
double CholeskyRowBase(const double* f, std::uint32_t p, std::uint32_t k, double* fk, const double* y)
{
    return CholeskyRowBody(f, p, k, fk, y);
}
void ReflectRowsBase(const double* const* u, const double* up, const std::uint32_t* pivot, std::uint32_t transforms,
                     std::uint32_t l1, std::uint32_t p, double* f, std::uint32_t count)
{
    ReflectRowsBody(u, up, pivot, transforms, l1, p, f, count);
}

#ifdef POROSA_NNLS_DISPATCH
POROSA_NNLS_WIDE double DotWide(const double* a, const double* b, std::uint32_t n) { return DotBody(a, b, n); }
POROSA_NNLS_WIDE void AxpyWide(double* y, const double* x, double s, std::uint32_t n) { AxpyBody(y, x, s, n); }
POROSA_NNLS_WIDE void GramWide(const double* const* rows, std::size_t count, std::uint32_t n, double* g)
{
    GramBody(rows, count, n, g);
}
POROSA_NNLS_WIDE double CholeskyRowWide(const double* f, std::uint32_t p, std::uint32_t k, double* fk, const double* y)
{
    return CholeskyRowBody(f, p, k, fk, y);
}
POROSA_NNLS_WIDE void ReflectRowsWide(const double* const* u, const double* up, const std::uint32_t* pivot,
                                      std::uint32_t transforms, std::uint32_t l1, std::uint32_t p, double* f,
                                      std::uint32_t count)
{
    ReflectRowsBody(u, up, pivot, transforms, l1, p, f, count);
}

bool HasWideVectors()
{
    static const bool wide = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return wide;
}
#endif

// The three large work areas of the cross-product path (A^T A, the factor
// and its leading triangle, up to n x n each), kept per thread from one run to the next. A fit is repeated
// often (a series of regularization parameters, every report refresh), and
// fresh pages for a few hundred kilobytes per run cost more than the
// arithmetic done in them. Areas above the limit are released as usual.
struct CrossProductAreas {
    std::vector<double> gram;
    std::vector<double> factor;
    std::vector<double> lead;
};

constexpr std::size_t kKeptAreaLimit = std::size_t{1} << 20;   // values (8 MB)

CrossProductAreas& KeptAreas()
{
    thread_local CrossProductAreas areas;
    return areas;
}

void KeepArea(std::vector<double>& area, std::vector<double>& kept)
{
    if (area.capacity() > kept.capacity() && area.capacity() <= kKeptAreaLimit)
        kept.swap(area);
    std::vector<double>().swap(area);
}

// The cross products A^T A of recent problems. The same system matrix comes
// back whenever one DFT kernel, grid and regularization weight are fitted
// again: another sample measured over the same pressure grid (only b
// differs), a report refreshed, the reports of one sample set. A^T A is
// most of the set-up cost of a fit, so it is kept with the exact rows it came
// from and taken again only when every row of the new A is bit for bit the
// same (a changed model file, which changes the rows, is never served from
// here), which gives the same bits as forming it afresh.
struct GramCacheEntry {
    std::uint32_t columns = 0;
    std::vector<double> rows;   // every row of A, one after the other
    std::vector<double> gram;   // upper triangle of A^T A, n x n
};

constexpr std::size_t kGramCacheEntries = 4;
constexpr std::size_t kGramCacheLimit = std::size_t{1} << 19;   // values per vector (4 MB)

struct GramCache {
    std::mutex mutex;
    std::list<GramCacheEntry> entries;   // most recently used first
    std::uint64_t hits = 0;
    bool enabled = true;
};

GramCache& SharedGramCache()
{
    static GramCache cache;
    return cache;
}

bool SameRows(const GramCacheEntry& entry, const CNumMatrix& a, std::uint32_t rows, std::uint32_t n)
{
    if (entry.columns != n || entry.rows.size() != static_cast<std::size_t>(rows) * n)
        return false;
    const std::size_t bytes = static_cast<std::size_t>(n) * sizeof(double);
    for (std::uint32_t r = 0; r < rows; ++r)
        if (std::memcmp(entry.rows.data() + static_cast<std::size_t>(r) * n, a[r].data(), bytes) != 0)
            return false;
    return true;
}

struct Kernels {
    double (*dot)(const double*, const double*, std::uint32_t);
    void (*axpy)(double*, const double*, double, std::uint32_t);
    void (*gram)(const double* const*, std::size_t, std::uint32_t, double*);
    double (*choleskyRow)(const double*, std::uint32_t, std::uint32_t, double*, const double*);
    void (*reflectRows)(const double* const*, const double*, const std::uint32_t*, std::uint32_t, std::uint32_t,
                        std::uint32_t, double*, std::uint32_t);
};

const Kernels& GetKernels()
{
#ifdef POROSA_NNLS_DISPATCH
    static const Kernels wide{DotWide, AxpyWide, GramWide, CholeskyRowWide, ReflectRowsWide};
    static const Kernels base{DotBase, AxpyBase, GramBase, CholeskyRowBase, ReflectRowsBase};
    return HasWideVectors() ? wide : base;
#else
    static const Kernels base{DotBase, AxpyBase, GramBase, CholeskyRowBase, ReflectRowsBase};
    return base;
#endif
}

} // namespace

// The Householder pair of LeastSquaresHFTI.h lives here, beside the vector
// kernels its application runs on.
bool HouseholderH12Construct(double* u, std::ptrdiff_t us, std::uint32_t p, std::uint32_t l1, std::uint32_t m, double& up)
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

void HouseholderH12Apply(const double* u, std::ptrdiff_t us, std::uint32_t p, std::uint32_t l1, std::uint32_t m, double up,
                      double* c, std::ptrdiff_t ce, std::ptrdiff_t cv, std::uint32_t ncv)
{
    if (p >= l1 || l1 >= m || ncv == 0)
        return;
    double b = up * u[p * us];
    if (b >= 0.0)   // 0: no transformation was built
        return;
    b = 1.0 / b;
    const Kernels& kernels = GetKernels();
    for (std::uint32_t v = 0; v < ncv; ++v) {
        double* cc = c + static_cast<std::ptrdiff_t>(v) * cv;
        double sm = cc[p * ce] * up;
        if (us == 1 && ce == 1) {
            sm += kernels.dot(cc + l1, u + l1, m - l1);
        } else {
            for (std::uint32_t i = l1; i < m; ++i)
                sm += cc[i * ce] * u[i * us];
        }
        if (sm == 0.0)
            continue;
        sm *= b;
        cc[p * ce] += sm * up;
        if (us == 1 && ce == 1) {
            kernels.axpy(cc + l1, u + l1, sm, m - l1);
        } else {
            for (std::uint32_t i = l1; i < m; ++i)
                cc[i * ce] += sm * u[i * us];
        }
    }
}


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
    const bool valid = m_a != nullptr && m_b != nullptr && m_b->GetSize() == m_rows && m_cols != 0;
    // The pivots of the cross-product path compare squared column norms: a
    // pseudo-rank threshold of tolerance^2 relative must stand well clear of
    // the rounding in A^T A (a few machine epsilons), or rank decisions would
    // follow the noise.
    m_crossPath = crossProducts && valid && tolerance * tolerance >= 32.0 * std::numeric_limits<double>::epsilon();
    if (m_crossPath) {
        std::vector<double>().swap(m_work);
        std::vector<double>().swap(m_rhsWork);
        std::vector<double>().swap(m_residual);
        if (m_gram.capacity() == 0)
            m_gram.swap(KeptAreas().gram);
        if (m_factor.capacity() == 0)
            m_factor.swap(KeptAreas().factor);
        if (m_lead.capacity() == 0)
            m_lead.swap(KeptAreas().lead);
        if (FormCrossProducts())
            return;
        m_crossPath = false;   // squares out of range: the QR path scales its own
    }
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
            if (!HouseholderH12Construct(col, 1, k, k + 1, m, up))
                continue;
            if (k + 1 < m_cols)
                HouseholderH12Apply(col, 1, k, k + 1, m, up, col + m, 1, m, m_cols - k - 1);
            HouseholderH12Apply(col, 1, k, k + 1, m, up, m_rhsWork.data(), 1, 0, 1);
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
    m_hfti = SHFTIWork{};
    std::vector<double>().swap(m_right);
    std::vector<double>().swap(m_residual);
    std::vector<double>().swap(m_rhsWork);
    KeepArea(m_gram, KeptAreas().gram);
    KeepArea(m_factor, KeptAreas().factor);
    KeepArea(m_lead, KeptAreas().lead);
    std::vector<double>().swap(m_atb);
    std::vector<double>().swap(m_full);
    std::vector<double>().swap(m_grad);
    std::vector<double>().swap(m_dw);
    std::vector<std::uint32_t>().swap(m_denseRows);
    std::vector<std::uint32_t>().swap(m_sparseRows);
    std::vector<std::uint32_t>().swap(m_sparseStart);
    std::vector<std::uint32_t>().swap(m_sparseColumns);
    std::vector<double>().swap(m_sparseValues);
    std::vector<double>().swap(m_diag);
    std::vector<double>().swap(m_y);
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
    if (m_crossPath)
        return FindMaxDualCrossProducts();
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
    const auto column = [this](std::uint32_t j) {
        return &m_work[static_cast<std::size_t>(j) * m_rows];
    };
    return SelectMaxDual(
        [&](std::uint32_t j) {
            const double* col = column(j);
            double g = 0.0;
            for (std::uint32_t i = 0; i < m_rows; ++i)
                g += col[i] * m_residual[i];
            return g;
        },
        [&](std::uint32_t j) {
            const double* col = column(j);
            double norm = 0.0;
            for (std::uint32_t i = 0; i < m_rows; ++i)
                norm += col[i] * col[i];
            return norm;
        });
}

// Picks the zero-set column whose dual value is largest, or -1 when none
// reaches dualTolerance (the optimality test). `gradient(j)` is the dual
// A_j^T (b - A x); `squaredNorm(j)` is |A_j|^2 and is only asked for when the
// dual mode weighs by it, so the QR path does not pay for it otherwise.
template <class Gradient, class SquaredNorm>
long CNumNNLS::SelectMaxDual(Gradient gradient, SquaredNorm squaredNorm)
{
    long best = -1;
    double wmax = 0.0;
    for (std::uint32_t j = 0; j < m_cols; ++j) {
        if (!m_zero[j] || m_barred[j])
            continue;
        const double g = gradient(j);
        double w = g;
        if (dualMode == 1 || dualMode == 2) {
            const double norm = squaredNorm(j);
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
    if (m_crossPath) {
        SolveCrossProducts();
        return;
    }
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
    const std::uint32_t rank = LeastSquaresHFTI(m_reduced.data(), m, p, m_rhs.data(), tolerance, m_hfti);
    if (verbosity > 2) {
        char text[64];
        std::snprintf(text, sizeof text, "hfti: rank = %u\n", rank);
        Message(text);
    }
    for (std::uint32_t k = 0; k < p; ++k)
        m_z[m_list[k]] = m_rhs[k];
}

bool CNumNNLS::FormCrossProducts()
{
    // A^T A and A^T b in one pass over the rows. Dense rows are taken four at
    // a time as rank-4 updates of the upper triangle (contiguous inner loops
    // that vectorize); rows with few non-zero entries, such as the
    // second-difference rows of a Tikhonov-regularized system, cost only
    // their non-zero pairs.
    const std::uint32_t n = m_cols;
    const std::size_t nn = static_cast<std::size_t>(n);
    m_gram.assign(nn * nn, 0.0);
    m_atb.assign(n, 0.0);
    std::vector<const double*> dense;
    dense.reserve(m_rows);
    m_denseRows.clear();
    m_sparseRows.clear();
    m_sparseColumns.clear();
    m_sparseValues.clear();
    m_sparseStart.assign(1, 0);
    std::vector<std::uint32_t> nonZero;
    nonZero.reserve(n);
    double* g = m_gram.data();
    for (std::uint32_t r = 0; r < m_rows; ++r) {
        const double* row = (*m_a)[r].data();
        const double br = (*m_b)[r];
        nonZero.clear();
        for (std::uint32_t j = 0; j < n; ++j)
            if (row[j] != 0.0)
                nonZero.push_back(j);
        if (br != 0.0)
            for (std::uint32_t j : nonZero)
                m_atb[j] += row[j] * br;
        if (nonZero.size() * 8 > n) {
            dense.push_back(row);
            m_denseRows.push_back(r);
            continue;
        }
        m_sparseRows.push_back(r);
        for (std::uint32_t j : nonZero) {
            m_sparseColumns.push_back(j);
            m_sparseValues.push_back(row[j]);
        }
        m_sparseStart.push_back(static_cast<std::uint32_t>(m_sparseColumns.size()));
    }
    if (!CachedCrossProducts(g)) {
        // The sparse rows' pairs in row order, then the dense rows as blocks.
        for (std::size_t k = 0; k < m_sparseRows.size(); ++k) {
            for (std::uint32_t a = m_sparseStart[k]; a < m_sparseStart[k + 1]; ++a) {
                const std::uint32_t i = m_sparseColumns[a];
                const double ai = m_sparseValues[a];
                double* gi = g + i * nn;
                for (std::uint32_t c = a; c < m_sparseStart[k + 1]; ++c)
                    gi[m_sparseColumns[c]] += ai * m_sparseValues[c];
            }
        }
        GetKernels().gram(dense.data(), dense.size(), n, g);
        KeepCrossProducts(g);
    }
    for (std::uint32_t i = 1; i < n; ++i)
        for (std::uint32_t j = 0; j < i; ++j)
            g[i * nn + j] = g[j * nn + i];
    // Entries whose squares overflow (or a NaN) leave no usable A^T A, nor
    // do squares near the underflow limit; the Householder path copes with
    // both. Off-diagonal entries are bounded by the diagonal.
    double largest = 0.0;
    for (std::uint32_t i = 0; i < n; ++i) {
        if (!std::isfinite(g[i * nn + i]) || !std::isfinite(m_atb[i]))
            return false;
        largest = std::max(largest, g[i * nn + i]);
    }
    return largest == 0.0 || largest > 1e-250;
}

bool CNumNNLS::CachedCrossProducts(double* g) const
{
    GramCache& cache = SharedGramCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.enabled)
        return false;
    for (auto it = cache.entries.begin(); it != cache.entries.end(); ++it) {
        if (!SameRows(*it, *m_a, m_rows, m_cols))
            continue;
        std::copy(it->gram.begin(), it->gram.end(), g);
        cache.entries.splice(cache.entries.begin(), cache.entries, it);
        ++cache.hits;
        return true;
    }
    return false;
}

void CNumNNLS::KeepCrossProducts(const double* g) const
{
    const std::size_t n = m_cols;
    const std::size_t values = n * n;
    if (static_cast<std::size_t>(m_rows) * n > kGramCacheLimit || values > kGramCacheLimit)
        return;
    GramCache& cache = SharedGramCache();
    {
        std::lock_guard<std::mutex> lock(cache.mutex);
        if (!cache.enabled)
            return;
    }
    GramCacheEntry entry;
    entry.columns = m_cols;
    entry.rows.reserve(static_cast<std::size_t>(m_rows) * n);
    for (std::uint32_t r = 0; r < m_rows; ++r)
        entry.rows.insert(entry.rows.end(), (*m_a)[r].data(), (*m_a)[r].data() + n);
    entry.gram.assign(g, g + values);
    std::lock_guard<std::mutex> lock(cache.mutex);
    if (!cache.enabled)
        return;
    cache.entries.push_front(std::move(entry));
    if (cache.entries.size() > kGramCacheEntries)
        cache.entries.pop_back();
}

void CNumNNLS::SetCrossProductCacheEnabled(bool enabled)
{
    GramCache& cache = SharedGramCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.enabled = enabled;
    if (!enabled)
        cache.entries.clear();
}

std::uint64_t CNumNNLS::GetCrossProductCacheHits()
{
    GramCache& cache = SharedGramCache();
    std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.hits;
}

long CNumNNLS::FindMaxDualCrossProducts()
{
    // Dual values w = A^T (b - A x) = A^T b - (A^T A) x over the zero set.
    const std::size_t n = m_cols;
    m_list.clear();
    for (std::uint32_t j = 0; j < m_cols; ++j)
        if (m_passive[j] && x[j] != 0.0)
            m_list.push_back(j);
    return SelectMaxDual(
        [&](std::uint32_t j) {
            const double* gj = &m_gram[j * n];
            double g = m_atb[j];
            for (std::uint32_t i : m_list)
                g -= gj[i] * x[i];
            return g;
        },
        [&](std::uint32_t j) { return m_gram[j * n + j]; });
}

void CNumNNLS::SolveCrossProducts()
{
    // HFTI on the passive columns, carried out on their block of A^T A: a
    // Cholesky factorization with diagonal pivoting, R^T R = P^T G P, whose
    // k-th pivot is the column with the largest remaining norm (the remaining
    // Schur diagonal is that norm squared), computed row by row so that a
    // small pseudo-rank costs only its rows. The forward substitution
    // R^T y = P^T A^T b gives the leading part of Q^T b.
    const std::size_t n = m_cols;
    m_list.clear();
    for (std::uint32_t j = 0; j < m_cols; ++j)
        if (m_passive[j])
            m_list.push_back(j);
    const auto p = static_cast<std::uint32_t>(m_list.size());
    if (p == 0)
        return;
    const std::uint32_t ldiag = std::min(m_rows, p);
    m_diag.resize(p);
    for (std::uint32_t j = 0; j < p; ++j)
        m_diag[j] = m_gram[m_list[j] * n + m_list[j]];
    // Only the upper trapezoid of the factor is written and read.
    m_factor.resize(static_cast<std::size_t>(ldiag) * p);
    m_y.assign(p, 0.0);
    const Kernels& kernels = GetKernels();
    double* f = m_factor.data();
    double* d = m_diag.data();
    std::uint32_t* list = m_list.data();

    double r00 = 0.0;
    std::uint32_t rank = 0;
    for (std::uint32_t k = 0; k < ldiag; ++k) {
        std::uint32_t piv = k;
        for (std::uint32_t j = k + 1; j < p; ++j)
            if (d[j] > d[piv])
                piv = j;
        const double dk = d[piv];
        if (!(dk > 0.0))
            break;
        const double rkk = std::sqrt(dk);
        if (k == 0)
            r00 = rkk;
        else if (!(rkk > tolerance * r00))
            break;   // pseudo-rank reached: the diagonal does not grow
        if (piv != k) {
            std::swap(list[k], list[piv]);
            std::swap(d[k], d[piv]);
            for (std::uint32_t i = 0; i < k; ++i)
                std::swap(f[static_cast<std::size_t>(i) * p + k], f[static_cast<std::size_t>(i) * p + piv]);
        }
        double* fk = f + static_cast<std::size_t>(k) * p;
        const double* gk = &m_gram[list[k] * n];
        for (std::uint32_t j = k + 1; j < p; ++j)
            fk[j] = gk[list[j]];
        const double yk = m_atb[list[k]] - kernels.choleskyRow(f, p, k, fk + k + 1, m_y.data());
        fk[k] = rkk;
        const double inv = 1.0 / rkk;
        for (std::uint32_t j = k + 1; j < p; ++j) {
            fk[j] *= inv;
            d[j] -= fk[j] * fk[j];
        }
        m_y[k] = yk * inv;
        rank = k + 1;
    }
    if (verbosity > 2) {
        char text[64];
        std::snprintf(text, sizeof text, "hfti: rank = %u\n", rank);
        Message(text);
    }
    // R is rank x p, upper trapezoidal, one row every p values. Its leading
    // triangle is kept for the corrections below, before the reduction from
    // the right overwrites it.
    auto at = [f, p](std::uint32_t i, std::uint32_t j) -> double& { return f[static_cast<std::size_t>(i) * p + j]; };
    m_lead.resize(static_cast<std::size_t>(rank) * rank);
    for (std::uint32_t i = 0; i < rank; ++i)
        std::copy(&at(i, i), &at(i, i) + (rank - i), &m_lead[static_cast<std::size_t>(i) * rank + i]);
    if (rank < p && rank > 0) {
        // Minimum-length solution: rows 0..rank-1 reduced to a triangle by
        // Householder transformations from the right, as in HFTI.
        // Taken four transformations at a time: each is built from its row
        // after the earlier ones of its block reached it, then the block is
        // applied to the rows above in one sweep (per row, the same order of
        // operations as one transformation after the other).
        m_right.assign(rank, 0.0);
        for (std::uint32_t top = rank; top > 0;) {
            const std::uint32_t count = std::min<std::uint32_t>(4, top);
            const double* u[4];
            double up[4];
            std::uint32_t pivot[4];
            for (std::uint32_t q = 0; q < count; ++q) {
                const std::uint32_t i = top - 1 - q;
                if (q > 0)
                    kernels.reflectRows(u, up, pivot, q, rank, p, &at(i, 0), 1);
                HouseholderH12Construct(&at(i, 0), 1, i, rank, p, m_right[i]);
                u[q] = &at(i, 0);
                up[q] = m_right[i];
                pivot[q] = i;
            }
            top -= count;
            if (top > 0)
                kernels.reflectRows(u, up, pivot, count, rank, p, &at(0, 0), top);
        }
    }
    // w = the minimum-length solution of [R11 R12] w = y (pivoted order).
    auto backSolve = [&](const double* y, double* w) {
        for (std::uint32_t i = rank; i-- > 0;)
            w[i] = (y[i] - kernels.dot(&at(i, i + 1), w + i + 1, rank - i - 1)) / at(i, i);
        for (std::uint32_t j = rank; j < p; ++j)
            w[j] = 0.0;
        if (rank < p && rank > 0)
            for (std::uint32_t i = 0; i < rank; ++i)
                HouseholderH12Apply(&at(i, 0), 1, i, rank, p, m_right[i], w, 1, 0, 1);
    };
    m_rhs.assign(p, 0.0);
    backSolve(m_y.data(), m_rhs.data());

    // Corrected semi-normal equations (A. Bjorck, "Numerical Methods for
    // Least Squares Problems", SIAM 1996): a solution from R
    // alone carries errors growing as cond(A)^2, so it is corrected from the
    // residual taken in A's own rows, dw = S(A^T (b - A w)) with S the solve
    // above. Its fixed point is the HFTI solution for these pivots and this
    // pseudo-rank: w in the row space of [R11 R12] with (A P)^T (b - A w) = 0
    // in the leading pivot columns. Each correction gains about a factor of
    // eps cond(R11)^2, so two suffice at the tolerances of this path.
    m_dw.resize(p);
    for (int pass = 0; pass < 2 && rank > 0; ++pass) {
        m_full.assign(m_cols, 0.0);
        for (std::uint32_t k = 0; k < p; ++k)
            m_full[list[k]] = m_rhs[k];
        NormalResidual();
        // R11^T y = (P^T g)_1..rank by columns of R11^T (rows of R11).
        for (std::uint32_t k = 0; k < rank; ++k)
            m_y[k] = m_grad[list[k]];
        for (std::uint32_t k = 0; k < rank; ++k) {
            const double* lk = &m_lead[static_cast<std::size_t>(k) * rank];
            m_y[k] /= lk[k];
            if (k + 1 < rank)
                kernels.axpy(m_y.data() + k + 1, lk + k + 1, -m_y[k], rank - k - 1);
        }
        backSolve(m_y.data(), m_dw.data());
        double change = 0.0, size = 0.0;
        for (std::uint32_t k = 0; k < p; ++k) {
            m_rhs[k] += m_dw[k];
            change = std::max(change, std::abs(m_dw[k]));
            size = std::max(size, std::abs(m_rhs[k]));
        }
        if (!(change > 1e-12 * size))
            break;
    }
    for (std::uint32_t k = 0; k < p; ++k)
        m_z[list[k]] = m_rhs[k];
}

void CNumNNLS::NormalResidual()
{
    // m_grad = A^T (b - A m_full), dense rows by vector kernels, sparse rows
    // by their non-zero entries.
    const Kernels& kernels = GetKernels();
    m_grad.assign(m_cols, 0.0);
    for (std::uint32_t r : m_denseRows) {
        const double* row = (*m_a)[r].data();
        const double res = (*m_b)[r] - kernels.dot(row, m_full.data(), m_cols);
        if (res != 0.0)
            kernels.axpy(m_grad.data(), row, res, m_cols);
    }
    for (std::size_t s = 0; s < m_sparseRows.size(); ++s) {
        double res = (*m_b)[m_sparseRows[s]];
        for (std::uint32_t e = m_sparseStart[s]; e < m_sparseStart[s + 1]; ++e)
            res -= m_sparseValues[e] * m_full[m_sparseColumns[e]];
        for (std::uint32_t e = m_sparseStart[s]; e < m_sparseStart[s + 1]; ++e)
            m_grad[m_sparseColumns[e]] += m_sparseValues[e] * res;
    }
}
