// The sample's sections read from hand-made records of each stored form.

#include "SampleFixture.h"
#include "datafiles/CSubsetOptions.h"
#include "datafiles/ReportRows.h"
#include "foundation/BinaryIO.h"
#include "sample/CDegasCond.h"
#include "foundation/UnitCategories.h"
#include "sample/CGasAdsSmpInfo.h"
#include "sample/CSampleInformation.h"
#include "sample/CSampleTube.h"
#include "sample/CScrSampleInfo.h"
#include "sample/InstrumentModelOptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fixed-width narrow text field.
void WriteFixed(std::ostream& os, const std::string& text, std::size_t width)
{
    std::string field(width, '\0');
    field.replace(0, std::min(width, text.size()), text.substr(0, width));
    bin::WriteBytes(os, field.data(), field.size());
}

using test::OptionsWith;

class SectionsTest : public ::testing::Test {
protected:
    void TearDown() override { ClearSubsetOptionsRegistry(); }
};

TEST_F(SectionsTest, ModelOptionSetsReadByGroupName)
{
    SelectInstrumentModel(u"5135"_s);
    const auto a = FindSubsetOptions(u"5130"_s);
    const auto b = FindSubsetOptions(u"5135"_s);
    const auto c = FindSubsetOptions(u"5160"_s);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a->SameFields(*b));
    EXPECT_TRUE(GetCurrentSubsetOptions()->SameFields(*b));
    const std::pair<std::int32_t, bool> expected[] = {{1024, true}, {1029, false}, {3073, true}, {3074, false},
                                                      {1053, false}, {4000, false}};
    for (const auto& [id, on] : expected) {
        EXPECT_EQ(a->GetFieldFlag(id), on) << id;
        EXPECT_EQ(b->GetFieldFlag(id), on) << id;
    }
    // The 5160 set differs from 5130/5135 in 3073 alone.
    for (const auto& [id, flag] : b->GetFlags())
        EXPECT_EQ(c->GetFieldFlag(id), id == 3073 ? false : flag) << id;
    EXPECT_TRUE(FindSubsetOptions(u"Halvard"_s)->GetFieldFlag(1029));
    EXPECT_TRUE(FindSubsetOptions(u"Oberglimmer"_s)->GetFieldFlag(1035));
}

// A tube record of version 3: free spaces followed by a port volume.
std::string TubeVersion3(double free1, double free2, double portVolume)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 3);
    WriteFixed(os, "tube", 51);
    bin::Write<std::uint16_t>(os, 1);    // stem size
    bin::Write<double>(os, 2.5);         // tube volume
    bin::Write<std::uint16_t>(os, 0);    // flag A
    bin::Write<std::uint16_t>(os, 1);    // flag B
    bin::Write<std::uint16_t>(os, 0);    // system flag
    CSampleTubeSystemData system;
    system.Write(os);
    bin::Write<std::uint16_t>(os, 1);    // tube type
    bin::Write<double>(os, free1);
    bin::Write<double>(os, free2);
    bin::Write<double>(os, portVolume);
    bin::Write<double>(os, 0.0001);      // non-ideality
    bin::Write<std::uint16_t>(os, 2);    // seal
    return os.str();
}

TEST_F(SectionsTest, TubeOfVersionThreeTakesThePortVolumeOffForModelsThatStoreIt)
{
    RegisterSubsetOptions(u"port"_s, OptionsWith({8206}));
    RegisterSubsetOptions(u"plain"_s, OptionsWith({}));
    struct SCase {
        const char16_t* group;
        double port;
        double free1, free2;
    };
    const SCase cases[] = {{u"port", 5.0, 17.77, 7.77}, {u"port", 0.0, 20.0, 10.0}, {u"plain", 5.0, 20.0, 10.0}};
    for (const SCase& c : cases) {
        CSampleTube tube(nullptr, CFileSpec(), accessvalue::kRead);
        tube.UseSubsetOptions(CStr(c.group));
        std::istringstream is(TubeVersion3(20.0, 10.0, c.port));
        ASSERT_TRUE(tube.Read(is));
        EXPECT_NEAR(tube.GetData().FreeSpace1, c.free1, 1e-9) << c.port;
        EXPECT_NEAR(tube.GetData().FreeSpace2, c.free2, 1e-9) << c.port;
        EXPECT_EQ(tube.GetData().Description, u"tube"_s);
        EXPECT_EQ(tube.GetData().SealType, 2);
    }
}

// A tube record of version 1 (no tube type, free spaces or seal; a system
// record of version 1, without B volumes) or 2 (with the stored type).
std::string OlderTubeRecord(std::uint8_t v, std::uint16_t storedType)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, v);
    WriteFixed(os, "old", 51);
    bin::Write<std::uint16_t>(os, 2); // stem size
    bin::Write<double>(os, 3.5);      // tube volume
    bin::Write<std::uint16_t>(os, 0); // flag A
    bin::Write<std::uint16_t>(os, 0); // flag B
    bin::Write<std::uint16_t>(os, 1); // system flag
    bin::Write<std::uint8_t>(os, 1);  // system record version
    bin::Write<double>(os, 100.0);    // V0
    for (int s = 0; s < 3; ++s)
        for (const double value : {1.0 + s, 10.0 + s, 20.0 + s}) // A, C, D
            bin::Write<double>(os, value);
    if (v >= 2) {
        bin::Write<std::uint16_t>(os, storedType);
        bin::Write<double>(os, 12.0);
        bin::Write<double>(os, 34.0);
        bin::Write<double>(os, 0.0002);
        bin::Write<std::uint16_t>(os, 1); // seal
    }
    return os.str();
}

