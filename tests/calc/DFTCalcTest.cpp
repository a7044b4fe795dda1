// DFT fit: a kernel of our own times a known distribution is fitted back;
// regularization; the status of every failure; dual models.
#include "calc/CDFTCalc.h"

#include "calc/CNumNNLS.h"
#include "calc/DFTTestModels.h"
#include "calc/NonFiniteCases.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class DFTCalcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        slit = test::MakeTestKernel(kDFTSlit);
        cylinder = test::MakeTestKernel(kDFTCylinder);
        ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF3"), slit));
        ASSERT_TRUE(test::WriteTestModel(dir.File("cyl.DF3"), cylinder));
    }

    CDFTModelSpecBase Spec(const test::DFTTestKernel& k, const char* file)
    {
        CDFTModelSpecBase s = k.header;
        s.path = CStr::FromUtf8(dir.File(file));
        s.headerValid = true;
        return s;
    }

    // A measured isotherm: the kernel's own pressures from pLow to pHigh with
    // the amounts of the known distribution.
    SDFTCalcInput Input(const test::DFTTestKernel& k, const char* file, double pLow = 1e-5, double pHigh = 0.95)
    {
        SDFTCalcInput in;
        in.modelSpec = Spec(k, file);
        in.gas = u"N2";
        in.bathTemperature = 77.3;
        const CNumVector<double> q = test::TestIsotherm(k, test::TestDistribution(k.widths));
        for (std::uint32_t r = 0; r < k.pressures.GetSize(); ++r) {
            if (k.pressures[r] >= pLow && k.pressures[r] <= pHigh) {
                in.pressures.Append(k.pressures[r]);
                in.quantities.Append(q[r]);
            }
        }
        return in;
    }

    test::TempDir dir;
    test::DFTTestKernel slit, cylinder;
};

TEST_F(DFTCalcTest, FitsAKnownDistributionBack)
{
    for (const auto& [kernel, file] : {std::pair{&slit, "slit.DF3"}, {&cylinder, "cyl.DF3"}}) {
        SCOPED_TRACE(file);
        const SDFTCalcInput in = Input(*kernel, file);
        CDFTCalc calc(in);
        ASSERT_EQ(calc.status, CDFTCalc::kOk);
        EXPECT_TRUE(calc.IsSolverConverged());
        const CNumVector<double> truth = test::TestDistribution(kernel->widths);
        double maxQ = 0.0;
        for (double v : in.quantities)
            maxQ = std::max(maxQ, v);
        EXPECT_LT(calc.GetFitStandardDeviation(), 1e-4 * maxQ);
        ASSERT_EQ(calc.fitPressures.GetSize(), in.pressures.GetSize());
        EXPECT_EQ(calc.firstSampleFitCount, static_cast<std::int32_t>(in.pressures.GetSize()));

        // The reported range: widths already filled at the lowest measured
        // pressure lie below it; the area in and above the range is the true one.
        CNumVector<double> widths, area, volume, cumVolume;
        calc.GetPoreWidths(widths);
        calc.GetIncrementalArea(area);
        calc.GetIncrementalPoreVolume(volume);
        calc.GetCumulativePoreVolume(cumVolume);
        ASSERT_GT(widths.GetSize(), 10u);
        EXPECT_TRUE(calc.hasVolumeBelow);
        EXPECT_GT(widths[0], kernel->widths[0]);
        const std::uint32_t offset = [&, &kernel = kernel] {
            std::uint32_t i = 0;
            while (kernel->widths[i] != widths[0])
                ++i;
            return i;
        }();
        double fittedArea = 0.0, trueArea = 0.0, fittedVolume = 0.0, trueVolume = 0.0;
        const double g = kernel == &slit ? 2.0 : 4.0;
        for (std::uint32_t i = 0; i < widths.GetSize(); ++i) {
            ASSERT_GE(area[i], 0.0);
            fittedArea += area[i];
            trueArea += truth[offset + i];
            EXPECT_NEAR(volume[i], area[i] / g * widths[i] * 1e-4, 1e-12);
            fittedVolume += volume[i];
            trueVolume += truth[offset + i] / g * widths[i] * 1e-4;
        }
        EXPECT_NEAR(fittedArea, trueArea, 0.03 * trueArea);
        EXPECT_NEAR(fittedVolume, trueVolume, 0.03 * trueVolume);
        EXPECT_NEAR(calc.GetTotalPoreVolume(), cumVolume[cumVolume.GetSize() - 1], 1e-15);
        EXPECT_NEAR(cumVolume[0], calc.volumeBelow + volume[0], 1e-12);
        EXPECT_NEAR(calc.GetTotalArea(), fittedArea + (calc.hasAreaAbove ? calc.areaAbove : 0.0), 1e-9);

        // Per-width and per-log-width forms divide by the local step.
        CNumVector<double> perWidth, perLog;
        calc.GetAreaPerWidth(perWidth);
        calc.GetAreaPerLogWidth(perLog);
        const std::uint32_t mid = widths.GetSize() / 2;
        EXPECT_NEAR(perWidth[mid], area[mid] / ((widths[mid + 1] - widths[mid - 1]) / 2), 1e-9);
        EXPECT_NEAR(perLog[mid], area[mid] / CDFTCalc::GetLogWidthStep(widths, mid), 1e-9);
    }
}

