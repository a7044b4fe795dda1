// End to end without windows: a script-test sample with a recording script,
// recorded blocks and a data report in its report list is saved, reopened
// with every record, and its report run generates a report document with
// the header, a graph of every record and the statistics.

#include "sample/SampleFixture.h"

#include "analysisscripts/CScrAnlStep.h"
#include "foundation/CTimeStamp.h"
#include "platform/os/Clock.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "sample/CScrSample.h"
#include "sample/ScrSampleReports.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrReportOptList.h"
#include "scriptreports/CScrRptItem.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/ScrReportTexts.h"
#include "scriptreports/ScrReportFixture.h"
#include "scriptreports/ScrSampleReportRun.h"
#include "scripttest/CScrReportOpt.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace {

// Exercises stored report lists from file to finished report: a sample is written to disk, opened
// again, and asked to generate into a CReportModel whose report names, items and table texts are
// then compared. MakeSample supplies the stored sample, except in the log test, which builds its
// own. The fixture puts report hooks in place through free functions, so they outlive any one
// sample and must be cleared after each test. The last test needs no sample and checks the verdict
// wording alone.
class ScrSampleReport : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        // The script steps are registered before a test creates its sample, because MakeSample
        // adds a recording to that sample's script and reopening has to read it back.
        RegisterStandardScriptSteps();
        InstallScrSampleReports();
    }
    void TearDown() override
    {
        // The hooks are cleared before the base fixture is taken down, the reverse of SetUp. The
        // list reader is cleared as well, although SetUp does not install it by name: the
        // damaged-list test does so in mid-test, and it would otherwise stay in place for the
        // tests that follow.
        SetScrSampleReports(nullptr);
        SetScrReportListReader(nullptr);
        SampleFixture::TearDown();
    }

    // A sample recording channels 0 and 1 into "Continuous" every 30 s,
    // with a data report of a graph and the mean and SD of channel 1.
    // patch, when given, edits the stored report list before it is saved.
    void MakeSample(const char* name, std::uint32_t records, bool selected = true,
                    const std::function<void(std::string&)>& patch = {})
    {
        auto sample = CreateScrSample(0, &m_manager, Path(name), accessvalue::kEdit);
        // ASSERT_ macros leave a function with a plain return, so this helper has to stay void and
        // hands its result over as a file on disk.
        ASSERT_TRUE(sample->IsComplete());
        scrtest::AddRecording(sample->GetConditions()->GetScript(), {0, 1});
        CScrRptData report(0);
        report.SetTitle(u"Leak check"_s);
        report.SetSelected(selected);
        auto stat = std::make_unique<CScrRpt1DStat>(0);
        // The variable number matches the second entry of the recorded channels {0, 1}, whose
        // values the fill function below chooses.
        stat->Selection().variable = 1;
        stat->Limits().show[CScrRpt1DStat::kMean] = 1;
        stat->Limits().show[CScrRpt1DStat::kStdDev] = 1;
        // The graph goes in front of the statistics on purpose: the version-1 test shortens the
        // graph's stored bytes and then looks for the statistics to prove that whatever follows
        // was still read correctly.
        report.InsertItem(std::make_unique<CScrRptGraph>(0), 0);
        report.InsertItem(std::move(stat), 1);
        // The list is turned into bytes here, so patch can alter the stored form directly and
        // produce content that the current writer would not.
        std::string list = WriteScrReportList({&report});
        if (patch)
            patch(list);
        sample->GetReportOptions()->GetReportList().SetBody(2, list);
        // The sample is saved once with its script and report list, and again below after the
        // records are stored. The empty file spec keeps the path given at creation, which is how
        // the tests find the file again.
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        // Times are in milliseconds, 30000 apart. Channel 0 stays at 760 while channel 1
        // alternates 2, 3, 2, 3, so an even record count gives a mean of exactly 2.5 and an SD of
        // 0.5. An odd count would shift both: three records average 2.33.
        auto data = scrtest::MakeRecords(2, records, [](std::uint32_t i) { return i * 30000u; },
                                         [](std::uint32_t i, std::size_t k) { return k == 0 ? 760.0f : 2.0f + (i % 2); });
        ASSERT_TRUE(scrtest::StoreRecords(*sample->GetScrCollectedData(), 0, *data));
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
};