// The tube type an older record gets: version 1 stored none and takes it
// from the model's options (or keeps the program's default); from version
// 2 a stored type 0 is only kept by models with that tube form, and a
// program whose default is type 2 reads type 0 as 2.
TEST_F(SectionsTest, OlderTubeRecordsTakeTheirTubeTypeFromTheModel)
{
    const std::uint16_t programDefault = GetDefaultTubeType();
    struct SCase {
        std::uint8_t version;
        std::uint16_t stored;
        std::vector<std::int32_t> options;
        std::uint16_t programDefault;
        std::uint16_t type;
    };
    const SCase cases[] = {
        {1, 0, {8206}, 1, 0}, {1, 0, {1025}, 2, 1}, {1, 0, {1025, 8204}, 2, 2}, {1, 0, {}, 1, 1},     {2, 0, {}, 1, 1},
        {2, 0, {1041}, 1, 0}, {2, 0, {8204}, 2, 2}, {2, 2, {}, 1, 2},           {2, 1, {1041}, 0, 1},
    };
    int n = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + " case " + std::to_string(n));
        const CStr group = CStr::FromUtf8("older" + std::to_string(n++));
        RegisterSubsetOptions(group, OptionsWith(c.options));
        SetDefaultTubeType(c.programDefault);
        CSampleTube tube(nullptr, CFileSpec(), accessvalue::kRead);
        tube.UseSubsetOptions(group);
        tube.GetData().SetDefaults();
        std::istringstream is(OlderTubeRecord(c.version, c.stored));
        ASSERT_TRUE(tube.Read(is));
        const CSampleTubeData& d = tube.GetData();
        EXPECT_EQ(d.TubeType, c.type);
        EXPECT_EQ(d.Description, u"old"_s);
        // The version-1 system record has no B volumes: they read as 0.
        EXPECT_DOUBLE_EQ(d.System.B[1], 0.0);
        EXPECT_DOUBLE_EQ(d.System.C[2], 12.0);
        EXPECT_DOUBLE_EQ(d.System.D[0], 20.0);
        EXPECT_DOUBLE_EQ(d.FreeSpaceTermB(), 0.0 + 3.5 + 22.0);
        EXPECT_DOUBLE_EQ(d.FreeSpace1, c.version == 1 ? CSampleTubeData::kDefaultFreeSpace : 12.0);
        EXPECT_EQ(d.SealType, c.version == 1 ? 0 : 1);
    }
    SetDefaultTubeType(programDefault);
}

// The tube in a listing: the rows its tube type names, each with a label
// the user can read, and the seal named by the model's options.
TEST_F(SectionsTest, TubeListingRowsFollowTheTubeTypeAndTheModel)
{
    RegisterSubsetOptions(u"rod"_s, OptionsWith({1039, 8205}));
    RegisterSubsetOptions(u"plain"_s, OptionsWith({}));
    struct SCase {
        const char16_t* group;
        std::uint16_t type, seal;
        std::vector<int> labels;
        int lastValueText; // of the last row, 0: a number
    };
    const SCase cases[] = {
        {u"plain", 0, 0, {7591, 7590, 7601, 7602, 7603}, 1481},
        {u"plain", 1, 1, {7591, 6995, 6996, 7602, 7603, 7000}, 7002},
        {u"rod", 2, 1, {7591, 6995, 6996, 6999, 7602, 7603, 7000}, 7606},
        {u"rod", 1, 2, {7591, 6995, 6996, 6999, 7602, 7603, 7000}, 7003},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.group).ToUtf8() + " type " + std::to_string(c.type) + " seal " + std::to_string(c.seal));
        CSampleTube tube(nullptr, CFileSpec(), accessvalue::kRead);
        tube.UseSubsetOptions(CStr(c.group));
        CSampleTubeData& d = tube.GetData();
        d.Description = u"tube 7"_s;
        d.TubeType = c.type;
        d.SealType = c.seal;
        d.StemSize = 2;
        d.FreeSpace1 = 12.5;
        SReportExportFlags flags;
        flags.Set(1, true);
        std::vector<SReportTable> out;
        tube.AddReportRows(out, flags);
        ASSERT_EQ(out.size(), 1u);
        const std::vector<SReportRow>& rows = out[0].rows;
        std::vector<CStr> labels, expected;
        for (const SReportRow& row : rows) {
            EXPECT_FALSE(row.label.IsEmpty()) << "a row without a label text";
            labels.push_back(row.label);
        }
        for (const int n : c.labels)
            expected.push_back(CStr(n));
        EXPECT_EQ(labels, expected);
        EXPECT_EQ(rows[0].value, u"tube 7"_s);
        EXPECT_EQ(rows.back().value, CStr(c.lastValueText));
        if (c.type == 0)
            EXPECT_EQ(rows[1].value, CStr(7594)) << "stem size 2 is the large stem";
        else
            EXPECT_EQ(rows[1].value.ToUtf8().rfind("12.5000 ", 0), 0u) << rows[1].value.ToUtf8();
    }
}

