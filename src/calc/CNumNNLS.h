#pragma once
// CNumNNLS: non-negative least squares, min |A x - b| subject to x >= 0.
//
// The active-set method of C. L. Lawson and R. J. Hanson, "Solving Least
// Squares Problems" (Prentice-Hall, 1974), chapter 23, with every
// unconstrained sub-problem solved by their HFTI procedure (Householder QR
// with column pivoting and pseudo-rank, chapter 14; LeastSquaresHFTI), so rank-deficient
// sub-problems get their minimum-length solution.
//
// It is a CNumLongFunction: one outer iteration per Solve step, so an owner
// can run it at once (Run) or a step at a time from the idle queue.
//
// A tall A (more rows than columns) is first reduced by one Householder QR to
// its n x n triangle and the matching part of Q^T b: every sub-problem and
// dual value is the same there, and each factorization costs less.
//
// Where the tolerance lets the pseudo-rank be told apart from rounding in
// the squared quantities (tolerance^2 well above the machine epsilon, as in
// the DFT fit), the sub-problems are solved instead from the cross-products
// A^T A and A^T b, formed once per run, in the manner of R. Bro and S. de Jong,
// "A fast non-negativity-constrained least squares algorithm", J. Chemometrics
// 11 (1997) 393-401. Each sub-problem is then a Cholesky factorization with
// diagonal pivoting of the passive block of A^T A: its pivots, factor and
// pseudo-rank are those HFTI's Householder QR with column pivoting would give
// (R^T R = P^T A^T A P), at a cost that depends on the passive columns and
// the pseudo-rank only, not on the rows. The minimum-length step for a
// rank-deficient block is HFTI's. A solution taken from A^T A alone loses
// accuracy as cond(A)^2, so it is corrected twice from the residual in A's
// own rows (corrected semi-normal equations, A. Bjorck, "Numerical Methods
// for Least Squares Problems", SIAM 1996), which brings it to the QR
// solution for the same pivots and pseudo-rank. Smaller tolerances, and
// entries whose squares leave the floating-point range, keep the QR path.
//
// Column indices are full-width integers: kernels with more than 256 widths
// are fitted like any other. Whether the run ended because the optimality
// (dual) test was met, or because the iteration limit or a cycle stopped it,
// is kept in GetOutcome / IsConverged.

#include <cstdint>
#include <string_view>
#include <vector>

#include "calc/CNumLongFunction.h"
#include "calc/CNumMatrix.h"
#include "calc/CNumVector.h"
#include "calc/LeastSquaresHFTI.h"

// Receiver of progress texts of long numeric procedures.
class INumMessageSink {
public:
    virtual ~INumMessageSink() = default;
    virtual void ShowProgress(std::string_view text, unsigned short id) = 0;
};

class CNumNNLS : public CNumLongFunction {
public:
    enum EPhase : int { kPhaseStart = 0, kPhaseUnconstrained = 1, kPhaseMain = 2, kPhaseDone = 3 };
    enum EOutcome : int {
        kNotFinished = 0,   // no run completed yet
        kConverged = 1,     // no zero-set column has a dual value at or above the dual tolerance
        kIterationLimit = 2,// stopped by the iteration limit; x is the last iterate
        kCycle = 3,         // stopped because a zero set repeated; x is the last iterate
        kBadProblem = 4,    // no problem, or b does not match the rows of A; x is empty
    };

    CNumNNLS() = default;
    CNumNNLS(const CNumMatrix& a, const CNumVector<double>& b) { SetProblem(a, b); }

    // Resets the solver, keeps both references (not owned; they must live
    // until the run ends) and sizes the cycle history.
    void SetProblem(const CNumMatrix& a, const CNumVector<double>& b);

    void Initialize() override;
    void Finish() override;
    bool Solve() override;

    const CNumVector<double>& GetSolution() const { return x; }
    std::uint32_t GetIterationCount() const { return m_iterations; }
    EOutcome GetOutcome() const { return m_outcome; }
    bool IsConverged() const { return m_outcome == kConverged; }
    // Euclidean norm of b - A x for the current solution (0 without a problem).
    double GetResidualNorm() const;