TEST_F(ScrSampleReport, ReopenedSampleGeneratesItsDataReport)
{
    // 6000 records of 12 bytes: more than one 56320-byte block.
    MakeSample("leak.SVT", 6000);
    auto sample = CreateScrSample(0, &m_manager, Path("leak.SVT"), accessvalue::kRead);
    ASSERT_TRUE(sample->IsComplete());
    // 6000 times 12 is 72000 bytes, so the records cannot fit one block and reading them has to
    // cross a block boundary.
    EXPECT_GT(sample->GetScrCollectedData()->GetTable(0).blocks.size(), 1u);
    EXPECT_EQ(sample->GetReportCount(), 1);

    // The header's date is the program's clock's, not the system's.
    os::CSteppedClock clock(0, 981173106);
    // The clock is a local of this test, so it is installed only around the generation and removed
    // before the first ASSERT that could return early and leave a pointer to a dead object.
    os::SetClock(&clock);
    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    os::SetClock(nullptr);
    ASSERT_EQ(model.GetReportCount(), 1u);
    CReportTypeData* report = model.GetReportAt(0);
    EXPECT_EQ(report->GetName(), u"Leak check - 1"_s);
    ASSERT_NE(report->GetHeader(), nullptr);
    CReportTableData* info = report->GetHeader()->GetInfoTable();
    ASSERT_NE(info, nullptr);
    // Every cell of the header's table is searched, so the check does not depend on the row or
    // column in which the date is placed.
    bool dated = false;
    for (std::size_t c = 0; c < info->GetColumnCount(); ++c)
        for (const CStr& text : info->GetColumn(c)->bound->Texts())
            dated = dated || text == CTimeStamp(981173106).GetLocaleText();
    EXPECT_TRUE(dated) << "the header is dated " << CTimeStamp(981173106).GetLocaleText().ToUtf8();
    CReportGraphData* graph = nullptr;
    CReportTableData* stats = nullptr;
    // Items are recognised by type instead of position. A failed dynamic_cast gives null, so each
    // pointer stays open until the first item of its type is met and is then kept.
    for (std::size_t i = 0; i < report->GetItemList().GetCount(); ++i) {
        CReportDataItemBase* item = report->GetItemList().GetAt(i);
        if (!graph)
            graph = dynamic_cast<CReportGraphData*>(item);
        if (!stats)
            stats = dynamic_cast<CReportTableData*>(item);
    }
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(stats, nullptr);
    // The graph keeps its default last 2000 records, from every block.
    ASSERT_EQ(graph->GetCurveAt(0)->slots[1].bound->GetLength(), 2000u);
    // The x values are minutes: record 5999 was taken at 5999 * 30 s = 179970 s, which is 2999.5
    // minutes. Checking the last value shows that the 2000 kept records are the newest ones, 4000
    // to 5999.
    EXPECT_DOUBLE_EQ(graph->GetCurveAt(0)->slots[0].bound->Values().back(), 5999 * 0.5);
    const std::vector<CStr>& values = stats->GetColumn(1)->bound->Texts();
    ASSERT_EQ(values.size(), 3u);
    // Find returning 0 means the text begins with the number, so a unit or verdict after it does
    // not matter. Row 0 comes before the statistics, which follow as mean and then SD.
    EXPECT_EQ(values[1].Find(u"2.5"_s), 0) << values[1].ToUtf8();
    EXPECT_EQ(values[2].Find(u"0.5"_s), 0) << values[2].ToUtf8();
}

