// The options, sample-log and validation report types, and how the
// validation switches steer the warning note of the isotherm report.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "support/ReportTestSupport.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CFPlotReportType.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "reports/isotherm/CValidationReportType.h"

namespace {

// Builds a sample from prototype report types, gives it one three-point data set, and has report
// types add items to a report whose count, kind and texts are then checked. A test picks the
// checked reports through the switches of the sample's own validation type, where index n stands
// for report id 100 + n, and then calls DoReport, which hands back the last item. The derived
// fixture puts more prototypes in place before the shared SetUp runs. The plain tests need no
// sample from the fixture and cover stored forms and the options listing.
class Validation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The prototypes are added as raw new pointers, so the list is told to own them first. The
        // sample is built from this list, so every prototype has to be in it before m_sample is
        // made.
        m_prototypes.SetOwning(true);
        m_prototypes.Add(new CIsothermReportType());
        m_prototypes.Add(new CValidationReportType());
        m_sample = std::make_unique<ReportListSample>(m_prototypes);
        auto set = std::make_unique<GAD>(m_sample.get());
        CReportPointTable table;
        // The quantity drops while the pressure rises: the point-order check warns.
        for (auto [p, q] : {std::pair{0.1, 10.0}, {0.2, 9.0}, {0.3, 14.0}}) {
            // The two pressures have to agree: with 760 as the saturation pressure, a relative 0.2
            // goes with 152.
            SReportPoint row;
            row.values[SReportPoint::kRelative] = p;
            row.values[SReportPoint::kCorrected] = p * 760.0;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        }
        table.SetAdsorptionCount(3);
        set->CopyPoints(table);
        set->SetCounts(3, 0);
        m_list.Add(std::move(set));
        m_report = m_model.AddReportTypeData(u"r");
    }
    // The reference is to the sample's own object, so a switch set through it is what the next
    // DoReport sees.
    CValidationReportType& Own() { return m_sample->Own<CValidationReportType>(122); }
    std::size_t Items() const { return m_report->GetItemList().GetCount(); }

    // Members are destroyed in reverse order of declaration: the model and the data sets go before
    // the sample whose raw pointer the data set was given, and the prototypes go last.
    CReportListBase m_prototypes;
    std::unique_ptr<ReportListSample> m_sample;
    GADList m_list;
    CReportModel m_model;
    CReportTypeData* m_report = nullptr;
};

TEST_F(Validation, NothingRequestedShowsTheNote)
{
    // Clearing comes first because some switches are on by default, 2 and 3 among them; otherwise
    // other reports would be requested too.
    Own().switches.fill(0);
    Own().switches[0] = 1; // id 100 leads to no report
    CReportDataItemBase* last = Own().DoReport(0, m_model, *m_report, m_list, nullptr);
    ASSERT_EQ(Items(), 3u);
    auto* text = dynamic_cast<CReportTextData*>(last);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText().ToUtf8(), CStr(8055).ToUtf8());
}

TEST_F(Validation, RequestedReportMissingFromTheOptionsCountsWithoutARow)
{
    Own().switches.fill(0);
    Own().switches[3] = 1; // BET: not in these options
    CReportDataItemBase* last = Own().DoReport(0, m_model, *m_report, m_list, nullptr);
    // One request is enough to keep the note away, even though no type in the sample answers to id
    // 103. The last item is then the table, without columns because no row was gathered.
    EXPECT_EQ(Items(), 2u);
    auto* table = dynamic_cast<CReportTableData*>(last);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumnCount(), 0u);
}

TEST_F(Validation, WarningReportOfACheckedTypeIsGathered)
{
    Own().switches.fill(0);
    Own().switches[2] = 1;
    CReportDataItemBase* last = Own().DoReport(0, m_model, *m_report, m_list, nullptr);
    // heading, checked-reports table, the isotherm's warnings table
    EXPECT_EQ(Items(), 3u);
    ASSERT_NE(dynamic_cast<CReportTableData*>(last), nullptr);
    // The title is compared because the checked-reports table is a CReportTableData too, so the
    // cast alone would not tell the two apart.
    EXPECT_EQ(dynamic_cast<CReportTableData*>(last)->GetTitle().ToUtf8(), CStr(5517).ToUtf8());
}

