// The rules every script report item shares: the show-if test against the
// run's conditions and the record selection of the graph and table items.

#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/CScrTableRecords.h"
#include "scriptreports/ScrReportFixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// SetUp runs before each test body, so the show-if versions are registered before any item is
// constructed.
class ScrItemRules : public ::testing::Test {
protected:
    void SetUp() override { RegisterShowIfVersions(0, {0, 7, 8}); }
};

TEST_F(ScrItemRules, ShowIfFollowsTheRunConditions)
{
    CScrRptGraph item(0);
    const ScrRunConditions none;
    // Condition 2 is set in this run; the other list has no entry for it at all.
    const ScrRunConditions set{{2, 1}};
    EXPECT_TRUE(item.IsShown(&none)) << "always flag set by default";

    // Turns the always flag off. While it is on, the choices below have no effect.
    item.GetShowIf().condition = 0;
    item.GetShowIf().choices[2] = CScrShowIfData::kSet;
    EXPECT_FALSE(item.IsShown(&none)) << "a missing condition counts as clear";
    EXPECT_TRUE(item.IsShown(&set));
    // The choice is still kSet here, so a missing run is not treated like a run without
    // conditions, which hides the item.
    EXPECT_TRUE(item.IsShown(nullptr)) << "no run data: shown";

    item.GetShowIf().choices[2] = CScrShowIfData::kNotSet;
    EXPECT_TRUE(item.IsShown(&none));
    EXPECT_FALSE(item.IsShown(&set));
}

// Ten records at 0, 1, ... 9 minutes.
std::unique_ptr<CScrTableRecords> TenMinutes(std::uint32_t t0 = 0)
{
    // Each value equals its record's index, and t0 shifts all times alike, which sets relative
    // limits apart from absolute ones.
    return scrtest::MakeRecords(1, 10, [t0](std::uint32_t i) { return t0 + i * 60000u; },
                                [](std::uint32_t i, std::size_t) { return static_cast<float>(i); });
}

// The expected range is half-open: start is the first record taken and end is one past the last,
// so equal numbers mean nothing is selected.
struct SSelectionCase {
    const char* what;
    SScrRecordSelection selection;
    std::uint32_t t0;
    std::uint32_t start, end;
};

TEST_F(ScrItemRules, RecordSelectionCases)
{
    SScrRecordSelection firstThree;
    firstThree.rangeMode = 0;
    firstThree.firstCount = 3;
    SScrRecordSelection lastThree;
    lastThree.lastCount = 3;
    SScrRecordSelection relativeStart;
    relativeStart.startOn = 1;
    relativeStart.startMinutes = 2.5;
    // Same 2.5 minutes, but counted from time 0: the limit is 150000 ms. With t0 = 60000, record 1
    // lies at 120000 and record 2 at 180000, so the range starts at 2.
    SScrRecordSelection absoluteStart = relativeStart;
    absoluteStart.relative = 0;
    // The end limit lies before the start, so the end is raised to the start. The range becomes 5
    // to 5, empty instead of running backwards.
    SScrRecordSelection endBeforeStart;
    endBeforeStart.startOn = 1;
    endBeforeStart.startMinutes = 5;
    endBeforeStart.endOn = 1;
    endBeforeStart.endMinutes = 2;
    SScrRecordSelection farEnd;
    farEnd.endOn = 1;
    farEnd.endMinutes = 99999.99;
    SScrRecordSelection farStart;
    farStart.startOn = 1;
    farStart.startMinutes = 99999.99;
    const SSelectionCase cases[] = {
        {"first three", firstThree, 0, 0, 3},
        {"last three", lastThree, 0, 7, 10},
        // 2.5 min after t0 = 60000 ms is 210000 ms: the record at 4 min (t0 + 3 min).
        {"relative start", relativeStart, 60000, 3, 10},
        {"absolute start", absoluteStart, 60000, 2, 10},
        {"end before start", endBeforeStart, 0, 5, 5},
        {"far start selects nothing", farStart, 0, 10, 10},
    };
    for (const SSelectionCase& c : cases) {
        auto records = TenMinutes(c.t0);
        const SScrRecordSelection::SRange r = c.selection.Select(*records);
        EXPECT_EQ(r.start, c.start) << c.what;
        EXPECT_EQ(r.end, c.end) << c.what;
    }
}

