// The report list of a script-test sample's report options read as items:
// the counts the section gives once the report layer's reader is installed,
// and the write-back, which leaves the stored bytes alone until the list
// really changed (a list only looked at, or one that cannot be read, keeps
// the file's bytes), and the listing of the list with every report's
// settings.

#include "sample/SampleFixture.h"

#include "analysisscripts/CScrAnlStep.h"
#include "foundation/UserLocale.h"
#include "sample/CScrSample.h"
#include "scriptreports/ScrVariables.h"
#include "scriptreports/CScrReportOptList.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptSummary.h"
#include "scripttest/CScrReportOpt.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/ReportRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

class ScrReportOptList : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        InstallScrReportListReader();
        m_sample = CreateScrSample(0, &m_manager, Path("LK51300001.SVT"), accessvalue::kEdit);
        ASSERT_TRUE(m_sample && m_sample->IsComplete());
    }
    void TearDown() override
    {
        m_sample.reset();
        SetScrReportListReader(nullptr);
        SampleFixture::TearDown();
    }
    CScrReportOpt& Options() { return *m_sample->GetReportOptions(); }

    std::unique_ptr<CScrSample> m_sample;
};

// A data report (checked), a summary (unchecked) and a log report (checked).
std::string ThreeReports()
{
    CScrRptData data(0);
    data.SetTitle(u"Leak rate"_s);
    CScrRptSummary summary(0);
    summary.SetSelected(false);
    CScrRptLog log;
    return WriteScrReportList({&data, &summary, &log});
}

TEST_F(ScrReportOptList, CountsComeFromTheReportsThemselves)
{
    struct SCase {
        const char* what;
        std::string body;
        int reports;
        int selected;
    };
    std::string kindThree = ThreeReports();
    kindThree[2] = 3; // the first report's kind code
    const SCase cases[] = {
        {"empty", std::string(2, '\0'), 0, 0},
        {"three reports, one unchecked", ThreeReports(), 3, 2},
        {"a kind code 3 reads as an empty list", kindThree, 0, 0},
        {"too short", std::string(1, '\x05'), 0, 0},
    };
    for (const SCase& c : cases) {
        Options().GetReportList().SetBody(1, c.body);
        EXPECT_EQ(Options().GetReportCount(), c.reports) << c.what;
        EXPECT_EQ(Options().GetSelectedReportCount(), c.selected) << c.what;
        EXPECT_EQ(m_sample->GetSelectedReportCount(), c.selected) << c.what;
    }
}

TEST_F(ScrReportOptList, StoredBytesChangeOnlyWithTheList)
{
    // Bytes past the list (which the list does not write) show whether the
    // stored record was rewritten.
    const std::string stored = ThreeReports() + std::string("\x7f\x7f", 2);
    Options().GetReportList().SetBody(1, stored);
    {
        CScrReportOptList session(Options());
        ASSERT_FALSE(session.IsUnreadable());
        ASSERT_EQ(session.GetList().GetCount(), 3u);
        EXPECT_EQ(session.GetList().GetAt(0)->GetTitle(), u"Leak rate"_s);
        EXPECT_FALSE(session.Store()) << "nothing changed";
        // Moved down and back up: the same list.
        ASSERT_TRUE(session.GetList().MoveDown(0));
        ASSERT_TRUE(session.GetList().MoveUp(1));
        EXPECT_FALSE(session.Store());
        EXPECT_EQ(Options().GetReportList().GetBody(), stored);

        session.GetList().GetAt(1)->SetSelected(true);
        EXPECT_TRUE(session.Store());
        EXPECT_EQ(Options().GetSelectedReportCount(), 3);
        EXPECT_EQ(Options().GetReportList().GetBody(), WriteScrRptListBody(session.GetList()));
        EXPECT_FALSE(session.Store()) << "stored once";
    }

    // A list that cannot be read is shown empty and keeps its bytes until
    // the user builds a new one.
    std::string damaged = ThreeReports();
    damaged[2] = 3;
    Options().GetReportList().SetBody(1, damaged);
    CScrReportOptList session(Options());
    EXPECT_TRUE(session.IsUnreadable());
    EXPECT_EQ(session.GetList().GetCount(), 0u);
    EXPECT_FALSE(session.Store());
    EXPECT_EQ(Options().GetReportList().GetBody(), damaged);
    ASSERT_TRUE(session.GetList().InsertAt(session.GetList().NewReport(CScrRpt::kLog), 0));
    EXPECT_TRUE(session.Store());
    EXPECT_EQ(Options().GetReportCount(), 1);
}

