// Sub-reports with their owning list, the thickness-curve export and the
// document half of the sample's report hooks.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "reports/framework/CBaseReport.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/ReportTitleItem.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ThicknessExport.h"

namespace {

// Covers a full write and read cycle, then the two ownership modes, then a cut-off record. The
// reader starts with two slots and must end with three, so Read has to take the count from the
// stream and not from the list it fills.
TEST(SubReports, ListRecordWithANullMiddleEntryRoundTripsAndGrowsTheReader)
{
    // The second argument makes the list own its entries, so the reports created with new below
    // are handed over to it. Slot 1 is deliberately never set and stays null.
    CBaseReportList written(3, true);
    written.SetAt(0, new CBaseReport(u"first"));
    written.SetAt(2, new CBaseReport(u"third"));
    written.GetAt(2)->SetOn(false);
    std::ostringstream os;
    ASSERT_TRUE(written.Write(os));
    const std::string bytes = os.str();
    // GetSize has to predict exactly what Write produces, null slots included, which is 15 bytes
    // here.
    ASSERT_EQ(bytes.size(), written.GetSize());
    // version, count 3, [0, record], [1], [0, record]
    const std::string expected = std::string("\x01\x03\x00\x00\x00\x01\x01\x00\x01\x00\x00\x00\x01\x00\x00", 15);
    // The names "first" and "third" do not appear in the bytes. The two records differ in a single
    // byte, 1 for the report left on and 0 for the one switched off.
    EXPECT_EQ(bytes, expected);

    CBaseReportList read(2, true);
    std::istringstream is(bytes);
    ASSERT_TRUE(read.Read(is));
    ASSERT_EQ(read.GetCount(), 3u);
    ASSERT_NE(read.GetAt(0), nullptr);
    EXPECT_EQ(read.GetAt(1), nullptr);
    ASSERT_NE(read.GetAt(2), nullptr);
    EXPECT_TRUE(read.GetAt(0)->IsOn());
    EXPECT_FALSE(read.GetAt(2)->IsOn());
    EXPECT_EQ(read.GetAt(0)->GetName(), CStr(u"ERROR")); // the reader's factory names nothing

    // A list that does not own its entries refuses to read, even from a good record. It can be
    // filled from another list with AssignFrom, and then both hold the same pointers, so the owner
    // must outlive it. The opposite direction is refused: an owning list does not take over
    // borrowed entries.
    CBaseReportList borrowing(0, false);
    std::istringstream again(bytes);
    EXPECT_FALSE(borrowing.Read(again));
    EXPECT_TRUE(borrowing.AssignFrom(read));
    EXPECT_EQ(borrowing.GetAt(2), read.GetAt(2));
    EXPECT_FALSE(read.AssignFrom(borrowing));

    // A count the bytes left cannot hold fails before anything grows.
    std::string huge = std::string("\x01\xFF\xFF", 3);
    std::istringstream cut(huge);
    EXPECT_FALSE(read.Read(cut));
}

// Overlay names of older records: how many slots each version held and in
// which text form; the slots a record does not reach keep what they held,
// and the second texts of versions without them are emptied.
TEST(OverlayList, OlderRecordsRestoreTheirSlotsAndLeaveTheRest)
{
    // The old form is a fixed field of 80 bytes padded with zeros. Replacing as many characters as
    // the text has keeps the length at 80, which holds only for texts of up to 80 bytes.
    const auto oldText = [](const std::string& text) {
        std::string field(80, '\0');
        field.replace(0, text.size(), text);
        return field;
    };
    // The newer form is produced by CStr itself, so this test does not repeat its layout.
    const auto tagged = [](const std::string& text) {
        std::ostringstream os;
        CStr::FromUtf8(text).Write(os);
        return os.str();
    };
    const struct {
        std::uint8_t version;
        int slots;
        bool taggedNames;
        bool texts; // a second text per slot, in the names' form (version 3: old form)
    } cases[] = {
        {1, 3, false, false}, {2, 8, false, false}, {3, 8, false, true}, {4, 8, true, true}, {5, 25, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.version));
        // The version is the first byte. The slots follow one after another, each as its name and
        // then, from version 3 on, its second text.
        std::string record(1, static_cast<char>(c.version));
        for (int i = 0; i < c.slots; ++i) {
            const std::string name = "N" + std::to_string(i) + ".SMP";
            const std::string text = "T" + std::to_string(i);
            record += c.taggedNames ? tagged(name) : oldText(name);
            if (c.texts)
                record += c.taggedNames ? tagged(text) : oldText(text);
        }
        // Filling every slot beforehand makes a slot that was left alone distinguishable from one
        // that was emptied.
        OverlayList list;
        for (int i = 0; i < OverlayList::kSlots; ++i) {
            list.SetName(i, u"kept.SMP"_s);
            list.SetSecondText(i, u"kept"_s);
        }
        std::istringstream is(record);
        ASSERT_TRUE(list.Read(is));
        for (int i = 0; i < OverlayList::kSlots; ++i) {
            const bool read = i < c.slots;
            EXPECT_EQ(list.GetName(i).ToUtf8(), read ? "N" + std::to_string(i) + ".SMP" : "kept.SMP") << i;
            // There are three outcomes. In version 1, slot 3 is past the record and stays "kept";
            // in version 2, slot 0 is read but has no second text and becomes empty; in version 3,
            // slot 0 becomes "T0".
            EXPECT_EQ(list.GetSecondText(i).ToUtf8(), !read ? "kept" : c.texts ? "T" + std::to_string(i) : "") << i;
        }
    }
}