TEST_F(SectionsTest, TubeRoundTripsAndKeepsSetSystemVolumes)
{
    CSampleTube written(nullptr, CFileSpec(), accessvalue::kRead);
    written.GetData().Description = u"long stem"_s;
    written.GetData().FreeSpace1 = 12.5;
    std::ostringstream os;
    ASSERT_TRUE(written.Write(os));

    CSampleTube tube(nullptr, CFileSpec(), accessvalue::kRead);
    tube.GetData().SystemFlag = 1;
    tube.GetData().System.V0 = 42.0;
    std::istringstream is(os.str());
    ASSERT_TRUE(tube.Read(is));
    EXPECT_EQ(tube.GetData().Description, u"long stem"_s);
    EXPECT_DOUBLE_EQ(tube.GetData().FreeSpace1, 12.5);
    EXPECT_EQ(tube.GetData().SystemFlag, 1);
    EXPECT_DOUBLE_EQ(tube.GetData().System.V0, 42.0);
    // Flag B leaves the additive system terms out.
    CSampleTubeData data;
    data.System.A.fill(1);
    data.System.C.fill(10);
    data.System.V0 = 100;
    EXPECT_DOUBLE_EQ(data.FreeSpaceTermA(), 111);
    data.FlagB = 1;
    EXPECT_DOUBLE_EQ(data.FreeSpaceTermA(), 101);
}

// A degas record of versions 3 to 8 with an empty step table.
std::string DegasRecord(std::uint8_t v, double vacuum, double heatingTarget)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, v);
    if (v >= 5)
        CStr(u"conditions").Write(os);
    else
        WriteFixed(os, "conditions", 51);
    CDegasTable table;
    table.Clear();
    table.Write(os);
    if (v <= 7)
        bin::Write<std::uint16_t>(os, 0);
    for (const double value : {10.0, 90.0, 5.0, 5.0, vacuum, 60.0, 10.0, heatingTarget})
        bin::Write<double>(os, value);
    bin::Write<std::uint16_t>(os, 120); // hold time
    bin::Write<double>(os, 100.0);      // hold pressure
    bin::Write<std::int16_t>(os, 1);    // backfill
    if (v >= 4)
        bin::Write<std::int16_t>(os, 1); // backfill type
    if (v == 6) {
        bin::Write<std::uint16_t>(os, 0xBEEF);
        bin::Write<std::uint16_t>(os, 0xBEEF);
    }
    return os.str();
}

TEST_F(SectionsTest, DegasConditionsReadEveryStoredVersion)
{
    struct SCase {
        std::uint8_t version;
        double stored;
        double vacuumLevel;
    };
    const SCase cases[] = {{3, 10.0, 0.01}, {4, 10.0, 0.01}, {5, 10.0, 0.01}, {6, 0.02, 0.02}, {8, 0.02, 0.02}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.version);
        CDegasCond cond(nullptr, CFileSpec(), accessvalue::kRead);
        std::istringstream is(DegasRecord(c.version, c.stored, 37.9));
        ASSERT_TRUE(cond.Read(is));
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << "every byte of the record is read";
        EXPECT_NEAR(cond.VacuumLevel, c.vacuumLevel, 1e-12);
        EXPECT_EQ(cond.GetDescription(), u"conditions"_s);
        EXPECT_EQ(cond.BackfillType, c.version >= 4 ? 1 : 0);
        // The single step made from the heating values: whole degrees, °C.
        ASSERT_EQ(cond.GetTable().GetCount(), 1);
        EXPECT_DOUBLE_EQ(cond.GetSoakTemp(0), 37.0);
        EXPECT_EQ(cond.GetSoakTime(0), 120);
    }
}

