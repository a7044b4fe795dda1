// The report run of a sample, from a file or from its open document to the
// report window: the document's title and mark, the export path a file
// destination completes its name from, and what the user is told when no
// report comes out.

#include "reports/binding/SampleReportRun.h"

#include "datafiles/CReportDest.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportRunBusy.h"
#include "reports/framework/ReportDispatch.h"
#include "sample/SampleFixture.h"
#include "sample/SampleParts.h"
#include "sample/SampleStandIns.h"
#include "support/FakeMessagePresenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

// What the sample's report options answer in a run.
struct SChoice {
    int selected = 1;
    bool produces = true;
    // The purpose the reports were made under, as a report type sees it.
    EReportRunPurpose seen = EReportRunPurpose::kUnattended;
    // How many busy signs were up while the reports were calculated.
    int busyWhileMade = -1;
};

// The busy signs up now (each CReportRunBusy token adds one while it lives).
int& BusySigns()
{
    static int signs = 0;
    return signs;
}

SChoice& Choice()
{
    static SChoice choice;
    return choice;
}

class CChosenReportOptions : public CReportOptionsStandIn {
public:
    using CReportOptionsStandIn::CReportOptionsStandIn;
    int GetSelectedReportCount() const override { return Choice().selected; }
    void GenerateReports(CGasAdsSample&, CReportModel& report, EReportRunPurpose purpose) override
    {
        Choice().seen = purpose;
        Choice().busyWhileMade = BusySigns();
        if (Choice().produces)
            report.AddReportTypeData(u"Report"_s);
    }
};

class CTestFrameQueries : public CSampleFrameQueries {
public:
    std::uint32_t GetStatusMask() const override { return statusMask; }
    bool IsDocumentFrameModified(const CFileSpec&) const override { return modified; }
    std::uint32_t statusMask = 0xFFFFFFFFu;
    bool modified = false;
};

// What reached a report window.
struct SDelivered {
    std::shared_ptr<CReportModel> document;
    int busyWhenDelivered = -1;
    bool shown = false;
    CStr savePath;    // what the screen's Save As proposes
    CFileSpec output; // where file output went
};

class CDeliveryViewer : public CStandInReportViewer {
public:
    explicit CDeliveryViewer(std::vector<SDelivered>& out) : m_out(out) {}
    bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t group) override
    {
        m_out.emplace_back();
        m_out.back().document = document;
        m_out.back().busyWhenDelivered = BusySigns();
        return CStandInReportViewer::Open(std::move(document), destination, group);
    }
    void Show(const CStr& savePath) override
    {
        m_out.back().shown = true;
        m_out.back().savePath = savePath;
    }
    bool SaveReportsAs(const CFileSpec& path) override
    {
        m_out.back().output = path;
        return true;
    }

private:
    std::vector<SDelivered>& m_out;
};

class SampleReportRunTest : public test::SampleFixture {
protected:
    void SetUp() override
    {
        Choice() = SChoice{};
        m_previousParts = GetSamplePartFactories();
        SSamplePartFactories parts = m_previousParts;
        parts.reportOptions = [](CCoordSubset& sample) { return std::make_unique<CChosenReportOptions>(&sample); };
        SetSamplePartFactories(parts);
        RegisterGasAdsSubsetFactories(false);
        SetSampleFrameQueries(&m_queries);
        SetReportViewerFactory(
            [this]() -> std::unique_ptr<IReportViewer> { return std::make_unique<CDeliveryViewer>(m_delivered); });
        test::SampleFixture::SetUp();
        // A sample with points, so that it has data to report.
        auto sample = NewSample("R.SMP");
        SetIsotherm(*sample, {0.1, 0.2});
        sample->SetStatus(1);
        ASSERT_TRUE(sample->SaveAs(Path("R.SMP")));
    }
    void TearDown() override
    {
        test::SampleFixture::TearDown();
        ClearOptionKey(kSecureAccountSwitch);
        SetReportViewerFactory({});
        SetSampleFrameQueries(nullptr);
        ClearSubsetFactories();
        SetSamplePartFactories(m_previousParts);
    }
    static CReportDest FileDestination(const CFileSpec& target)
    {
        CReportDest file;
        file.SetDestination(kDestFile);
        file.SetFileType(kFileReport);
        file.SetFileSpec(target);
        return file;
    }

