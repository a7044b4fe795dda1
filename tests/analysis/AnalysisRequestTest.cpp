// The analysis request block: fields at their offsets, the target limits
// and the excluded run, the dosing layout, the Po codes.

#include "analysis/SAnalysisRequest.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "instrument/CInstConfig5130.h"
#include "link/WireBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

using namespace NAnalysisRequest;

// Looks at the half-open range from..to, so the byte at to is not included and an empty range
// counts as zero. The caller must keep to within the size of the block.
bool AllZero(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to)
{
    return std::all_of(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to),
                       [](std::uint8_t v) { return v == 0; });
}

// Each test gets fresh conditions for port 2 with a 1.5 g sample, N2 on inlet 0 and He on inlet 3.
// It changes what it needs, builds the block and reads fields back by offset.
struct RequestBlock : ::testing::Test {
    // The cast gives the null a pointer type, so the constructor that takes a CCoordSubset pointer
    // is the one chosen.
    CGasAdsAnalysisCond conditions{static_cast<CCoordSubset*>(nullptr)};
    CInstConfig5130 config{1};
    SRequestInputs in;
    void SetUp() override
    {
        config.SetGasPortName(0, u"N2"_s);
        config.SetGasPortName(3, u"He"_s);
        config.SetAnalysisGas(u"N2"_s);
        // The inputs hold pointers to the fixture's conditions and configuration, so changes a
        // test makes after SetUp reach the next block that is built.
        in.conditions = &conditions;
        in.config = &config;
        in.port = 2;
        in.mass = 1.5;
    }
    // Fills the table with n rising targets starting at 0.01, in steps of 0.9 / n. Six targets run
    // 0.01, 0.16 and so on to 0.76. None falls, so the table by itself has no desorption part.
    void Targets(int n)
    {
        conditions.collectionType = CGasAdsAnalysisCond::kByTargetTable;
        conditions.targetTable.Clear();
        conditions.targetTable.SetPressureMode(0);
        for (int i = 0; i < n; ++i) {
            CPressureData row;
            row.ValueAt(1) = 0.01 + 0.9 * i / std::max(1, n);
            conditions.targetTable.Append(row);
        }
    }
};

TEST_F(RequestBlock, APortWithoutASampleSendsZeros)
{
    // With no conditions and no configuration the builder must still return a block of full
    // length. That length is the compressibility values' start at 16380 plus 250 rows of 600
    // bytes, 166380 in all.
    SRequestInputs none;
    const auto b = BuildAnalysisRequest(none);
    ASSERT_EQ(b.size(), 166380u);
    EXPECT_TRUE(AllZero(b, 0, b.size()));
}

TEST_F(RequestBlock, HeaderFieldsAndTargetsAtTheirOffsets)
{
    // The count is six because the table has six rows, and the table mode byte is 1 for a target
    // table; dosing sends 0 there.
    Targets(6);
    conditions.freeSpace.type = FreeSpaceMeasured;
    conditions.freeSpace.enteredAmbient.SetValue(16.0);
    conditions.freeSpace.enteredAnalysis.SetValue(45.0);
    const auto b = BuildAnalysisRequest(in);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kMass), 1.5f);
    EXPECT_EQ(b[kPort], 2);
    // He is the name of inlet 3 in the fixture, and the builder finds the inlet by that name.
    EXPECT_EQ(b[kHeliumInlet], 3);
    EXPECT_EQ(b[kTableMode], 1);
    // Free space measured (type 0): flag 27 with the entered values.
    EXPECT_EQ(b[kMeasureFreeSpace], 1);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kAmbientFreeSpace), 16.0f);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kAnalysisFreeSpace), 45.0f);
    EXPECT_EQ(wire::U16(b.data(), kTargetCount), 6);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kTargets), 0.01f);
}

