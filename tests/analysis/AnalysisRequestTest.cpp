// The analysis request block: fields at their offsets, the target limits
// and the excluded run, the dosing layout, the Po codes.

#include "analysis/SAnalysisRequest.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "instrument/CInstConfig5130.h"
#include "link/WireBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

using namespace NAnalysisRequest;

bool AllZero(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to)
{
    return std::all_of(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to),
                       [](std::uint8_t v) { return v == 0; });
}

struct RequestBlock : ::testing::Test {
    CGasAdsAnalysisCond conditions{static_cast<CCoordSubset*>(nullptr)};
    CInstConfig5130 config{1};
    SRequestInputs in;
    void SetUp() override
    {
        config.SetGasPortName(0, u"N2"_s);
        config.SetGasPortName(3, u"He"_s);
        config.SetAnalysisGas(u"N2"_s);
        in.conditions = &conditions;
        in.config = &config;
        in.port = 2;
        in.mass = 1.5;
    }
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
    SRequestInputs none;
    const auto b = BuildAnalysisRequest(none);
    ASSERT_EQ(b.size(), 166380u);
    EXPECT_TRUE(AllZero(b, 0, b.size()));
}

TEST_F(RequestBlock, HeaderFieldsAndTargetsAtTheirOffsets)
{
    Targets(6);
    conditions.freeSpace.type = FreeSpaceMeasured;
    conditions.freeSpace.enteredAmbient.SetValue(16.0);
    conditions.freeSpace.enteredAnalysis.SetValue(45.0);
    const auto b = BuildAnalysisRequest(in);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kMass), 1.5f);
    EXPECT_EQ(b[kPort], 2);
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
    fs.enteredAmbient.SetValue(16.0);
    fs.enteredAnalysis.SetValue(45.0);
    fs.presetAmbient.SetValue(21.0);
    fs.presetAnalysis.SetValue(52.0);
    for (std::uint16_t type : {FreeSpaceMeasured, FreeSpaceMeasuredPreset, FreeSpaceEntered, FreeSpaceQuasiHalvard,
                               FreeSpaceCalculatedFromBlank, FreeSpaceMeasuredAlternate, FreeSpaceNone}) {
        SCOPED_TRACE(type);
        fs.type = type;
        const auto b = BuildAnalysisRequest(in);
        EXPECT_EQ(b[kMeasureFreeSpace], type == FreeSpaceMeasured ? 1 : 0);
        EXPECT_FLOAT_EQ(wire::F32(b.data(), kAmbientFreeSpace), 16.0f);
        EXPECT_FLOAT_EQ(wire::F32(b.data(), kAnalysisFreeSpace), 45.0f);
    }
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
    conditions.freeSpace.enteredAmbient.SetValue(16.0);
    conditions.freeSpace.enteredAnalysis.SetValue(45.0);
    conditions.poAndT.temperatureType = TempEntered;
    conditions.poAndT.enteredTemperature.SetValue(77.35);
    in.blankAmbient = 20.0;
    in.blankAnalysis = 50.0;
    in.density = 3.0; // 1.5 g: 0.5 cm3
    const auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(b[kMeasureFreeSpace], 0);
    EXPECT_NEAR(wire::F32(b.data(), kAmbientFreeSpace), 20.0 - 0.5 * 273.15 / 298.0, 1e-4);
    EXPECT_NEAR(wire::F32(b.data(), kAnalysisFreeSpace), 50.0 - 0.5 * 273.15 / 77.35, 1e-4);
}

TEST_F(RequestBlock, OnlyTheFirst2000TargetsCountAndAnExcludedRunDropsItsTargets)
{
    Targets(2500);
    auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(wire::U16(b.data(), kTargetCount), 2000);

    Targets(20);
    std::vector<float> all;
    b = BuildAnalysisRequest(in);
    for (int i = 0; i < 20; ++i)
        all.push_back(wire::F32(b.data(), kTargets + 4u * i));
    in.excludedFirst = 10;
    in.excludedCount = 3;
    b = BuildAnalysisRequest(in);
    EXPECT_EQ(wire::U16(b.data(), kTargetCount), 17);
    EXPECT_EQ(wire::U16(b.data(), kAdsorptionCount), 10);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kTargets + 4u * 9), all[9]);
    EXPECT_FLOAT_EQ(wire::F32(b.data(), kTargets + 4u * 10), all[13]) << "targets 10 to 12 left out, the rest move up";
}

TEST_F(RequestBlock, DosingModeLeavesTheTargetAreaZero)
{
    conditions.collectionType = CGasAdsAnalysisCond::kByDosing;
    for (std::uint16_t i = 0; i < 3; ++i) {
        auto e = std::make_unique<CGasAdsDoseOptEntry>();
        e->relativePressure.SetValue(i == 2 ? 0.1 : 0.2 * (i + 1));
        ASSERT_TRUE(conditions.dosingOptions.InsertEntry(std::move(e), i));
    }
    const auto b = BuildAnalysisRequest(in);
    EXPECT_EQ(b[kTableMode], 0);
    EXPECT_TRUE(AllZero(b, kDosingEnd, 12260));
    EXPECT_EQ(wire::U32(b.data(), kDoseCount), 3u);
    EXPECT_EQ(wire::U32(b.data(), kDoseAdsorptionCount), 2u) << "the pressures fall after the second entry";
}

TEST_F(RequestBlock, PoModeCodesAndTheAbsoluteMode)
{
    const std::uint8_t expected[] = {1, 0, 2, 0, 3, 0, 4, 5, 0};
    // This model's page has no choice for "measured over the source" (8):
    // it shows, and the analysis runs, an entered Po.
    const std::uint8_t sent[] = {1, 0, 2, 0, 3, 0, 4, 5, 1};
    Targets(2);
    for (std::uint16_t type = 0; type < 9; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(PoModeCode(type), expected[type]);
        conditions.poAndT.PoType = type;
        conditions.poAndT.enteredPo.SetValue(755.0);
        const auto b = BuildAnalysisRequest(in);
        EXPECT_EQ(b[kPoMode], sent[type]);
        EXPECT_FLOAT_EQ(wire::F32(b.data(), kPo), 755.0f);
    }
    conditions.absolutePressure = 1;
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
    const double enteredMmHg[] = {5.0, 120.0, 760.0, 400.0};
    for (double mmHg : enteredMmHg) {
        CPressureData row;
        row.ValueAt(1) = mmHg / 1000.0;
        conditions.targetTable.Append(row);
    }
    conditions.poAndT.PoType = 0;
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

} // namespace
