// The log report, the audit trail and the file list as report documents.
#include "instlog/LogReports.h"
#include "platform/os/Files.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using namespace NLogReports;

// A program log as the logger writes it: UTF-16LE with a byte-order mark,
// lines ending at a line feed.
void WriteProgramLog(const std::string& path, const std::vector<std::string>& lines)
{
    // The mark goes through the same byte loop as the text and so ends up as FF FE, the sign of
    // little-endian UTF-16.
    std::u16string text = u"\xFEFF";
    for (const std::string& line : lines)
        text += CStr::FromUtf8(line).Str() + u"\n";
    std::string bytes;
    for (char16_t c : text) {
        // Low byte first, whatever the byte order of the machine: 'A' (0x0041) becomes 41 00.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    ASSERT_TRUE(os::WriteFileAtomic(path, bytes));
}

std::int64_t LocalTime(int year, int month, int day, int hour = 0)
{
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2 May 2023 is stored as 123, 4, 2.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    // Lets mktime decide whether summer time applies. With 0, a May midnight would become 01:00 in
    // a zone with summer time, and a log line dated exactly at the start would be dropped.
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm));
}

// Finds the first table among the report's items, or null if there is none. The pointer belongs to
// the report and must not be used after the report's model is gone.
CReportTableData* TableOf(CReportTypeData* report)
{
    const auto& items = report->GetItemList();
    for (std::size_t i = 0; i < items.GetCount(); ++i)
        if (auto* table = dynamic_cast<CReportTableData*>(items.GetAt(i)))
            return table;
    return nullptr;
}

// Copies the cell texts row by row so that a test can compare whole rows. The table must have at
// least the requested number of columns, as they are read without a check; a report without a
// table gives an empty list.
std::vector<std::vector<CStr>> Rows(CReportTypeData* report, std::size_t columns)
{
    std::vector<std::vector<CStr>> rows;
    CReportTableData* table = TableOf(report);
    if (!table)
        return rows;
    // The first column sets the number of rows for the others.
    const std::size_t count = table->GetColumn(0) ? table->GetColumn(0)->GetRowCount() : 0;
    for (std::size_t r = 0; r < count; ++r) {
        std::vector<CStr> row;
        for (std::size_t c = 0; c < columns; ++c)
            row.push_back(table->GetColumn(c)->GetCellText(r));
        rows.push_back(row);
    }
    return rows;
}

TEST(LogReports, TheAuditTrailReadsDatedLinesAndTheirContinuations)
{
    test::TempDir dir("porosa-audit");
    const std::string log = dir.File("porosa.LOG");
    WriteProgramLog(log, {
                             "05/01/23 10:00:00  before the start",
                             "continued before the start",
                             "05/03/23 11:00:00  Sample S1 saved",
                             "05/03/23 12:30:15  Analysis stopped:",
                             "port 1 leak",
                             "pressure too high",
                             "13/45/23 12:30:15  not a date",
                         });
    // The start is midnight of 2 May, local time like the log's own stamps. The line of 1 May is
    // dropped together with the undated line after it, which leaves the two records of 3 May.
    const auto records = ReadAuditTrailRecords(log, LocalTime(2023, 5, 2));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].date, u"05/03/23"_s);
    EXPECT_EQ(records[0].time, u"11:00:00"_s);
    // The second blank after the time belongs to the message.
    EXPECT_EQ(records[0].message, u" Sample S1 saved\r\n"_s);

    const auto model = MakeAuditTrailReport(records, false, u"Porosa"_s);
    ASSERT_EQ(model->GetReportCount(), 1u);
    const auto rows = Rows(model->GetReportAt(0), 3);
    // Newest first; the three-line message gives three rows.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], u"05/03/23"_s);
    EXPECT_EQ(rows[0][2], u" Analysis stopped:"_s);
    // Further lines of a message leave date and time blank, so a stamp appears once per record.
    EXPECT_EQ(rows[1], (std::vector<CStr>{CStr(), CStr(), u"port 1 leak"_s}));
    EXPECT_EQ(rows[2], (std::vector<CStr>{CStr(), CStr(), u"pressure too high"_s}));
    EXPECT_EQ(rows[3][1], u"11:00:00"_s);

    // A missing log: the header and an empty table.
    EXPECT_TRUE(ReadAuditTrailRecords(dir.File("none.LOG"), 0).empty());
}