// The analyzer gets the entered free spaces for every kind but the
// calculated one, the preset kind too: its preset values are the collected
// data's starting measured values, not the analyzer's. No kind but 0 asks
// for a measurement.
TEST_F(RequestBlock, EveryKindButTheCalculatedSendsTheEnteredFreeSpaces)
{
    CGasAdsFreespace& fs = conditions.freeSpace;
    // The entered pair and the preset pair differ in both values, so a block that took the preset
    // pair, or swapped ambient and analysis, would show.
    fs.enteredAmbient.SetValue(16.0);
    fs.enteredAnalysis.SetValue(45.0);
    fs.presetAmbient.SetValue(21.0);
    fs.presetAnalysis.SetValue(52.0);
    // FreeSpaceCalculated is left out on purpose: it sends computed values and has a test of its
    // own below.
    for (std::uint16_t type : {FreeSpaceMeasured, FreeSpaceMeasuredPreset, FreeSpaceEntered, FreeSpaceQuasiHalvard,
                               FreeSpaceCalculatedFromBlank, FreeSpaceMeasuredAlternate, FreeSpaceNone}) {
        SCOPED_TRACE(type);
        fs.type = type;
        const auto b = BuildAnalysisRequest(in);
        EXPECT_EQ(b[kMeasureFreeSpace], type == FreeSpaceMeasured ? 1 : 0);
        EXPECT_FLOAT_EQ(wire::F32(b.data(), kAmbientFreeSpace), 16.0f);
        EXPECT_FLOAT_EQ(wire::F32(b.data(), kAnalysisFreeSpace), 45.0f);
    }
    // The same object gives 52 to the collected data, while the block built from it carried 45.
    fs.type = FreeSpaceMeasuredPreset;
    EXPECT_DOUBLE_EQ(fs.GetAnalysisFreeSpace().GetValue(), 52.0) << "the collected data start from the preset";
}

// The outgas test's duration goes as whole seconds in a field the analyzer
// reads as signed 16-bit; a longer stored test is sent as the longest the
// field holds, never as a negative one.
TEST_F(RequestBlock, OutgasDurationIsWholeSecondsUpToTheFieldsLimit)
{
    Targets(1);
    conditions.freeSpace.outgasTest = 1;
    // 600.9 is cut to 600, not rounded up. 32768 is the first value past the limit: in a signed
    // 16-bit field it would read as -32768, and 40000 as -25536, so both are sent as 32767.
    const std::pair<double, std::int16_t> cases[] = {{180.0, 180},     {600.9, 600},     {32767.0, 32767},
                                                     {32768.0, 32767}, {40000.0, 32767}, {99999.0, 32767}};
    for (const auto& [seconds, sent] : cases) {
        conditions.freeSpace.outgasDuration.SetValue(seconds);
        const auto b = BuildAnalysisRequest(in);
        EXPECT_EQ(b[kFreeSpaceSwitch2], 1);
        EXPECT_EQ(wire::I16(b.data(), kOutgasDuration), sent) << seconds;
    }
}

// The calculated free space sends the blank tube's free spaces less the
// sample's volume (mass / density) brought to 273.15 K from 298 K ambient
// and the bath temperature, never the entered values.
TEST_F(RequestBlock, TheCalculatedFreeSpaceSendsTheBlankTubeLessTheSample)
{
    Targets(6);
    conditions.freeSpace.type = FreeSpaceCalculated;
    // These are set only to show that they are not used; 16 and 45 must not turn up in the block.
    conditions.freeSpace.enteredAmbient.SetValue(16.0);
    conditions.freeSpace.enteredAnalysis.SetValue(45.0);
    // The bath temperature has to be the entered 77.35 K, because the analysis free space is
    // worked out from it.
    conditions.poAndT.temperatureType = TempEntered;
    conditions.poAndT.enteredTemperature.SetValue(77.35);
    in.blankAmbient = 20.0;
    in.blankAnalysis = 50.0;
    in.density = 3.0; // 1.5 g: 0.5 cm3
    const auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(b[kMeasureFreeSpace], 0);
    // 0.5 x 273.15 / 298 is about 0.458, so 19.542 is sent. At the bath temperature the same 0.5
    // cm3 counts for about 1.766, which leaves 48.234.
    EXPECT_NEAR(wire::F32(b.data(), kAmbientFreeSpace), 20.0 - 0.5 * 273.15 / 298.0, 1e-4);
    EXPECT_NEAR(wire::F32(b.data(), kAnalysisFreeSpace), 50.0 - 0.5 * 273.15 / 77.35, 1e-4);
}

