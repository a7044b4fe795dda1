#include "collected/CGasCollFreespace.h"
#include "collected/IsothermReduction.h"
#include "collected/PoSources.h"

#include "conditions/Bytes.h"
#include "datafiles/CSubsetOptions.h"
#include "sample/CSampleTube.h"

#include "FlagOwner.h"

#include <gtest/gtest.h>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

using Owner = test::CFlagOwner;

class CollFreeSpaceTest : public ::testing::Test {
protected:
    void TearDown() override { ClearSubsetOptionsRegistry(); }
    void UseFlags(std::initializer_list<int> flags) { owner.UseFlags(flags); }
    Owner owner;
};

// A stored record: entered analysis 20, entered ambient 1 (the default),
// measured analysis 30, measured ambient 10, type 1, port volume 2.
std::string FreeSpaceRecord(std::uint8_t version)
{
    CSampleTubeData tube;
    Bytes b;
    b.U8(version).F64(20.0).F64(1.0);
    if (version >= 3)
        b.F64(0.0001);
    b.F64(30.0).F64(10.0).Raw(WriteOut(tube));
    b.U8(1).U16(1).U16(0).F64(0.0).F64(760.0).U16(0).F64(5.0).F64(100.0).U16(3);
    b.U16(1).U16(1).U16(1).U16(7).U16(8).U16(0).U16(0);
    if (version >= 2)
        b.F64(12.0);
    if (version >= 4)
        b.F64(2.0);
    if (version >= 6)
        b.U16(1);
    if (version >= 8)
        b.F64(4.5);
    return b.Str();
}

} // namespace

TEST(QuasiHalvardTableTest, PointLookupByElapsedMinutes)
{
    CQuasiHalvardTable table;
    EXPECT_EQ(table.GetPressureAt(3), 0.0);
    table.Append({1.0, 100.0, 0});
    table.Append({2.0, 200.0, 10});
    table.Append({3.0, 300.0, 20});
    struct Case {
        std::uint16_t key;
        double pressure;
    };
    for (const Case c : {Case{0, 100}, Case{1, 200}, Case{10, 200}, Case{11, 300}, Case{500, 300}})
        EXPECT_EQ(table.GetPressureAt(c.key), c.pressure) << c.key;
    EXPECT_EQ(table.GetAmountAt(5), 2.0);
}

TEST_F(CollFreeSpaceTest, CurrentVersionRoundTrips)
{
    CGasCollFreespace fs(&owner);
    fs.ApplyFreeSpaceSettings(FreeSpaceMeasuredPreset, 25.0, 11.0, true, 0.0001, 3.0);
    fs.SetMeasuredAnalysis(26.5, 17);
    fs.quasiHalvardPoints.Append({1.0, 50.0, 4});
    fs.blankAnalysis = 9.0;
    fs.upperStemVolume = 1.25;
    fs.tubeData.TubeType = 1; // kind 0 reads back as 1 without its model flag
    const std::string bytes = WriteOut(fs);
    ASSERT_EQ(bytes.size(), fs.GetSize());
    CGasCollFreespace back(&owner);
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(WriteOut(back), bytes);
    EXPECT_EQ(back.type, FreeSpaceMeasuredPreset);
    EXPECT_EQ(back.measuredAnalysis.GetValue(), 26.5);
    EXPECT_EQ(back.analysisReportValue, 17);
}