// A log whose dates go backwards (a clock set back): a line after an
// older dated line continues that dropped record, not the kept one before
// it; a line dated exactly at the start is kept.
TEST(LogReports, TheAuditTrailDropsContinuationsOfAnOlderLineAfterANewerOne)
{
    test::TempDir dir("porosa-audit");
    const std::string log = dir.File("porosa.LOG");
    WriteProgramLog(log, {
                             "05/03/23 11:00:00  kept",
                             "kept line 2",
                             "05/01/23 09:00:00  clock set back",
                             "belongs to the older line",
                             "05/02/23 00:00:00  at the start",
                             "at the start line 2",
                         });
    const auto records = ReadAuditTrailRecords(log, LocalTime(2023, 5, 2));
    // Records stay in the order of the file, here 3 May before 2 May; they are not sorted by date.
    ASSERT_EQ(records.size(), 2u);
    // A dated line is closed with "\r\n" and a continuation with "\n", so the two kinds of line
    // end show where each part came from.
    EXPECT_EQ(records[0].message, u" kept\r\nkept line 2\n"_s);
    EXPECT_EQ(records[1].date, u"05/02/23"_s);
    EXPECT_EQ(records[1].message, u" at the start\r\nat the start line 2\n"_s);
}

TEST(LogReports, TheAuditTrailOnScreenIsPagedBy800Rows)
{
    // 1700 one-line records fill two pages of 800 rows and leave 100 for a third.
    std::vector<SAuditRecord> records(1700, SAuditRecord{u"05/03/23"_s, u"11:00:00"_s, u" x\r\n"_s});
    const auto screen = MakeAuditTrailReport(records, true, u"Porosa"_s);
    ASSERT_EQ(screen->GetReportCount(), 3u);
    EXPECT_EQ(screen->GetReportAt(0)->GetName(), CStr(3674) + u" - 1");
    EXPECT_EQ(screen->GetReportAt(2)->GetName(), CStr(3674) + u" - 3");
    EXPECT_EQ(Rows(screen->GetReportAt(0), 3).size(), 800u);
    EXPECT_EQ(Rows(screen->GetReportAt(2), 3).size(), 100u);
    // Without the screen flag the same records form one report with all 1700 rows.
    const auto printed = MakeAuditTrailReport(records, false, u"Porosa"_s);
    ASSERT_EQ(printed->GetReportCount(), 1u);
    EXPECT_EQ(Rows(printed->GetReportAt(0), 3).size(), 1700u);
}

// A log that hands out as many entries as it is asked for.
class CCountingLog : public NInstLog::CInstLogBase {
public:
    class CIterator : public NInstLog::CIteratorImpl {
    public:
        // One entry is made up front and handed out at each position, since the tests count
        // entries and do not look at their content.
        explicit CIterator(std::size_t count) : m_left(count) { m_entry.text = u"entry"_s; }
        // The counter is unsigned: a call at the end would wrap it to a huge number, so AtEnd has
        // to be asked first.
        void Next() override { --m_left; }
        bool AtEnd() const override { return m_left == 0; }
        const NInstLog::SEntry& Current() const override { return m_entry; }

    private:
        std::size_t m_left;
        NInstLog::SEntry m_entry;
    };
    void LogEvent(const NInstLog::EventDescPtr&, const CTimeStamp&, const std::vector<CFmtNum::SExpandItem>&,
                  std::int32_t) override
    {
    }
    void LogText(std::int32_t, const CTimeStamp&, const CStr&, std::int32_t) override {}
    // Gives no more than was asked for, as a real log would. With 8001 entries in the period, a
    // caller that asks for 8000 sees the same as with exactly 8000; telling them apart takes a
    // request beyond the limit.
    NInstLog::IteratorPtr CreateIterator(std::size_t maxCount, const NInstLog::SFilter& filter) const override
    {
        // Kept so that the test can see which start time reached the log.
        lastStart = filter.start;
        return std::make_shared<CIterator>(std::min<std::size_t>(maxCount, inPeriod));
    }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>&) const override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}
    // Mutable because CreateIterator is const and still has to record the start.
    mutable CTimeStamp lastStart;
    std::size_t inPeriod = 20000; // entries of the period that pass the filter
};

