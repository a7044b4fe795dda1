/*
 * Exercises the isotherm reduction at two levels: free functions fed with plain vectors and small
 * stub sources, then CIsothermReduction working on a CGasAdsCollectedData record. The first group
 * pins the choice of the adsorption rule, the arithmetic and the status reported when Po fades.
 * The record tests share a path: put the model flags on the owner, build the record on it, enter
 * Po and free space, store points, then reduce and compare. Columns 1 (relative pressure) and 4
 * (quantity) of the pressure table are where Reduce leaves its results. Settings-file keys and the
 * subset options registry outlive a single test, so the fixture clears them afterwards.
 */
#include "collected/CGasAdsCollectedData.h"
#include "collected/IsothermReduction.h"
#include "collected/PoSources.h"
#include "conditions/CAdsorptiveDataSubset.h"

#include "datafiles/CSubsetOptions.h"
#include "gasprops/GasLaws.h"
#include "platform/os/CIniFile.h"

#include "FlagOwner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ReductionOwner = test::CFlagOwner;

// Z depends on the temperature only; at one (pressure, temperature) pair
// there is no value.
class HoleyGas : public CGasCompressibilityBase {
public:
    double GetZAt(double p, double t) override
    {
        // Exact comparison of doubles works here because the test sets the hole from the same
        // literals that later arrive as arguments. A Z of 0.0 stands for "no value".
        if (p == holeP && t == holeT)
            return 0.0;
        // The two levels must differ: 298 K gives 0.99 and 77.35 K gives 0.9, so a quantity
        // computed with the wrong temperature does not match.
        return t > 200.0 ? 0.99 : 0.9;
    }
    bool GetSaturationPressure(double&, double, bool) override { return false; }
    bool GetSaturationTemperature(double&, double, bool) override { return false; }
    double GetLiquidMolarVolume(double) override { return 0.0; }
    std::int32_t GetNumberOfAtoms() override { return 2; }
    double GetMolecularWeight() override { return 28.0; }
    double GetCriticalTemperature() override { return 126.2; }
    double GetCriticalPressure() override { return 25000.0; }
    double GetTriplePointTemperature() override { return 63.15; }
    // The defaults match no positive pressure or temperature, so a gas without a configured hole
    // has a Z everywhere the tests ask.
    double holeP = -1.0;
    double holeT = -1.0;
};

// Po that vanishes from a given time on.
class FadingPo : public CPoAndT {
public:
    FadingPo(std::uint32_t zeroFromMs, double analysisTemperature)
        : m_zeroFrom(zeroFromMs), m_analysis(analysisTemperature)
    {
    }
    // The limit itself already counts as faded: with 120000 the point taken at exactly 120000 ms
    // gets 0.0, the one at 60000 ms still 760.
    double GetPoAt(const std::uint32_t* ms) const override { return *ms >= m_zeroFrom ? 0.0 : 760.0; }
    double GetMeanPo() const override { return 760.0; }
    double GetAmbientTemperature() const override { return 298.0; }
    double GetAnalysisTemperature() const override { return m_analysis; }

private:
    std::uint32_t m_zeroFrom;
    double m_analysis;
};

// Fixture for tests that need a flag owner, entered sources or the settings file. A test calls
// UseFlags before it builds its record on the owner, then SetUpSources on that record.
class ReductionTest : public ::testing::Test {
protected:
    // Runs after a failed test too, so overrides written by one test cannot change the factors the
    // next one reduces with.
    void TearDown() override
    {
        for (const char* key : {"DisableFSFactor", "OverrideFSFactor"})
            os::GetSettingsFile().DeleteKey("Testing", key);
        os::GetSettingsFile().DeleteKey("private", "FSFactor");
        os::GetSettingsFile().DeleteKey("private", "NonidealityCorrection");
        ClearSubsetOptionsRegistry();
    }
    void UseFlags(std::initializer_list<int> flags) { owner.UseFlags(flags); }
    // Entered Po 760 mmHg at 77.35 K, ambient 298 K, entered free spaces
    // 60 (ambient) and 20 (analysis) cm3.
    void SetUpSources(CGasAdsCollectedData& data)
    {
        CGasCollPoAndT& po = data.GetPoAndT();
        po.PoType = PoEntered;
        po.enteredPo.SetValue(760.0);
        po.temperatureType = TempEntered;
        po.enteredTemperature.SetValue(77.35);
        po.ambientTemperature.SetValue(298.0);
        CGasCollFreespace& fs = data.GetFreeSpaceData();
        fs.type = FreeSpaceEntered;
        fs.enteredAmbient.SetValue(60.0);
        fs.enteredAnalysis.SetValue(20.0);
        fs.portVolume.SetValue(0.0);
        fs.nonIdeality.SetValue(4.0e-5);
        data.SetFreeSpaceFactor(0.003);
        // ForwardDosesReduceBackToTheIsotherm passes this same 0.2 by hand when it builds doses
        // for the correction rule; change both together.
        data.SetNonIdealityCorrection(0.2);
    }
    // Records take a pointer to this member, so it has to outlive them; the tests keep their
    // records as locals.
    ReductionOwner owner;
};