TEST_F(CollFreeSpaceTest, OlderVersions)
{
    struct Case {
        std::uint8_t version;
        std::initializer_list<int> flags;
        std::uint16_t type;
        double portVolume;
        double enteredAnalysis, enteredAmbient, measuredAnalysis;
        double blank;
        std::uint16_t correction;
        double upperStem;
    };
    const Case cases[] = {
        {1, {}, 2, 0.0, 20.0, 1.0, 30.0, 0.0, 0, 0.0},
        {3, {8205}, 2, 0.0, 20.0, 1.0, 30.0, 12.0, 1, 0.0},
        {4, {}, 2, 2.0, 18.0, 1.0, 28.0, 12.0, 0, 0.0},
        {4, {8206}, 2, -0.77, 20.77, 1.0, 30.77, 12.0, 0, 0.0},
        {6, {}, 2, 2.0, 20.0, 1.0, 30.0, 12.0, 1, 0.0},
        {7, {}, 2, 2.0, 20.0, 1.0, 30.0, 12.0, 1, 0.0}, // kind 1 came with version 8
        {8, {}, 1, 2.0, 20.0, 1.0, 30.0, 12.0, 1, 4.5},
    };
    for (const Case& c : cases) {
        UseFlags(c.flags);
        CGasCollFreespace fs(&owner);
        ASSERT_TRUE(ReadFrom(fs, FreeSpaceRecord(c.version))) << int(c.version);
        EXPECT_EQ(fs.type, c.type) << int(c.version);
        EXPECT_DOUBLE_EQ(fs.portVolume.GetValue(), c.portVolume) << int(c.version);
        EXPECT_DOUBLE_EQ(fs.enteredAnalysis.GetValue(), c.enteredAnalysis) << int(c.version);
        EXPECT_DOUBLE_EQ(fs.enteredAmbient.GetValue(), c.enteredAmbient) << int(c.version);
        EXPECT_DOUBLE_EQ(fs.measuredAnalysis.GetValue(), c.measuredAnalysis) << int(c.version);
        EXPECT_EQ(fs.blankAnalysis, c.blank) << int(c.version);
        EXPECT_EQ(fs.correction, c.correction) << int(c.version);
        EXPECT_EQ(fs.upperStemVolume.GetValue(), c.upperStem) << int(c.version);
        EXPECT_EQ(fs.quasiHalvardPoints.GetCount(), 1);
    }
    CGasCollFreespace fs(&owner);
    EXPECT_FALSE(ReadFrom(fs, FreeSpaceRecord(9)));
    std::string cut = FreeSpaceRecord(8);
    cut.resize(cut.size() - 4);
    EXPECT_FALSE(ReadFrom(fs, cut));
}