// A sample whose graph item holds its show-if condition as a version-1
// record (version byte and always flag, 3 bytes) opens with its report
// whole: the graph and the statistics after it are both generated.
TEST_F(ScrSampleReport, AGraphWithAVersionOneShowIfRecordStillReports)
{
    MakeSample("v1.SVT", 10, true, [](std::string& list) {
        // The graph as written now: version 7, show-if version 2, always 1,
        // eight choices of 2.
        std::string now("\x07\x02\x01\x00", 4);
        for (int i = 0; i < 8; ++i)
            now += std::string("\x02\x00", 2);
        // The pattern is 4 + 8 * 2 = 20 bytes. The strings are built with explicit lengths because
        // they contain zero bytes, at which a plain literal would be cut off.
        const std::size_t at = list.find(now);
        // This must hold before the replace, which throws when given npos as a position. It also
        // fails the test if the writer's format changes and the pattern no longer matches.
        ASSERT_NE(at, std::string::npos);
        // 20 bytes become 4, so everything after the graph moves up by 16. A reader that still
        // expected the eight choices would consume bytes of the statistics item, which is why both
        // items are looked for below.
        list.replace(at, now.size(), std::string("\x07\x01\x01\x00", 4));
    });
    auto sample = CreateScrSample(0, &m_manager, Path("v1.SVT"), accessvalue::kRead);
    ASSERT_TRUE(sample->IsComplete());
    ASSERT_EQ(sample->GetReportCount(), 1);
    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    ASSERT_EQ(model.GetReportCount(), 1u);
    CReportTypeData* report = model.GetReportAt(0);
    bool graph = false;
    bool stats = false;
    for (std::size_t i = 0; i < report->GetItemList().GetCount(); ++i) {
        CReportDataItemBase* item = report->GetItemList().GetAt(i);
        graph = graph || dynamic_cast<CReportGraphData*>(item) != nullptr;
        stats = stats || dynamic_cast<CReportTableData*>(item) != nullptr;
    }
    EXPECT_TRUE(graph);
    EXPECT_TRUE(stats);
}

TEST_F(ScrSampleReport, NothingToGenerateWithoutASelectedReport)
{
    MakeSample("off.SVT", 10, false);
    auto sample = CreateScrSample(0, &m_manager, Path("off.SVT"), accessvalue::kRead);
    // The report is still in the stored list; the sample's count takes in selected reports only.
    EXPECT_EQ(sample->GetReportCount(), 0);
    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    EXPECT_EQ(model.GetReportCount(), 0u);
}

// A stored list that cannot be read whole: the count on the sample's form
// and what File > Report makes agree (nothing), rather than the form
// saying none while the reports before the damage are still made.
TEST_F(ScrSampleReport, ADamagedReportListMakesNoneOfItsReports)
{
    MakeSample("damaged.SVT", 10);
    {
        // The inner scope closes the edited sample before the same file is opened for reading.
        auto sample = CreateScrSample(0, &m_manager, Path("damaged.SVT"), accessvalue::kEdit);
        CScrRptLog log;
        CScrRptData data(0);
        std::string body = WriteScrReportList({&data, &log, &data});
        // The index skips 2 leading bytes, then a 2-byte kind and GetSize() bytes for each of the
        // first two reports. It lands on the kind of the third, so two intact reports stand before
        // the damage.
        body[2 + 2 + data.GetSize() + 2 + log.GetSize()] = 9; // no such kind
        sample->GetReportOptions()->GetReportList().SetBody(2, body);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    // The reader is installed before the sample is opened, so the count from the report options
    // below is also taken with it in place.
    InstallScrReportListReader();
    auto sample = CreateScrSample(0, &m_manager, Path("damaged.SVT"), accessvalue::kRead);
    EXPECT_EQ(sample->GetReportOptions()->GetReportCount(), 0);
    EXPECT_EQ(sample->GetReportCount(), 0);
    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    EXPECT_EQ(model.GetReportCount(), 0u);
}

TEST_F(ScrSampleReport, LogReportListsTheSampleLogsEntries)
{
    {
        auto sample = CreateScrSample(0, &m_manager, Path("log.SVT"), accessvalue::kEdit);
        ASSERT_TRUE(sample->IsComplete());
        // No recording or records are added to this sample, since the log report draws on the
        // sample's log alone.
        CScrRptLog report;
        report.SetTitle(u"History"_s);
        report.SetSelected(true);
        sample->GetReportOptions()->GetReportList().SetBody(2, WriteScrReportList({&report}));
        sample->GetSampleLog()->AddEntry(CTimeStamp(1700000000), u"Valve 3 opened"_s);
        sample->GetSampleLog()->AddEntry(CTimeStamp(1700000060), u"Leak check passed"_s);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
    }
    auto sample = CreateScrSample(0, &m_manager, Path("log.SVT"), accessvalue::kRead);
    ASSERT_EQ(sample->GetReportCount(), 1);
    CReportModel model;
    sample->GenerateReports(model, EReportRunPurpose::kUnattended);
    ASSERT_EQ(model.GetReportCount(), 1u);
    CReportTypeData* report = model.GetReportAt(0);
    CReportTableData* table = nullptr;
    for (std::size_t i = 0; i < report->GetItemList().GetCount() && !table; ++i)
        table = dynamic_cast<CReportTableData*>(report->GetItemList().GetAt(i));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 3u);
    // Column 2 holds the entry texts in the order they were added, and column 0 has one text for
    // each entry.
    const std::vector<CStr>& entries = table->GetColumn(2)->bound->Texts();
    EXPECT_EQ(entries, (std::vector<CStr>{u"Valve 3 opened"_s, u"Leak check passed"_s}));
    EXPECT_EQ(table->GetColumn(0)->bound->Texts().size(), 2u);
}

