// Non-negative least squares against reference solutions of SciPy's
// Lawson-Hanson NNLS (tests/calc/data/nnls_reference.txt, written by
// scripts/gen_nnls_reference.py), and the stepping contract of the solver.
#include "calc/CNumNNLS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Problem {
    std::string name;
    std::uint32_t m = 0, n = 0;
    std::uint64_t seed = 0;
    double lo = 0, hi = 0;
    bool unique = false;
    CNumMatrix a;
    CNumVector<double> b;
    std::vector<double> x;
    double residual = 0;
};

// Same generator as the script: 64-bit LCG, 53-bit uniform values.
struct Lcg {
    std::uint64_t state;
    double Next()
    {
        state = 6364136223846793005ull * state + 1442695040888963407ull;
        return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    }
};

std::vector<Problem> LoadProblems()
{
    std::vector<Problem> out;
    std::ifstream in(std::string(POROSA_TEST_DATA_DIR) + "/nnls_reference.txt");
    std::string line;
    Problem p;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "problem") {
            p = Problem{};
            int unique = 0;
            ls >> p.name >> p.m >> p.n >> p.seed >> p.lo >> p.hi >> unique;
            p.unique = unique != 0;
            p.a.Resize(p.m, p.n, false);
            Lcg g{p.seed};
            for (std::uint32_t i = 0; i < p.m; ++i)
                for (std::uint32_t j = 0; j < p.n; ++j)
                    p.a.At(i, j) = p.lo + (p.hi - p.lo) * g.Next();
        } else if (tag == "op") {
            std::string kind;
            std::uint32_t dst = 0, src = 0;
            ls >> kind >> dst >> src;
            for (std::uint32_t i = 0; i < p.m; ++i)
                p.a.At(i, dst) = kind == "copy" ? p.a.At(i, src) : kind == "double" ? 2.0 * p.a.At(i, src) : 0.0;
        } else if (tag == "b") {
            double v;
            while (ls >> v)
                p.b.Append(v);
        } else if (tag == "x") {
            double v;
            while (ls >> v)
                p.x.push_back(v);
        } else if (tag == "residual") {
            ls >> p.residual;
        } else if (tag == "end") {
            out.push_back(std::move(p));
        }
    }
    return out;
}

std::vector<double> Multiply(const CNumMatrix& a, const CNumVector<double>& x)
{
    std::vector<double> y(a.GetRowCount(), 0.0);
    for (std::uint32_t i = 0; i < a.GetRowCount(); ++i)
        for (std::uint32_t j = 0; j < a.GetColumnCount(); ++j)
            y[i] += a.At(i, j) * x[j];
    return y;
}

struct Setting {
    const char* name;
    int unconstrainedStart;
    double tolerance;
};

TEST(NNLSTest, MatchesLawsonHansonReference)
{
    const std::vector<Problem> problems = LoadProblems();
    ASSERT_EQ(problems.size(), 8u);
    // The plain start and the unconstrained start (as the DFT fit uses it)
    // must reach the same optimum.
    // Tolerances of 1e-6 and 1e-7 (the DFT fit's) solve from the
    // cross-products A^T A; 1e-10 keeps the QR path.
    const Setting settings[] = {{"plain", 0, 1e-10},
                                {"unconstrained start", 1, 1e-10},
                                {"defaults", 0, 1e-6},
                                {"fit settings", 1, 1e-7}};
    for (const Problem& p : problems) {
        ASSERT_EQ(p.b.GetSize(), p.m) << p.name;
        ASSERT_EQ(p.x.size(), p.n) << p.name;
        CNumVector<double> ref(p.n, p.x.data());
        const std::vector<double> refFit = Multiply(p.a, ref);
        double scale = 0.0;
        for (double v : refFit)
            scale = std::max(scale, std::abs(v));
        for (const Setting& s : settings) {
            SCOPED_TRACE(p.name + " / " + s.name);
            CNumNNLS solver(p.a, p.b);
            solver.unconstrainedStart = s.unconstrainedStart;
            solver.tolerance = s.tolerance;
            solver.dualTolerance = 1e-12;
            solver.iterationLimit = 10 * static_cast<int>(p.n);
            solver.Run();
            EXPECT_TRUE(solver.IsConverged());
            EXPECT_EQ(solver.UsesCrossProducts(), s.tolerance >= 1e-7);
            ASSERT_EQ(solver.x.GetSize(), p.n);
            for (std::uint32_t j = 0; j < p.n; ++j)
                ASSERT_GE(solver.x[j], 0.0) << j;
            const double loose = s.tolerance > 1e-8 ? 1e-5 : 1e-8;
            EXPECT_NEAR(solver.GetResidualNorm(), p.residual, loose * (1.0 + p.residual));
            // The optimal A x is unique even where x is not.
            const std::vector<double> fit = Multiply(p.a, solver.x);
            for (std::uint32_t i = 0; i < p.m; ++i)
                ASSERT_NEAR(fit[i], refFit[i], 1e3 * loose * scale) << "row " << i;
            if (p.unique) {
                for (std::uint32_t j = 0; j < p.n; ++j)
                    ASSERT_NEAR(solver.x[j], p.x[j], 1e3 * loose * (1.0 + std::abs(p.x[j]))) << "column " << j;
            }
        }
    }
}