TEST_F(ScrItemRules, AFarEndLimitDoesNotWrap)
{
    // 99999.99 min is about 6.0e9 ms, past 32 bits; cut to 32 bits it would
    // be 1.705e9 ms and leave out the record at 1.8e9 ms.
    auto records = scrtest::MakeRecords(1, 10, [](std::uint32_t i) { return i * 200'000'000u; },
                                        [](std::uint32_t, std::size_t) { return 1.0f; });
    SScrRecordSelection farEnd;
    farEnd.endOn = 1;
    farEnd.endMinutes = 99999.99;
    farEnd.relative = 0;
    EXPECT_EQ(farEnd.Select(*records).end, 10u);
    // 99999.99 * 60000 is 5999999400, which needs more than 32 bits.
    EXPECT_EQ(SScrRecordSelection::LimitTime(99999.99, 0, false), 5'999'999'400u);
}

TEST_F(ScrItemRules, GraphAndTableCountStepsDifferently)
{
    SScrRecordSelection::SRange r;
    r.start = 2;
    r.end = 7;
    r.step = 2;
    // Records 2 to 6 are five. The graph takes whole steps only, 5 / 2 = 2, giving records 2 and
    // 4; the table also lists the started step, record 6.
    EXPECT_EQ(r.GraphCount(), 2u);
    EXPECT_EQ(r.TableCount(), 3u);
    SScrRecordSelection zeroStep;
    zeroStep.step = 0;
    auto records = TenMinutes();
    EXPECT_EQ(zeroStep.Select(*records).step, 1u) << "a step of 0 counts as 1";
}

TEST_F(ScrItemRules, AnEleventhViewIsNotRegistered)
{
    struct CCount : CScrTableRecordsNotify {
        int calls = 0;
        void OnTableDataChanged() override { ++calls; }
    };
    CScrTableRecords records(1);
    // The vector gets its full size at once because the records keep the views' addresses, which
    // growing it could change.
    std::vector<CCount> views(11);
    for (CCount& v : views)
        records.AddObserver(&v);
    records.NotifyChanged();
    EXPECT_EQ(views[9].calls, 1);
    EXPECT_EQ(views[10].calls, 0);
    records.RemoveObserver(&views[0]);
    // Ten were registered, so removing one leaves nine. Had the eleventh been kept without being
    // called, ten would remain.
    EXPECT_EQ(records.GetObserverCount(), 9u);
}

} // namespace

namespace {

TEST(ScrRecordedBlock, ACountBeyondTheSectionIsRefused)
{
    // Builds a stored block: one version byte, the record count, the values per record, then for
    // each record a 4-byte time and 4 bytes per value, all zero. The count in the header is
    // independent of the records really appended, so the two can disagree.
    const auto block = [](std::uint16_t count, std::uint16_t values, std::size_t records) {
        std::string bytes(1, '\x01');
        bytes.append(reinterpret_cast<const char*>(&count), 2);
        bytes.append(reinterpret_cast<const char*>(&values), 2);
        bytes.append(records * (4 + 4 * values), '\0');
        return bytes;
    };
    CScrRecordedBlock read(nullptr, 2000);
    std::istringstream whole(block(3, 2, 3));
    ASSERT_TRUE(read.Read(whole));
    CScrTableRecords records(2);
    read.AppendTo(records);
    EXPECT_EQ(records.GetRecordCount(), 3u);
    // With two values a record takes 12 bytes, so 100 records need 1200 bytes where only 36
    // follow.
    std::istringstream short_(block(100, 2, 3));
    EXPECT_FALSE(read.Read(short_)) << "100 records claimed, 3 stored";
    // The same object held three records from the good read; the failed one must not leave them
    // behind.
    EXPECT_EQ(read.GetRecordCount(), 0);
}

} // namespace
