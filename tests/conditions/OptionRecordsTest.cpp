/*
 * Checks how the option records of a gas adsorption analysis are stored and what is derived from
 * them: dosing, equilibration, pressure, free space, backfill and preparation. The version tests
 * build a byte string field by field in one version's layout, read it into an object and compare
 * the fields with the stored numbers, or with the defaults for what that layout lacks. Objects are
 * often reused or filled with other values first, so a field the reader leaves alone shows up. The
 * expected sizes pin the current layouts: a field added to a record changes the number here.
 */
#include "conditions/CGasAdsAnalysisBackf.h"
#include "conditions/CGasAdsAnalysisEquil.h"
#include "conditions/CGasAdsAnalysisPrep.h"
#include "conditions/CGasAdsDoseOpt.h"
#include "conditions/CGasAdsFreespace.h"
#include "conditions/CGasAdsPressureOpt.h"

#include "Bytes.h"
#include "foundation/CFormat.h"

#include <gtest/gtest.h>

#include <sstream>

using test::Bytes;
using test::ReadFrom;
using test::WriteOut;

namespace {

// Builds one stored dose entry of 27 bytes: a leading byte, the pressure, the dose type and two
// more doubles (1 + 8 + 2 + 8 + 8). The tests embed it with Raw, so its field order has to match
// what the dose reader expects.
std::string Entry(double pressure, std::uint16_t type = 0)
{
    return Bytes().U8(1).F64(pressure).U16(type).F64(1.0).F64(10.0).Str();
}

} // namespace

TEST(DoseOptTest, NewRecordAndVersionOneUpgrade)
{
    CGasAdsDoseOpt dose(nullptr);
    // With no entries the record takes 29 bytes: 1 for the version, 2 for the count, 2 for the
    // range switch and 24 for three doubles.
    EXPECT_EQ(WriteOut(dose).size(), 29u);
    EXPECT_EQ(dose.rangeMaximum, 999.0);

    // Switched on beforehand because a version 1 record ends after its entries: the 0 expected
    // below can come only from the reader resetting the switch.
    dose.rangeDosing = 1;
    const std::string v1 = Bytes().U8(1).U16(2).Raw(Entry(0.1)).Raw(Entry(0.2, 1)).Str();
    ASSERT_TRUE(ReadFrom(dose, v1));
    EXPECT_EQ(dose.GetEntryCount(), 2);
    EXPECT_EQ(dose.rangeDosing, 0);
    EXPECT_EQ(dose.rangeDose.GetValue(), 0.01);
    // Writing uses the current layout even after an old record was read: 29 bytes plus two entries
    // of 27 make 83.
    EXPECT_EQ(WriteOut(dose).size(), 83u);
}

