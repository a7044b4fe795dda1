// A script test's records reach an open live view while the run goes on:
// the monitor takes the analyzer's blocks (replayed channel) into the
// sample's collected data, and the live records append what is new to the
// view's table, each record once, through growing and complete blocks.

#include "sample/SampleFixture.h"
#include "support/QtTestApp.h"

#include "platform/os/EventLoop.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "sample/CScrSample.h"
#include "scriptreports/CScrLiveRecords.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scripttest/ScrMonReplay.h"
#include "scriptreports_ui/ScrItemViews.h"
#include "scriptreports_ui/ScrReportWindows.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A script test in miniature: its blocks go into the sample's collected data.
class CFeedMonitor : public CScrAnlMon {
public:
    CFeedMonitor(IScrMonTransport& channel, CScrCollectedData& data) : CScrAnlMon(channel, nullptr, 0), m_data(data)
    {
    }
    CStr GetTitle() const override { return u"Leak test"_s; }
    CStr GetPromptText(std::uint16_t, std::uint16_t) const override { return CStr(); }
    bool CompileScript(std::vector<std::uint8_t>& buffer, std::int32_t& steps) override
    {
        buffer = {1, 2, 3, 4};
        steps = 7;
        return true;
    }
    void TakeDataBlock(const std::uint8_t* block, std::size_t size, std::uint16_t) override
    {
        EXPECT_EQ(m_data.AddDataBlock(block, size), CScrCollectedData::EBlockResult::Taken);
    }
    void OnFinished() override {}

private:
    CScrCollectedData& m_data;
};

class ScrLiveFeed : public test::SampleFixture {
protected:
    void SetUp() override
    {
        SampleFixture::SetUp();
        test::EnsureQtApp();
        InstallScrReportWindows();
        m_host = std::make_unique<QWidget>();
        m_host->resize(700, 500);
        m_host->show();
    }
    void TearDown() override
    {
        SetScrItemWindowFactory(nullptr);
        m_host.reset();
        SampleFixture::TearDown();
    }
    void Reply(CScrAnlMon& m, const std::vector<std::uint8_t>& b) { m.OnReply(b.data(), b.size()); }

    os::CSteppedClock clock{1700000000000};
    os::CTestEventLoop loop{clock};
    test::CReplayChannel channel{clock};
    std::unique_ptr<QWidget> m_host;
};

TEST_F(ScrLiveFeed, RecordsArrivingDuringARunReachTheOpenGraphOnceEach)
{
    auto sample = CreateScrSample(0, &m_manager, Path("live.SVT"), accessvalue::kEdit);
    ASSERT_TRUE(sample->IsComplete());
    CScrCollectedData& data = *sample->GetScrCollectedData();
    CScrLiveRecords live(data);
    CFeedMonitor monitor(channel, data);
    monitor.Start();

    // A first complete block of 10 records, before the view opens.
    monitor.OnTableStatus(0, 0, 1, 0);
    ASSERT_EQ(channel.Messages().back(), "2:0,0");
    Reply(monitor, test::MonBlock(0, true, 0, 10));

    CScrRecordSetPool tables;
    tables.AddSet(u"Continuous"_s)->channels = {0, 1};
    CScrRptData report(0);
    report.InsertItem(std::make_unique<CScrRptGraph>(0), 0);
    auto view = report.CreateView(m_host.get(), tables, live.GetRun(), nullptr);
    view->ShowItem(0);
    auto* graph = dynamic_cast<CScrRptGraphView*>(view->GetItemView());
    ASSERT_NE(graph, nullptr);
    auto shown = [&]() { return graph->GetGraph()->GetCurveAt(0)->slots[1].bound->GetLength(); };
    ASSERT_EQ(shown(), 10u);
    const int fills = graph->GetFillCount();

    // The next block grows: 4 records, then 7 (3 new), then it completes
    // with 9 (2 new). Running, a growing block is fetched after 5 s.
    channel.sent.clear();
    monitor.OnTableStatus(0, 0, 1, 4);
    loop.Advance(CScrAnlMon::kFetchIntervalMs);
    ASSERT_FALSE(channel.sent.empty());
    ASSERT_EQ(channel.Messages().back(), "2:0,1");
    Reply(monitor, test::MonBlock(0, false, 1, 4));
    EXPECT_EQ(shown(), 14u);
    channel.sent.clear();
    monitor.OnTableStatus(0, 0, 1, 7);
    loop.Advance(CScrAnlMon::kFetchIntervalMs);
    ASSERT_FALSE(channel.sent.empty());
    Reply(monitor, test::MonBlock(0, false, 1, 7));
    EXPECT_EQ(shown(), 17u);
    channel.sent.clear();
    monitor.OnTableStatus(0, 0, 2, 0);
    ASSERT_FALSE(channel.sent.empty());
    Reply(monitor, test::MonBlock(0, true, 1, 9));
    EXPECT_EQ(shown(), 19u);
    EXPECT_EQ(graph->GetFillCount(), fills + 3) << "one refill per block that brought records";

    // The view's records are the collected records, in order, each once.
    CScrTableRecords& records = live.GetRun().GetTable(0);
    ASSERT_EQ(records.GetRecordCount(), data.GetTable(0).GetRecordCount());
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < 10; ++i)
        expected.push_back(1000 * i);
    for (std::uint32_t i = 0; i < 9; ++i)
        expected.push_back(1000 * i);
    std::vector<std::uint32_t> times;
    for (std::uint32_t i = 0; i < records.GetRecordCount(); ++i)
        times.push_back(records.GetTime(i));
    EXPECT_EQ(times, expected);

    // Nothing new: no refill.
    live.OnDataChanged();
    EXPECT_EQ(graph->GetFillCount(), fills + 3);
    view.reset();
}

} // namespace