TEST(NNLSTest, CrossProductPathMatchesQRPath)
{
    // Both paths on the same problems, outer iterations included (plain
    // start), with every dual mode: rank-deficient blocks (equal, doubled and
    // empty columns), a wide problem and more than 256 columns.
    const std::vector<Problem> problems = LoadProblems();
    ASSERT_EQ(problems.size(), 8u);
    std::vector<double> scales;
    for (const Problem& p : problems) {
        scales.assign(p.n, 0.0);
        for (std::uint32_t j = 0; j < p.n; ++j)
            scales[j] = 0.5 + 0.01 * j;
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(p.name + " / dual mode " + std::to_string(mode));
            CNumVector<double> x[2];
            double residual[2] = {0, 0};
            for (int cross = 0; cross < 2; ++cross) {
                CNumNNLS solver(p.a, p.b);
                solver.crossProducts = cross == 1;
                solver.tolerance = 1e-6;
                solver.dualTolerance = 1e-12;
                solver.dualMode = mode;
                solver.columnScales = scales.data();
                solver.iterationLimit = 10 * static_cast<int>(p.n);
                solver.Run();
                EXPECT_EQ(solver.UsesCrossProducts(), cross == 1);
                EXPECT_TRUE(solver.IsConverged());
                x[cross] = solver.x;
                residual[cross] = solver.GetResidualNorm();
            }
            EXPECT_NEAR(residual[1], residual[0], 1e-7 * (1.0 + residual[0]));
            const std::vector<double> fit0 = Multiply(p.a, x[0]);
            const std::vector<double> fit1 = Multiply(p.a, x[1]);
            for (std::uint32_t i = 0; i < p.m; ++i)
                ASSERT_NEAR(fit1[i], fit0[i], 1e-6 * (1.0 + std::abs(fit0[i]))) << "row " << i;
            if (p.unique) {
                for (std::uint32_t j = 0; j < p.n; ++j)
                    ASSERT_NEAR(x[1][j], x[0][j], 1e-6 * (1.0 + std::abs(x[0][j]))) << "column " << j;
            }
        }
    }
}

TEST(NNLSTest, SolvesColumnsBeyond256)
{
    // A diagonal system whose only positive target sits in column 300: a
    // solver with 8-bit column indices would put it in column 44.
    CNumMatrix a(320, 320);
    a.Fill(0.0);
    CNumVector<double> b(320);
    b.Fill(-1.0);
    for (std::uint32_t i = 0; i < 320; ++i)
        a.At(i, i) = 1.0;
    b[300] = 5.0;
    for (int start : {0, 1}) {
        CNumNNLS solver(a, b);
        solver.unconstrainedStart = start;
        solver.Run();
        EXPECT_TRUE(solver.IsConverged());
        for (std::uint32_t j = 0; j < 320; ++j)
            ASSERT_DOUBLE_EQ(solver.x[j], j == 300 ? 5.0 : 0.0) << j;
    }
}