TEST_F(RequestBlock, OnlyTheFirst2000TargetsCountAndAnExcludedRunDropsItsTargets)
{
    // 500 rows more than the block takes; the surplus is dropped and the count is sent as 2000.
    Targets(2500);
    auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(wire::U16(b.data(), kTargetCount), 2000);

    Targets(20);
    // The targets of the full table, kept to compare with the block after the run has been left
    // out.
    std::vector<float> all;
    b = BuildAnalysisRequest(in);
    for (int i = 0; i < 20; ++i)
        all.push_back(wire::F32(b.data(), kTargets + 4u * i));
    // The index counts from 0, so targets 10, 11 and 12 go and 17 of the 20 remain.
    in.excludedFirst = 10;
    in.excludedCount = 3;
    b = BuildAnalysisRequest(in);
    EXPECT_EQ(wire::U16(b.data(), kTargetCount), 17);
    // The remaining targets still rise all the way, yet the adsorption part is 10 long: it ends
    // where the excluded run began.
    EXPECT_EQ(wire::U16(b.data(), kAdsorptionCount), 10);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kTargets + 4u * 9), all[9]);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kTargets + 4u * 10), all[13]) << "targets 10 to 12 left out, the rest move up";
}

TEST_F(RequestBlock, DosingModeLeavesTheTargetAreaZero)
{
    conditions.collectionType = CGasAdsAnalysisCond::kByDosing;
    for (std::uint16_t i = 0; i < 3; ++i) {
        auto e = std::make_unique<CGasAdsDoseOptEntry>();
        // The pressures are 0.2, 0.4 and 0.1, so the third entry is the first to fall and the
        // adsorption count is 2 of 3.
        e->relativePressure.SetValue(i == 2 ? 0.1 : 0.2 * (i + 1));
        // The list takes over the entry, and i is the position it goes to, so the entries stay in
        // the order they are made.
        ASSERT_TRUE(conditions.dosingOptions.InsertEntry(std::move(e), i));
    }
    const auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(b[kTableMode], 0);
    // A dosing analysis must leave no targets behind: everything from the end of the dosing fields
    // up to 12260 stays zero.
    EXPECT_TRUE(AllZero(b, kDosingEnd, 12260));
    EXPECT_EQ(wire::U32(b.data(), kDoseCount), 3u);
    EXPECT_EQ(wire::U32(b.data(), kDoseAdsorptionCount), 2u) << "the pressures fall after the second entry";
}

TEST_F(RequestBlock, PoModeCodesAndTheAbsoluteMode)
{
    // Indexed by Po type. Types 1, 3, 5 and 8 share code 0, so the code alone does not tell them
    // apart.
    const std::uint8_t expected[] = {1, 0, 2, 0, 3, 0, 4, 5, 0};
    // This model's page has no choice for "measured over the source" (8):
    // it shows, and the analysis runs, an entered Po.
    const std::uint8_t sent[] = {1, 0, 2, 0, 3, 0, 4, 5, 1};
    Targets(2);
    for (std::uint16_t type = 0; type < 9; ++type) {
        SCOPED_TRACE(type);
        // PoModeCode is the plain mapping. The block differs from it only for type 8, where the
        // mapping gives 0 and the block sends 1.
        EXPECT_EQ(PoModeCode(type), expected[type]);
        conditions.poAndT.PoType = type;
        conditions.poAndT.enteredPo.SetValue(755.0);
        const auto b = BuildAnalysisRequest(in);
        EXPECT_EQ(b[kPoMode], sent[type]);
        // The entered Po goes along with every type, not only with the one that uses it.
        EXPECT_FLOAT_EQ(wire::F32(b.data(), kPo), 755.0f);
    }
    conditions.absolutePressure = 1;
    // Type 4 would send code 3 by itself. Absolute mode overrides both the code and the value, so
    // 1 goes with a Po of 1000 in place of the entered 755.
    conditions.poAndT.PoType = 4;
    const auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(b[kPoMode], 1);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kPo), 1000.0f);
}