TEST_F(DFTCalcTest, RegularizationTradesFitForSmoothness)
{
    for (bool weighted : {false, true}) {
        SCOPED_TRACE(weighted ? "log-width weighted" : "plain");
        SDFTCalcInput in = Input(slit, "slit.DF3");
        in.logWidthSmoothing = weighted;
        // Measurement noise makes the plain fit rough.
        for (std::uint32_t i = 0; i < in.quantities.GetSize(); ++i)
            in.quantities[i] *= 1.0 + 0.01 * std::sin(7.0 * i);
        double lastDeviation = -1.0, lastRoughness = 0.0;
        for (double reg : {0.0, 0.01, 0.1, 1.0}) {
            in.regParam = reg;
            CDFTCalc calc(in);
            ASSERT_EQ(calc.status, CDFTCalc::kOk);
            EXPECT_EQ(calc.regParam, reg);
            if (lastDeviation >= 0.0) {
                EXPECT_GT(calc.GetFitStandardDeviation(), lastDeviation) << reg;
                EXPECT_LT(calc.roughness, lastRoughness) << reg;
            }
            lastDeviation = calc.GetFitStandardDeviation();
            lastRoughness = calc.roughness;
            // The deviation is the root mean square of the fit rows' residuals.
            double squares = 0.0;
            const std::uint32_t rows = calc.fitMeasured.GetSize();
            for (std::uint32_t i = 0; i < rows; ++i)
                squares += calc.GetResidual(i) * calc.GetResidual(i);
            if (rows != 0 && squares > 0.0)
                EXPECT_NEAR(lastDeviation, std::sqrt(squares / rows), lastDeviation * 1e-12);
            // With the weighted operator the roughness is the root mean square
            // of the weighted second differences of the reported areas.
            const CNumVector<double>& w = calc.poreWidths;
            const CNumVector<double>& a = calc.incrementalArea;
            const std::uint32_t n = w.GetSize();
            if (weighted && n > 2) {
                const auto step = [&](std::uint32_t i) {
                    return i == 0       ? std::log10(w[1] / w[0])
                           : i == n - 1 ? std::log10(w[n - 1] / w[n - 2])
                                        : 0.5 * std::log10(w[i + 1] / w[i - 1]);
                };
                const double bm = std::log10(w[n - 2] / w[0]) / (n - 2);
                double sum = 0.0;
                for (std::uint32_t i = 1; i + 1 < n; ++i) {
                    const double d1 = std::log10(w[i] / w[i - 1]) / bm;
                    const double d2 = std::log10(w[i + 1] / w[i]) / bm;
                    const double u = (d1 + d2) / 2.0;
                    const double d = a[i - 1] / (step(i - 1) / bm * (u * d1)) -
                                     2.0 * a[i] / (step(i) / bm * (d2 * d1)) + a[i + 1] / (step(i + 1) / bm * (u * d2));
                    sum += d * d;
                }
                EXPECT_NEAR(lastRoughness, std::sqrt(sum / (n - 2)), std::sqrt(sum / (n - 2)) * 1e-9) << reg;
            }
        }
    }
}

TEST_F(DFTCalcTest, FastSolverAgreesWithQRSolver)
{
    // The fit's system as the solver meets it in use: a 200 x 200 kernel of
    // numerical rank about 70 (every sub-problem rank-deficient, solved for
    // its minimum-length solution), and with smoothing rows (sparse rows
    // below the kernel rows, full rank). The cross-product solver must find
    // the QR solver's passive set and solution, not merely a fit as good.
    const test::DFTTestKernel big = test::MakeTestKernel(kDFTSlit, 200, 200, 1e-7, 0.995, 3.5, 500.0);
    ASSERT_TRUE(test::WriteTestModel(dir.File("big.DF3"), big));
    CDFTModel model(CStr::FromUtf8(dir.File("big.DF3")));
    ASSERT_EQ(model.MatchIsotherm(big.pressures, test::TestIsotherm(big, test::TestDistribution(big.widths))),
              CDFTModel::kUsable);
    for (double reg : {0.0, 0.0316}) {
        SCOPED_TRACE(reg);
        CNumMatrix a;
        CNumVector<double> b;
        CDFTCalc::BuildSystem(model, reg, true, a, b);
        double largest = 0.0;
        for (double v : b)
            largest = std::max(largest, v);
        CNumVector<double> x[2];
        for (int cross = 0; cross < 2; ++cross) {
            CNumNNLS solver(a, b);
            solver.crossProducts = cross == 1;
            solver.tolerance = 1e-7;
            solver.unconstrainedStart = 1;
            solver.dualTolerance = 1e-5 * largest;
            solver.iterationLimit = 100;
            solver.Run();
            EXPECT_EQ(solver.UsesCrossProducts(), cross == 1);
            EXPECT_TRUE(solver.IsConverged());
            x[cross] = solver.x;
        }
        // The fit itself uses the fast path.
        CNumVector<double> fit;
        EXPECT_TRUE(CDFTCalc::SolveSystem(a, b, fit));
        ASSERT_EQ(fit.GetSize(), x[1].GetSize());
        double largestX = 0.0, sum0 = 0.0, sum1 = 0.0;
        for (std::uint32_t j = 0; j < x[0].GetSize(); ++j) {
            largestX = std::max(largestX, x[0][j]);
            sum0 += x[0][j];
            sum1 += x[1][j];
        }
        const double tol = reg == 0.0 ? 1e-3 * largestX : 1e-8 * largestX;
        for (std::uint32_t j = 0; j < x[0].GetSize(); ++j) {
            ASSERT_NEAR(x[1][j], x[0][j], tol) << "column " << j;
            ASSERT_NEAR(fit[j], x[1][j], 1e-12 * largestX) << "column " << j;
        }
        EXPECT_NEAR(sum1, sum0, 1e-6 * sum0);
    }
}