// The current form keeps every value, and its size is what is written; a form
// newer than this program knows is refused and leaves the defaults.
TEST_F(SectionsTest, DegasConditionsRoundTripAndRefuseANewerForm)
{
    CDegasCond cond(nullptr, CFileSpec(), accessvalue::kRead);
    cond.SetDescription(u"long bake"_s);
    CDegasTableEntry step;
    step.SoakTemp = 250;
    step.SoakTime = 480;
    cond.GetTable().Insert(step, 1);
    cond.EvacRamp = 7;
    cond.EvacTarget = 80;
    cond.EvacRate = 12.5;
    cond.UnrestrictedEvac = 4.5;
    cond.VacuumLevel = 2e-5;
    cond.EvacTime = 45;
    cond.HeatingRamp = 3;
    cond.HeatingTarget = 150;
    cond.HoldTime = 90;
    cond.HoldPressure = 250;
    cond.Backfill = 0;
    cond.BackfillType = 1;
    std::ostringstream os;
    ASSERT_TRUE(cond.Write(os));
    EXPECT_EQ(os.str().size(), cond.GetSize()) << "the size is the whole record, version byte included";

    CDegasCond back(nullptr, CFileSpec(), accessvalue::kRead);
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetDescription(), u"long bake"_s);
    ASSERT_EQ(back.GetTable().GetCount(), 2);
    EXPECT_DOUBLE_EQ(back.GetSoakTemp(1), 250);
    EXPECT_EQ(back.GetSoakTime(1), 480);
    const double values[] = {back.EvacRamp,         back.EvacTarget,    back.EvacRate,
                             back.UnrestrictedEvac, back.VacuumLevel,   back.EvacTime,
                             back.HeatingRamp,      back.HeatingTarget, back.HoldPressure};
    const double expected[] = {7, 80, 12.5, 4.5, 2e-5, 45, 3, 150, 250};
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_DOUBLE_EQ(values[i], expected[i]) << i;
    EXPECT_EQ(back.HoldTime, 90);
    EXPECT_EQ(back.Backfill, 0);
    EXPECT_EQ(back.BackfillType, 1);

    std::string newer = os.str();
    newer[0] = 9;
    std::istringstream newerIs(newer);
    EXPECT_FALSE(back.Read(newerIs));
    EXPECT_EQ(back.GetTable().GetCount(), 1) << "the defaults again";
    EXPECT_EQ(back.Backfill, 1);
}

// A version-2 section holds only its description and step table: the rest
// takes the defaults, with the standard heater's ramp kind whatever model
// the sample belongs to.
TEST_F(SectionsTest, DegasConditionsOfVersionTwoKeepTheirStepsAndTakeDefaults)
{
    RegisterSubsetOptions(u"station"_s, OptionsWith({3072}));
    CDegasCond sample(nullptr, CFileSpec(), accessvalue::kRead);
    sample.UseSubsetOptions(u"station"_s);
    CDegasCond cond(&sample);
    ASSERT_EQ(cond.GetRampKind(), 4);
    cond.EvacTime = 55;
    cond.Backfill = 0;

    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 2);
    WriteFixed(os, "old bake", 51);
    CDegasTable table;
    table.Clear();
    CDegasTableEntry step;
    step.SoakTemp = 150;
    step.SoakTime = 45;
    table.Insert(step, 0);
    table.Write(os);
    std::istringstream is(os.str());
    ASSERT_TRUE(cond.Read(is));
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << "every byte of the record is read";
    EXPECT_EQ(cond.GetDescription(), u"old bake"_s);
    EXPECT_EQ(cond.GetRampKind(), 0);
    EXPECT_DOUBLE_EQ(cond.EvacTime, 10.0);
    EXPECT_DOUBLE_EQ(cond.EvacRamp, 10.0);
    EXPECT_EQ(cond.Backfill, 1);
    EXPECT_EQ(cond.BackfillType, 0);
    ASSERT_EQ(cond.GetTable().GetCount(), 1);
    EXPECT_DOUBLE_EQ(cond.GetSoakTemp(0), 150.0);
    EXPECT_EQ(cond.GetSoakTime(0), 45);
}