TEST_F(ScrReportOptList, TheSavedListComesBackAsEdited)
{
    {
        CScrReportOptList session(Options());
        ASSERT_TRUE(session.GetList().InsertAt(session.GetList().NewReport(CScrRpt::kSummary), 0));
        ASSERT_TRUE(session.GetList().InsertAt(session.GetList().NewReport(CScrRpt::kLog), 1));
        session.GetList().GetAt(1)->SetSelected(false);
        ASSERT_TRUE(session.Store());
    }
    ASSERT_TRUE(m_sample->SaveAs(CFileSpec()));
    const std::string saved = Options().GetReportList().GetBody();
    m_sample.reset();
    auto back = CreateScrSample(0, &m_manager, Path("LK51300001.SVT"), accessvalue::kRead);
    ASSERT_TRUE(back && back->IsComplete());
    EXPECT_EQ(back->GetReportOptions()->GetReportList().GetBody(), saved);
    CScrReportOptList session(*back->GetReportOptions());
    ASSERT_EQ(session.GetList().GetCount(), 2u);
    EXPECT_EQ(session.GetList().GetAt(0)->GetKind(), CScrRpt::kSummary);
    EXPECT_EQ(back->GetSelectedReportCount(), 1);
}

// The listing of the report options: the list's own table, then every
// report's settings in list order (a data report's items, a summary with
// each sub-report, its formula and the variables the formula names); a
// formula that does not parse says so in place of the variables.
TEST_F(ScrReportOptList, TheListingShowsEveryReportsSettings)
{
    CScrRptData data(0);
    data.SetTitle(u"Leak rate"_s);
    data.InsertItem(std::make_unique<CScrRpt1DStat>(0), 0);
    CScrRptSummary summary(0);
    summary.SetTitle(u"Leak summary"_s);
    auto mean = summary.NewVariable();
    mean->name = u"Mean"_s;
    mean->tableName = u"Leak"_s;
    summary.Variables().push_back(std::move(mean));
    auto slope = summary.NewVariable();
    slope->name = u"Slope"_s;
    slope->tableName = u"Leak"_s;
    slope->kind = CScrRptSummaryVar::kTwoVariables;
    slope->decimals = 2;
    slope->twoChoice.xMode = 1;
    slope->twoChoice.xRangeOn = 1;
    slope->twoChoice.xMin = 0.5;
    slope->twoChoice.xMax = 2.0;
    summary.Variables().push_back(std::move(slope));
    for (const char16_t* formula : {u"Mean * 2 + Slope", u"Mean *"}) {
        auto sub = summary.NewSubReport();
        sub->SetTitle(CStr(formula));
        sub->formula = CStr(formula);
        sub->units = u"mmHg"_s;
        sub->limitOn[CScrSummarySubRpt::kUpperFail] = 1;
        sub->limitValue[CScrSummarySubRpt::kUpperFail] = 5.5;
        summary.SubReports().push_back(std::move(sub));
    }
    CScrRptLog log;
    Options().SetDescription(u"Leak reports"_s);
    Options().GetReportList().SetBody(2, WriteScrReportList({&data, &summary, &log}));

    std::vector<std::pair<std::string, std::string>> rows;
    std::vector<std::string> titles;
    const auto list = [&] {
        rows.clear();
        titles.clear();
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"listing"_s);
        ASSERT_NE(Options().AddOptionsTable(report, &model, nullptr, nullptr), nullptr);
        for (std::size_t i = 0; i < report->GetItemList().GetCount(); ++i) {
            auto* table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(i));
            if (!table)
                continue;
            titles.push_back(table->GetTitle().ToUtf8());
            const auto* labels = table->GetColumn(0) ? table->GetColumn(0)->bound : nullptr;
            const auto* values = table->GetColumn(1) ? table->GetColumn(1)->bound : nullptr;
            for (std::size_t r = 0; labels && values && r < labels->Texts().size() && r < values->Texts().size(); ++r)
                rows.emplace_back(labels->Texts()[r].ToUtf8(), values->Texts()[r].ToUtf8());
        }
    };
    list();
    auto has = [&rows](const std::string& label, const std::string& value) {
        for (const auto& [l, v] : rows)
            if (l.find(label) != std::string::npos && v.find(value) != std::string::npos)
                return true;
        return false;
    };
    std::string all;
    for (const auto& [l, v] : rows)
        all += l + " = " + v + "\n";
    // The list, the data report and its statistics item, the summary and
    // its two sub-reports, the log report.
    ASSERT_EQ(titles.size(), 7u) << all;
    EXPECT_EQ(titles[0], CStr(2073).ToUtf8());
    EXPECT_EQ(titles[3], "Summary: Leak summary");
    EXPECT_TRUE(has(CStr(2074).ToUtf8(), "Leak reports")) << all;
    EXPECT_TRUE(has("Title", "Leak rate")) << all;
    EXPECT_TRUE(has("Formula", "Mean * 2 + Slope")) << all;
    EXPECT_TRUE(has("", "at most 5.5 mmHg")) << all;
    EXPECT_TRUE(has("Table", "Leak")) << "the variable the formula names: " << all;
    EXPECT_TRUE(has("Statistic", "Mean")) << all;
    EXPECT_TRUE(has("Formula error", "")) << "a formula that does not parse: " << all;
    // Each used variable's statistic with its unit, its kind and, for the
    // two-variable one, its x range.
    const auto row = [](int label, const std::string& value) { return CStr(label).ToUtf8() + " = " + value + "\n"; };
    const std::string yes = CStr(1480).ToUtf8();
    const int ownUnit = scrvars::GetOwnUnitTextId(0, 0);
    const std::string unit = ownUnit != 0 ? CStr(ownUnit).ToUtf8() : std::string();
    const std::string oneVariable = row(2110, scrvars::GetName(0, 0).ToUtf8()) + row(39843, unit) + row(2153, yes);
    EXPECT_NE(all.find(row(39847, "Mean") + row(39848, CStr(1481).ToUtf8())), std::string::npos) << all;
    EXPECT_NE(all.find(oneVariable), std::string::npos) << all;
    const std::string twoVariables = row(2154, yes) + row(2121, CStr(2157).ToUtf8()) +
                                     row(39843, CStr(10279).ToUtf8()) + row(2122, scrvars::GetName(0, 0).ToUtf8()) +
                                     row(39843, unit) + row(39851, "0.50 to 2.00");
    EXPECT_NE(all.find(twoVariables), std::string::npos) << all;

    // The limits and the x range are written with the user's decimal point.
    SetUserNumberSeparators(u'.', u',');
    list();
    SetUserNumberSeparators(u',', u'.');
    EXPECT_TRUE(has("", "at most 5,5 mmHg"));
    EXPECT_TRUE(has(CStr(39851).ToUtf8(), "0,50 to 2,00"));
}