TEST_F(DFTCalcTest, CachedCrossProductsGiveTheSameFitBitForBit)
{
    // Fits whose system matrix was seen before take A^T A from the solver's
    // cache: a second sample on the same kernel and grid, with and without
    // smoothing rows, must come out exactly as with the cache switched off,
    // and a model file rewritten with other values must not be served the
    // old products.
    auto same = [](const CDFTCalc& a, const CDFTCalc& b) {
        ASSERT_EQ(a.status, CDFTCalc::kOk);
        ASSERT_EQ(b.status, CDFTCalc::kOk);
        EXPECT_TRUE(a.incrementalArea == b.incrementalArea);
        EXPECT_TRUE(a.incrementalVolume == b.incrementalVolume);
        EXPECT_TRUE(a.fitCalculated == b.fitCalculated);
        EXPECT_EQ(a.roughness, b.roughness);
        EXPECT_EQ(a.solverConverged, b.solverConverged);
    };
    SDFTCalcInput first = Input(slit, "slit.DF3");
    SDFTCalcInput second = first;
    for (std::uint32_t i = 0; i < second.quantities.GetSize(); ++i)
        second.quantities[i] *= 1.0 + 0.02 * std::sin(0.7 * i);
    for (double reg : {0.0, 0.0316}) {
        SCOPED_TRACE(reg);
        first.regParam = second.regParam = reg;
        first.logWidthSmoothing = second.logWidthSmoothing = true;
        CNumNNLS::SetCrossProductCacheEnabled(false);
        const CDFTCalc plain(second);
        CNumNNLS::SetCrossProductCacheEnabled(true);
        const CDFTCalc fill(first);
        const std::uint64_t hits = CNumNNLS::GetCrossProductCacheHits();
        const CDFTCalc cached(second);
        EXPECT_EQ(CNumNNLS::GetCrossProductCacheHits(), hits + 1);
        same(cached, plain);
    }

    // The same file name with other kernel values.
    test::DFTTestKernel changed = slit;
    for (std::uint32_t r = 0; r < changed.kernel.GetRowCount(); ++r)
        for (std::uint32_t c = 0; c < changed.kernel.GetColumnCount(); ++c)
            changed.kernel.At(r, c) *= 1.0 + 0.1 * std::cos(0.3 * (r + c));
    ASSERT_TRUE(test::WriteTestModel(dir.File("slit.DF3"), changed));
    const std::uint64_t hits = CNumNNLS::GetCrossProductCacheHits();
    const CDFTCalc afterChange(second);
    EXPECT_EQ(CNumNNLS::GetCrossProductCacheHits(), hits);
    CNumNNLS::SetCrossProductCacheEnabled(false);
    const CDFTCalc plainAfterChange(second);
    CNumNNLS::SetCrossProductCacheEnabled(true);
    same(afterChange, plainAfterChange);
}