// The degas conditions in a listing: which tables each degas layout prints,
// the compact table's row order and ramp rates in the heater's own format.
TEST_F(SectionsTest, DegasListingFollowsTheLayout)
{
    RegisterSubsetOptions(u"standard"_s, OptionsWith({}));
    RegisterSubsetOptions(u"station"_s, OptionsWith({3072}));
    struct SCase {
        const char16_t* group;
        std::vector<CStr> titles; // of the tables after the description's
        std::vector<int> firstLabels;
        const char* evacRamp;
    };
    const SCase cases[] = {
        {u"standard", {CStr(8349), CStr(8350), CStr(8351), CStr(8473)}, {8665, 8666, 8340, 8341, 8342, 8343}, "12 "},
        {u"station", {CStr(8337), CStr(8350)}, {8348, 8340, 8341, 8342, 8343, 8665, 8666, 8347}, "12.5 "},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.group).ToUtf8());
        // The section takes its ramp kind from the sample it belongs to.
        CDegasCond sample(nullptr, CFileSpec(), accessvalue::kRead);
        sample.UseSubsetOptions(CStr(c.group));
        CDegasCond cond(&sample);
        cond.EvacRamp = 12.5;
        if (cond.GetRampKind() == 0)
            cond.EvacRamp = 12;
        SReportExportFlags flags;
        flags.Set(1, true);
        std::vector<SReportTable> out;
        cond.AddReportRows(out, flags);
        ASSERT_EQ(out.size(), c.titles.size() + 1);
        std::vector<CStr> titles;
        for (std::size_t i = 1; i < out.size(); ++i)
            titles.push_back(out[i].title);
        EXPECT_EQ(titles, c.titles);
        std::vector<CStr> labels, expected;
        for (const SReportRow& row : out[1].rows) {
            EXPECT_FALSE(row.label.IsEmpty()) << "a row without its label's text";
            labels.push_back(row.label);
        }
        for (const int n : c.firstLabels)
            expected.push_back(CStr(n));
        EXPECT_EQ(labels, expected);
        const auto ramp = std::find_if(out[1].rows.begin(), out[1].rows.end(),
                                       [](const SReportRow& row) { return row.label == CStr(8665); });
        ASSERT_NE(ramp, out[1].rows.end());
        EXPECT_EQ(ramp->value.ToUtf8().rfind(c.evacRamp, 0), 0u) << ramp->value.ToUtf8();
        // In degrees Celsius the target's field width leaves no blank before
        // the number ("Target temperature  30 °C" in the export).
        const std::int16_t temperature = units::AbsTemp.GetActiveUnit();
        units::AbsTemp.SetActiveUnit(53);
        std::vector<SReportTable> celsius;
        cond.AddReportRows(celsius, flags);
        units::AbsTemp.SetActiveUnit(temperature);
        for (const SReportRow& row : celsius[1].rows)
            if (row.label == CStr(8666))
                EXPECT_EQ(row.value.ToUtf8(), "30 \xc2\xb0"
                                              "C");
        // The hold pressure row, in the hold table or the compact one.
        int holdRows = 0;
        for (const SReportTable& table : out)
            for (const SReportRow& row : table.rows)
                holdRows += row.label == CStr(8347) ? 1 : 0;
        EXPECT_EQ(holdRows, 1);
        if (out.back().standard) {
            const SReportTable& steps = out.back();
            EXPECT_EQ(steps.columns.size(), 4u);
            ASSERT_EQ(steps.lines.size(), cond.GetTable().GetCount());
            EXPECT_EQ(steps.lines[0][0], u"1"_s);
        }
    }
}

// The backfill row says yes or no on the plain degas ports; the stations
// name the gas, and say no whenever backfill is off, whatever gas was set.
TEST_F(SectionsTest, DegasBackfillRowFollowsTheLayoutAndTheGas)
{
    RegisterSubsetOptions(u"plain"_s, OptionsWith({}));
    RegisterSubsetOptions(u"fine"_s, OptionsWith({3072, 3073}));
    RegisterSubsetOptions(u"station"_s, OptionsWith({3072}));
    RegisterSubsetOptions(u"mantle"_s, OptionsWith({3072, 3076}));
    struct SCase {
        const char16_t* group;
        int layout;
        std::int16_t backfill, type;
        int text;
    };
    const SCase cases[] = {
        {u"plain", 0, 1, 1, 1480},   {u"plain", 0, 0, 0, 1481},   {u"fine", 1, 1, 0, 8354},
        {u"fine", 1, 1, 1, 8355},    {u"station", 2, 1, 0, 8354}, {u"station", 2, 1, 7, 8355},
        {u"station", 2, 0, 1, 1481}, {u"mantle", 3, 0, 0, 1481},  {u"mantle", 3, 1, 1, 8355},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.group).ToUtf8() + " " + std::to_string(c.backfill) + "/" + std::to_string(c.type));
        CDegasCond sample(nullptr, CFileSpec(), accessvalue::kRead);
        sample.UseSubsetOptions(CStr(c.group));
        CDegasCond cond(&sample);
        cond.Backfill = c.backfill;
        cond.BackfillType = c.type;
        EXPECT_EQ(cond.GetLayout(), c.layout);
        EXPECT_EQ(cond.GetBackfillText(), c.text);
        // The options listing prints it wherever the layout has a backfill row.
        SReportExportFlags flags;
        flags.Set(1, true);
        std::vector<SReportTable> out;
        cond.AddReportRows(out, flags);
        int rows = 0;
        for (const SReportTable& table : out)
            for (const SReportRow& row : table.rows)
                if (row.label == CStr(8348)) {
                    ++rows;
                    EXPECT_EQ(row.value, CStr(c.text));
                }
        EXPECT_EQ(rows, c.layout == 3 ? 0 : 1);
    }
}

// Conditions taken from another model's file or a prep unit's port keep the
// heater they were written for: the ramp they hand on is that heater's.
TEST_F(SectionsTest, DegasConditionsCopiedTakeTheirRampKindAlong)
{
    RegisterSubsetOptions(u"plain"_s, OptionsWith({}));
    RegisterSubsetOptions(u"station"_s, OptionsWith({3072}));
    CDegasCond stationSample(nullptr, CFileSpec(), accessvalue::kRead);
    stationSample.UseSubsetOptions(u"station"_s);
    CDegasCond from(&stationSample);
    ASSERT_EQ(from.GetRampKind(), 4);
    CDegasTableEntry step;
    step.PrepRamp = 2.5;
    from.GetTable().Insert(step, 1);
    from.SetDescription(u"prep"_s);
    from.HoldPressure = 250;
    from.BackfillType = 1;

    CDegasCond plainSample(nullptr, CFileSpec(), accessvalue::kRead);
    plainSample.UseSubsetOptions(u"plain"_s);
    CDegasCond into(&plainSample);
    ASSERT_EQ(into.GetRampKind(), 0);
    into.CopyFrom(from);
    EXPECT_EQ(into.GetRampKind(), 4);
    EXPECT_EQ(into.GetTable().GetRampKind(), 4);
    ASSERT_EQ(into.GetTable().GetCount(), 2);
    EXPECT_DOUBLE_EQ(into.GetRampRate(1), 2.5);
    EXPECT_EQ(into.GetDescription(), u"prep"_s);
    EXPECT_DOUBLE_EQ(into.HoldPressure, 250);
    EXPECT_EQ(into.BackfillType, 1);
    EXPECT_EQ(into.GetParent(), &plainSample) << "the owner stays";
}