TEST(NNLSTest, EdgeCases)
{
    CNumMatrix a(3, 2);
    a.At(0, 0) = 1; a.At(0, 1) = 0;
    a.At(1, 0) = 0; a.At(1, 1) = 1;
    a.At(2, 0) = 1; a.At(2, 1) = 1;

    // b = 0: the first dual is 0, below the tolerance, and x stays 0.
    CNumVector<double> zero(3);
    zero.Fill(0.0);
    CNumNNLS s0(a, zero);
    s0.Run();
    EXPECT_TRUE(s0.IsConverged());
    EXPECT_EQ(s0.GetIterationCount(), 0u);
    EXPECT_EQ(s0.x[0], 0.0);
    EXPECT_EQ(s0.x[1], 0.0);

    // Iteration limit 1: one column admitted, then the limit ends the run,
    // and the outcome says so.
    CNumVector<double> b{1.0, 2.0, 3.0};
    CNumNNLS s1(a, b);
    s1.iterationLimit = 1;
    s1.Run();
    EXPECT_EQ(s1.GetOutcome(), CNumNNLS::kIterationLimit);
    EXPECT_FALSE(s1.IsConverged());
    EXPECT_EQ((s1.x[0] > 0) + (s1.x[1] > 0), 1);

    // A column whose dual value is positive but below the dual tolerance is
    // not let in: with b = (1, 1e-7, 1) the second column's dual after the
    // first is fitted is 1e-7, under the default 1e-6. (The small tolerance
    // keeps the trial value 6.7e-8 of that column from being dropped, so the
    // dual test alone decides.)
    CNumVector<double> small{1.0, 1e-7, 1.0};
    CNumNNLS sSmall(a, small);
    sSmall.tolerance = 1e-9;
    sSmall.Run();
    EXPECT_TRUE(sSmall.IsConverged());
    EXPECT_NEAR(sSmall.x[0], 1.0, 1e-12);
    EXPECT_EQ(sSmall.x[1], 0.0);
    sSmall.Reset();
    sSmall.dualTolerance = 1e-8;
    sSmall.Run();
    EXPECT_GT(sSmall.x[1], 0.0);

    // Unlimited: the exact solution (1, 2); a second Run returns at once.
    CNumNNLS s2(a, b);
    s2.Run();
    EXPECT_TRUE(s2.IsConverged());
    EXPECT_NEAR(s2.x[0], 1.0, 1e-12);
    EXPECT_NEAR(s2.x[1], 2.0, 1e-12);
    const std::uint32_t iterations = s2.GetIterationCount();
    s2.Run();
    EXPECT_EQ(s2.GetIterationCount(), iterations);
    EXPECT_EQ(s2.GetRunState(), CNumLongFunction::kFinished);
    EXPECT_NEAR(s2.x[1], 2.0, 1e-12);

    // Stepping one outer iteration at a time gives the same result, and
    // Reset starts over.
    CNumNNLS s3(a, b);
    int steps = 0;
    while (s3.Step())
        ++steps;
    EXPECT_GT(steps, 1);
    EXPECT_NEAR(s3.x[1], 2.0, 1e-12);
    s3.Reset();
    EXPECT_EQ(s3.GetRunState(), CNumLongFunction::kNotStarted);
    s3.Run();
    EXPECT_NEAR(s3.x[0], 1.0, 1e-12);

    // A right-hand side that does not match the matrix is refused.
    CNumVector<double> shortB{1.0};
    CNumNNLS bad(a, shortB);
    bad.Run();
    EXPECT_EQ(bad.GetOutcome(), CNumNNLS::kBadProblem);
}

TEST(NNLSTest, RepeatedColumnsAndCycleHistoryEnd)
{
    // Equal columns make every sub-problem rank-deficient and give columns
    // whose trial value equals their current value (0 = 0): the solver must
    // neither divide 0 by 0 nor loop to the limit.
    CNumMatrix a(4, 3);
    for (std::uint32_t i = 0; i < 4; ++i) {
        a.At(i, 0) = 1.0 + i;
        a.At(i, 1) = 1.0 + i;
        a.At(i, 2) = -1.0;
    }
    CNumVector<double> b{2.0, 4.0, 6.0, 8.0};
    for (unsigned short history : {0, 3}) {
        CNumNNLS solver;
        solver.cycleHistoryLength = history;
        solver.SetProblem(a, b);
        solver.Run();
        EXPECT_NE(solver.GetOutcome(), CNumNNLS::kIterationLimit);
        EXPECT_NEAR(solver.x[0] + solver.x[1], 2.0, 1e-9);
        EXPECT_FALSE(std::isnan(solver.x[0]));
        EXPECT_EQ(solver.x[2], 0.0);
    }
}

TEST(NNLSTest, VerbosityReportsProgress)
{
    struct Sink : INumMessageSink {
        std::vector<std::string> texts;
        std::vector<unsigned short> ids;
        void ShowProgress(std::string_view text, unsigned short id) override
        {
            texts.emplace_back(text);
            ids.push_back(id);
        }
    } sink;
    CNumMatrix a(2, 2);
    a.At(0, 0) = 1; a.At(0, 1) = 0; a.At(1, 0) = 0; a.At(1, 1) = 1;
    CNumVector<double> b{1.0, -1.0};
    CNumNNLS solver(a, b);
    solver.messageSink = &sink;
    solver.sinkId = 7;
    solver.verbosity = 3;
    solver.unconstrainedStart = 1;
    solver.Run();
    ASSERT_FALSE(sink.texts.empty());
    EXPECT_EQ(sink.texts.front(), "Solving without constraint.");
    EXPECT_EQ(sink.ids.front(), 7);
    bool rank = false;
    for (const std::string& t : sink.texts)
        rank = rank || t == "hfti: rank = 2\n";
    EXPECT_TRUE(rank);
    EXPECT_DOUBLE_EQ(solver.x[0], 1.0);
    EXPECT_EQ(solver.x[1], 0.0);
}

} // namespace