TEST(LogReports, ALogReportHoldsTheNewestEntriesUpToItsDestinationsLimit)
{
    CCountingLog log;
    NInstLog::SFilter filter;
    filter.categories = {0};
    // A period with more entries than the limit is listed in part, and says so.
    struct SCase {
        std::uint16_t destination;
        std::size_t inPeriod;
        std::size_t listed;
        bool truncated;
    } cases[] = {
        {kDestFile, 20000, 8000, true},    {kDestFile, 8001, 8000, true},      {kDestFile, 8000, 8000, false},
        {kDestScreen, 10001, 10000, true}, {kDestScreen, 10000, 10000, false}, {kDestPrinter, 20000, 10000, true},
        {kDestPrinter, 3, 3, false},
    };
    // The cases sit on both sides of each limit: 8000 entries in a file are complete and 8001 are
    // cut. Screen and printer share the higher limit of 10000.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.destination << " " << c.inPeriod);
        log.inPeriod = c.inPeriod;
        // The start time is passed beside the filter, whose own start is left unset above.
        const SLogLists lists = CollectLogEntries(log, filter, 1700000000, c.destination, false);
        EXPECT_EQ(lists.texts.size(), c.listed);
        EXPECT_EQ(lists.dates.size(), c.listed);
        EXPECT_EQ(lists.truncated, c.truncated);
    }
    // Holds the start of the last case's call, which shows that the collector put the time into
    // the filter it gave to the log.
    EXPECT_EQ(log.lastStart.GetTime64(), 1700000000);

    // The lists run in parallel: entry 0 of all five makes up one row, so they must have the same
    // length.
    SLogLists lists;
    lists.dates = {u"d"_s};
    lists.times = {u"t"_s};
    lists.names = {u"Message"_s};
    lists.texts = {u"hello"_s};
    lists.extras = {u"12"_s};
    const auto model = MakeLogListReport(lists, u"Porosa"_s, u"DEM-1"_s, 1, true);
    const auto rows = Rows(model->GetReportAt(0), 4);
    ASSERT_EQ(rows.size(), 1u);
    // Name and extra share one cell, joined by a blank and padded: 7 + 1 + 2 characters and 6
    // blanks, 16 in all.
    EXPECT_EQ(rows[0][2], u"Message 12      "_s);
    EXPECT_EQ(TableOf(model->GetReportAt(0))->GetColumn(3)->columnWidth, 370);
}

TEST(LogReports, AFileListWithoutKnownFilesHasNoStatusColumn)
{
    test::TempDir dir("porosa-list");
    // The file has to exist on disk, because the list also shows details read from it and column 2
    // is expected to be filled.
    ASSERT_TRUE(os::WriteFileAtomic(dir.File("A.SMP"), "x"));
    const std::vector<CFileSpec> paths{CFileSpec(CStr::FromUtf8(dir.File("A.SMP")))};
    const auto unknown = MakeFileListReport(u"List"_s, paths, nullptr, u"Porosa"_s);
    CReportTableData* table = TableOf(unknown->GetReportAt(0));
    ASSERT_NE(table, nullptr);
    // Without a status function the sixth column is hidden but stays in the table, so the column
    // numbers hold in both forms and Rows can still read six.
    EXPECT_FALSE(table->GetColumn(5)->IsVisible());
    EXPECT_EQ(table->GetColumn(1)->columnWidth, 250);
    EXPECT_EQ(table->GetColumn(4)->columnWidth, 250);
    const auto rows = Rows(unknown->GetReportAt(0), 6);
    ASSERT_EQ(rows.size(), 1u);
    // Rows are numbered from 1, and the second column shows the bare file name, not the path.
    EXPECT_EQ(rows[0][0], u"1"_s);
    EXPECT_EQ(rows[0][1], u"A.SMP"_s);
    EXPECT_FALSE(rows[0][2].IsEmpty());

    // The same paths with a function that supplies a status: now the column is shown.
    const auto known = MakeFileListReport(
        u"List"_s, paths, [](const CFileSpec&) { return u"Complete"_s; }, u"Porosa"_s);
    EXPECT_TRUE(TableOf(known->GetReportAt(0))->GetColumn(5)->IsVisible());
}

} // namespace