// Every pressure lies below the 760 mmHg Po. The fourth one, 400, is also the place of the hole in
// the Z test, so changing it there moves or removes the hole.
const std::vector<double> kPressures = {5.0, 40.0, 120.0, 400.0, 700.0};
const std::vector<double> kIsotherm = {80.0, 120.0, 150.0, 190.0, 260.0}; // cm3 STP/g

} // namespace

TEST(IsothermReduction, RuleChoice)
{
    struct Case {
        std::uint16_t type;
        bool classic, correction, correctionSwitch;
        EAdsorptionRule rule;
    };
    // The rows fix the precedence: quasi-Halvard kind, then the classic flag, then the
    // non-ideality correction, and compressibility when none applies. The correction needs both
    // its rule and its switch, as the third and fourth rows show by differing in the switch alone.
    const Case cases[] = {
        {3, true, false, false, EAdsorptionRule::QuasiHalvard}, // the kind is tested first
        {2, true, true, true, EAdsorptionRule::Classic},
        {2, false, true, true, EAdsorptionRule::NonIdealityCorrection},
        {2, false, true, false, EAdsorptionRule::Compressibility}, // switch off
        {0, false, false, true, EAdsorptionRule::Compressibility},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseAdsorptionRule(c.type, c.classic, c.correction, c.correctionSwitch), c.rule)
            << c.type << c.classic << c.correction << c.correctionSwitch;
}

TEST(IsothermReduction, ClassicRuleByHand)
{
    // (15 - (1 + 0.001 * 380) * 20 * 380 / 760) / 2 = (15 - 13.8) / 2
    std::vector<double> q;
    CalcAdsorbedClassic(q, {15.0}, {380.0}, 2.0, CEnteredFreeSpace(60.0, 20.0, 0.0, 0.0), 0.001);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_NEAR(q[0], 0.6, 1e-12);
}

TEST(IsothermReduction, TranspirationStopsAtThreshold)
{
    // The threshold falls between the second and third factor. Points one and two are corrected (2
    // * 0.985 = 1.97); from the third on the measured pressure is kept, so 3.0 is expected and not
    // 3 * 0.991 = 2.973.
    const std::vector<double> factors = {0.95, 0.985, 0.991, 0.999};
    const std::vector<double> p = {1.0, 2.0, 3.0, 4.0};
    std::vector<double> c;
    // The callback hands back two things: the factor through f, which is held against the
    // threshold, and the corrected pressure as its return value.
    ApplyTranspirationFactors(
        c, p,
        [&](std::size_t i, double pressure, double* f) {
            *f = factors[i];
            return pressure * factors[i];
        },
        kTranspirationThreshold);
    EXPECT_EQ(c, (std::vector<double>{0.95, 1.97, 3.0, 4.0}));
}