    SSamplePartFactories m_previousParts;
    CTestFrameQueries m_queries;
    std::vector<SDelivered> m_delivered;
};

TEST_F(SampleReportRunTest, AReportedFileIsTitledMarkedAndNamedOrTheUserIsToldWhyNot)
{
    const CReportDest file = FileDestination(Path("out*.REP"));
    struct SCase {
        const char* name;
        SChoice choice;
        bool secure;
        bool modified;
        bool sent;
        bool marked;
        const char16_t* message;                // expected message, or null
        std::uint32_t statusMask = 0xFFFFFFFFu; // the statuses that have data to report
    };
    const SCase cases[] = {
        {"plain", {1, true}, false, true, true, false, nullptr},
        {"secure, frame modified", {1, true}, true, true, true, true, nullptr},
        {"secure, unmodified", {1, true}, true, false, true, false, nullptr},
        {"no report selected", {0, true}, false, false, false, false, u"No report is selected"},
        {"nothing produced", {1, false}, false, false, false, false, u"No report could be produced"},
        {"selected, no data", {1, false}, false, false, false, false, u"no data to report", 0u},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Choice() = c.choice;
        m_queries.statusMask = c.statusMask;
        m_queries.modified = c.modified;
        if (c.secure)
            SetOptionKey(kSecureAccountSwitch);
        else
            ClearOptionKey(kSecureAccountSwitch);
        m_delivered.clear();
        test::TakeMessages();
        EXPECT_TRUE(ReportSampleFile(Path("R.SMP"), &file, true, EReportRunPurpose::kScreen));
        ASSERT_EQ(m_delivered.size(), c.sent ? 1u : 0u);
        if (c.sent) {
            const CReportModel& document = *m_delivered[0].document;
            EXPECT_EQ(document.IsMarked(), c.marked);
            const CStr title(c.marked ? 2657 : 2656);
            EXPECT_EQ(document.GetTitle().Left(title.GetLength()), title);
            EXPECT_NE(document.GetTitle().Find(u"R.SMP"_s), -1);
            // "out*" completed from the sample's name with the report suffix.
            EXPECT_EQ(m_delivered[0].output.GetBaseName(), u"outR"_s + CStr(3745));
        }
        const auto messages = test::TakeMessages();
        if (c.message) {
            ASSERT_FALSE(messages.empty());
            EXPECT_NE(messages.back().text.Find(CStr(c.message)), -1);
        }
    }
}

// Only the user's own request to the screen may ask anything while the
// reports are made: a report the program makes by itself never asks,
// whatever its destination, and neither does a user's request to the
// printer or a file.
TEST_F(SampleReportRunTest, OnlyAUsersRequestToTheScreenMayAsk)
{
    CReportDest screen;
    screen.SetDestination(kDestScreen);
    CReportDest printer;
    printer.SetDestination(kDestPrinter);
    const CReportDest file = FileDestination(Path("out*.REP"));
    const struct {
        const char* name;
        const CReportDest* destination;
        EReportRunPurpose requester;
        EReportRunPurpose seen;
    } cases[] = {
        {"user, no destination", nullptr, EReportRunPurpose::kScreen, EReportRunPurpose::kScreen},
        {"user, screen", &screen, EReportRunPurpose::kScreen, EReportRunPurpose::kScreen},
        {"user, printer", &printer, EReportRunPurpose::kScreen, EReportRunPurpose::kUnattended},
        {"user, file", &file, EReportRunPurpose::kScreen, EReportRunPurpose::kUnattended},
        {"unattended, no destination", nullptr, EReportRunPurpose::kUnattended, EReportRunPurpose::kUnattended},
        {"unattended, screen", &screen, EReportRunPurpose::kUnattended, EReportRunPurpose::kUnattended},
        {"unattended, printer", &printer, EReportRunPurpose::kUnattended, EReportRunPurpose::kUnattended},
        {"unattended, file", &file, EReportRunPurpose::kUnattended, EReportRunPurpose::kUnattended},
    };
    for (const auto& c : cases) {
        Choice() = SChoice{};
        Choice().seen = c.seen == EReportRunPurpose::kScreen ? EReportRunPurpose::kUnattended
                                                             : EReportRunPurpose::kScreen;
        m_delivered.clear();
        EXPECT_TRUE(ReportSampleFile(Path("R.SMP"), c.destination, true, c.requester)) << c.name;
        EXPECT_EQ(Choice().seen, c.seen) << c.name;
    }
}