TEST_F(DFTCalcTest, SystemRows)
{
    CDFTModel model(CStr::FromUtf8(dir.File("slit.DF3")));
    const SDFTCalcInput in = Input(slit, "slit.DF3");
    ASSERT_EQ(model.MatchIsotherm(in.pressures, in.quantities), 0);
    // Fitted: the widths up to two beyond the last resolvable one, and the
    // largest width (a measurement ending at 0.05 leaves the large pores
    // unresolved).
    {
        CDFTModel low(CStr::FromUtf8(dir.File("slit.DF3")));
        const SDFTCalcInput lowIn = Input(slit, "slit.DF3", 1e-5, 0.05);
        ASSERT_EQ(low.MatchIsotherm(lowIn.pressures, lowIn.quantities), 0);
        const auto widthTotal = static_cast<std::int32_t>(low.widths.GetSize());
        ASSERT_LT(low.lastWidth + 3, widthTotal - 1);
        for (std::int32_t i = 0; i < widthTotal; ++i)
            EXPECT_EQ(low.widthMask[static_cast<std::size_t>(i)], i <= low.lastWidth + 2 || i == widthTotal - 1) << i;
        EXPECT_EQ(low.widthCount, low.lastWidth + 4);
    }
    CNumMatrix a;
    CNumVector<double> b;
    CDFTCalc::BuildSystem(model, 0.0, false, a, b);
    EXPECT_EQ(a.GetRowCount(), static_cast<std::uint32_t>(model.pressureCount));
    EXPECT_EQ(a.GetColumnCount(), static_cast<std::uint32_t>(model.widthCount));
    CDFTCalc::BuildSystem(model, 0.5, false, a, b);
    ASSERT_EQ(a.GetRowCount(), static_cast<std::uint32_t>(model.pressureCount + model.widthCount - 2));
    const CNumVector<double>& reg = a[static_cast<std::uint32_t>(model.pressureCount)];
    EXPECT_GT(reg[0], 0.0);
    EXPECT_DOUBLE_EQ(reg[1], -2.0 * reg[0]);
    EXPECT_DOUBLE_EQ(reg[2], reg[0]);
    EXPECT_EQ(reg[3], 0.0);
    EXPECT_EQ(b[static_cast<std::uint32_t>(model.pressureCount)], 0.0);

    // The weight is the parameter times sqrt(S / ((m - 2) 6)), S the sum of
    // the squares of the kernel entries placed in A.
    const auto p = static_cast<std::uint32_t>(model.pressureCount);
    const auto m = static_cast<std::uint32_t>(model.widthCount);
    double sum = 0.0;
    for (std::uint32_t r = 0; r < p; ++r)
        for (std::uint32_t c = 0; c < m; ++c)
            sum += a[r][c] * a[r][c];
    const double alpha = 0.5 * std::sqrt(sum / ((m - 2) * 6.0));
    EXPECT_NEAR(reg[0], alpha, alpha * 1e-12);

    // With log-width smoothing each second difference is weighted by the
    // log spacing of the fitted widths; an uneven grid shows every weight.
    for (std::uint32_t i = 0; i < model.widths.GetSize(); ++i)
        model.widths[i] *= 1.0 + 0.07 * (i % 3);
    CNumVector<double> ws;
    for (std::uint32_t i = 0; i < model.widths.GetSize(); ++i)
        if (model.widthMask[i])
            ws.Append(model.widths[i]);
    ASSERT_EQ(ws.GetSize(), m);
    const auto step = [&](std::uint32_t i) {
        if (i == 0)
            return std::log10(ws[1] / ws[0]);
        if (i == m - 1)
            return std::log10(ws[m - 1] / ws[m - 2]);
        return 0.5 * std::log10(ws[i + 1] / ws[i - 1]);
    };
    const double bm = std::log10(ws[m - 2] / ws[0]) / (m - 2);
    CDFTCalc::BuildSystem(model, 0.5, true, a, b);
    ASSERT_EQ(a.GetRowCount(), p + m - 2);
    for (std::uint32_t j = 1; j + 1 < m; ++j) {
        const double d1 = std::log10(ws[j] / ws[j - 1]) / bm;
        const double d2 = std::log10(ws[j + 1] / ws[j]) / bm;
        const double u = (d1 + d2) / 2.0;
        const double e1 = step(j - 1) / bm * (u * d1);
        const double e0 = step(j) / bm * (d2 * d1);
        const double e2 = step(j + 1) / bm * (u * d2);
        const CNumVector<double>& row = a[p + j - 1];
        EXPECT_NEAR(row[j - 1], alpha / e1, std::abs(alpha / e1) * 1e-9) << j;
        EXPECT_NEAR(row[j], -2.0 * alpha / e0, std::abs(alpha / e0) * 1e-9) << j;
        EXPECT_NEAR(row[j + 1], alpha / e2, std::abs(alpha / e2) * 1e-9) << j;
    }

    // Two fitted widths: no regularization rows, whatever the parameter.
    model.widthCount = 2;
    model.widthMask.assign(model.widths.GetSize(), 0);
    model.widthMask[0] = model.widthMask[1] = 1;
    CDFTCalc::BuildSystem(model, 0.5, true, a, b);
    EXPECT_EQ(a.GetRowCount(), static_cast<std::uint32_t>(model.pressureCount));
}

TEST_F(DFTCalcTest, MeasuredRangeAndBranchDirection)
{
    // A range starting at the kernel's first pressure keeps the smallest widths.
    SDFTCalcInput fromStart = Input(slit, "slit.DF3", 1e-7, 0.95);
    CDFTCalc full(fromStart);
    ASSERT_EQ(full.status, CDFTCalc::kOk);
    EXPECT_FALSE(full.hasVolumeBelow);
    CNumVector<double> widths;
    full.GetPoreWidths(widths);
    EXPECT_EQ(widths[0], slit.widths[0]);

    // A descending branch gives the same fit as the same points ascending.
    SDFTCalcInput up = Input(slit, "slit.DF3");
    SDFTCalcInput down = up;
    const std::uint32_t n = up.pressures.GetSize();
    for (std::uint32_t i = 0; i < n; ++i) {
        down.pressures[i] = up.pressures[n - 1 - i];
        down.quantities[i] = up.quantities[n - 1 - i];
    }
    CDFTCalc a(up), b(down);
    ASSERT_EQ(b.status, CDFTCalc::kOk);
    EXPECT_EQ(a.fitPressures, b.fitPressures);
    EXPECT_NEAR(a.GetTotalArea(), b.GetTotalArea(), 1e-9 * a.GetTotalArea());
}

