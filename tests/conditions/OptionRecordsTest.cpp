#include "conditions/CGasAdsAnalysisBackf.h"
#include "conditions/CGasAdsAnalysisEquil.h"
#include "conditions/CGasAdsAnalysisPrep.h"
#include "conditions/CGasAdsDoseOpt.h"
#include "conditions/CGasAdsFreespace.h"
#include "conditions/CGasAdsPressureOpt.h"

#include "Bytes.h"
#include "foundation/CFormat.h"

#include <gtest/gtest.h>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

std::string Entry(double pressure, std::uint16_t type = 0)
{
    return Bytes().U8(1).F64(pressure).U16(type).F64(1.0).F64(10.0).Str();
}

} // namespace

TEST(DoseOptTest, NewRecordAndVersionOneUpgrade)
{
    CGasAdsDoseOpt dose(nullptr);
    EXPECT_EQ(WriteOut(dose).size(), 29u);
    EXPECT_EQ(dose.rangeMaximum, 999.0);

    dose.rangeDosing = 1;
    const std::string v1 = Bytes().U8(1).U16(2).Raw(Entry(0.1)).Raw(Entry(0.2, 1)).Str();
    ASSERT_TRUE(ReadFrom(dose, v1));
    EXPECT_EQ(dose.GetEntryCount(), 2);
    EXPECT_EQ(dose.rangeDosing, 0);
    EXPECT_EQ(dose.rangeDose.GetValue(), 0.01);
    EXPECT_EQ(WriteOut(dose).size(), 83u);
}

TEST(DoseOptTest, RefusesElevenEntries)
{
    CGasAdsDoseOpt dose(nullptr);
    Bytes b;
    b.U8(2).U16(11);
    for (int i = 0; i < 11; ++i)
        b.Raw(Entry(0.1));
    b.U16(0).F64(0.01).F64(0).F64(999);
    EXPECT_FALSE(ReadFrom(dose, b.Str()));
    EXPECT_EQ(dose.GetEntryCount(), 0);
}

TEST(DoseOptTest, AdsorptionLegEndsAtTheFirstFall)
{
    struct Case {
        std::vector<double> pressures;
        std::uint16_t expected;
    };
    const Case cases[] = {{{0.1, 0.3, 0.3, 0.2}, 3}, {{0.5, 0.4}, 1}, {{0.5}, 1}, {{}, 0}, {{0.1, 0.2}, 2}};
    for (const Case& c : cases) {
        CGasAdsDoseOpt dose(nullptr);
        for (double p : c.pressures) {
            auto entry = std::make_unique<CGasAdsDoseOptEntry>();
            entry->relativePressure = p;
            dose.InsertEntry(std::move(entry), dose.GetEntryCount());
        }
        EXPECT_EQ(dose.GetAdsorptionEntryCount(), c.expected);
    }
}

TEST(DoseOptTest, AbsoluteModeShowsEveryEntryAsAnAbsolutePressure)
{
    CGasAdsDoseOpt dose(nullptr);
    auto amount = std::make_unique<CGasAdsDoseOptEntry>();
    amount->relativePressure = 0.76;
    amount->doseType = 1;
    dose.InsertEntry(std::move(amount), 0);
    const CStr absText = DPressureAbs(760.0).GetDisplayText();
    EXPECT_EQ(dose.GetEntry(0).GetText(true).Left(absText.GetLength()), absText);
    EXPECT_EQ(dose.GetEntry(0).GetText(false), CStr(CFormat("%s\t%-4s\t%7.3f") % DPressureRel(0.76).GetDisplayText() % " " % 10.0));
    SReportTables out;
    dose.AddReportTables(out, true, true);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].lines[0][0], DPressureAbs(760.0).GetEditText());
    EXPECT_EQ(out[0].lines[0][2], u"10.00"_s);
}

