// The script log monitor: which record it asks for after a status, how a
// received record moves its counters, and its counters surviving a restart
// in the unit's configuration data file.

#include "analysisscripts/CScrLogMonitor.h"
#include "datafiles/TestParts.h"
#include "foundation/BinaryIO.h"
#include "platform/os/Clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace {

// The fixture declares nothing itself. m_manager, which the restart test passes to its monitors,
// is a member of the base class.
class ScrLogMonitor : public test::DocumentHostTest {};

// Wraps a monitor built with no manager and an empty file spec, so its counters come only from the
// calls a test makes. The requester lambda holds this object's address, so an SMonitor must stay
// where it was built and not be copied or moved.
struct SMonitor {
    explicit SMonitor(bool newSession = false)
        : monitor(nullptr, CScrLogMonitor::kAnalysisType, nullptr, CFileSpec(), {u"Unit 1"_s, newSession}, {})
    {
        monitor.SetRequester([this](std::uint32_t n) { requests.push_back(n); });
    }
    // Puts the monitor at (first, end, next) as a stored record would.
    void Place(std::uint16_t first, std::uint16_t end, std::uint16_t next)
    {
        std::stringstream stored;
        // The stored form is one byte of 1, four 16-bit values of which the first three are first,
        // end and next, and then a time stamp. The order must match what Read expects.
        bin::Write<std::uint8_t>(stored, 1);
        for (std::uint16_t v : {first, end, next, std::uint16_t{0}})
            bin::Write(stored, v);
        CTimeStamp().Write(stored);
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves Place only, so
        // the calling test runs on.
        ASSERT_TRUE(monitor.Read(stored));
    }
    CScrLogMonitor monitor;
    std::vector<std::uint32_t> requests;
};

TEST_F(ScrLogMonitor, StatusRequestsTheFirstRecordNotFetched)
{
    // The analyzer holds records from first up to but not including end, in 16-bit numbers that
    // wrap. A next inside the range is asked for (15 in 10..20), one outside it falls back to
    // first (25 gives 10), and next equal to end asks for nothing. Past the wrap the request goes
    // on counting: with 65530..5 and next 2 it is 65536 + 2 = 65538.
    struct {
        std::uint16_t first, end, next;
        std::optional<std::uint32_t> request;
    } cases[] = {
        {10, 20, 15, 15u},   {10, 20, 25, 10u},        {10, 20, 20, std::nullopt},
        {65530, 5, 2, 65538u}, {65530, 5, 65533, 65533u}, {0, 3, 7, 0u},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh monitor, because an outstanding request would hold back the next
        // one.
        SMonitor m;
        m.Place(c.first, c.end, c.next);
        m.monitor.OnStatus(c.first, c.end);
        if (c.request) {
            ASSERT_EQ(m.requests.size(), 1u) << c.first << " " << c.end << " " << c.next;
            EXPECT_EQ(m.requests[0], *c.request) << c.first << " " << c.end << " " << c.next;
        } else {
            EXPECT_TRUE(m.requests.empty()) << c.first << " " << c.end << " " << c.next;
        }
    }

    SMonitor waiting;
    waiting.monitor.OnStatus(0, 4);
    // The second status still moves first and end although it sends no request.
    waiting.monitor.OnStatus(2, 9);
    EXPECT_EQ(waiting.requests.size(), 1u) << "no second request while one is outstanding";
    EXPECT_EQ(waiting.monitor.GetFirst(), 2);
    EXPECT_EQ(waiting.monitor.GetEnd(), 9);

    SMonitor session(true);
    // By the table above, next 7 inside 5..9 would be asked for. The new session flag overrides
    // it.
    session.Place(5, 9, 7);
    session.monitor.OnStatus(5, 9);
    ASSERT_EQ(session.requests.size(), 1u);
    EXPECT_EQ(session.requests[0], 5u) << "a new session of the analyzer starts from its first record";
    // Once the monitor has asked, the new session is behind it: later
    // statuses go on from where it read.
    for (std::uint8_t number = 5; number < 9; ++number) {
        std::uint8_t record[8] = {8, 0, number, 0, 0, 0, 0, 0};
        session.monitor.OnRecord(record);
    }
    // The batch end closes the outstanding request. Records 5 to 8 have moved next to 9, which
    // equals end, so nothing new is asked.
    session.monitor.OnBatchEnd();
    EXPECT_EQ(session.requests.size(), 1u) << "everything held was fetched";
    session.monitor.OnStatus(5, 11);
    ASSERT_EQ(session.requests.size(), 2u);
    EXPECT_EQ(session.requests[1], 9u);
}