TEST_F(DFTCalcTest, StatusOfEveryFailure)
{
    struct Case {
        const char* what;
        std::int32_t status;
        void (*change)(SDFTCalcInput&);
    };
    const Case cases[] = {
        {"usable", 0, [](SDFTCalcInput&) {}},
        {"descriptor not valid", 1, [](SDFTCalcInput& in) { in.modelSpec.headerValid = false; }},
        {"model file missing", 1, [](SDFTCalcInput& in) { in.modelSpec.path = u"/no/such.DF3"; }},
        {"other gas", 5, [](SDFTCalcInput& in) { in.gas = u"Ar"; }},
        {"gas differs only in case", 0, [](SDFTCalcInput& in) { in.gas = u"n2"; }},
        {"bath temperature off", 6, [](SDFTCalcInput& in) { in.bathTemperature = 87.3; }},
        {"bath temperature 2 K off", 6,
         [](SDFTCalcInput& in) { in.bathTemperature = in.modelSpec.bathTemperature + 2.0; }},
        {"bath temperature just within 2 K", 0,
         [](SDFTCalcInput& in) { in.bathTemperature = in.modelSpec.bathTemperature - 1.999; }},
        {"no kernel pressure in range", 4,
         [](SDFTCalcInput& in) {
             in.pressures = CNumVector<double>{0.1, 0.1001};
             in.quantities = CNumVector<double>{1.0, 1.1};
         }},
        {"no match replaces the temperature status", 4,
         [](SDFTCalcInput& in) {
             in.bathTemperature = 90.0;
             in.pressures.Clear();
             in.quantities.Clear();
         }},
    };
    for (const Case& c : cases) {
        SDFTCalcInput in = Input(slit, "slit.DF3");
        c.change(in);
        CDFTCalc calc(in);
        EXPECT_EQ(calc.status, c.status) << c.what;
        if (c.status != 0) {
            EXPECT_EQ(calc.poreWidths.GetSize(), 0u) << c.what;
            EXPECT_EQ(calc.fitCalculated.GetSize(), 0u) << c.what;
            EXPECT_EQ(calc.GetTotalArea(), 0.0) << c.what;
            EXPECT_EQ(calc.GetFitStandardDeviation(), 0.0) << c.what;
        }
        if (c.status > 1) {
            EXPECT_EQ(calc.samplePressures.GetSize(), in.pressures.GetSize()) << c.what;
        }
    }
}

TEST_F(DFTCalcTest, DualModelFitsTwoIsothermsWithOneDistribution)
{
    test::DFTTestKernel argon = test::MakeTestKernel(kDFTSlit);
    argon.header.gas = u"Ar";
    argon.header.identifier = u"Test Slit Ar";
    argon.header.bathTemperature = 87.3;
    ASSERT_TRUE(test::WriteTestModel(dir.File("ar.DF3"), argon));
    test::DFTTestKernel shifted = argon;
    shifted.widths[20] += 0.7;   // one width 0.7 apart: beyond twice the tolerance
    ASSERT_TRUE(test::WriteTestModel(dir.File("shifted.DF3"), shifted));

    auto dualInput = [&](const char* second) {
        SDFTCalcInput in = Input(slit, "slit.DF3");
        SDFTCalcInput other = Input(argon, "ar.DF3", 1e-4, 0.9);
        in.dualModelSpec = Spec(argon, second);
        in.dualPressures = other.pressures;
        in.dualQuantities = other.quantities;
        in.dualGas = u"Ar";
        in.dualBathTemperature = 87.0;
        return in;
    };

    SDFTCalcInput in = dualInput("ar.DF3");
    CDFTCalc calc(in);
    ASSERT_EQ(calc.status, CDFTCalc::kOk);
    EXPECT_TRUE(calc.dual);
    EXPECT_EQ(calc.sampleCount, static_cast<std::int32_t>(in.pressures.GetSize()));
    EXPECT_EQ(calc.samplePressures.GetSize(), in.pressures.GetSize() + in.dualPressures.GetSize());
    EXPECT_EQ(calc.firstSampleFitCount, static_cast<std::int32_t>(in.pressures.GetSize()));
    EXPECT_EQ(calc.fitPressures.GetSize(), in.pressures.GetSize() + in.dualPressures.GetSize());
    double maxQ = 0.0;
    for (double v : in.quantities)
        maxQ = std::max(maxQ, v);
    EXPECT_LT(calc.GetFitStandardDeviation(), 1e-3 * maxQ);

    struct Case {
        const char* what;
        std::int32_t status;
        void (*change)(SDFTCalcInput&);
    };
    const Case cases[] = {
        {"second gas differs", 7, [](SDFTCalcInput& in) { in.dualGas = u"N2"; }},
        {"second temperature off", 8, [](SDFTCalcInput& in) { in.dualBathTemperature = 77.3; }},
        {"second model missing", 4, [](SDFTCalcInput& in) { in.dualModelSpec.path = u"/no/such.DF3"; }},
        {"second sample out of range", 4,
         [](SDFTCalcInput& in) {
             in.dualPressures = CNumVector<double>{0.995};
             in.dualQuantities = CNumVector<double>{1.0};
         }},
    };
    for (const Case& c : cases) {
        SDFTCalcInput changed = dualInput("ar.DF3");
        c.change(changed);
        EXPECT_EQ(CDFTCalc(changed).status, c.status) << c.what;
    }
    // Width grids that disagree cannot be combined: reported, not fitted.
    CDFTCalc differ(dualInput("shifted.DF3"));
    EXPECT_EQ(differ.status, CDFTCalc::kModelsNotCombined);
    EXPECT_EQ(differ.poreWidths.GetSize(), 0u);
}