TEST(IsothermReduction, PoStatuses)
{
    struct Case {
        std::uint32_t zeroFromMs;
        double analysisTemperature;
        std::uint16_t temperatureType;
        int status;
        bool complete;
    };
    // In the third row both conditions hold: Po is gone from the third point on and the analysis
    // temperature is negative. The temperature status is expected, so the later loss of Po must
    // not overwrite it. The last row has the same negative temperature but type 0, and passes.
    const Case cases[] = {
        {UINT32_MAX, 77.35, 0, kReduceOk, true},
        {120000, 77.35, 0, kReduceIncompletePo, false},            // third of five points
        {120000, -1.0, 1, kReduceNegativeTemperature, false},     // the first status stays
        {UINT32_MAX, -1.0, 0, kReduceOk, true},                    // entered temperature: not checked
    };
    const std::vector<double> p = {10.0, 20.0, 30.0, 40.0, 50.0};
    const std::vector<std::uint32_t> t = {0, 60000, 120000, 180000, 240000};
    for (const Case& c : cases) {
        FadingPo po(c.zeroFromMs, c.analysisTemperature);
        std::vector<double> corrected, relative;
        const SReductionResult r =
            CalcCorrectedAndRelativePressures(corrected, relative, p, t, &po, c.temperatureType, false, 9.53, 0.3);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.relativeComplete, c.complete);
        // A fading Po or a bad temperature leaves the corrected pressures as they were measured;
        // the relative ones alone suffer.
        EXPECT_EQ(corrected, p);
        ASSERT_EQ(relative.size(), 5u);
        // The condition groups as (complete or i < 2). With Po gone from 120000 ms, points 0 and 1
        // give 10/760 and 20/760, and points 2 to 4 are expected to be 0.0 while the vector keeps
        // its full length.
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(relative[i], c.complete || i < 2 ? p[i] / 760.0 : 0.0) << i;
    }
}

TEST(IsothermReduction, AmbientWithoutZTakesAnalysisTemperatureFromThere)
{
    HoleyGas gas;
    // Has to equal kPressures[3], and holeT the ambient temperature in temps, or the hole is never
    // hit.
    gas.holeP = 400.0; // fourth point
    gas.holeT = 298.0;
    const CEnteredFreeSpace fs(60.0, 20.0, 0.0, 0.0);
    const CEnteredPo temps(760.0, 77.35, 298.0);
    const std::vector<double> dose = {100.0, 120.0, 150.0, 200.0, 260.0};
    std::vector<double> q;
    CalcAdsorbedWithCompressibility(q, dose, kPressures, 0.5, fs, temps, gas, 0.0);
    ASSERT_EQ(q.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        // Points 0 to 2 use 298 K. At point 3 Z is 0 for (400, 298), so 77.35 K takes over as the
        // ambient temperature, and point 4 keeps it although (700, 298) has a Z again.
        const double tAmbient = i < 3 ? 298.0 : 77.35; // Z is back at point 5, the replacement stays
        // The expected value comes from the single-point function, divided by the 0.5 g mass, so
        // this checks which temperature is passed and not the formula itself.
        EXPECT_DOUBLE_EQ(q[i], AdsorbedFromDoseWithZ(dose[i], 60.0, 20.0, kPressures[i], tAmbient, 77.35, gas, 0.0) /
                                   0.5)
            << i;
    }
}

TEST_F(ReductionTest, SettingsOverrides)
{
    struct Case {
        int disable, override_;
        double expectedFactor, expectedCorrection;
    };
    // The override switch decides whether the stored value is replaced at all; the disable switch
    // merely selects zero instead of the settings value. That is why disable without override, the
    // last row, still yields 0.0075 and 0.5.
    const Case cases[] = {
        {0, 0, 0.0075, 0.5}, // stored values
        {0, 1, 0.004, 0.25}, // settings replace them
        {1, 1, 0.0, 0.0},    // disabled defaults replace them
        {1, 0, 0.0075, 0.5},
    };
    // Written once for all rows: the values stay in the settings throughout, and the switches
    // alone decide whether they count.
    os::GetSettingsFile().WriteDouble("private", "FSFactor", 0.004);
    os::GetSettingsFile().WriteDouble("private", "NonidealityCorrection", 0.25);
    for (const Case& c : cases) {
        os::GetSettingsFile().WriteInt("Testing", "DisableFSFactor", c.disable);
        os::GetSettingsFile().WriteInt("Testing", "OverrideFSFactor", c.override_);
        EXPECT_EQ(EffectiveFreeSpaceFactor(0.0075), c.expectedFactor) << c.disable << c.override_;
        EXPECT_EQ(EffectiveNonIdealityCorrection(0.5), c.expectedCorrection) << c.disable << c.override_;
    }
}