TEST(SubReports, ListingHasOneYesNoRowPerPresentSubReport)
{
    // Slot 2 stays null and must add no row, so the table has two rows for three slots.
    CBaseReportList list(3, true);
    list.SetAt(0, new CBaseReport(u"Pore table"));
    list.SetAt(1, new CBaseReport(u"Graph"));
    list.GetAt(1)->SetOn(false);
    list.SetDefaults();
    // Switched off again after SetDefaults, so the expected second row does not depend on the
    // state the defaults leave.
    list.GetAt(1)->SetOn(false);
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"r");
    CExportOptions options;
    options.flag1 = 1;
    auto* table = dynamic_cast<CReportTableData*>(list.AddOptionsTable(report, &model, &options, nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), CStr(3067));
    ASSERT_EQ(table->GetColumnCount(), 2u);
    // The label is the sub-report's name with a colon added. In the next column text 1480 stands
    // for on and 1481 for off.
    EXPECT_EQ(table->GetColumn(0)->bound->Texts(), (std::vector<CStr>{u"Pore table:", u"Graph:"}));
    EXPECT_EQ(table->GetColumn(1)->bound->Texts(), (std::vector<CStr>{CStr(1480), CStr(1481)}));
}

// Each test gets a fresh fixture, so a density factor changed in one test does not reach another.
class ThicknessExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CReportPointTable table;
        const double points[][2] = {{0.1, 5.0}, {0.2, 6.0}, {0.9, 20.0}};
        for (const auto& p : points) {
            SReportPoint row;
            row.values[SReportPoint::kRelative] = p[0];
            row.values[SReportPoint::kAdsorbed] = p[1];
            table.AddRow(row);
        }
        // The table is local to SetUp, so the set must keep its own points for the tests to use.
        m_set.CopyPoints(table);
        m_set.SetCounts(2, 2); // the 0.9 point belongs to desorption
        m_set.SetDensityConversionFactor(0.0015468);
    }
    GAD m_set;
};

// Each line is relative pressure, a tab and the thickness; the second is 6 x 0.0015468 x 1e4 / 100
// = 0.92808. The desorption point at 0.9 must not appear. The factor 1e4 turns cm3 per m2 into
// angstroms.
TEST_F(ThicknessExportTest, WritesAdsorptionPointsInAngstroms)
{
    std::ostringstream os;
    ASSERT_EQ(WriteThicknessCurve(os, m_set, 100.0), EThicknessExport::kWritten);
    // 5 x 0.0015468 x 1e4 / 100 = 0.7734
    EXPECT_EQ(os.str(), "0.1\t0.7734\n0.2\t0.92808\n");
}

TEST_F(ThicknessExportTest, RefusesAreasNotAboveZeroAndSamplesWithoutAdsorptionPoints)
{
    // NaN compares false with everything, so a test for "area <= 0" would let it through; the
    // condition has to be "not above zero".
    for (double area : {0.0, -3.0, std::nan("")}) {
        std::ostringstream os;
        EXPECT_EQ(WriteThicknessCurve(os, m_set, area), EThicknessExport::kAreaNotPositive) << area;
        EXPECT_TRUE(os.str().empty());
    }
    // The area is valid here, so the refusal can only come from the set.
    GAD empty;
    std::ostringstream os;
    EXPECT_EQ(WriteThicknessCurve(os, empty, 100.0), EThicknessExport::kNoAdsorptionPoints);
    EXPECT_EQ(ThicknessExportMessage(EThicknessExport::kNoAdsorptionPoints, u"/s/a.SMP"),
              (FormatFromResource(7361) % CStr(u"/s/a.SMP")).Str());
}