// Absolute-pressure mode: the table keeps pressures in thousands of mmHg
// and the analyzer takes targets as P/1000 against a Po of 1000, so
// target x Po is the pressure the operator entered.
TEST_F(RequestBlock, AbsoluteTargetsAreThousandthsOfTheEnteredPressure)
{
    conditions.collectionType = CGasAdsAnalysisCond::kByTargetTable;
    conditions.absolutePressure = 1;
    conditions.targetTable.Clear();
    conditions.targetTable.SetPressureMode(1);
    // Three rising pressures and one lower at the end, so the adsorption count must stop at 3.
    const double enteredMmHg[] = {5.0, 120.0, 760.0, 400.0};
    for (double mmHg : enteredMmHg) {
        CPressureData row;
        // The table holds thousands of mmHg: 760 is stored as 0.76.
        row.ValueAt(1) = mmHg / 1000.0;
        conditions.targetTable.Append(row);
    }
    conditions.poAndT.PoType = 0;
    // This value must not reach the block. Against a Po of 755 the target 0.76 would mean 573.8
    // mmHg and not the 760 entered.
    conditions.poAndT.enteredPo.SetValue(755.0);
    const auto b = BuildAnalysisRequest(in);
    ASSERT_EQ(wire::U16(b.data(), kTargetCount), 4);
    EXPECT_EQ(wire::U16(b.data(), kAdsorptionCount), 3) << "400 after 760 is desorption";
    const float expected[] = {0.005f, 0.120f, 0.760f, 0.400f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(wire::F32(b.data(), kTargets + 4 * i), expected[i]) << i;
        EXPECT_NEAR(wire::F32(b.data(), kTargets + 4 * i) * wire::F32(b.data(), kPo), enteredMmHg[i], 1e-3);
    }
    EXPECT_EQ(b[kPoMode], 1);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kPo), 1000.0f);
}