// The document frame's Report button: the sample as it stands, to the
// screen with its own name proposed for Save As, or to a file named with the
// sample suffix.
TEST_F(SampleReportRunTest, TheFramesReportButtonShowsTheSampleAsItStands)
{
    auto sample = NewSample("R.SMP", accessvalue::kRead);
    ShowSampleReport(*sample, nullptr);
    ASSERT_EQ(m_delivered.size(), 1u);
    EXPECT_TRUE(m_delivered[0].shown);
    EXPECT_EQ(m_delivered[0].document->GetTitle(), (FormatFromResource(2436) % u"R.SMP"_s).Str());
    EXPECT_NE(m_delivered[0].savePath.Find(u"R"_s), -1);

    const CReportDest file = FileDestination(Path("out*.REP"));
    ShowSampleReport(*sample, &file);
    ASSERT_EQ(m_delivered.size(), 2u);
    EXPECT_FALSE(m_delivered[1].shown);
    EXPECT_EQ(m_delivered[1].output.GetBaseName(), u"outR"_s + CStr(3746));

    Choice().selected = 0;
    test::TakeMessages();
    ShowSampleReport(*sample, nullptr);
    EXPECT_EQ(m_delivered.size(), 2u);
    const auto messages = test::TakeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().text.Find(u"No report is selected"_s), -1);
}

// The frame's report to a file asks before it replaces a report written
// there before, naming the file the report is written to: No writes
// nothing, Yes replaces it; a new name is written without a question.
TEST_F(SampleReportRunTest, TheFramesReportToAFileAsksBeforeItReplacesAnEarlierOne)
{
    auto sample = NewSample("R.SMP", accessvalue::kRead);
    test::CFakeMessagePresenter boxes;
    const CReportDest file = FileDestination(Path("out*.REP"));
    ShowSampleReport(*sample, &file);
    ASSERT_EQ(m_delivered.size(), 1u);
    EXPECT_TRUE(boxes.boxes.empty()) << "asked about a file that is not there";
    const CFileSpec written = m_delivered[0].output;
    std::ofstream(written.GetFullPath().ToUtf8()) << "an earlier report";
    ASSERT_TRUE(written.FileExists());

    const CStr question = (FormatFromResource(1502) % written.GetFileName()).Str();
    for (const int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer == kAnswerNo ? "No" : "Yes");
        boxes.boxes.clear();
        boxes.answers = {answer};
        const std::size_t before = m_delivered.size();
        ShowSampleReport(*sample, &file);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), question.ToUtf8());
        EXPECT_EQ(m_delivered.size(), before + (answer == kAnswerYes ? 1u : 0u));
    }
}

} // namespace

namespace {

// The program shows it is busy while a sample's reports are calculated, by
// every road a run takes (File > Report, the frame's Report button, a report
// window making its document again in other units), and takes the sign back
// before the document is delivered, so a window or message that follows has
// the ordinary pointer.
TEST_F(SampleReportRunTest, TheProgramShowsItIsBusyWhileTheReportsAreCalculatedOnly)
{
    BusySigns() = 0;
    CReportRunBusy::SetIndicator([]() -> std::shared_ptr<void> {
        ++BusySigns();
        return std::shared_ptr<void>(nullptr, [](void*) { --BusySigns(); });
    });
    auto sample = NewSample("R.SMP", accessvalue::kRead);
    const struct {
        const char* road;
        std::function<void()> run;
    } roads[] = {
        {"File > Report", [&] { ReportSampleFile(Path("R.SMP"), nullptr, true, EReportRunPurpose::kScreen); }},
        {"Report button", [&] { ShowSampleReport(*sample, nullptr); }},
        {"remade in other units", [&] { ASSERT_NE(m_delivered.back().document->GetRemake()(), nullptr); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        Choice().busyWhileMade = -1;
        const std::size_t delivered = m_delivered.size();
        road.run();
        EXPECT_EQ(Choice().busyWhileMade, 1);
        if (m_delivered.size() > delivered)
            EXPECT_EQ(m_delivered.back().busyWhenDelivered, 0);
        EXPECT_EQ(BusySigns(), 0) << "the sign stays up after the run";
    }
    CReportRunBusy::SetIndicator({});
}

} // namespace