TEST_F(SectionsTest, DegasStepTargetOutsideTheLimitsIsClamped)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 5);
    for (const double value : {500.0, 10.0, 10.0, 10.0, 10.0})
        bin::Write<double>(os, value);
    bin::Write<std::uint16_t>(os, 30);
    CDegasTableEntry step;
    std::istringstream is(os.str());
    ASSERT_TRUE(step.Read(is));
    EXPECT_DOUBLE_EQ(step.SoakTemp, 450.0);

    // A step of version 1: whole numbers; the finer ramps keep their values.
    std::ostringstream old;
    bin::Write<std::uint8_t>(old, 1);
    for (const std::uint16_t value : {200, 15, 120})
        bin::Write<std::uint16_t>(old, value);
    CDegasTableEntry oldStep;
    std::istringstream oldIs(old.str());
    ASSERT_TRUE(oldStep.Read(oldIs));
    EXPECT_DOUBLE_EQ(oldStep.SoakTemp, 200);
    EXPECT_DOUBLE_EQ(oldStep.StandardRamp, 15);
    EXPECT_EQ(oldStep.SoakTime, 120);
    EXPECT_DOUBLE_EQ(oldStep.FineRamp, 10);
}

// Each newer step form added a heater's ramp; an older step gives the ramp it
// did not store the standard heater's, the mantle's held to its own limits.
TEST_F(SectionsTest, DegasStepRampsMissingFromOlderFormsFollowTheStandardRamp)
{
    struct SCase {
        std::uint8_t version;
        double standard, fine, mantle, prep;
    };
    const SCase cases[] = {
        {2, 25, 10, 20, 25}, // a whole-number ramp; the fine ramp keeps its default
        {3, 15, 2.5, 15, 15},
        {4, 15, 2.5, 7, 15},
        {5, 15, 2.5, 7, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, c.version);
        bin::Write<double>(os, 120.0);
        if (c.version == 2) {
            bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(c.standard));
        } else {
            bin::Write<double>(os, c.standard);
            bin::Write<double>(os, c.fine);
        }
        if (c.version >= 4)
            bin::Write<double>(os, c.mantle);
        if (c.version >= 5)
            bin::Write<double>(os, c.prep);
        bin::Write<std::uint16_t>(os, 30);
        CDegasTableEntry step;
        std::istringstream is(os.str());
        ASSERT_TRUE(step.Read(is));
        EXPECT_DOUBLE_EQ(step.SoakTemp, 120.0);
        EXPECT_DOUBLE_EQ(step.StandardRamp, c.standard);
        EXPECT_DOUBLE_EQ(step.FineRamp, c.fine);
        EXPECT_DOUBLE_EQ(step.MantleRamp, c.mantle);
        EXPECT_DOUBLE_EQ(step.PrepRamp, c.prep);
        EXPECT_EQ(step.SoakTime, 30);
    }
}

TEST_F(SectionsTest, DegasTableRefusesASixthStep)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 3);
    bin::Write<std::uint16_t>(os, 6);
    CDegasTable table;
    std::istringstream is(os.str());
    EXPECT_FALSE(table.Read(is));
    EXPECT_EQ(table.GetCount(), 1) << "a failed read leaves the default step";
    CDegasTableEntry step;
    for (int i = 1; i < degas::kMaxSteps; ++i)
        EXPECT_TRUE(table.Insert(step, 0));
    EXPECT_FALSE(table.Insert(step, 0));
}

// A fixed-width sample-information body of version 5 to 14.
std::string InfoFixedWidth(std::uint8_t v, double density)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, v);
    bin::Write<double>(os, 0.25); // mass
    bin::Write<std::uint16_t>(os, 0);
    WriteFixed(os, "alumina", 51);
    WriteFixed(os, "lab 2", 41);
    WriteFixed(os, "", 41);
    bin::Write<std::uint16_t>(os, 0);
    bin::Write<std::uint16_t>(os, 1);
    for (const char* prompt : {"Sample:", "Operator:", "Submitter:"})
        WriteFixed(os, prompt, 21);
    WriteFixed(os, "a comment", v == 4 ? 255 : 512);
    if (v >= 6) {
        bin::Write<double>(os, density);
        bin::Write<std::uint16_t>(os, 1); // degas flag
    }
    return os.str(); // versions below 9 end here (no list: marker 1)
}