// Doses built forward from a known isotherm by each rule reduce back to it.
TEST_F(ReductionTest, ForwardDosesReduceBackToTheIsotherm)
{
    struct Case {
        std::initializer_list<int> flags;
        std::uint16_t correctionSwitch;
        EAdsorptionRule rule;
    };
    // One flag set per rule. The correction row needs the switch at 1 besides its flag, otherwise
    // the choice would fall to compressibility.
    const Case cases[] = {
        {{kFlagClassicFreeSpace, 1051}, 0, EAdsorptionRule::Classic},
        {{kFlagNonIdealityCorrection, 1051}, 1, EAdsorptionRule::NonIdealityCorrection},
        {{1051}, 0, EAdsorptionRule::Compressibility},
    };
    const double mass = 0.5;
    for (const Case& c : cases) {
        UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        SetUpSources(data);
        data.GetFreeSpaceData().correction = c.correctionSwitch;
        SReductionInputs inputs;
        inputs.hasSample = true;
        inputs.sampleMass = mass;
        // Built before the points are stored; GetReducedPoints below still finds all five, so the
        // points are read at the call and not at construction.
        CIsothermReduction reduction(data, inputs);
        ASSERT_EQ(reduction.Rule(), c.rule);

        const auto po = data.GetPoAndT().GetPoSource();
        ASSERT_TRUE(po);
        // The free-space source is made from a raw pointer, so po must stay in scope for as long
        // as fs is used.
        const auto fs = reduction.FreeSpaceSource(po.get());
        ASSERT_TRUE(fs);
        const double alpha = reduction.NonIdealityFactor();
        std::vector<double> doses;
        // The doses must be built with the same free space, Po and factor the reduction will use,
        // otherwise the round trip would not return to kIsotherm.
        switch (c.rule) {
        case EAdsorptionRule::Classic:
            CalcDosesClassic(doses, kIsotherm, kPressures, mass, *fs, alpha);
            break;
        case EAdsorptionRule::NonIdealityCorrection:
            CalcDosesWithNonIdealityCorrection(doses, kIsotherm, kPressures, mass, *fs, *po, alpha, 0.2);
            break;
        default:
            CalcDosesWithCompressibility(doses, kIsotherm, kPressures, mass, *fs, *po, *data.GetGasCompressibility());
        }
        for (std::uint16_t i = 0; i < 5; ++i)
            data.SetPoint(i, kPressures[i], doses[i], static_cast<std::uint16_t>(i * 10), true);

        std::vector<double> corrected, relative, adsorbed;
        int status = -1;
        ASSERT_EQ(reduction.GetReducedPoints(corrected, relative, adsorbed, &status), 5u);
        EXPECT_EQ(status, kReduceOk);
        for (std::size_t i = 0; i < 5; ++i) {
            // Building the dose adds the free-space gas and reducing takes it off again, which
            // leaves rounding errors; hence a tolerance here, while the untouched pressures are
            // compared exactly.
            EXPECT_NEAR(adsorbed[i], kIsotherm[i], 1e-9) << static_cast<int>(c.rule) << " point " << i;
            EXPECT_DOUBLE_EQ(relative[i], kPressures[i] / 760.0);
            EXPECT_EQ(corrected[i], kPressures[i]);
        }
    }
}

TEST_F(ReductionTest, RefusesWhatCannotBeReduced)
{
    UseFlags({kFlagClassicFreeSpace, 1051});
    struct Case {
        double mass;
        bool transpiration;
        bool relativeWritten;
    };
    // The two refusals come at different stages. With zero mass the relative pressure is already
    // written (380 / 760 = 0.5) when the quantity is refused; with transpiration and no diameter
    // the run ends before that, and column 1 keeps its initial 0.0.
    const Case cases[] = {
        {0.0, false, true}, // quantities would be infinite: not written
        {1.0, true, false}, // transpiration without the adsorptive's molecule diameter: nothing written
    };
    for (const Case& c : cases) {
        CGasAdsCollectedData data(&owner);
        SetUpSources(data);
        data.SetPoint(0, 380.0, 50.0, 1, true);
        // A marker in the quantity column: if Reduce wrote there, the 7.0 would be gone.
        data.GetPressureTable().GetAt(0).ValueAt(4) = 7.0;
        SReductionInputs inputs;
        inputs.hasSample = true;
        inputs.sampleMass = c.mass;
        inputs.thermalTranspiration = c.transpiration;
        EXPECT_EQ(CIsothermReduction(data, inputs).Reduce().status, kReduceCannotReduce);
        const CPressureData& row = data.GetPressureTable().GetAt(0);
        EXPECT_EQ(row.ValueAtConst(4), 7.0);
        EXPECT_EQ(row.ValueAtConst(1), c.relativeWritten ? 0.5 : 0.0);
    }
}