    // Settings (call Reset before changing one).
    int phase = kPhaseStart;
    INumMessageSink* messageSink = nullptr;
    unsigned short sinkId = 0;
    int verbosity = 0;              // 0 silent; >0 phases; >1 columns and trial values; >2 duals and rank
    double tolerance = 1e-6;        // relative threshold for dropping components and for the pseudo-rank
    int iterationLimit = 500;       // most outer iterations
    int unconstrainedStart = 0;     // 1: begin with every column free
    double dualTolerance = 1e-6;    // smallest dual value that lets a column in
    int dualMode = 0;               // 0 plain, 1 normalised, 2 squared normalised
    const double* columnScales = nullptr; // divisors for dual mode 1 (1 each when null)
    unsigned short cycleHistoryLength = 0;
    bool crossProducts = true;      // allow the cross-product path where the tolerance permits it

    // The cross products A^T A of recent problems are kept (process-wide, a
    // few problems) and taken again for a problem whose A is bit for bit the
    // same, such as one DFT kernel, grid and regularization weight fitted to
    // several samples: the solution is the same bits either way. Switching
    // the cache off empties it; the hit count is for tests.
    static void SetCrossProductCacheEnabled(bool enabled);
    static std::uint64_t GetCrossProductCacheHits();

    // True while (or after) a run solves its sub-problems from A^T A.
    bool UsesCrossProducts() const { return m_crossPath; }

    // The solution: one value per column of A.
    CNumVector<double> x;

private:
    void Message(const char* text) const;
    void SolveHFTI();
    void DropSmallComponents(bool& dropped);
    long FindMaxDual();
    void MainIteration();
    bool FormCrossProducts();
    bool CachedCrossProducts(double* g) const;
    void KeepCrossProducts(const double* g) const;
    void SolveCrossProducts();
    long FindMaxDualCrossProducts();
    template <class Gradient, class SquaredNorm>
    long SelectMaxDual(Gradient gradient, SquaredNorm squaredNorm);
    void NormalResidual();

    const CNumMatrix* m_a = nullptr;
    const CNumVector<double>* m_b = nullptr;
    std::uint32_t m_rows = 0;
    std::uint32_t m_cols = 0;

    std::vector<double> m_work;        // A (or its triangle R for tall A) column by column
    std::vector<double> m_rhsWork;     // b (or the matching part of Q^T b)
    std::vector<double> m_z;           // trial solution
    std::vector<std::uint8_t> m_zero;  // 1: column in the zero set
    std::vector<std::uint8_t> m_passive; // 1: column in the passive set
    std::vector<std::uint8_t> m_barred;  // columns whose admission gave no progress since the last change
    std::vector<std::uint8_t> m_history; // ring of earlier zero-set flag rows
    std::uint32_t m_iterations = 0;
    EOutcome m_outcome = kNotFinished;

    // HFTI work areas.
    std::vector<std::uint32_t> m_list;   // passive columns in column order
    std::vector<double> m_reduced;       // m x p, column by column
    std::vector<double> m_rhs;
    SHFTIWork m_hfti;
    std::vector<double> m_right;         // right transformations of the cross-product path
    std::vector<double> m_residual;

    // Cross-product path.
    bool m_crossPath = false;
    std::vector<double> m_gram;          // A^T A, n x n, both triangles, row by row
    std::vector<double> m_atb;           // A^T b
    std::vector<double> m_factor;        // pivoted Cholesky factor, row by row (rank x p)
    std::vector<double> m_diag;          // remaining diagonal of the Schur complement
    std::vector<double> m_y;             // leading part of Q^T b
    std::vector<double> m_lead;          // leading rank x rank triangle of the factor
    std::vector<double> m_full;          // trial solution over all columns
    std::vector<double> m_grad;          // A^T (b - A z)
    std::vector<double> m_dw;            // correction
    std::vector<std::uint32_t> m_denseRows;    // rows of A taken whole
    std::vector<std::uint32_t> m_sparseRows;   // rows of A kept by their non-zero entries
    std::vector<std::uint32_t> m_sparseStart;  // first entry of each sparse row, and the end
    std::vector<std::uint32_t> m_sparseColumns;
    std::vector<double> m_sparseValues;
};
