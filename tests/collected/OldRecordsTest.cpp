// Points of older sample files and the re-expressed doses of older layouts.
#include "collected/CGasAdsCollectedData.h"
#include "collected/OldCollectedRecords.h"
#include "conditions/CAdsorptiveDataSubset.h"
#include "sample/CGasAdsSmpInfo.h"

#include "CollectedFixture.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class OldRecordsTest : public test::CollectedFixture {};

// Builds a record that counts all its points as adsorption, so a converter that reports fewer has
// found the end of the branch itself. Both vectors need the same length. With the mass of 0.5,
// amounts per gram come out as twice the amounts passed in.
SOldPointRecord Record(std::vector<float> p, std::vector<float> a)
{
    SOldPointRecord r;
    r.minutes.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i)
        r.minutes[i] = static_cast<std::uint16_t>(i * 5);
    // The size has to be read before `p` is moved into the record below, since the move leaves it
    // without its values.
    r.rowCount = static_cast<std::uint16_t>(p.size());
    r.adsorptionCount = r.rowCount;
    r.pressures = std::move(p);
    r.amounts = std::move(a);
    r.mass = 0.5;
    return r;
}

} // namespace

TEST(OldRecords, DatesOfOlderFiles)
{
    struct Case {
        const char* date;
        const char* time;
        bool dayFirst;
        int year, month, day, hour;
    };
    const Case cases[] = {
        {"03/04/99", "10:20:30", true, 1999, 4, 3, 10},    // day first
        {"03/04/99", "10:20:30", false, 1999, 3, 4, 10},   // month first
        {"Jan 15 05", "00:00:01", false, 2005, 1, 15, 0},  // two-digit years below 80: this century
        {"Xyz 15 85", "23:59:59", false, 1985, 1, 15, 23}, // an unknown month is January
        {"Mar  5 93", " 9:05:00", false, 1993, 3, 5, 9},   // a blank for a leading zero
    };
    for (const Case& c : cases) {
        const std::time_t t = static_cast<std::time_t>(ParseOldDateTime(c.date, c.time, c.dayFirst));
        // Zero is the parser's sign of failure. The test stops here because `localtime_r` would
        // otherwise turn it into the epoch and report misleading mismatches.
        ASSERT_NE(t, 0) << c.date;
        // The fields are compared in local time, so the parser has to read the old texts as local
        // time too.
        std::tm tm{};
        localtime_r(&t, &tm);
        EXPECT_EQ(tm.tm_year + 1900, c.year) << c.date;
        EXPECT_EQ(tm.tm_mon + 1, c.month) << c.date << c.dayFirst;
        EXPECT_EQ(tm.tm_mday, c.day) << c.date << c.dayFirst;
        EXPECT_EQ(tm.tm_hour, c.hour) << c.date;
    }
    // Three ways to be refused: a letter among the digits of the day, an empty date, and a time
    // too short to hold its fields.
    EXPECT_EQ(ParseOldDateTime("Mar x5 93", "10:00:00", false), 0);
    EXPECT_EQ(ParseOldDateTime("", "10:00:00", true), 0);
    EXPECT_EQ(ParseOldDateTime("03/04/99", "1", true), 0);
}

TEST_F(OldRecordsTest, BranchesAndRelativePressures)
{
    owner.UseFlags({1051});
    struct Case {
        const char* what;
        std::vector<float> p, a;
        std::uint16_t adsorption;
    };
    // In the first case the record itself claims 12 adsorption points, yet 10 are expected, as
    // both columns fall after the tenth. In the second only the pressure falls, 5 to 4.5, while
    // the amount rises from 5 to 6, so all seven stay on the branch.
    const Case cases[] = {
        {"pressure and amount fall from point 10",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9, 8}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 9.5f, 9}, 10},
        {"a pressure dip with a rising amount does not end the branch",
         {1, 2, 3, 4, 5, 4.5f, 7}, {1, 2, 3, 4, 5, 6, 7}, 7},
    };
    for (const Case& c : cases) {
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        EXPECT_TRUE(data.ConvertOldRecordA(Record(c.p, c.a))) << c.what;
        EXPECT_EQ(data.GetAdsorptionPointCount(), c.adsorption) << c.what;
        // The second point has amount 2 and the record a mass of 0.5, which gives 2 / 0.5 = 4.
        EXPECT_EQ(data.GetPressureTable().GetAt(1).ValueAtConst(4), 4.0) << c.what; // amount per gram
    }

    // Kind C with relative pressures: times the mean Po.
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    SOldPointRecord r = Record({0.25f, 0.5f}, {10, 20});
    // Kind 4 makes converter C take the pressures as relative; the same record then goes through D
    // and E for comparison.
    r.recordKind = 4;
    ASSERT_TRUE(data.ConvertOldRecordC(r));
    // 0.5 times a Po of 760 is 380. The table's pressure kind must then be 0, or later readers
    // would take the converted values for relative ones.
    EXPECT_EQ(data.GetPressureTable().GetAt(1).ValueAtConst(0), 380.0);
    EXPECT_EQ(data.GetPressureTable().GetPressureKind(), 0);
    // Kind D never reads them as relative.
    ASSERT_TRUE(data.ConvertOldRecordD(r));
    EXPECT_EQ(data.GetPressureTable().GetAt(1).ValueAtConst(0), 0.5);
    // Without a Po they cannot become pressures: refused, rows kept.
    data.GetPoAndT().enteredPo.SetValue(0.0);
    EXPECT_FALSE(data.ConvertOldRecordE(r));
    // The 0.5 is what converter D left in the table above, so this check depends on the order of
    // the conversions on the one data object.
    EXPECT_EQ(data.GetPressureTable().GetAt(1).ValueAtConst(0), 0.5);
}