TEST_F(ReductionTest, NoPoSourceLeavesRows)
{
    CGasAdsCollectedData data(&owner);
    SetUpSources(data);
    data.GetPoAndT().PoType = 99; // no such Po type
    data.SetPoint(0, 380.0, 50.0, 1, true);
    // Differs on purpose from 380 / 760 = 0.5, so a row that was reduced after all would show. No
    // Po source counts as nothing to do, and the status stays kReduceOk.
    data.GetPressureTable().GetAt(0).ValueAt(1) = 0.25;
    EXPECT_EQ(CIsothermReduction(data, {}).Reduce().status, kReduceOk);
    EXPECT_EQ(data.GetPressureTable().GetAt(0).ValueAtConst(1), 0.25);
}

TEST_F(ReductionTest, QuasiHalvardKindComesBeforeTheClassicFlag)
{
    // No non-ideality and no free-space factor: the gas in the free space is
    // P * 20 / 760. Point: P 380, dose 50, at 1 minute; reference point:
    // 5 cm3 at 76 mmHg. (50 - ((5 - 76*20/760) * 380/76 + 380*20/760)) / 0.5
    // = (50 - (3 * 5 + 10)) / 0.5 = 50.
    UseFlags({kFlagClassicFreeSpace, 1051});
    CGasAdsCollectedData data(&owner);
    SetUpSources(data);
    // SetUpSources enters 0.003; it and the non-ideality factor below must be zero for the hand
    // calculation to hold.
    data.SetFreeSpaceFactor(0.0);
    CGasCollFreespace& fs = data.GetFreeSpaceData();
    fs.type = kQuasiHalvardFreeSpace;
    fs.nonIdeality.SetValue(0.0);
    // Free-space quantity in cm3, pressure in mmHg, minute. At 76 mmHg the gas in the free space
    // is 76 * 20 / 760 = 2, which leaves 3 of the 5 cm3, scaled by 380 / 76 = 5 to 15.
    fs.quasiHalvardPoints.Append({5.0, 76.0, 0});
    data.SetPoint(0, 380.0, 50.0, 1, true);
    SReductionInputs inputs;
    inputs.hasSample = true;
    inputs.sampleMass = 0.5;
    CIsothermReduction reduction(data, inputs);
    EXPECT_EQ(reduction.Rule(), EAdsorptionRule::QuasiHalvard);
    EXPECT_EQ(reduction.Reduce().status, kReduceOk);
    EXPECT_NEAR(data.GetPressureTable().GetAt(0).ValueAtConst(4), 50.0, 1e-12);
}

TEST_F(ReductionTest, TranspirationCorrectsPressuresButNotQuantities)
{
    UseFlags({kFlagClassicFreeSpace, 1051});
    CAdsorptiveDataSubset adsorptive(320);
    // Transpiration needs this diameter; without it the reduction refuses, as
    // RefusesWhatCannotBeReduced shows.
    adsorptive.GetData().hardSphereDiameter = 0.354;
    adsorptive.GetData().nonIdealityFactor = 6.6e-5;
    // Indexed by the transpiration flag: 0 without the correction, 1 with it.
    std::vector<double> adsorbed[2], corrected[2];
    for (bool transpiration : {false, true}) {
        CGasAdsCollectedData data(&owner);
        SetUpSources(data);
        // Dividing by 100 brings the points down to 0.05 to 7 mmHg, where thermal transpiration
        // matters.
        for (std::uint16_t i = 0; i < 5; ++i)
            data.SetPoint(i, kPressures[i] / 100.0, 10.0 * (i + 1), i, true);
        SReductionInputs inputs;
        inputs.adsorptive = &adsorptive;
        inputs.thermalTranspiration = transpiration;
        inputs.hasReportOptions = true;
        std::vector<double> relative;
        int status = -1;
        CIsothermReduction(data, inputs)
            .GetReducedPoints(corrected[transpiration], relative, adsorbed[transpiration], &status);
        EXPECT_EQ(status, kReduceOk);
        // The relative pressure has to rest on the corrected pressure, not on the measured one.
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_DOUBLE_EQ(relative[i], corrected[transpiration][i] / 760.0);
    }
    EXPECT_EQ(corrected[0], (std::vector<double>{0.05, 0.4, 1.2, 4.0, 7.0}));
    EXPECT_LT(corrected[1][0], 0.05); // the bath side holds less pressure at low pressure
    // Exact equality is meant: the quantities are calculated from the measured pressures, so
    // switching the correction on may not change even the last digit.
    EXPECT_EQ(adsorbed[1], adsorbed[0]);
}