TEST_F(DFTCalcTest, CombinedWidthGrid)
{
    CDFTModel first(CStr::FromUtf8(dir.File("slit.DF3")));
    CDFTModel second(CStr::FromUtf8(dir.File("slit.DF3")));
    const SDFTCalcInput in = Input(slit, "slit.DF3");
    ASSERT_EQ(first.MatchIsotherm(in.pressures, in.quantities), 0);
    ASSERT_EQ(second.MatchIsotherm(in.pressures, in.quantities), 0);
    struct Case {
        double shift;       // added to one width of the second model
        std::int32_t status;
    } cases[] = {{0.0, 0}, {0.55, 0}, {0.7, 2}};
    for (const Case& c : cases) {
        CDFTModel shifted = second;
        shifted.widths[5] += c.shift;
        CDFTDualModel dual(&first, &shifted);
        EXPECT_EQ(dual.status, c.status) << c.shift;
        if (c.status == 0) {
            EXPECT_DOUBLE_EQ(dual.widths[5], slit.widths[5] + c.shift / 2);
            EXPECT_EQ(dual.pressureCount, 2 * first.pressureCount);
            EXPECT_EQ(dual.firstSampleRows, first.pressureCount);
            EXPECT_TRUE(dual.IsDual());
        }
    }
    EXPECT_EQ(CDFTDualModel(&first, nullptr).status, CDFTDualModel::kModelMissing);
}

TEST_F(DFTCalcTest, SurfaceEnergyModelFitsEveryWidth)
{
    // Two widths only: the roughness has no second difference and stays 0.
    for (std::uint32_t columns : {2u, 12u}) {
        test::DFTTestKernel se = test::MakeTestKernel(kDFTSlit, 30, columns, 1e-6, 0.99, 3.5, 300, kDFTSurfaceEnergy);
        ASSERT_TRUE(test::WriteTestModel(dir.File("se.DF2"), se));
        for (bool weighted : {false, true}) {
            SDFTCalcInput in = Input(se, "se.DF2");
            in.logWidthSmoothing = weighted;
            in.regParam = 0.1;
            CDFTCalc calc(in);
            ASSERT_EQ(calc.status, 0);
            EXPECT_EQ(calc.category, kDFTSurfaceEnergy);
            EXPECT_EQ(calc.poreWidths.GetSize(), columns);
            EXPECT_FALSE(calc.hasVolumeBelow);
            EXPECT_FALSE(calc.hasAreaAbove);
            EXPECT_TRUE(std::isfinite(calc.roughness));
            if (columns == 2) {
                EXPECT_EQ(calc.roughness, 0.0);
            }
            EXPECT_NEAR(calc.GetTotalArea(), calc.cumulativeArea[columns - 1], 1e-12);
        }
    }
}

TEST(DFTCalcHelpers, RelativeErrorAndLogWidthStep)
{
    SDFTCalcInput none;
    CDFTCalc calc(none);
    EXPECT_EQ(calc.status, CDFTCalc::kModelNotLoaded);
    calc.fitMeasured = CNumVector<double>{0.0, 1.0, 2.0, 1.0};
    calc.fitCalculated = CNumVector<double>{5.0, -20.0, 1.0, 50.0};
    EXPECT_EQ(calc.GetRelativeError(0), 0.0);
    EXPECT_EQ(calc.GetRelativeError(1), 9.9999);
    EXPECT_EQ(calc.GetRelativeError(2), 0.5);
    EXPECT_EQ(calc.GetRelativeError(3), -9.9999);
    EXPECT_EQ(calc.GetResidual(1), 21.0);

    const CNumVector<double> w{1.0, 10.0, 100.0, -5.0};
    EXPECT_EQ(CDFTCalc::GetLogWidthStep(CNumVector<double>{}, 0), 1.0);
    EXPECT_EQ(CDFTCalc::GetLogWidthStep(w, 4), 1.0);
    EXPECT_DOUBLE_EQ(CDFTCalc::GetLogWidthStep(w, 0), 1.0);
    EXPECT_DOUBLE_EQ(CDFTCalc::GetLogWidthStep(w, 1), 1.0);
    EXPECT_DOUBLE_EQ(CDFTCalc::GetLogWidthStep(w, 2), 0.5e-9);
    EXPECT_DOUBLE_EQ(CDFTCalc::GetLogWidthStep(w, 3), 1e-9);
}

} // namespace