TEST_F(CollFreeSpaceTest, SourcesByKind)
{
    CGasCollFreespace fs(&owner);
    fs.enteredAmbient = 15.0;
    fs.enteredAnalysis = 25.0;
    fs.measuredAmbient = 14.0;
    fs.measuredAnalysis = 24.0;
    fs.blankAnalysis = 40.0;
    fs.portVolume = 0.5;
    const CEnteredPo temperatures(760.0, 77.35, 298.0);
    struct Case {
        std::uint16_t type;
        double ambient, analysis;
    };
    const double s = 1.0 / 2.0 * (273.1499938964844 / 77.35);
    const Case cases[] = {
        {0, 14.0, 24.0}, {1, 14.0, 24.0}, {6, 14.0, 24.0}, {2, 15.0, 25.0},
        {3, 15.0, 25.0}, {4, 15.0, 25.0}, {5, 0.0, 40.0 - s}, {7, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        fs.type = c.type;
        const auto source = fs.GetFreeSpaceSourceForType(c.type, 1.0, 2.0, 0.003, temperatures);
        EXPECT_DOUBLE_EQ(source->GetAmbient(false), c.ambient) << c.type;
        EXPECT_DOUBLE_EQ(source->GetAnalysis(false), c.analysis) << c.type;
        EXPECT_DOUBLE_EQ(source->GetAnalysis(true), c.analysis + 0.5) << c.type;
        EXPECT_EQ(source->GetFactor(), 0.003);
    }
    fs.type = FreeSpaceCalculatedFromBlank;
    EXPECT_EQ(fs.GetFreeSpaceSource(1.0, 0.0, 0.0, temperatures)->GetAnalysis(false), 40.0);

    // From the sample's tube: blanks less the sample volume; a tube of kind
    // 0 from its volumes, which an analysis temperature of 0 cannot give.
    CSampleTubeData tube;
    tube.TubeType = 1;
    tube.FreeSpace1 = 20.0;
    tube.FreeSpace2 = 30.0;
    fs.type = FreeSpaceCalculated;
    fs.SetSampleTubeData(&tube);
    const auto calculated = fs.GetFreeSpaceSource(1.0, 2.0, 0.0, CEnteredPo(760.0, 77.35, 298.0));
    EXPECT_NEAR(calculated->GetAmbient(false), 19.54169, 1e-5);
    EXPECT_NEAR(calculated->GetAnalysis(false), 28.23432, 1e-5);
    tube.TubeType = 0;
    EXPECT_FALSE(fs.GetFreeSpaceSource(1.0, 2.0, 0.0, CEnteredPo(760.0, 0.0, 298.0))->IsComplete());
    EXPECT_TRUE(fs.GetFreeSpaceSource(1.0, 2.0, 0.0, temperatures)->IsComplete());
}

// Free space from the tube's volumes, by hand: a cold zone of 7 cm3 and an
// ambient zone of 4 cm3 around a 0.5 cm3 sample (1 g at 2 g/cm3) in a bath
// at 77.35 K. Ambient: all of the gas at 298 K, less the sample; analysis:
// the cold zone less the sample at the bath, the rest at 298 K; both at
// standard temperature. The record's own tube (the reference side of the
// quasi-Halvard rule) takes no sample volume off.
TEST_F(CollFreeSpaceTest, CalculatedFromTubeVolumes)
{
    CSampleTubeData tube;
    tube.TubeType = 0;
    tube.StemSize = 0;
    tube.FlagB = 1;
    tube.System.V0 = 1.0;
    tube.System.A[0] = 3.0;
    tube.System.B[0] = 2.0;
    tube.TubeVolume = 5.0;
    ASSERT_DOUBLE_EQ(tube.FreeSpaceTermB(), 7.0);
    ASSERT_DOUBLE_EQ(tube.FreeSpaceTermA(), 4.0);
    const double k = 273.1499938964844;
    const CEnteredPo bath(760.0, 77.35, 298.0);

    CGasCollFreespace fs(&owner);
    fs.type = FreeSpaceCalculated;
    fs.SetSampleTubeData(&tube);
    const CFreeSpace sample = fs.MakeCalculatedFreeSpace(1.0, 2.0, 0.0, bath, false);
    EXPECT_NEAR(sample.GetAmbient(false), 10.5 * k / 298.0, 1e-9);                   // 9.6245
    EXPECT_NEAR(sample.GetAnalysis(false), 6.5 * k / 77.35 + 4.0 * k / 298.0, 1e-9); // 26.6204

    fs.useOwnTubeData = 1;
    fs.tubeData = tube;
    const CFreeSpace own = fs.MakeCalculatedFreeSpace(1.0, 2.0, 0.0, bath, true);
    EXPECT_NEAR(own.GetAmbient(false), 11.0 * k / 298.0, 1e-9);
    EXPECT_NEAR(own.GetAnalysis(false), 7.0 * k / 77.35 + 4.0 * k / 298.0, 1e-9);
}

TEST_F(CollFreeSpaceTest, SettingsMeasurementsAndOlderLayouts)
{
    UseFlags({8206});
    CGasCollFreespace fs(&owner);
    fs.ApplyFreeSpaceSettings(FreeSpaceMeasuredPreset, 25.0, 11.0, false, 0.0001, 3.0);
    EXPECT_TRUE(fs.IsPreset());
    EXPECT_DOUBLE_EQ(fs.portVolume.GetValue(), 3.0 - 2.77);
    EXPECT_EQ(fs.measuredAnalysis.GetValue(), 25.0);
    fs.SetMeasuredAmbient(12.0, 3);
    EXPECT_DOUBLE_EQ(fs.measuredAmbient.GetValue(), 12.0 - 0.23);
    EXPECT_EQ(fs.measuredAmbientValid, 1);
    // The analysis side likewise: the analyzer's value holds the port volume.
    fs.SetMeasuredAnalysis(30.0, 4);
    EXPECT_DOUBLE_EQ(fs.measuredAnalysis.GetValue(), 30.0 - 0.23);
    EXPECT_EQ(fs.analysisReportValue, 4);
    EXPECT_EQ(fs.measuredAnalysisValid, 1);

    fs.ImportOldRecordC(0.1f, 0);
    EXPECT_EQ(fs.type, FreeSpaceMeasured);
    EXPECT_EQ(fs.portVolume.GetValue(), 0.0);
    EXPECT_EQ(fs.measuredAnalysis.GetValue(), static_cast<double>(0.1f * 273.15f));
    fs.ImportOldRecordC(0.1f, 4);
    EXPECT_EQ(fs.measuredAnalysisValid, 0);
    fs.ImportOldRecordE(0.1f, 0.05f, 0, false);
    EXPECT_EQ(fs.type, FreeSpaceEntered);
    fs.ImportOldRecordA(0.02f, true, 3.5f);
    EXPECT_EQ(fs.measuredAnalysis.GetValue(), static_cast<double>(0.02f * 760.0f));
    EXPECT_EQ(fs.blankAnalysis, 3.5);
}

// The calculated kind takes the gas non-ideality of the sample's tube when
// the tube carries its own (kind 1); otherwise the record's factor counts.
TEST_F(CollFreeSpaceTest, CalculatedKindTakesTheNonIdealityOfATubeThatCarriesOne)
{
    CGasCollFreespace fs(&owner);
    fs.nonIdeality = 6.2e-5;
    CSampleTubeData tube;
    tube.NonIdeality = 7.5e-5;
    fs.SetSampleTubeData(&tube);
    struct Case {
        std::uint16_t kind, tubeType;
        double alpha;
    };
    for (const Case& c : {Case{FreeSpaceCalculated, 1, 7.5e-5}, Case{FreeSpaceCalculated, 0, 6.2e-5},
                          Case{FreeSpaceEntered, 1, 6.2e-5}, Case{FreeSpaceCalculatedFromBlank, 1, 6.2e-5}}) {
        fs.type = c.kind;
        tube.TubeType = c.tubeType;
        EXPECT_EQ(fs.GetNonIdealityFactor(), c.alpha) << c.kind << "/" << c.tubeType;
    }
    fs.type = FreeSpaceCalculated;
    tube.TubeType = 1;
    fs.SetSampleTubeData(nullptr);
    EXPECT_EQ(fs.GetNonIdealityFactor(), 6.2e-5);
}

// The quasi-Halvard rule brings the reference point's gas to the point's
// pressure by the non-ideal gas law. With no free space (entered 0 and 0)
// only that term is left: a point at 100 mmHg dosed 10 cm3, a reference of
// 3 cm3 at 50 mmHg, alpha 0.01: R = (2 x 100) / (1.5 x 50) = 8/3 and the
// adsorbed amount (10 - 3 x 8/3) / 1 g = 2 cm3/g; an ideal gas would give 4.
TEST_F(CollFreeSpaceTest, QuasiHalvardRuleScalesTheReferenceGasByTheNonIdealGasLaw)
{
    CGasCollFreespace fs(&owner);
    fs.type = FreeSpaceQuasiHalvard;
    fs.enteredAmbient = 0.0;
    fs.enteredAnalysis = 0.0;
    fs.quasiHalvardPoints.Append({3.0, 50.0, 0});
    std::vector<double> adsorbed;
    CalcAdsorbedQuasiHalvard(adsorbed, {10.0}, {100.0}, {30000u}, 1.0, 2.0, 0.0, fs, CEnteredPo(760.0, 77.35, 298.0),
                             0.01, 0.0);
    ASSERT_EQ(adsorbed.size(), 1u);
    EXPECT_NEAR(adsorbed[0], 2.0, 1e-12);

    // Each point takes the reference of its elapsed whole minutes: 30 s is
    // minute 0 (the first reference), 10 min 59.999 s is minute 10 (the
    // second): 10 - 4 x (2 x 100) / (1.8 x 80) = 4.4444.
    fs.quasiHalvardPoints.Append({4.0, 80.0, 10});
    CalcAdsorbedQuasiHalvard(adsorbed, {10.0, 10.0}, {100.0, 100.0}, {30000u, 659999u}, 1.0, 2.0, 0.0, fs,
                             CEnteredPo(760.0, 77.35, 298.0), 0.01, 0.0);
    ASSERT_EQ(adsorbed.size(), 2u);
    EXPECT_NEAR(adsorbed[0], 2.0, 1e-12);
    EXPECT_NEAR(adsorbed[1], 10.0 - 4.0 * 200.0 / 144.0, 1e-12);

    // Without reference points the rule gives nothing, not another rule's result.
    fs.quasiHalvardPoints.Clear();
    CalcAdsorbedQuasiHalvard(adsorbed, {10.0}, {100.0}, {30000u}, 1.0, 2.0, 0.0, fs, CEnteredPo(760.0, 77.35, 298.0),
                             0.01, 0.0);
    EXPECT_TRUE(adsorbed.empty());
}