// The fields the analyzer takes by position: each value is set apart from
// its neighbours and its default, so a field written at its neighbour's
// offset (the pressure options' third and fourth values sit in reverse
// order), a switch sent outside its start mode or a section left out shows.
TEST_F(RequestBlock, EveryConditionsFieldSitsAtItsOffset)
{
    Targets(3);
    // Each gas sits on an inlet of its own, 2 and 5 next to He on 3, and the names asked for are
    // in another letter case than the inlet names.
    config.SetGasPortName(2, u"CO2"_s);
    config.SetGasPortName(5, u"Ar"_s);
    config.SetAnalysisGas(u"co2"_s);
    config.SetSecondGas(u"AR"_s);
    conditions.backfill.gasName = u"he"_s;
    // The two backfill switches get opposite values, so an exchange of the two would show; the
    // preparation switches are set 1, 0, 1 for the same reason.
    conditions.backfill.backfill = 1;
    conditions.backfill.terminationBackfill = 0;
    CGasAdsAnalysisPrep& prep = conditions.preparation;
    prep.evacuationMode = 1;
    prep.step = 0;
    prep.evacuationRate = 7.5;
    prep.evacuationPressure = 6.5;
    prep.vacuumSetPoint.SetValue(0.02);
    prep.evacuationTime = 0.3;
    prep.stepValue = 240;
    prep.thirdFlag = 1;
    // The array always has room for the maximum number of rows; the count passed to SetRows says
    // that only the first three are in use.
    std::array<CGasAdsAnalysisEquil::SEquil, CGasAdsAnalysisEquil::kMaxRows> rows{};
    rows[0] = {7, 0.1};
    rows[1] = {9, 0.5};
    rows[2] = {11, 1.0};
    ASSERT_TRUE(conditions.equilibration.SetRows(rows, 3));
    conditions.equilibration.SetHighPressureDelay(700);
    CGasAdsPressureOpt& po = conditions.pressureOptions;
    po.lowPressureDoseSwitch = 1;
    po.lowPressureDose.SetValue(0.02);
    // The switch is off while its value is set to 30: the block is expected to send the value all
    // the same, with a 0 in the switch.
    po.volumeIncrementSwitch = 0;
    po.maxVolumeIncrement.SetValue(30.0);
    po.absoluteTolerance.SetValue(6.0);
    po.relativeTolerance = 7.0;
    po.rangeDosing = 1;
    po.rangeDose.SetValue(0.03);
    po.rangeMinimum = 0.1;
    po.rangeMaximum = 900.0;
    // Not a whole number on purpose: the field is an integer and the fraction is dropped, so 4 is
    // sent.
    po.maxDecants.SetValue(4.7);
    conditions.poAndT.psatGasManifoldPressure = 880.0;
    // Cleared first, so the two points added here are the whole list and the count checked below
    // is exact.
    conditions.poAndT.psatGasPsatVsT.Clear();
    conditions.poAndT.psatGasPsatVsT.AddPoint(760.0, 87.3);
    conditions.poAndT.psatGasPsatVsT.AddPoint(800.0, 88.0);

    CAdsorptiveDataSubset& gas = conditions.analysisAdsorptive;
    gas.GetData().manifoldPressure.SetValue(850.0);
    gas.GetData().nonIdealityFactor = 6.6e-5;
    gas.GetData().dosingMode = 1;
    gas.SetUsesNonIdealityFactor(true);
    gas.GetPsatVsTData().Clear();
    gas.GetPsatVsTData().AddPoint(700.0, 76.0);
    gas.GetPsatVsTData().AddPoint(760.0, 77.35);
    gas.GetPsatVsTData().AddPoint(800.0, 78.0);
    CGasCompressibilityTable& table = gas.GetCompressibilityTable();
    // Two pressures and three temperatures. Only the elements whose offsets are checked below get
    // a value of their own.
    table.pressures.SetSizeDiscard(2);
    table.temperatures.SetSizeDiscard(3);
    table.pressures[1] = 500.0;
    table.temperatures[2] = 90.0;
    table.ResetProperties();
    // The grid has one row for each pressure and one column for each temperature, so its size must
    // follow the two lists.
    table.z.Resize(2, 3);
    table.z.Fill(0.99);
    // One value unlike the rest, away from the first row and column, shows both the row stride and
    // the order of rows and columns.
    table.z.At(1, 2) = 0.5;
    in.adsorptive = &gas;

    const auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(b[kAnalysisGasInlet], 2) << "names match without regard to case";
    EXPECT_EQ(b[kPsatGasInlet], 5);
    EXPECT_EQ(b[kBackfillInlet], 3);
    EXPECT_EQ(b[kBackfillSwitch1], 1);
    EXPECT_EQ(b[kBackfillSwitch2], 0);
    EXPECT_EQ(b[kPrepSwitch1], 1);
    EXPECT_EQ(b[kPrepSwitch2], 0);
    EXPECT_EQ(b[kPrepSwitch3], 1);
    // Floats take 4 bytes, so +4 is the second element of a list and +8 the third. In the grid a
    // row is 600 bytes, room for 150 temperatures, whatever the table's own size: pressure 1 with
    // temperature 2 sits at 16380 + 600 + 8 = 16988.
    const std::pair<std::size_t, float> floats[] = {
        {kPrepValue1, 7.5f},         {kPrepValue2, 6.5f},
        {kPrepVacuumSet, 0.02f},     {kPrepValue3, 0.3f},
        {kEquilPressures + 4, 0.5f}, {kPressOpt1, 0.02f},
        {kPressOpt2, 30.0f},         {kPressOpt3, 6.0f},
        {kPressOpt4, 7.0f},          {kPressOpt5, 0.03f},
        {kPressOpt6, 0.1f},          {kPressOpt7, 900.0f},
        {kPoLastValue, 880.0f},      {kPoListPsat + 4, 800.0f},
        {kPoListTemp + 4, 88.0f},    {kManifoldPressure, 850.0f},
        {kNonIdeality, 6.6e-5f},     {kAdsListPsat + 8, 800.0f},
        {kAdsListTemp + 8, 78.0f},   {kTablePressures + 4, 500.0f},
        {13380 + 8, 90.0f},          {16380 + 600 + 8, 0.5f},
        {16380 + 4, 0.99f},
    };
    for (const auto& [at, value] : floats)
        EXPECT_FLOAT_EQ(wire::F32(b.data(), at), value) << "offset " << at;
    EXPECT_EQ(wire::U16(b.data(), kPrepStepValue), 240);
    EXPECT_EQ(wire::U16(b.data(), kEquilCount), 3);
    // The intervals are 16-bit, so +4 is the third one here, 11, where in the pressures beside it
    // +4 is the second.
    EXPECT_EQ(wire::U16(b.data(), kEquilIntervals + 4), 11);
    EXPECT_EQ(wire::I16(b.data(), kEquilDelay), 700);
    EXPECT_EQ(b[kPressSwitch1], 1);
    EXPECT_EQ(b[kPressSwitch2], 0);
    EXPECT_EQ(b[kPressSwitch3], 0) << "range dosing goes only with start mode 3";
    EXPECT_EQ(wire::U32(b.data(), kMaxDecants), 4u) << "the decants go with range dosing whatever the start mode";
    EXPECT_EQ(wire::U32(b.data(), kPoListCount), 2u);
    EXPECT_EQ(wire::U32(b.data(), kAdsListCount), 3u);
    EXPECT_EQ(wire::U32(b.data(), kGroupMode), 0u);
    EXPECT_EQ(wire::U32(b.data(), kGasKind), 1u);
    EXPECT_EQ(wire::U32(b.data(), kCorrectionMode), 1u);
    EXPECT_EQ(wire::U32(b.data(), kTablePressureCount), 2u);
    EXPECT_EQ(wire::U32(b.data(), kTableTemperatureCount), 3u);

    // Only the start mode changes between these blocks, so any difference comes from it alone.
    in.startMode = 3;
    auto several = BuildAnalysisRequest(in);
    EXPECT_EQ(several[kPressSwitch3], 1);
    EXPECT_EQ(wire::U32(several.data(), kGroupMode), 0u);
    in.startMode = 2;
    several = BuildAnalysisRequest(in);
    EXPECT_EQ(several[kPressSwitch3], 0);
    EXPECT_EQ(wire::U32(several.data(), kGroupMode), 1u) << "all ports as one group";

    // No inlet of that name, and no Psat gas: inlet 0 and 45 left 0.
    config.SetAnalysisGas(u"Kr"_s);
    config.ClearSecondGas();
    // The stored 4.7 stays in the conditions; with the option off it is not sent.
    po.rangeDosing = 0;
    const auto other = BuildAnalysisRequest(in);
    EXPECT_EQ(other[kAnalysisGasInlet], 0);
    EXPECT_EQ(other[kPsatGasInlet], 0);
    EXPECT_EQ(wire::U32(other.data(), kMaxDecants), 0u) << "no decants without range dosing";

    // A table over 250 pressures sends nothing from 12372 to the end.
    table.pressures.SetSizeDiscard(251);
    // The grid grows along with the pressures to keep one row for each, so the number of pressures
    // is what rules the table out.
    table.z.Resize(251, 3);
    const auto large = BuildAnalysisRequest(in);
    EXPECT_TRUE(AllZero(large, kTablePressureCount, kSize));
    // The manifold pressure is still there: only the table is left out, not the rest of the gas
    // data.
    EXPECT_FLOAT_EQ(wire::F32(large.data(), kManifoldPressure), 850.0f);
}

