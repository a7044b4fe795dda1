// The section's own reduction: what it reads of the attached parts, the
// status it hands back, the relative-pressures flag it stores, smoothing.
#include "collected/CGasAdsCollectedData.h"
#include "conditions/CAdsorptiveDataSubset.h"

#include "CollectedFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

class SectionReductionTest : public test::CollectedFixture {};

} // namespace

// Classic rule by hand, Po 760, analysis free space 20 cm3, mass 1 (no
// sample information): Q = (D - (1 + a P) 20 P / 760), R = P / 760.
TEST_F(SectionReductionTest, ClassicRuleByHand)
{
    struct Case {
        double alpha; // adsorptive's non-ideality factor (classic flag: the adsorptive's)
        double p, dose;
        double relative, adsorbed;
    };
    const Case cases[] = {
        {0.0, 380.0, 50.0, 0.5, 40.0},                    // 50 - 10
        {0.0, 76.0, 12.0, 0.1, 10.0},                     // 12 - 2
        {0.0, 760.0, 100.0, 1.0, 80.0},                   // 100 - 20
        {6.6e-5, 380.0, 50.0, 0.5, 50.0 - 1.02508 * 10.0}, // 1 + 6.6e-5 * 380 = 1.02508
        {6.6e-5, 0.0, 3.0, 0.0, 3.0},                     // nothing in the free space
    };
    owner.UseFlags({kFlagClassicFreeSpace, 1051});
    CAdsorptiveDataSubset adsorptive(320);
    for (const Case& c : cases) {
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        adsorptive.GetData().nonIdealityFactor = c.alpha;
        data.AttachAdsorptive(&adsorptive);
        data.SetPoint(0, c.p, c.dose, 3, true);
        EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk);
        const CPressureData& row = data.GetPressureTable().GetAt(0);
        EXPECT_NEAR(row.ValueAtConst(1), c.relative, 1e-15) << c.p;
        EXPECT_NEAR(row.ValueAtConst(4), c.adsorbed, 1e-12) << c.p << " alpha " << c.alpha;
        EXPECT_EQ(row.ValueAtConst(3), c.p);
    }
}

// The other two rules by hand, each with the inputs the section hands it:
// ambient 12 and analysis 25 cm3 (cold part c = 13 / (1 - 77.35 / 298)),
// P = 380 mmHg, dose 50 cm3, mass 1, an empty gas-property table (ideal gas).
TEST_F(SectionReductionTest, CorrectionAndCompressibilityRulesByHand)
{
    struct Case {
        const char* what;
        std::initializer_list<int> flags;
        std::uint16_t correctionSwitch;
        std::int16_t adsorbedPhase;
        double adsorbed;
    };
    const Case cases[] = {
        // 50 - 380 / 760 (5e-5 380 c 0.8 + 25 - 0.003 c): the free space's own
        // non-ideality, the stored correction and free-space factor (cold)
        {"non-ideality correction", {kFlagNonIdealityCorrection, 1051}, 1, 0, 37.39290097439384},
        // the correction flag without the free space's switch: compressibility
        {"compressibility", {kFlagNonIdealityCorrection, 1051}, 0, 0, 50.0 - 0.5 * 25.0},
        // 37.5 / (1 - 380 v 273.15 / (22414 77.35 760)), v = 0.0015468 22414
        {"adsorbed phase", {1051}, 0, 1, 37.60269848979739},
    };
    CAdsorptiveDataSubset adsorptive(320);
    adsorptive.GetData().nonIdealityFactor = 9e-4; // not the one these rules read
    adsorptive.GetData().densityConversionFactor = 0.0015468;
    for (const Case& c : cases) {
        owner.UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        CGasCollFreespace& fs = data.GetFreeSpaceData();
        fs.enteredAmbient.SetValue(12.0);
        fs.enteredAnalysis.SetValue(25.0);
        fs.nonIdeality.SetValue(5e-5);
        fs.correction = c.correctionSwitch;
        data.SetFreeSpaceFactor(0.003);
        data.SetNonIdealityCorrection(0.2);
        data.GetCompressibilityContainer().SetAdsorbedPhaseCorrection(c.adsorbedPhase);
        data.AttachAdsorptive(&adsorptive);
        data.SetPoint(0, 380.0, 50.0, 3, true);
        EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk) << c.what;
        EXPECT_NEAR(data.GetPressureTable().GetAt(0).ValueAtConst(4), c.adsorbed, 1e-12) << c.what;
    }
}

TEST_F(SectionReductionTest, StatusReachesTheCallerAndTheFlagIsStored)
{
    owner.UseFlags({kFlagClassicFreeSpace, 1051});
    test::ReportOptionsStub options;
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    data.SetReportOptions(&options);
    for (std::uint16_t i = 0; i < 5; ++i)
        data.SetPoint(i, 10.0 * (i + 1), 5.0 * (i + 1), i, true);

    EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk);
    EXPECT_TRUE(data.GetPressureTable().IsRelativeComplete());
    EXPECT_TRUE(data.GetPressureTable().ReportsReducedData());

    // Entered Po of 0: no relative pressure can be formed.
    data.GetPoAndT().enteredPo.SetValue(0.0);
    data.Recalculate();
    EXPECT_EQ(data.GetReductionStatus(), kReduceIncompletePo);
    EXPECT_FALSE(data.GetPressureTable().IsRelativeComplete());
    EXPECT_EQ(data.GetPressureTable().GetAt(2).ValueAtConst(1), 0.0);

    // Smoothing asked for with five points whose low end is too short.
    data.GetPoAndT().enteredPo.SetValue(760.0);
    options.smoothing = true;
    std::vector<double> c, r, q;
    int status = -1;
    EXPECT_EQ(data.GetReducedPoints(c, r, q, false, &status), 5u);
    EXPECT_EQ(status, kReduceSmoothingFailed);
    EXPECT_EQ(c[4], 50.0);

    // Transpiration from the report options without the adsorptive's
    // molecule diameter: cannot reduce.
    options.smoothing = false;
    options.transpiration = true;
    EXPECT_EQ(data.RecalculateWithStatus(), kReduceCannotReduce);
    EXPECT_FALSE(data.GetPressureTable().IsRelativeComplete());
}