TEST_F(Validation, SwitchesSteerTheWarningNoteOfTheIsothermReport)
{
    CIsothermReportType& iso = m_sample->Own<CIsothermReportType>(102);
    iso.items = {1, 0, 0, 0, 0, 0};
    // The order matters: selections are added to the sample's options and not taken out again, so
    // the pass without them has to run first.
    for (bool selected : {false, true}) {
        if (selected) {
            m_sample->m_options.AddSelectedReport(122);
            m_sample->m_options.AddSelectedReport(102);
        }
        CReportTypeData* report = m_model.AddReportTypeData(selected ? u"on" : u"off");
        ASSERT_TRUE(iso.DoInitReport(m_list, 1));
        for (unsigned k = 0; k < iso.GetItemCount(); ++k)
            iso.DoReport(k, m_model, *report, m_list, nullptr);
        bool note = false;
        // The note is looked for by its text among all items, so the test does not depend on its
        // position.
        for (std::size_t i = 0; i < report->GetItemList().GetCount(); ++i)
            if (auto* t = dynamic_cast<CReportTextData*>(report->GetItemList().GetAt(i)))
                note = note || t->GetText().ToUtf8() == CStr(8054).ToUtf8();
        EXPECT_EQ(note, selected);
    }
}

// The model-fit report types take part: each one requested gets its row in
// the checked-reports table (a type left out would vanish from the report
// without a word, as BET, checked by default, did).
class ValidationOfModelFits : public Validation {
protected:
    void SetUp() override
    {
        m_prototypes.SetOwning(true);
        m_prototypes.Add(new CBETReportType());
        m_prototypes.Add(new CLangmuirReportType());
        m_prototypes.Add(new CFreundlichReportType());
        m_prototypes.Add(new CTemkinReportType());
        m_prototypes.Add(new CFPlotReportType());
        // This runs last because it builds the sample from the list filled above.
        Validation::SetUp();
    }
};

TEST_F(ValidationOfModelFits, EachRequestedModelFitGetsItsRow)
{
    for (std::uint16_t id : {103, 104, 113, 114, 117}) {
        Own().switches.fill(0);
        // Id 103 gives index 3 and id 117 index 17. The other switches were just cleared, so this
        // type is the only one requested.
        Own().switches[static_cast<std::size_t>(id - 100)] = 1;
        CReportTypeData* report = m_model.AddReportTypeData(u"v");
        Own().DoReport(0, m_model, *report, m_list, nullptr);
        const auto* type = m_sample->m_options.GetReportList().FindReport(id);
        ASSERT_NE(type, nullptr) << id;
        const std::string expected = (type->GetDisplayName() + CStr(u":")).ToUtf8();
        std::string labels;
        for (std::size_t i = 0; i < report->GetItemList().GetCount(); ++i) {
            auto* table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(i));
            if (!table || table->GetTitle().ToUtf8() != CStr(1893) /* the checked-reports table */.ToUtf8())
                continue;
            // A table can come without columns, as when no requested type is found, so the column
            // count is tested before GetColumn(0) is used. The semicolons keep the labels apart in
            // the failure message.
            for (std::size_t r = 0; table->GetColumnCount() > 0 && r < table->GetColumn(0)->GetRowCount(); ++r)
                labels += table->GetColumn(0)->GetCellText(r).ToUtf8() + ";";
        }
        EXPECT_NE(labels.find(expected), std::string::npos) << id << ": " << labels;
    }
}

TEST(ValidationOptions, IncludedIdsAndStoredForms)
{
    CValidationReportType type;
    EXPECT_EQ(type.switches[2], 1);
    EXPECT_EQ(type.switches[3], 1);
    // One leading byte and 22 two-byte switches, for ids 100 to 121, make 45.
    EXPECT_EQ(type.GetSize(), 45u);
    // With every switch on, an id that is still not included is refused for itself, as is 122, the
    // validation report's own id. It also means that the zeros found after reading the old body
    // were put there by Read.
    type.switches.fill(1);
    for (std::uint16_t id : {100, 101, 111, 112, 115, 116, 122})
        EXPECT_FALSE(type.IsReportIncluded(id)) << id;
    for (std::uint16_t id : {102, 110, 113, 114, 117, 121})
        EXPECT_TRUE(type.IsReportIncluded(id)) << id;

    // A version-1 body: the old head and 20 switches; the last two go off.
    std::ostringstream os;
    // The old body takes 1 + 168 + 20 x 2 = 209 bytes and fills indexes 0 to 19. Writing the same
    // object again gives the 45 bytes of the present form.
    bin::Write(os, std::uint8_t{1});
    os << std::string(168, '\0');
    for (int i = 0; i < 20; ++i)
        bin::Write(os, std::int16_t{1});
    std::istringstream is(os.str());
    ASSERT_TRUE(type.Read(is));
    EXPECT_EQ(type.switches[19], 1);
    EXPECT_EQ(type.switches[20], 0);
    EXPECT_EQ(type.switches[21], 0);

    std::ostringstream current;
    ASSERT_TRUE(type.Write(current));
    EXPECT_EQ(current.str().size(), 45u);
}