// A record-form body of version 15 (density stored as it is).
std::string InfoVersion15(double density)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 15);
    bin::Write<double>(os, 0.5);
    bin::Write<std::uint16_t>(os, 1);
    for (const char16_t* text : {u"alumina", u"lab 2", u"", u""})
        CStr(text).Write(os);
    for (const std::uint16_t kind : {0, 1, 1})
        bin::Write<std::uint16_t>(os, kind);
    for (const char16_t* text : {u"P1", u"P2", u"P3", u"P4", u"comment"})
        CStr(text).Write(os);
    bin::Write<double>(os, density);
    bin::Write<std::uint16_t>(os, 0);
    for (int i = 0; i < 681; ++i)
        CStr().Write(os);
    bin::WriteBytes(os, std::string(18, '\0').data(), 18);
    CStr(u"abc").Write(os); // short text
    bin::Write<std::uint8_t>(os, 2);
    CUserParameterList parameters;
    parameters.GetAt(1).Disabled = 0;
    parameters.Write(os);
    bin::Write<std::uint16_t>(os, 0);
    for (const double mass : {0.75, 1.5, 2.25})
        bin::Write<double>(os, mass);
    return os.str();
}

TEST_F(SectionsTest, SampleInformationReadsOlderDensitiesAndMasses)
{
    struct SCase {
        std::string record;
        double density;
        double mass, tare, gross;
    };
    const SCase cases[] = {
        {InfoFixedWidth(5, 0.0005), 1.0, 0.25, 1.0, 1.0},
        {InfoFixedWidth(8, 0.0005), 1.0, 0.25, 1.0, 1.0},
        {InfoFixedWidth(8, 2.5), 2.5, 0.25, 1.0, 1.0},
        {InfoVersion15(0.0005), 0.0005, 0.75, 1.5, 2.25},
    };
    for (const SCase& c : cases) {
        CGasAdsSmpInfo info(nullptr);
        info.GetSampleMass().Density = 0.0005;
        std::istringstream is(c.record);
        ASSERT_TRUE(info.Read(is));
        EXPECT_DOUBLE_EQ(info.GetDensity(), c.density);
        EXPECT_DOUBLE_EQ(info.GetMass(), c.mass);
        EXPECT_DOUBLE_EQ(info.GetSampleMass().TareMass, c.tare);
        EXPECT_DOUBLE_EQ(info.GetSampleMass().GrossMass, c.gross);
        EXPECT_EQ(info.GetDescription(1), u"alumina"_s);
        EXPECT_EQ(info.GetDescriptionKind(4), 1) << "no fourth line before version 12";
    }
    CGasAdsSmpInfo info(nullptr);
    std::istringstream is(InfoVersion15(1.0));
    ASSERT_TRUE(info.Read(is));
    EXPECT_EQ(info.GetShortText(), u"abc"_s);
    EXPECT_EQ(info.GetUserParameters().GetAt(1).Disabled, 0);
    EXPECT_EQ(info.GetCollectedDataType(), kEnteredData);
}

// A script test's information: bodies before version 16 carry no run
// options and take the confirmation off and the count 60; from 16 on the
// options follow the common part.
TEST_F(SectionsTest, ScriptTestInformationTakesItsOptionsFromVersionSixteenOn)
{
    // The common part of versions 15 and 16 (no method name before 17).
    const auto common = [](std::uint8_t v) {
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, v);
        bin::Write<double>(os, 0.5);
        bin::Write<std::uint16_t>(os, 0);
        for (const char16_t* text : {u"Manifold", u"JS", u"", u""})
            CStr(text).Write(os);
        for (const std::uint16_t kind : {0, 1, 1})
            bin::Write<std::uint16_t>(os, kind);
        for (const char16_t* text : {u"Test", u"Operator", u"", u"", u""})
            CStr(text).Write(os);
        bin::Write<double>(os, 1.0);
        bin::Write<std::uint16_t>(os, 0);
        for (int i = 0; i < 681; ++i)
            CStr().Write(os);
        bin::WriteBytes(os, std::string(18, '\0').data(), 18);
        CStr().Write(os);
        return os.str();
    };
    std::ostringstream options;
    bin::Write<std::uint8_t>(options, 1);
    bin::Write<std::uint16_t>(options, 1); // confirm before running
    bin::Write<std::uint16_t>(options, 7); // count
    struct SCase {
        std::string record;
        std::uint16_t flag, count;
    };
    const SCase cases[] = {{common(15), 0, 60}, {common(16) + options.str(), 1, 7}};
    for (const SCase& c : cases) {
        CScrSampleInfo info(0, nullptr);
        info.SetOptionFlag(true);
        ASSERT_TRUE(info.SetOptionCount(12));
        std::istringstream is(c.record);
        ASSERT_TRUE(info.Read(is)) << int(c.record[0]);
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << int(c.record[0]);
        EXPECT_EQ(info.GetDescription(1), u"Manifold"_s);
        EXPECT_EQ(*info.OptionFlagMember(), c.flag) << int(c.record[0]);
        EXPECT_EQ(*info.OptionCountMember(), c.count) << int(c.record[0]);
    }
}