// The report options' switch and tube diameter decide the low-pressure
// correction. By hand for 0.05 mmHg, a 0.354 nm molecule, 77.35 K in the
// bath and 298 K outside: X = 1000 P d s^2 / (2.33 (T1 + T2) / 2) and
// f = 1 - (1 - sqrt(T1/T2)) / ((2.5X + 1)/(2X + 1) + 0.033X^2 + 0.245X);
// d = 6 mm gives X = 0.085974, f = 0.536359; d = 9.53 mm X = 0.136555,
// f = 0.549025. A point at 300 mmHg is past the threshold and stays.
TEST_F(SectionReductionTest, TranspirationTakesTheOptionsTubeDiameter)
{
    struct Case {
        bool on;
        double tube;
        double corrected;
    };
    const Case cases[] = {
        {false, 6.0, 0.05},
        {true, 6.0, 0.05 * 0.536359},
        {true, 9.53, 0.05 * 0.549025},
    };
    owner.UseFlags({kFlagClassicFreeSpace, 1051});
    CAdsorptiveDataSubset adsorptive(320);
    adsorptive.GetData().hardSphereDiameter = 0.354;
    for (const Case& c : cases) {
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        data.AttachAdsorptive(&adsorptive);
        test::ReportOptionsStub options;
        options.transpiration = c.on;
        options.tube = c.tube;
        data.SetReportOptions(&options);
        data.SetPoint(0, 0.05, 10.0, 1, true);
        data.SetPoint(1, 300.0, 60.0, 2, true);
        EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk);
        const CPressureData& low = data.GetPressureTable().GetAt(0);
        EXPECT_NEAR(low.ValueAtConst(3), c.corrected, 1e-7) << c.on << " " << c.tube;
        EXPECT_DOUBLE_EQ(low.ValueAtConst(1), low.ValueAtConst(3) / 760.0);
        EXPECT_EQ(data.GetPressureTable().GetAt(1).ValueAtConst(3), 300.0);
    }
}

TEST_F(SectionReductionTest, SmoothedPressuresGetTheirRelativePressures)
{
    owner.UseFlags({kFlagClassicFreeSpace, 1051});
    test::ReportOptionsStub options;
    options.smoothing = true;
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    data.SetReportOptions(&options);
    // Twelve low-pressure points with a little noise, then three higher ones.
    std::uint16_t i = 0;
    for (; i < 12; ++i)
        data.SetPoint(i, 0.02 + 0.125 * i * i + (i % 2 ? 0.01 : -0.01), 10.0 + 2.0 * i, i, true);
    for (double p : {100.0, 200.0, 400.0}) {
        data.SetPoint(i, p, 40.0 + p / 10.0, i, true);
        ++i;
    }
    EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk);
    bool moved = false;
    for (std::uint16_t k = 0; k < data.GetPointCount(); ++k) {
        const CPressureData& row = data.GetPressureTable().GetAt(k);
        EXPECT_DOUBLE_EQ(row.ValueAtConst(1), row.ValueAtConst(3) / 760.0) << k;
        moved = moved || row.ValueAtConst(3) != row.ValueAtConst(0);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(data.GetPressureTable().GetAt(14).ValueAtConst(3), 400.0);
}

// A failed smoothing reports status 2 only where nothing went wrong before:
// an empty table with the switch on says 2, without it 0; a Po of 0 keeps
// its status 3. The pressures stay as measured either way.
TEST_F(SectionReductionTest, FailedSmoothingOnlyReplacesASuccess)
{
    struct Case {
        const char* what;
        std::uint16_t points;
        double po;
        bool smoothing;
        int status;
    };
    const Case cases[] = {
        {"empty, smoothing on", 0, 760.0, true, kReduceSmoothingFailed},
        {"empty, smoothing off", 0, 760.0, false, kReduceOk},
        {"three points", 3, 760.0, true, kReduceSmoothingFailed},
        {"three points, Po 0", 3, 0.0, true, kReduceIncompletePo},
    };
    owner.UseFlags({kFlagClassicFreeSpace, 1051});
    for (const Case& c : cases) {
        test::ReportOptionsStub options;
        options.smoothing = c.smoothing;
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        data.GetPoAndT().enteredPo.SetValue(c.po);
        data.SetReportOptions(&options);
        for (std::uint16_t i = 0; i < c.points; ++i)
            data.SetPoint(i, 10.0 * (i + 1), 5.0 * (i + 1), i, true);
        EXPECT_EQ(data.RecalculateWithStatus(), c.status) << c.what;
        for (std::uint16_t i = 0; i < c.points; ++i)
            EXPECT_EQ(data.GetPressureTable().GetAt(i).ValueAtConst(3), 10.0 * (i + 1)) << c.what;
    }
}