TEST_F(ScrLogMonitor, RecordNumberedEndMovesTheRange)
{
    SMonitor m;
    m.monitor.OnStatus(3, 6);
    // The record number sits in byte 2. Number 6 equals the end just reported, so the range has to
    // grow to take it in.
    std::uint8_t record[8] = {8, 0, 6, 0, 0, 0, 0, 0};
    m.monitor.OnRecord(record);
    EXPECT_EQ(m.monitor.GetEnd(), 7);
    EXPECT_EQ(m.monitor.GetFirst(), 3);
    EXPECT_EQ(m.monitor.GetNext(), 7);

    SMonitor full;
    // First 7 and end 6 hold 65535 numbers. Taking in 6 moves end to 7, which would equal first
    // and read as an empty range, so first has to step on to 8.
    full.monitor.OnStatus(7, 6);
    full.monitor.OnRecord(record);
    EXPECT_EQ(full.monitor.GetEnd(), 7);
    EXPECT_EQ(full.monitor.GetFirst(), 8) << "all 65536 numbers held: the oldest goes";
}

TEST_F(ScrLogMonitor, CountersSurviveARestart)
{
    const CFileSpec path = Path("unit.cfg");
    std::vector<std::uint32_t> requests;
    {
        // This monitor is destroyed at the end of the block, so the next one can know the counters
        // only from what was stored.
        CScrLogMonitor monitor(nullptr, CScrLogMonitor::kAnalysisType, &m_manager, path, {u"Unit 1"_s, false}, {});
        ASSERT_TRUE(monitor.IsAttached());
        monitor.SetRequester([&](std::uint32_t n) { requests.push_back(n); });
        monitor.OnStatus(0, 4);
        std::uint8_t record[8] = {8, 0, 2, 0, 0, 0, 0, 0};
        monitor.OnRecord(record);
        monitor.SetTimeBase(CTimeStamp(1700000000));
        monitor.OnBatchEnd();
        EXPECT_EQ(monitor.GetSize(), 27u);
    }
    CScrLogMonitor again(nullptr, CScrLogMonitor::kAnalysisType, &m_manager, path, {u"Unit 1"_s, false}, {});
    EXPECT_EQ(again.GetNext(), 3);
    EXPECT_EQ(again.GetEnd(), 4);
    EXPECT_TRUE(again.IsTimeBaseValid());
    // 5000 ms after the time base of 1700000000 s gives 1700000005.
    EXPECT_EQ(again.GetRecordTime(5000), 1700000005);

    // A record stamped 0 ms, or one after the run ended, takes the time it
    // arrives at instead of the run's start.
    os::CSteppedClock clock(0, 1800000000);
    os::SetClock(&clock);
    const std::int64_t atZero = again.GetRecordTime(0);
    again.ClearTimeBase();
    const std::int64_t afterRun = again.GetRecordTime(5000);
    // The clock is a local object, so it is uninstalled before the test can return. The results
    // were copied out first.
    os::SetClock(nullptr);
    EXPECT_EQ(atZero, 1800000000);
    EXPECT_EQ(afterRun, 1800000000);
    // The previous monitor is still alive here, so the cleared time base must have been stored
    // without waiting for its destructor.
    CScrLogMonitor reopened(nullptr, CScrLogMonitor::kAnalysisType, &m_manager, path, {u"Unit 1"_s, false}, {});
    EXPECT_FALSE(reopened.IsTimeBaseValid()) << "the end of the run is stored too";
}

} // namespace