// One NaN or infinite point made the solver "converge" with NaN volumes and
// areas and status 0: such an isotherm, first or dual, is refused.
TEST_F(DFTCalcTest, NonFiniteInputIsRefused)
{
    for (const test::SNonFiniteCase& c : test::kNonFiniteCases) {
        for (const bool inDual : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (inDual ? " (dual sample)" : ""));
            SDFTCalcInput in = Input(slit, "slit.DF3");
            if (inDual) {
                in.dualModelSpec = Spec(slit, "slit.DF3");
                in.dualGas = u"N2";
                in.dualBathTemperature = 77.3;
                in.dualPressures = in.pressures;
                in.dualQuantities = in.quantities;
                test::ApplyNonFinite(c, 5, in.dualPressures, in.dualQuantities);
            } else {
                test::ApplyNonFinite(c, 5, in.pressures, in.quantities);
            }
            const CDFTCalc calc(in);
            EXPECT_EQ(calc.status, CDFTCalc::kNonFiniteInput);
            EXPECT_EQ(calc.poreWidths.GetSize(), 0u);
            EXPECT_EQ(calc.GetTotalArea(), 0.0);
            EXPECT_EQ(calc.GetTotalPoreVolume(), 0.0);
        }
    }
}

namespace {

// A kernel whose widths fill in steps: width c is filled (liquid density) from
// kernel row 2c on, the last width never; below its filling row a width holds
// a film that grows with pressure at its own rate, so every row set over a
// few fillings has full column rank and an exact isotherm is fitted exactly.
test::DFTTestKernel StepKernel(EDFTGeometry geometry)
{
    constexpr std::uint32_t kRows = 30, kColumns = 12;
    test::DFTTestKernel k;
    k.header.Set(kDFTPorosity, kDFTTypeDFT, geometry, 77.35, u"N2", u"Step");
    k.threshold = 0.5 * test::kLiquidDensity;
    k.pressures.SetSizeDiscard(kRows);
    k.widths.SetSizeDiscard(kColumns);
    for (std::uint32_t r = 0; r < kRows; ++r)
        k.pressures[r] = 0.03 * (r + 1);
    for (std::uint32_t c = 0; c < kColumns; ++c)
        k.widths[c] = 5.0 * std::pow(1.3, c);
    const double g = geometry == kDFTCylinder ? 4.0 : 2.0;
    k.kernel.Resize(kRows, kColumns, false);
    for (std::uint32_t r = 0; r < kRows; ++r) {
        for (std::uint32_t c = 0; c < kColumns; ++c) {
            const bool filled = c + 1 < kColumns && r >= 2 * c;
            const double density = test::kLiquidDensity * (filled ? 1.0 + 0.05 * k.pressures[r]
                                                                  : 0.3 * std::pow(k.pressures[r], 1.0 / (c + 1)));
            k.kernel.At(r, c) = density * (k.widths[c] * 1e-8 / g) * 1e4 * 22414.0;
        }
    }
    return k;
}

// The points of a distribution's isotherm at kernel rows first .. last.
void StepIsotherm(const test::DFTTestKernel& k, const CNumVector<double>& area, std::uint32_t first, std::uint32_t last,
                  SDFTCalcInput& in)
{
    const CNumVector<double> q = test::TestIsotherm(k, area);
    for (std::uint32_t r = first; r <= last; ++r) {
        in.pressures.Append(k.pressures[r]);
        in.quantities.Append(q[r]);
    }
}

} // namespace