TEST(DoseOptTest, RefusesElevenEntries)
{
    CGasAdsDoseOpt dose(nullptr);
    Bytes b;
    // All eleven entries and the closing range block are present, so the refusal is due to the
    // count and not to a short stream. The table is then empty rather than filled up to its limit.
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
    // Equal neighbours do not end the leg: 0.1, 0.3, 0.3, 0.2 counts three, up to the fall to 0.2.
    // A table that never falls counts whole, and an empty one gives 0.
    const Case cases[] = {{{0.1, 0.3, 0.3, 0.2}, 3}, {{0.5, 0.4}, 1}, {{0.5}, 1}, {{}, 0}, {{0.1, 0.2}, 2}};
    for (const Case& c : cases) {
        CGasAdsDoseOpt dose(nullptr);
        for (double p : c.pressures) {
            auto entry = std::make_unique<CGasAdsDoseOptEntry>();
            entry->relativePressure = p;
            // The table takes ownership of the entry. Passing the current count as the position
            // appends it, which keeps the pressures in the order of the case.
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
    // The relative pressure 0.76 is expected as 760 absolute, a factor of 1000, although the entry
    // has dose type 1.
    const CStr absText = DPressureAbs(760.0).GetDisplayText();
    EXPECT_EQ(dose.GetEntry(0).GetText(true).Left(absText.GetLength()), absText);
    // In relative mode the middle column of this entry is blank, padded to four characters. The
    // 10.0 was not set here, so it is the entry's own default; this text gives it three decimals,
    // the report cell two.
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
    // The 109 bytes are 1 for the version, 2 for the row count, ten row slots of 10 bytes and
    // three closing words. The slots are written in full although a new object uses one row.
    EXPECT_EQ(WriteOut(equil).size(), 109u);
    CGasAdsAnalysisEquil back(nullptr);
    ASSERT_TRUE(ReadFrom(back, WriteOut(equil)));
    EXPECT_EQ(back.GetRowCount(), 1);

    // Set to 1 so that the two old layouts can be told apart: version 1 has no word for the
    // method, while the third word of version 2, a 0, overwrites it.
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
        // Ten slots follow whatever the count says, so the record has its full length and the
        // count alone is out of range. The object keeps the single row it was made with.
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
    // The order of the two calls matters: range dosing, turned on last, clears the low-pressure
    // switch. It also lifts the requested decants from 0 to the stored limit of 6.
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

    // A stored low-pressure dose of 0 is not accepted: the field ends at 0.01, the same value
    // version 1 gets for lacking it.
    ASSERT_TRUE(ReadFrom(options, Bytes().U8(2).U16(0).F64(0.5).F64(1).F64(2).U16(1).F64(0.0).Str()));
    EXPECT_EQ(options.lowPressureDose.GetValue(), 0.01);

    // Version 4: the delay follows the tolerances (no decants yet).
    ASSERT_TRUE(ReadFrom(options, Bytes().U8(4).U16(0).F64(0.5).F64(1).F64(2).U16(1).F64(0.2).U16(1).F64(30)
                                      .F64(3).F64(4).F64(900).Str()));
    // The 900 is the last double of a 71-byte record. The current layout is eight bytes longer,
    // and the decant limit, absent here, is 6.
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
    // The row is found by its label, so its position in the table may change. It joins both
    // tolerances in one value, the percentage first.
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

    // Kind 0 is not shifted, unlike the kind 1 above. The stored 1000 and 30 do not survive the
    // reading: the evacuation time ends at 0.1 and the outgas duration at 180.
    ASSERT_TRUE(ReadFrom(fs, Bytes().U8(1).U16(0).U16(1).F64(1000).F64(20).F64(50).U16(1).U16(30).Str()));
    EXPECT_EQ(fs.type, FreeSpaceMeasured);
    EXPECT_EQ(fs.evacuationTime.GetValue(), 0.1);
    EXPECT_EQ(fs.outgasDuration.GetValue(), 180.0);

    // The type selects the source: with the preset type the getter returns the preset 12 and not
    // the entered 20.
    fs.type = FreeSpaceMeasuredPreset;
    fs.presetAmbient = 12.0;
    EXPECT_EQ(fs.GetAmbientFreeSpace().GetValue(), 12.0);
}

// Versions 3 and 4 end with a 16-bit value that is read and skipped: the
// next record in the stream starts right after it.
TEST(FreeSpaceTest, VersionsThreeAndFourSkipTheirTrailingWord)
{
    const std::string v4 =
        Bytes().U8(4).U16(1).U16(1).F64(0.5).U16(1).F64(240).F64(20).F64(50).F64(0.3).F64(18).F64(48).U16(7).Str();
    const std::string v3 = Bytes().U8(3).U16(1).U16(1).F64(0.5).F64(20).F64(50).U16(1).U16(240).U16(7).Str();
    const std::string v5 =
        Bytes().U8(5).U16(1).U16(1).F64(0.5).U16(1).F64(240).F64(20).F64(50).F64(0.3).F64(18).F64(48).Str();
    for (const std::string& record : {v3, v4, v5}) {
        SCOPED_TRACE(int(record[0]));
        // Two more bytes follow the record, so reading too far shows as a wrong position instead
        // of a failed read. The length is passed because the literal contains a zero byte.
        std::istringstream is(record + std::string("\x2a\x00", 2), std::ios::binary);
        CGasAdsFreespace fs(nullptr);
        ASSERT_TRUE(fs.Read(is));
        EXPECT_EQ(fs.enteredAnalysis.GetValue(), 50.0);
        // The records take 35, 65 and 63 bytes for versions 3, 4 and 5. Without the skip, version
        // 4 would stop at 63, two bytes before the next record.
        EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(record.size())) << "the next record starts here";
        if (record[0] >= 4)
            EXPECT_EQ(fs.presetAnalysis.GetValue(), 48.0);
    }
}

TEST(BackfillTest, RecordsOfEveryVersion)
{
    CGasAdsAnalysisBackf backfill(nullptr);
    backfill.SetDefaults();
    EXPECT_EQ(WriteOut(backfill).size(), backfill.GetSize());
    // Version 1 stores the gas as a number, 0 for He and 3 for N2; version 2 stores a name in a
    // fixed field of 16 bytes.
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
        // All three fields are moved off their defaults before each attempt, so a refused read has
        // to restore them and cannot merely leave the object untouched.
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
    // Heating and a degas step are set first: version 4 has no heating block, so the reader itself
    // must turn heating off and empty the list.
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
    // The step in the list makes the record longer, so this also checks that GetSize counts the
    // steps as they are written.
    const std::string bytes = WriteOut(prep);
    EXPECT_EQ(bytes.size(), prep.GetSize());
    CGasAdsAnalysisPrep back(nullptr);
    ASSERT_TRUE(ReadFrom(back, bytes));
    EXPECT_EQ(back.degasSteps.GetCount(), 1);
    EXPECT_EQ(back.stepValue, 60);
}

// What each older layout carries: the third flag came with version 3, the
// vacuum set point with 2, the alternate evacuation rate with 4, the heating
// block with 5 and the vacuum level with 6; a value a layout lacks takes its
// default (the alternate rate keeps what it had).
TEST(PreparationTest, EachVersionReadsWhatItCarries)
{
    struct SCase {
        std::uint8_t version;
        std::uint16_t thirdFlag;
        double setPoint, level, alternate;
        std::uint16_t heating;
    };
    const SCase cases[] = {
        {1, 0, 10.0, 0.05, 111.0, 0}, {2, 0, 25.0, 0.05, 111.0, 0}, {3, 1, 25.0, 0.05, 111.0, 0},
        {4, 1, 25.0, 0.05, 400.0, 0}, {5, 1, 25.0, 0.05, 400.0, 1}, {6, 1, 25.0, 0.002, 400.0, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.version));
        Bytes b;
        b.U8(c.version).U16(0).F64(6).F64(7).F64(0.5).U16(1).U16(60);
        // The blocks stand in record order, not in the order of the versions that brought them:
        // the vacuum level of version 6 sits between the set point and the alternate rate.
        if (c.version >= 3)
            b.U16(1);
        if (c.version >= 2)
            b.F64(25);
        if (c.version >= 6)
            b.F64(0.002);
        if (c.version >= 4)
            b.F64(400);
        // In this block the second word is the heating switch, the third double the hold pressure
        // and the last four bytes the elevator operation.
        if (c.version >= 5)
            b.U16(0).U16(1).F64(120).F64(5).F64(200).U8(3).U16(0).U32(2);
        CGasAdsAnalysisPrep prep(nullptr);
        // These values differ from both the stored numbers and the defaults, so the result tells
        // the three apart: a set point of 25 was read, 10 is the default and 99 would mean the
        // field was skipped.
        prep.thirdFlag = 1;
        prep.alternateEvacuationRate = 111.0;
        prep.vacuumSetPoint = 99.0;
        prep.vacuumLevel = 0.5;
        std::istringstream is(b.Str(), std::ios::binary);
        ASSERT_TRUE(prep.Read(is));
        EXPECT_EQ(is.tellg(), static_cast<std::streamoff>(b.Size())) << "the whole record is read";
        EXPECT_EQ(prep.stepValue, 60);
        EXPECT_EQ(prep.thirdFlag, c.thirdFlag);
        EXPECT_EQ(prep.vacuumSetPoint.GetValue(), c.setPoint);
        EXPECT_EQ(prep.vacuumLevel.GetValue(), c.level);
        EXPECT_EQ(prep.alternateEvacuationRate, c.alternate);
        EXPECT_EQ(prep.heating, c.heating);
        if (c.version >= 5) {
            EXPECT_EQ(prep.backfill, 0);
            EXPECT_EQ(prep.heatingHoldPressure, 200.0);
            EXPECT_EQ(prep.elevatorOperation, 2u);
        }
    }
}