// The test file's listing (File > Export): the information under its own
// title (description 2 only while shown), the conditions with the script's
// numbered steps, and the run once the test holds data.
TEST_F(ScrReportOptList, TheTestFilesListingHasInformationConditionsAndRunTables)
{
    RegisterStandardScriptSteps();
    CScrAnlScript& script = m_sample->GetConditions()->GetScript();
    script.InsertNewStep(script.CreateStep(scrkind::kComment), 0);
    script.InsertNewStep(script.CreateStep(scrkind::kWait), 1);
    m_sample->GetConditions()->SetDescription(u"Port leak check"_s);
    m_sample->GetInfo()->SetDescription(u"Leak 3"_s);
    m_sample->GetInfo()->SetDescription(2, u"Night shift"_s);
    struct SCase {
        std::uint16_t status;
        bool operatorShown;
        std::vector<std::string> titles;
    } const cases[] = {
        {CScrSample::kStatusNoData, true, {CStr(1821).ToUtf8(), CStr(49200).ToUtf8()}},
        {2, false, {CStr(1821).ToUtf8(), CStr(49200).ToUtf8(), CStr(49201).ToUtf8()}},
    };
    for (const SCase& c : cases) {
        m_sample->SetStatus(c.status);
        m_sample->GetInfo()->SetDescriptionKind(2, c.operatorShown ? 0 : 1);
        CReportModel model;
        CReportTypeData* report = model.AddReportTypeData(u"listing"_s);
        ASSERT_NE(m_sample->AddOptionsTable(report, &model, nullptr, nullptr), nullptr);
        std::vector<std::string> titles;
        std::vector<std::vector<std::pair<std::string, std::string>>> tables;
        for (std::size_t i = 0; i < report->GetItemList().GetCount(); ++i) {
            auto* table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(i));
            if (!table)
                continue;
            titles.push_back(table->GetTitle().ToUtf8());
            tables.emplace_back();
            const auto* labels = table->GetColumn(0) ? table->GetColumn(0)->bound : nullptr;
            const auto* values = table->GetColumn(1) ? table->GetColumn(1)->bound : nullptr;
            for (std::size_t r = 0; labels && values && r < labels->Texts().size(); ++r)
                tables.back().emplace_back(labels->Texts()[r].ToUtf8(), values->Texts()[r].ToUtf8());
        }
        ASSERT_EQ(titles, c.titles) << c.status;
        // The export lists the file's parts after it, as it does any data
        // file's: the information must not come back as a second table.
        SReportExportFlags listing;
        listing.Set(1, true);
        std::vector<std::pair<std::string, std::string>> partRows;
        for (const CCoordSubset* part : m_sample->GetChildren()) {
            SReportTables partTables;
            part->AddReportRows(partTables, listing);
            for (const SReportTable& table : partTables)
                for (const SReportRow& row : table.rows)
                    partRows.emplace_back(row.label.ToUtf8(), row.value.ToUtf8());
        }
        std::size_t massRows = 0;
        for (const auto& rows : tables)
            massRows += static_cast<std::size_t>(
                std::ranges::count(rows, CStr(3440).ToUtf8(), &std::pair<std::string, std::string>::first));
        massRows += static_cast<std::size_t>(
            std::ranges::count(partRows, CStr(3440).ToUtf8(), &std::pair<std::string, std::string>::first));
        EXPECT_EQ(massRows, 1u) << "the sample mass, listed once: " << c.status;
        // The titled table keeps every field of the information: the
        // method, the shown descriptions, then how the mass was entered, the mass, the
        // density, where the data come from and the comment.
        std::vector<std::string> infoLabels;
        for (const auto& [label, value] : tables[0])
            infoLabels.push_back(label);
        std::vector<std::string> expected = {CStr(3445).ToUtf8(), "Test"};
        if (c.operatorShown)
            expected.emplace_back("Operator");
        for (const int text : {3446, 3440, 3463, 3441})
            expected.push_back(CStr(text).ToUtf8());
        ASSERT_GE(infoLabels.size(), expected.size()) << c.status;
        EXPECT_EQ(std::vector<std::string>(infoLabels.begin(), infoLabels.begin() + std::ssize(expected)), expected)
            << c.status;
        EXPECT_EQ(infoLabels.back(), CStr(3442).ToUtf8()) << c.status;
        EXPECT_EQ(tables[0][1].second, "Leak 3") << c.status;
        if (c.operatorShown)
            EXPECT_EQ(tables[0][2].second, "Night shift") << c.status;
        const std::vector<std::pair<std::string, std::string>> conditions = {
            {CStr(2072).ToUtf8(), "Port leak check"},
            {"1", script.GetStep(0)->GetReportText().ToUtf8()},
            {"2", script.GetStep(1)->GetReportText().ToUtf8()}};
        EXPECT_EQ(tables[1], conditions) << c.status;
    }
}

} // namespace