// Pores already filled at the lowest measured pressure lie below the reported
// range, pores not yet filled at the highest above it; the fit takes two
// widths beyond the range and the last width.
TEST(DFTResolvableWidths, RangeFollowsTheFillingAtTheEndsOfTheMeasurement)
{
    test::TempDir dir;
    const test::DFTTestKernel k = StepKernel(kDFTSlit);
    const std::string file = dir.File("step.DF3");
    ASSERT_TRUE(test::WriteTestModel(file, k));
    CNumVector<double> area(12);
    area.Fill(1.0);
    struct Case {
        const char* what;
        std::uint32_t firstRow, lastRow;
        std::int32_t firstWidth, lastWidth, widthCount, status;
    } cases[] = {
        {"filled below, unfilled above", 3, 25, 2, 10, 12, 0},
        {"from the kernel's first pressure", 0, 7, 0, 3, 7, 0},
        {"one resolvable width widens downwards", 4, 7, 2, 3, 7, 0},
        {"one width at the first pressure widens upwards", 0, 1, 0, 1, 5, 0},
        {"nothing left to resolve", 21, 25, 11, 10, 12, CDFTModel::kNoMatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDFTCalcInput in;
        StepIsotherm(k, area, c.firstRow, c.lastRow, in);
        CDFTModel model{CStr::FromUtf8(file)};
        ASSERT_EQ(model.status, CDFTModel::kUsable);
        EXPECT_EQ(model.MatchIsotherm(in.pressures, in.quantities), c.status);
        EXPECT_EQ(model.firstPressure, static_cast<std::int32_t>(c.firstRow));
        EXPECT_EQ(model.lastPressure, static_cast<std::int32_t>(c.lastRow));
        EXPECT_EQ(model.pressureCount, static_cast<std::int32_t>(c.lastRow - c.firstRow + 1));
        EXPECT_EQ(model.firstWidth, c.firstWidth);
        EXPECT_EQ(model.lastWidth, c.lastWidth);
        EXPECT_EQ(model.widthCount, c.widthCount);
        ASSERT_EQ(model.widthMask.size(), 12u);
        for (std::int32_t i = 0; i < 12; ++i)
            EXPECT_EQ(model.widthMask[static_cast<std::size_t>(i)], i <= c.lastWidth + 2 || i == 11 ? 1 : 0) << i;
    }

    // A kernel value equal to the threshold counts as filled: at the lowest
    // measured pressure it moves the range's start past that width, at the
    // highest it does not end the range before it.
    SDFTCalcInput in;
    StepIsotherm(k, area, 3, 25, in);
    CDFTModel atLow{CStr::FromUtf8(file)};
    atLow.threshold = atLow.GetKernelValue(3, 1); // filled width 1 at the first measured row
    ASSERT_EQ(atLow.MatchIsotherm(in.pressures, in.quantities), CDFTModel::kUsable);
    EXPECT_EQ(atLow.firstWidth, 2);
    CDFTModel atHigh{CStr::FromUtf8(file)};
    atHigh.threshold = atHigh.GetKernelValue(25, 11); // the never-filled last width at the last row
    ASSERT_EQ(atHigh.MatchIsotherm(in.pressures, in.quantities), CDFTModel::kUsable);
    EXPECT_EQ(atHigh.firstWidth, 2);
    EXPECT_EQ(atHigh.lastWidth, 11);
}

// An isotherm the kernel reproduces exactly is fitted back exactly, and the
// solution is split at the reported range: area of the widths above it, pore
// volume (width/2 of the area for slits, width/4 for cylinders) of those
// below it, both counted into the totals.
TEST(DFTResolvableWidths, DistributionIsSplitAtTheReportedRange)
{
    test::TempDir dir;
    for (const EDFTGeometry geometry : {kDFTSlit, kDFTCylinder}) {
        SCOPED_TRACE(geometry == kDFTSlit ? "slit" : "cylinder");
        const test::DFTTestKernel k = StepKernel(geometry);
        const std::string file = dir.File("step.DF3");
        ASSERT_TRUE(test::WriteTestModel(file, k));
        CNumVector<double> truth(12);
        for (std::uint32_t c = 0; c < 12; ++c)
            truth[c] = 10.0 + 3.0 * c;
        SDFTCalcInput in;
        in.modelSpec = k.header;
        in.modelSpec.path = CStr::FromUtf8(file);
        in.modelSpec.headerValid = true;
        in.gas = u"N2";
        in.bathTemperature = 77.35;
        StepIsotherm(k, truth, 3, 19, in);
        const CDFTCalc calc(in);
        ASSERT_EQ(calc.status, CDFTCalc::kOk);
        ASSERT_EQ(calc.poreWidths.GetSize(), 8u); // widths 2 .. 9

        const double g = geometry == kDFTSlit ? 2.0 : 4.0;
        const auto volume = [&](std::uint32_t c) { return truth[c] / g * k.widths[c] * 1e-4; };
        const double tol = 1e-6;
        double sumArea = 0.0, sumVolume = volume(0) + volume(1);
        for (std::uint32_t i = 0; i < 8; ++i) {
            EXPECT_EQ(calc.poreWidths[i], k.widths[2 + i]);
            EXPECT_NEAR(calc.incrementalArea[i], truth[2 + i], tol * truth[2 + i]) << i;
            EXPECT_NEAR(calc.incrementalVolume[i], volume(2 + i), tol * volume(2 + i)) << i;
            sumArea += truth[2 + i];
            sumVolume += volume(2 + i);
            EXPECT_NEAR(calc.cumulativeArea[i], sumArea, tol * sumArea) << i;
            EXPECT_NEAR(calc.cumulativeVolume[i], sumVolume, tol * sumVolume) << i;
        }
        EXPECT_TRUE(calc.hasVolumeBelow);
        EXPECT_NEAR(calc.volumeBelow, volume(0) + volume(1), tol * volume(1));
        EXPECT_TRUE(calc.hasAreaAbove);
        EXPECT_NEAR(calc.areaAbove, truth[10] + truth[11], tol * truth[11]);
        EXPECT_NEAR(calc.GetTotalArea(), sumArea + truth[10] + truth[11], tol * sumArea);
        EXPECT_NEAR(calc.GetTotalPoreVolume(), sumVolume, tol * sumVolume);
        EXPECT_LT(calc.GetFitStandardDeviation(), 1e-6 * in.quantities[in.quantities.GetSize() - 1]);

        // Per width: one-sided steps at the ends, centred inside.
        CNumVector<double> perWidth, perLog;
        calc.GetPoreVolumePerWidth(perWidth);
        calc.GetPoreVolumePerLogWidth(perLog);
        ASSERT_EQ(perWidth.GetSize(), 8u);
        const CNumVector<double>& w = calc.poreWidths;
        EXPECT_NEAR(perWidth[0], calc.incrementalVolume[0] / (w[1] - w[0]), 1e-12);
        EXPECT_NEAR(perWidth[4], calc.incrementalVolume[4] / ((w[5] - w[3]) / 2), 1e-12);
        EXPECT_NEAR(perWidth[7], calc.incrementalVolume[7] / (w[7] - w[6]), 1e-12);
        EXPECT_NEAR(perLog[0], calc.incrementalVolume[0] / std::log10(1.3), 1e-12);
        EXPECT_NEAR(perLog[4], calc.incrementalVolume[4] / std::log10(1.3), 1e-12);
    }
}