TEST_F(ScrSampleReport, WholeListWithTheVerdictReportFirst)
{
    // Channel 1's mean is 2.5: an upper failure limit of 2 fails it, of 3
    // passes it.
    const struct {
        const char* what;
        double failAbove;
        // Expected first column of the verdict table. A failure lists the summary's title and then
        // the failed check's title with a colon, while a full pass shrinks to a single line.
        std::vector<std::string> labels;
        std::vector<std::string> values;
    } cases[] = {
        {"failed", 2.0, {"Summary", "Pressure mean:"}, {"", CStr(scrrpttext::kFailed).ToUtf8()}},
        {"passed", 3.0, {CStr(scrrpttext::kAllLimitsPassed).ToUtf8()}, {""}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file, list0.SVT and list1.SVT, so the second does not start from
        // the list the first one extended.
        const std::string name = "list" + std::to_string(n++) + ".SVT";
        MakeSample(name.c_str(), 10);
        auto sample = CreateScrSample(0, &m_manager, Path(name.c_str()), accessvalue::kEdit);
        ASSERT_TRUE(sample->IsComplete());
        // The stored report is read back into objects so that it can be written again with two
        // more. The vector owns it, and the new list below only borrows the pointer while it is
        // being written.
        std::vector<std::unique_ptr<CScrRpt>> reports = ReadScrSampleReports(*sample);
        ASSERT_EQ(reports.size(), 1u);
        CScrRptSummary summary(0);
        summary.SetTitle(u"Summary"_s);
        auto v = summary.NewVariable();
        // The sub-report's formula refers to the variable by this name, so the two texts must
        // agree.
        v->name = u"Mean"_s;
        v->oneChoice.variable = 1;
        summary.Variables().push_back(std::move(v));
        auto sub = summary.NewSubReport();
        sub->SetTitle(u"Pressure mean"_s);
        sub->formula = u"Mean"_s;
        sub->limitOn[CScrSummarySubRpt::kUpperFail] = 1;
        sub->limitValue[CScrSummarySubRpt::kUpperFail] = c.failAbove;
        summary.SubReports().push_back(std::move(sub));
        CScrRptLog unselected;
        unselected.SetSelected(false);
        // The unselected log sits between the two selected reports, which lets the names below
        // tell a position in the list from a running count of generated reports.
        sample->GetReportOptions()->GetReportList().SetBody(
            2, WriteScrReportList({reports[0].get(), &unselected, &summary}));
        sample->GetInfo()->SetComment(u"checked after the repair"_s);
        ASSERT_TRUE(sample->SaveAs(CFileSpec()));
        EXPECT_EQ(sample->GetReportCount(), 2);

        CReportModel model;
        sample->GenerateReports(model, EReportRunPurpose::kUnattended);
        // Three reports come from a count of two: the verdict report is put in front of the
        // selected ones and is not part of GetReportCount.
        ASSERT_EQ(model.GetReportCount(), 3u);
        EXPECT_EQ(model.GetReportAt(0)->GetName(), CStr(scrrpttext::kVerdictReportTitle));
        EXPECT_EQ(model.GetReportAt(1)->GetName(), u"Leak check - 1"_s);
        // The suffix is the place in the stored list. The summary is the second report generated
        // from it but stands third, after the skipped log, so it ends in 3.
        EXPECT_EQ(model.GetReportAt(2)->GetName(), summary.GetTitle() + u" - 3");
        // The verdict report: its title, then one table of the checks.
        const auto& items = model.GetReportAt(0)->GetItemList();
        CReportTextData* title = nullptr;
        CReportTableData* verdicts = nullptr;
        // The loop runs to the end instead of stopping at the first table, so that a second one
        // would be noticed.
        for (std::size_t i = 0; i < items.GetCount(); ++i) {
            if (!title)
                title = dynamic_cast<CReportTextData*>(items.GetAt(i));
            if (auto* table = dynamic_cast<CReportTableData*>(items.GetAt(i))) {
                EXPECT_EQ(verdicts, nullptr) << "a second table";
                verdicts = table;
            }
        }
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetText(), CStr(scrrpttext::kVerdictReportTitle));
        // Its header carries the sample's comment, as the first report's does.
        for (std::size_t r : {0u, 1u}) {
            const CReportHeaderData* header = model.GetReportAt(r)->GetHeader();
            ASSERT_NE(header, nullptr) << r;
            ASSERT_NE(header->GetCommentItem(), nullptr) << r;
            EXPECT_NE(header->GetCommentItem()->GetText().Find(u"checked after the repair"_s), -1) << r;
        }
        ASSERT_NE(verdicts, nullptr);
        std::vector<std::string> labels;
        std::vector<std::string> values;
        for (const CStr& t : verdicts->GetColumn(0)->bound->Texts())
            labels.push_back(t.ToUtf8());
        for (const CStr& t : verdicts->GetColumn(1)->bound->Texts())
            values.push_back(t.ToUtf8());
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(values, c.values);
    }
}