TEST_F(OldRecordsTest, InstrumentDescriptionByConverter)
{
    owner.UseFlags({1051});
    struct Case {
        // A pointer to member lets one loop drive all the converters, since they share the same
        // signature.
        bool (CGasAdsCollectedData::*convert)(const SOldPointRecord&);
        std::int32_t kindCode;
        std::uint8_t type;
        std::uint16_t number, port;
        const char16_t* serial;
    };
    // Each record carries port 2 and serial SN-1. Only converter A keeps the serial, the others
    // put a fixed text in its place; only C and D keep the port, the others report 1. For A the
    // instrument type follows the kind code: 1 gives 20 and 7 gives 18.
    const Case cases[] = {
        {&CGasAdsCollectedData::ConvertOldRecordA, 1, 20, 0, 1, u"SN-1"},
        {&CGasAdsCollectedData::ConvertOldRecordA, 7, 18, 0, 1, u"SN-1"},
        {&CGasAdsCollectedData::ConvertOldRecordC, 3, 14, 1, 2, kOldFamilyC},
        {&CGasAdsCollectedData::ConvertOldRecordD, 0, 17, 2, 2, kOldFamilyD},
        {&CGasAdsCollectedData::ConvertOldRecordE, 12, 12, 1, 1, kOldFamilyE},
        {&CGasAdsCollectedData::ConvertEnteredRecordC, 3, 0, 9, 1, u"ENTERED"},
    };
    for (const Case& c : cases) {
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        // The flag and the program name are set beforehand so that the checks below can show that
        // a conversion clears them.
        data.SetReportFlag(1);
        data.SetProgramName(CStr(u"old"));
        SOldPointRecord r = Record({1, 2}, {1, 2});
        r.kindCode = c.kindCode;
        r.port = 2;
        r.serial = CStr(u"SN-1");
        r.startDate = "03/04/99";
        r.startTime = "10:00:00";
        // The inner parentheses are required, because a call binds tighter than `.*`.
        ASSERT_TRUE((data.*c.convert)(r));
        EXPECT_EQ(data.GetInstrumentType(), c.type) << c.kindCode;
        EXPECT_EQ(data.GetInstrumentNumber(), c.number) << c.kindCode;
        EXPECT_EQ(data.GetAnalysisPort(), c.port) << c.kindCode;
        EXPECT_EQ(data.GetSerialNumber().ToUtf8(), CStr(c.serial).ToUtf8());
        EXPECT_EQ(data.GetReportFlag(), 0);
        EXPECT_TRUE(data.GetProgramName().IsEmpty());
        EXPECT_EQ(data.GetFreeSpaceFactor(), 0.0075);
    }
}