// A curve needs the quantities of a reduced isotherm and a density factor to
// turn them into a liquid volume: without either every line would be a
// number of nothing (zeros, or quantities the reduction never wrote).
TEST_F(ThicknessExportTest, RefusesAnIsothermThatGivesNoThickness)
{
    const struct {
        const char* what;
        double density;
        int dataCode;
        EThicknessExport expected;
    } cases[] = {
        {"no adsorptive data", 0.0, 0, EThicknessExport::kNoDensityFactor},
        {"Po not usable", 0.0015468, 1, EThicknessExport::kIsothermNotReduced},
        {"reduced", 0.0015468, 0, EThicknessExport::kWritten},
    };
    for (const auto& c : cases) {
        // The set is shared by all cases of the loop, so the factor is set anew each time. The
        // second case has a usable factor, which leaves the data code 1 as the only ground for
        // refusal.
        m_set.SetDensityConversionFactor(c.density);
        std::ostringstream os;
        EXPECT_EQ(WriteThicknessCurve(os, m_set, 100.0, c.dataCode), c.expected) << c.what;
        // A refusal must leave the stream untouched, with no partial curve.
        EXPECT_EQ(os.str().empty(), c.expected != EThicknessExport::kWritten) << c.what;
    }
    // This message takes a second argument, the reason, after the sample path; the one for a
    // missing density factor takes the path alone.
    EXPECT_EQ(ThicknessExportMessage(EThicknessExport::kIsothermNotReduced, u"/s/a.SMP", u"why"),
              (FormatFromResource(53001) % CStr(u"/s/a.SMP") % CStr(u"why")).Str());
    EXPECT_EQ(ThicknessExportMessage(EThicknessExport::kNoDensityFactor, u"/s/a.SMP"),
              (FormatFromResource(53000) % CStr(u"/s/a.SMP")).Str());
}

// The first flag is for BET and the second for Langmuir. BET wins when both are available, and the
// entered area is the fallback when neither is.
TEST(ThicknessAreaChoice, OpensOnTheFirstAvailableArea)
{
    EXPECT_EQ(InitialThicknessAreaChoice(true, true), EThicknessArea::kBET);
    EXPECT_EQ(InitialThicknessAreaChoice(true, false), EThicknessArea::kBET);
    EXPECT_EQ(InitialThicknessAreaChoice(false, true), EThicknessArea::kLangmuir);
    EXPECT_EQ(InitialThicknessAreaChoice(false, false), EThicknessArea::kEntered);
}

} // namespace

// ---------------------------------------------------------------- title line

namespace {

// The second title must point at the first through anchor 0, while a title given no predecessor
// keeps a negative anchor id. Its rectangle carries no offset for the line above, so the anchor
// alone places it below.
TEST(ReportTitleItem, ABoldTitleLinePlacedBelowThePreviousOne)
{
    auto model = std::make_shared<CReportModel>();
    CReportTypeData* report = model->AddReportTypeData(u"r");
    CReportTextData* first = AddReportTitleItem(1480, *report, nullptr);
    AddReportTitleItem(1481, *report, first);
    ASSERT_EQ(report->GetItemList().GetCount(), 2u);
    auto* second = static_cast<CReportTextData*>(report->GetItemList().GetAt(1));
    EXPECT_EQ(second->GetText(), CStr(1481));
    EXPECT_EQ(second->GetPlain(), 1) << "the title is plain text, not rich text";
    EXPECT_EQ(second->GetFont().size, 18);
    EXPECT_EQ(second->GetFont().useStyle, 0);
    EXPECT_NE(second->GetFont().style & CReportFont::kBold, 0);
    EXPECT_EQ(second->GetRect(), (SReportRect{30, 0, 775, 20}));
    EXPECT_EQ(second->GetAnchor(0).id, static_cast<std::int32_t>(first->GetId()));
    EXPECT_TRUE(first->GetAnchor(0).id < 0);
}

} // namespace