// A check's verdict text by its flags (pass, fail, warning, not evaluated).
TEST(ScrVerdictText, FailureWithWarningSaysBothFailureDecidesOverWarningOverPass)
{
    const struct {
        // Flags can be combined, and the cases fix which one speaks: {1, 0, 1, 1} reads as a
        // warning despite the pass, and {1, 0, 0, 1} as passed, so "not evaluated" appears here
        // only when it stands alone.
        std::array<std::uint8_t, 4> flags;
        int text;
    } cases[] = {
        {{1, 0, 0, 0}, scrrpttext::kPassed},       {{0, 1, 0, 0}, scrrpttext::kFailed},
        {{0, 0, 1, 0}, scrrpttext::kWarning},      {{0, 1, 1, 0}, scrrpttext::kFailedAndWarned},
        {{0, 0, 0, 1}, scrrpttext::kNotEvaluated}, {{1, 1, 0, 0}, scrrpttext::kFailed},
        {{1, 0, 1, 1}, scrrpttext::kWarning},      {{1, 0, 0, 1}, scrrpttext::kPassed},
    };
    for (const auto& c : cases) {
        SStyledText verdict;
        verdict.flags = c.flags;
        // The flags are cast to int for the message because a uint8_t is streamed as a character,
        // and 0 or 1 would print as a control code.
        EXPECT_EQ(ScrVerdictText(verdict).ToUtf8(), CStr(c.text).ToUtf8())
            << int(c.flags[0]) << int(c.flags[1]) << int(c.flags[2]) << int(c.flags[3]);
    }
}

} // namespace