TEST(EquilibrationTest, RecordsOfEveryVersion)
{
    CGasAdsAnalysisEquil equil(nullptr);
    EXPECT_EQ(WriteOut(equil).size(), 109u);
    CGasAdsAnalysisEquil back(nullptr);
    ASSERT_TRUE(ReadFrom(back, WriteOut(equil)));
    EXPECT_EQ(back.GetRowCount(), 1);

    equil.analysisMethod = 1;
    ASSERT_TRUE(ReadFrom(equil, Bytes().U8(1).U16(20).U16(300).Str()));
    EXPECT_EQ(equil.GetRowCount(), 1);
    EXPECT_EQ(equil.GetInterval(0), 20);
    EXPECT_EQ(equil.GetPressure(0), 1.0);
    EXPECT_EQ(equil.GetHighPressureDelay(), 300);
    EXPECT_EQ(equil.analysisMethod, 1); // version 1 leaves the method as it was

    ASSERT_TRUE(ReadFrom(equil, Bytes().U8(2).U16(15).U16(400).U16(0).U16(30).Str()));
    EXPECT_EQ(equil.analysisMethod, 0);
    EXPECT_EQ(equil.secondMethodValue, 30);
}

TEST(EquilibrationTest, RefusesRowCountsOutsideOneToTen)
{
    for (std::uint16_t count : {0, 11}) {
        Bytes b;
        b.U8(3).U16(count);
        for (int i = 0; i < 10; ++i)
            b.U16(5).F64(1.0);
        b.U16(600).U16(0).U16(10);
        CGasAdsAnalysisEquil equil(nullptr);
        EXPECT_FALSE(ReadFrom(equil, b.Str()));
        EXPECT_EQ(equil.GetRowCount(), 1);
    }
}

TEST(PressureOptTest, RecordsOfEveryVersion)
{
    CGasAdsPressureOpt options(nullptr);
    EXPECT_EQ(WriteOut(options).size(), 79u);
    EXPECT_EQ(options.GetRequestMaxDecants(), 0u);
    options.SetLowPressureDoseSwitch(true);
    options.SetRangeDosing(true);
    EXPECT_EQ(options.lowPressureDoseSwitch, 0);
    EXPECT_EQ(options.GetRequestMaxDecants(), 6u);

    const std::string v1 = Bytes().U8(1).U16(1).F64(0.5).F64(1).F64(2).Str();
    ASSERT_EQ(v1.size(), 27u);
    ASSERT_TRUE(ReadFrom(options, v1));
    EXPECT_EQ(options.rangeMaximum, 2.0);
    EXPECT_EQ(options.lowPressureDoseSwitch, 0);
    EXPECT_EQ(options.lowPressureDose.GetValue(), 0.01);
    EXPECT_EQ(options.maxDecants.GetValue(), 6.0);
    EXPECT_EQ(options.highPressureDelay.GetValue(), 600.0);

    ASSERT_TRUE(ReadFrom(options, Bytes().U8(2).U16(0).F64(0.5).F64(1).F64(2).U16(1).F64(0.0).Str()));
    EXPECT_EQ(options.lowPressureDose.GetValue(), 0.01);

    // Version 4: the delay follows the tolerances (no decants yet).
    ASSERT_TRUE(ReadFrom(options, Bytes().U8(4).U16(0).F64(0.5).F64(1).F64(2).U16(1).F64(0.2).U16(1).F64(30)
                                      .F64(3).F64(4).F64(900).Str()));
    EXPECT_EQ(options.highPressureDelay.GetValue(), 900.0);
    EXPECT_EQ(options.maxDecants.GetValue(), 6.0);
}

TEST(PressureOptTest, ToleranceRow)
{
    CGasAdsPressureOpt options(nullptr);
    SReportTables out;
    options.AddReportTables(out, false, true);
    ASSERT_EQ(out.size(), 1u);
    const auto& rows = out[0].rows;
    auto it = std::find_if(rows.begin(), rows.end(), [](const SReportRow& r) { return r.label == CStr(6656); });
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it->value, CStr(CFormat("%0.1f%% or %s") % 5.0 % options.absoluteTolerance.GetTextWithLabel(0)));
}