TEST_F(SectionsTest, SampleInformationRoundTripsItsCurrentForm)
{
    CGasAdsSmpInfo info(nullptr);
    EXPECT_EQ(info.GetDescription(1), u"$"_s);
    EXPECT_EQ(info.GetUserParameters().GetAt(2).Name, CStr(1677) + u" 3"_s);
    EXPECT_EQ(info.SetDescriptionAt(4, u"x"_s), 1);
    info.SetDescriptionAt(1, u"S-$"_s);
    info.SetSampleIdTexts(u"000-042"_s);
    info.GetSampleMass().EnterSampleMass(0.125);
    info.GetUserParameters().GetAt(0).Value = 7.5;
    std::ostringstream os;
    ASSERT_TRUE(info.Write(os));
    EXPECT_EQ(os.str().size(), info.GetSize());

    CGasAdsSmpInfo back(nullptr);
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.GetDescription(1), u"S-000-042"_s);
    EXPECT_DOUBLE_EQ(back.GetMass(), 0.125);
    EXPECT_DOUBLE_EQ(back.GetSampleMass().GrossMass, 1.125);
    EXPECT_DOUBLE_EQ(back.GetUserParameters().GetAt(0).Value, 7.5);
}

TEST_F(SectionsTest, MassByDifferenceRefusesAGrossNotAboveTheTare)
{
    CSampleMass mass;
    mass.MassType = CSampleMass::ByDifference;
    ASSERT_TRUE(mass.EnterTareMass(1.5));
    ASSERT_TRUE(mass.EnterGrossMass(5.0));
    EXPECT_DOUBLE_EQ(mass.SampleMass, 3.5);
    ASSERT_TRUE(mass.EnterSampleMass(2.0));
    EXPECT_DOUBLE_EQ(mass.GrossMass, 3.5);
    for (const double gross : {1.5, 1.0, 0.0}) {
        EXPECT_FALSE(mass.EnterGrossMass(gross)) << gross;
        EXPECT_DOUBLE_EQ(mass.SampleMass, 2.0);
        EXPECT_DOUBLE_EQ(mass.GrossMass, 3.5);
    }
    EXPECT_FALSE(mass.EnterTareMass(4.0));
    EXPECT_DOUBLE_EQ(mass.TareMass, 1.5);
    // The smallest mass by difference, whose subtraction rounds below it.
    ASSERT_TRUE(mass.EnterTareMass(1.0));
    EXPECT_TRUE(mass.EnterGrossMass(1.0001));
    EXPECT_NEAR(mass.SampleMass, 0.0001, 1e-12);
}

TEST_F(SectionsTest, UserParameterOfVersionOneHasAFixedWidthName)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 1);
    WriteFixed(os, "0123456789abcdef", 16);
    bin::Write<double>(os, 3.25);
    bin::Write<std::uint16_t>(os, 0);
    CUserParameter parameter;
    std::istringstream is(os.str());
    ASSERT_TRUE(parameter.Read(is));
    EXPECT_EQ(parameter.Name, u"0123456789abcdef"_s);
    EXPECT_DOUBLE_EQ(parameter.Value, 3.25);
    EXPECT_EQ(parameter.Disabled, 0);
}

// The listing's "Collected data" row says where the points come from in
// words no file status uses: "Analysis" and "Entered" read as the status of
// a sample not yet analysed (status Entered, yet "Collected data: Analysis").
TEST_F(SectionsTest, TheCollectedDataRowReadsUnlikeAnyFileStatus)
{
    for (const CollectedDataType type : {kAnalysisData, kEnteredData}) {
        CGasAdsSmpInfo info(nullptr);
        info.SetCollectedDataType(type);
        SReportExportFlags flags;
        flags.Set(1, true);
        std::vector<SReportTable> out;
        info.AddReportRows(out, flags);
        ASSERT_FALSE(out.empty());
        const SReportRow* row = nullptr;
        for (const SReportRow& r : out[0].rows)
            if (r.label == CStr(3441))
                row = &r;
        ASSERT_NE(row, nullptr) << "no collected-data row";
        EXPECT_FALSE(row->value.IsEmpty());
        // The file statuses: complete, analyzing, entered, no analysis,
        // degassing, degassed.
        for (int status = 1506; status <= 1511; ++status)
            EXPECT_NE(row->value, CStr(status))
                << "type " << type << " reads as status \"" << CStr(status).ToUtf8() << "\"";
        EXPECT_NE(row->value, CStr(3454)) << "type " << type;
        // The prompts' rows are labelled as the method's, without the
        // form's colon: "Method" beside "Sample", not "Sample:".
        std::vector<std::string> labels;
        for (const SReportRow& r : out[0].rows)
            labels.push_back(r.label.ToUtf8());
        EXPECT_EQ(labels.at(0), CStr(3445).ToUtf8());
        EXPECT_EQ(labels.at(1), "Sample");
    }
}

} // namespace