// Dosing entries: a dose by increment sends its increment and flag 1, a
// dose by amount its stored amount and flag 0; the options' switch goes
// only with start mode 3.
TEST_F(RequestBlock, DosingEntriesSendTheirKindDoseAndPressure)
{
    conditions.collectionType = CGasAdsAnalysisCond::kByDosing;
    for (std::uint16_t i = 0; i < 2; ++i) {
        auto e = std::make_unique<CGasAdsDoseOptEntry>();
        e->doseType = i == 0 ? CGasAdsDoseOptEntry::kByIncrement : CGasAdsDoseOptEntry::kByAmount;
        // Both entries hold an increment of 3.5 and an amount of 12, so the dose type alone
        // decides which of the two is sent.
        e->doseIncrement.SetValue(3.5);
        e->doseAmount = 12.0;
        // The pressures are 0.2 and 0.5 and never fall, so both entries count as adsorption.
        e->relativePressure.SetValue(0.2 + 0.3 * i);
        ASSERT_TRUE(conditions.dosingOptions.InsertEntry(std::move(e), i));
    }
    conditions.dosingOptions.rangeDosing = 1;
    conditions.dosingOptions.rangeDose.SetValue(0.04);
    conditions.dosingOptions.rangeMinimum = 0.2;
    conditions.dosingOptions.rangeMaximum = 800.0;
    auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(b[kDoseByIncrement], 1);
    // The flags take one byte for each entry, while the doses and pressures beside them are 4-byte
    // floats.
    EXPECT_EQ(b[kDoseByIncrement + 1], 0);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kDoses), 3.5f);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kDoses + 4), 12.0f);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kDosePressures + 4), 0.5f);
    EXPECT_EQ(wire::U32(b.data(), kDoseAdsorptionCount), 2u) << "pressures that never fall: every entry";
    // The option is on, but the start mode is not 3 yet, so the switch stays 0 while its three
    // values are sent all the same.
    EXPECT_EQ(wire::U16(b.data(), kDoseSwitch), 0);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kDoseOpt1), 0.04f);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kDoseOpt2), 0.2f);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kDoseOpt3), 800.0f);
    in.startMode = 3;
    b = BuildAnalysisRequest(in);
    EXPECT_EQ(wire::U16(b.data(), kDoseSwitch), 1);
}

} // namespace