TEST(FreeSpaceTest, RecordsOfEveryVersion)
{
    CGasAdsFreespace fs(nullptr);
    EXPECT_EQ(WriteOut(fs).size(), 63u);

    // Version 3: kinds from 1 on were one lower; presets did not exist.
    ASSERT_TRUE(ReadFrom(fs, Bytes().U8(3).U16(1).U16(1).F64(0.5).F64(20).F64(50).U16(1).U16(240).U16(7).Str()));
    EXPECT_EQ(fs.type, FreeSpaceEntered);
    EXPECT_EQ(fs.outgasDuration.GetValue(), 240.0);
    EXPECT_EQ(fs.presetEvacuationTime.GetValue(), 0.1);
    EXPECT_EQ(fs.presetAmbient.GetValue(), 16.0);
    EXPECT_EQ(fs.presetAnalysis.GetValue(), 45.0);

    ASSERT_TRUE(ReadFrom(fs, Bytes().U8(1).U16(0).U16(1).F64(1000).F64(20).F64(50).U16(1).U16(30).Str()));
    EXPECT_EQ(fs.type, FreeSpaceMeasured);
    EXPECT_EQ(fs.evacuationTime.GetValue(), 0.1);
    EXPECT_EQ(fs.outgasDuration.GetValue(), 180.0);

    fs.type = FreeSpaceMeasuredPreset;
    fs.presetAmbient = 12.0;
    EXPECT_EQ(fs.GetAmbientFreeSpace().GetValue(), 12.0);
}

TEST(BackfillTest, RecordsOfEveryVersion)
{
    CGasAdsAnalysisBackf backfill(nullptr);
    backfill.SetDefaults();
    EXPECT_EQ(WriteOut(backfill).size(), backfill.GetSize());
    ASSERT_TRUE(ReadFrom(backfill, Bytes().U8(1).U16(1).U16(0).U16(0).Str()));
    EXPECT_EQ(backfill.gasName, u"He"_s);
    ASSERT_TRUE(ReadFrom(backfill, Bytes().U8(1).U16(1).U16(0).U16(3).Str()));
    EXPECT_EQ(backfill.gasName, u"N2"_s);
    ASSERT_TRUE(ReadFrom(backfill, Bytes().U8(2).U16(1).U16(1).Narrow("Ar", 16).Str()));
    EXPECT_EQ(backfill.gasName, u"Ar"_s);
    backfill.gasName.Empty();
    EXPECT_EQ(backfill.GetSize(), 12u);

    // A newer record, or one cut short, leaves the defaults: both flags on, N2.
    const std::string refused[] = {Bytes().U8(4).U16(0).U16(0).Str(), Bytes().U8(3).U16(0).Str()};
    for (const std::string& bytes : refused) {
        backfill.backfill = 0;
        backfill.terminationBackfill = 0;
        backfill.gasName = u"Ar"_s;
        EXPECT_FALSE(ReadFrom(backfill, bytes));
        EXPECT_EQ(backfill.backfill, 1);
        EXPECT_EQ(backfill.terminationBackfill, 1);
        EXPECT_EQ(backfill.gasName, u"N2"_s);
    }
}

TEST(PreparationTest, VersionFourHasNoHeating)
{
    CGasAdsAnalysisPrep prep(nullptr);
    prep.heating = 1;
    prep.degasSteps.Append({});
    const std::string v4 = Bytes().U8(4).U16(1).F64(6).F64(7).F64(0.5).U16(1).U16(60).U16(1).F64(20).F64(250).Str();
    ASSERT_TRUE(ReadFrom(prep, v4));
    EXPECT_EQ(prep.backfill, 1);
    EXPECT_EQ(prep.heating, 0);
    EXPECT_EQ(prep.heatingTarget, 30.0);
    EXPECT_EQ(prep.heatingRampRate.GetValue(), 10.0);
    EXPECT_EQ(prep.heatingHoldPressure, 100.0);
    EXPECT_EQ(prep.degasSteps.GetCount(), 0);
    EXPECT_EQ(prep.alternateEvacuationRate, 250.0);

    prep.heating = 1;
    prep.degasSteps.Append({});
    const std::string bytes = WriteOut(prep);
    EXPECT_EQ(bytes.size(), prep.GetSize());
    CGasAdsAnalysisPrep back(nullptr);
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(back.degasSteps.GetCount(), 1);
    EXPECT_EQ(back.stepValue, 60);
}