// The options listing names the checked reports in the order the options
// form shows them, Yes for a set switch; the export options decide, as for
// every report type's listing, whether the rows carry their labels.
TEST(ValidationOptions, ListingRowsInFormOrderLabelledAsTheExportAsks)
{
    CValidationReportType type;
    type.switches[17] = 1; // the f-plot
    type.switches[11] = 1; // no report: not listed
    // Sixteen rows: of the 22 switches for ids 100 to 121, six (100, 101, 111, 112, 115 and 116)
    // lead to no report.
    const std::vector<int> order = {5488, 5201, 5131, 7211, 7241, 5607, 7322, 5221,
                                    5223, 7831, 7833, 5791, 7392, 7393, 5626, 5951};
    // Gives an empty list when the first item is not a table, so the comparison fails with a
    // readable difference instead of following a null pointer.
    auto column = [](CReportTypeData& report, std::uint16_t c) {
        std::vector<std::string> texts;
        auto* table = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(0));
        if (table)
            for (const CStr& s : table->GetColumn(c)->bound->Texts())
                texts.push_back(s.ToUtf8());
        return texts;
    };
    const struct {
        std::uint8_t flag1;
        bool labelled;
    } cases[] = {{1, true}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag1);
        CExportOptions options;
        options.flag1 = c.flag1;
        CReportModel model;
        CReportTypeData report;
        ASSERT_NE(type.AddOptionsTable(&report, &model, &options, nullptr), nullptr);
        std::vector<std::string> labels, values;
        for (std::size_t i = 0; i < order.size(); ++i) {
            labels.push_back(CStr(c.labelled ? order[i] : 1926).ToUtf8());
            // The rows that are on come from the two default switches, 2 and 3, and from the
            // f-plot set above.
            const bool on = order[i] == 5488 || order[i] == 5201 || order[i] == 7322;
            values.push_back(CStr(on ? 1480 : 1481).ToUtf8());
        }
        EXPECT_EQ(column(report, 0), labels);
        EXPECT_EQ(column(report, 1), values);
    }
}

TEST(ValidationOptions, OptionsAndSampleLogReports)
{
    COptionsReportType options;
    CSmpLogReportType log;
    EXPECT_EQ(options.GetItemCount(), 1u);
    EXPECT_EQ(log.GetItemCount(), 1u);
    // With this switch off the type offers no item. A fresh object does offer one, so the 0 found
    // in back can only come from the stream.
    options.switches[0] = 0;
    EXPECT_EQ(options.GetItemCount(), 0u);
    std::ostringstream os;
    ASSERT_TRUE(options.Write(os));
    EXPECT_EQ(os.str().size(), 3u);
    COptionsReportType back;
    std::istringstream is(os.str());
    ASSERT_TRUE(back.Read(is));
    EXPECT_EQ(back.switches[0], 0);

    GADList empty;
    EXPECT_FALSE(log.DoInitReport(empty, 0));
    EXPECT_FALSE(log.GetErrors().empty());
    // A sample without a log adds nothing: the previous item comes back.
    GAD set;
    // The list must not delete its entry, as the data set lives on the stack; it is declared first
    // and so outlives the list.
    GADList one(false);
    one.Add(&set);
    CReportModel model;
    CReportTypeData* report = model.AddReportTypeData(u"log");
    EXPECT_TRUE(log.DoInitReport(one, 1));
    // The report has no item yet, so the previous item is null.
    EXPECT_EQ(log.DoReport(0, model, *report, one, nullptr), nullptr);
}

} // namespace