// Points collected in absolute-pressure mode have no measured Po: a stored
// measured kind (an older program wrote it) reduces as entered, while a kind
// the editor offers for such points stays; the file keeps its pair.
TEST_F(ReductionTest, AbsoluteCollectionReducesAMeasuredKindWithTheEnteredPo)
{
    struct Case {
        std::initializer_list<int> flags;
        PoAndTDC::SPair stored;
        bool absolute;
        PoAndTDC::SPair inUse;
        double po; // mmHg the relative pressures rest on
    };
    // A po of -1 marks rows that check the pair alone and reduce nothing. Without flags an
    // absolute record turns PoMeasureInterval with TempCalculatedFromPo into entered for both;
    // with 1044 the calculated temperature stays and just the Po kind changes.
    const Case cases[] = {
        {{}, {PoMeasureEach, TempEntered}, false, {PoMeasureEach, TempEntered}, 700.0},
        {{}, {PoMeasureEach, TempEntered}, true, {PoEntered, TempEntered}, 760.0},
        {{}, {PoMeasureInterval, TempCalculatedFromPo}, true, {PoEntered, TempEntered}, 760.0},
        {{}, {PoMeasureOverSource, TempEntered}, true, {PoEntered, TempEntered}, 760.0},
        {{}, {PoEntered, TempCalculatedFromPo}, true, {PoEntered, TempCalculatedFromPo}, 760.0},
        {{}, {PoCalculateFromT, TempEntered}, true, {PoCalculateFromT, TempEntered}, -1.0},
        {{1044}, {PoMeasureEach, TempEntered}, true, {PoEntered, TempEntered}, 760.0},
        {{1044}, {PoMeasureSample, TempCalculatedFromPo}, true, {PoEntered, TempCalculatedFromPo}, -1.0},
        {{1044}, {PoCalculateFromT, TempEntered}, true, {PoCalculateFromT, TempEntered}, -1.0},
        // the separate editor's kinds on the interval form as well
        {{1044, 1049}, {PoMeasureSample, TempCalculatedFromPo}, true, {PoEntered, TempCalculatedFromPo}, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored.poType << "/" << c.stored.temperatureType << " absolute "
                                        << c.absolute << " separate " << (c.flags.size() != 0));
        UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        SetUpSources(data);
        CGasCollPoAndT& po = data.GetPoAndT();
        // Each table gets its own Po, so the result tells which one was used: 350 / 700 = 0.5, 350
        // / 710 = 0.493, 350 / 720 = 0.486, and 350 / 760 = 0.461 for the entered one.
        ASSERT_TRUE(po.measuredPoPoints.SetPoint(0, 700.0, 10));
        ASSERT_TRUE(po.intervalPoPoints.SetPoint(0, 710.0, 10));
        ASSERT_TRUE(po.overSourcePoPoints.SetPoint(0, 720.0, 10));
        po.PoType = c.stored.poType;
        po.temperatureType = c.stored.temperatureType;
        // The mode belongs to the pressure rows, not to the Po record, yet PairInUse below has to
        // take it into account.
        data.GetPressureTable().Rows().SetAbsoluteCollection(c.absolute);
        EXPECT_EQ(po.PairInUse(), c.inUse);
        if (c.po > 0.0) {
            data.SetPoint(0, 350.0, 50.0, 20, true);
            // Empty inputs carry no adsorptive or sample, so the test asks just that the reduction
            // was not refused.
            ASSERT_NE(CIsothermReduction(data, {}).Reduce().status, kReduceCannotReduce);
            EXPECT_DOUBLE_EQ(data.GetPressureTable().GetAt(0).ValueAtConst(1), 350.0 / c.po);
        }
        // PairInUse and the reduction work out the pair in use without writing it back, so the
        // stored kinds survive a save.
        EXPECT_EQ(po.PoType, c.stored.poType);
        EXPECT_EQ(po.temperatureType, c.stored.temperatureType);
    }
}