// The older file's quantities are what its reports showed: whatever rule the
// sample reduces with, the rebuilt doses give them back.
TEST_F(OldRecordsTest, RebuiltDosesReduceBackToTheRecordsQuantities)
{
    struct Case {
        const char* what;
        std::initializer_list<int> flags;
    };
    const Case cases[] = {
        {"non-ideality correction", {kFlagNonIdealityCorrection, 1051}},
        {"classic", {kFlagClassicFreeSpace, 1051}},
        {"compressibility", {1051}},
    };
    // Declared outside the loop so that it outlives every data object it is attached to.
    CAdsorptiveDataSubset adsorptive(320);
    // A factor other than zero makes the correction terms count; with zero the rules would differ
    // less and a wrong inverse could go unnoticed.
    adsorptive.GetData().nonIdealityFactor = 6.6e-5;
    for (const Case& c : cases) {
        owner.UseFlags(c.flags);
        CGasAdsCollectedData data(&owner);
        test::UseEnteredSources(data);
        data.AttachAdsorptive(&adsorptive);
        // A cold zone of about 40 cm3 inside the analysis free space.
        data.GetFreeSpaceData().enteredAmbient.SetValue(15.0);
        data.GetFreeSpaceData().enteredAnalysis.SetValue(45.0);
        data.GetFreeSpaceData().correction = 1;
        data.GetFreeSpaceData().nonIdeality.SetValue(4e-5);
        data.SetNonIdealityCorrection(0.2);
        CGasAdsSmpInfo info(&owner); // the sample takes the record's mass
        info.GetSampleMass().SampleMass = 0.5;
        data.SetSampleInformation(&info);
        // With 0.5 g these amounts must come back as 80, 120, 150 and 190 per gram under each of
        // the three rules.
        const SOldPointRecord r = Record({5, 40, 120, 400}, {40, 60, 75, 95});
        ASSERT_TRUE(data.ConvertOldRecordD(r)) << c.what;
        // Reduces again from the rebuilt doses, so the comparison below tests the doses and not
        // just quantities the conversion stored.
        EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk) << c.what;
        for (std::uint16_t i = 0; i < 4; ++i)
            EXPECT_NEAR(data.GetPressureTable().GetAt(i).ValueAtConst(4), r.amounts[i] / 0.5, 1e-9)
                << c.what << " " << i;
        data.AttachAdsorptive(nullptr);
    }
}

TEST_F(OldRecordsTest, ClassicReexpressionKeepsTheOlderQuantities)
{
    owner.UseFlags({kFlagClassicFreeSpace, 1051});
    CAdsorptiveDataSubset adsorptive(320);
    adsorptive.GetData().nonIdealityFactor = 6.6e-5;
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    data.AttachAdsorptive(&adsorptive);
    // Here `d` holds doses, not adsorbed quantities: the same numbers go into the table and into
    // the reference calculation.
    const std::vector<double> p = {5, 40, 120, 400}, d = {30, 50, 70, 110};
    for (std::uint16_t i = 0; i < 4; ++i)
        data.SetPoint(i, p[i], d[i], i, true);
    // What the correction rule with correction 0 gave for the older doses.
    const auto po = data.GetPoAndT().GetPoSource();
    // The reference uses the reduction's own inputs and free space source, and is computed before
    // the table's doses are re-expressed, so it describes the older state.
    CIsothermReduction reduction(data, data.GetReductionInputs(false));
    const auto fs = reduction.FreeSpaceSource(po.get());
    std::vector<double> older;
    CalcAdsorbedWithNonIdealityCorrection(older, d, p, 1.0, *fs, *po, 6.6e-5, 0.0);

    EXPECT_FALSE(data.ReexpressDosesForClassicRule()); // not reduced yet: nothing to re-express
    // Marks the rows as reduced by hand, without running a reduction. Re-expression requires this
    // mark, as the refusal just before shows.
    data.GetPressureTable().SetReducedRows(true);
    ASSERT_TRUE(data.ReexpressDosesForClassicRule());
    // The classic rule applied to the new doses must give what the correction rule gave for the
    // old ones.
    EXPECT_EQ(data.RecalculateWithStatus(), kReduceOk);
    for (std::uint16_t i = 0; i < 4; ++i)
        EXPECT_NEAR(data.GetPressureTable().GetAt(i).ValueAtConst(4), older[i], 1e-9) << i;
}

TEST_F(OldRecordsTest, AmbientGasAddedToOlderDoses)
{
    // No tube: the calculated free space falls back to the entered values,
    // ambient 60 cm3. P 380, no adsorptive (a = 0): the dose grows by
    // 60 * 380 / 760 * 759 / 760 = 29.960526...
    owner.UseFlags({1051});
    CGasAdsCollectedData data(&owner);
    test::UseEnteredSources(data);
    data.SetPoint(0, 380.0, 50.0, 1, true);
    // The added gas is proportional to the pressure, so a point at pressure 0 must keep its dose
    // of 10 exactly.
    data.SetPoint(1, 0.0, 10.0, 2, true);
    ASSERT_TRUE(data.AddAmbientGasToDoses());
    EXPECT_NEAR(data.GetPressureTable().GetAt(0).ValueAtConst(2), 50.0 + 30.0 * 759.0 / 760.0, 1e-12);
    EXPECT_EQ(data.GetPressureTable().GetAt(1).ValueAtConst(2), 10.0);
    data.GetPoAndT().PoType = 99; // no Po source: nothing changes
    EXPECT_FALSE(data.AddAmbientGasToDoses());
}
