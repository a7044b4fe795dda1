/*
 * Builds three reports, on instrument log entries, the program's audit trail and a list of files,
 * and sends each to a destination. For each, a Make function fills a report model from plain data,
 * and a Build function calls it and hands the model on, so a model can be made without sending it.
 * The instrument log needs one step before: CollectLogEntries copies the entries into parallel
 * lists for the caller to pass on. The audit trail is read back from the program log's text by
 * ReadAuditTrailRecords. Pages and column layouts come from shared helpers.
 */
#include "instlog/LogReports.h"

#include "datafiles/CDocumentHost.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instlog/InstLogFilter.h"
#include "platform/os/Files.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/framework/ReportTableBuilders.h"

#include <ctime>
#include <regex>

namespace NLogReports {

namespace {

constexpr std::int32_t kLeft = 75;
constexpr std::int32_t kRight = 775;

// Gives the page its header at once; MakeLogListReport relies on it being there when it sets the
// ident line.
CReportTypeData* AddPage(CReportModel& model, const CStr& name, const CStr& title, const CStr& programName,
                         std::int32_t headerNumber)
{
    CReportTypeData* report = model.AddReportTypeData(name);
    CReportHeaderData* header = report->AddHeader();
    header->SetTitleText(title);
    header->SetProgramLine(programName);
    header->SetHeaderNumber(headerNumber);
    return report;
}

// widths is read at each index of titles and must be at least as long. Clearing touches the
// alignment bits alone, so visibility and the other flags keep their values.
void SetColumns(CReportStdTable& table, const std::vector<int>& titles, const std::vector<int>& widths, bool clearFlags)
{
    for (std::uint16_t c = 0; c < titles.size(); ++c) {
        table.SetColumnTitle(c, CStr(titles[c]));
        if (STableColumnInfo* info = table.GetColumnInfo(c)) {
            info->columnWidth = widths[c];
            if (clearFlags)
                info->flags = static_cast<std::uint8_t>(info->flags & ~STableColumnInfo::kAlignMask);
        }
    }
}

// The program log's UTF-16LE bytes as UTF-8 lines (split at line feeds).
std::vector<std::string> ReadUtf16Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::string bytes;
    if (path.empty() || !os::ReadWholeFile(path, bytes))
        return lines;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Low byte first: 0x41 0x00 becomes U+0041. The unsigned casts keep bytes from 0x80 up from
    // being sign-extended into the high half, and an odd last byte is left out.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                              (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    std::size_t begin = 0;
    while (begin <= units.size()) {
        const std::size_t end = units.find(u'\n', begin);
        const std::size_t stop = end == std::u16string::npos ? units.size() : end;
        // An empty line counts if a line feed ends it, but nothing is added after a final feed:
        // "a\n\nb" gives three lines, "a\n" one.
        if (end != std::u16string::npos || stop > begin)
            lines.push_back(CStr(units.substr(begin, stop - begin)).ToUtf8());
        if (end == std::u16string::npos)
            break;
        begin = end + 1;
    }
    return lines;
}

std::string TrimRight(const std::string& text)
{
    const auto last = text.find_last_not_of(" \t\r");
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Breaks at either line-end character and drops empty pieces, so a CR LF pair adds no blank piece
// and blank lines vanish.
std::vector<CStr> SplitLines(const CStr& text)
{
    std::vector<CStr> pieces;
    std::u16string piece;
    for (char16_t c : text.Str()) {
        if (c == u'\r' || c == u'\n') {
            if (!piece.empty())
                pieces.emplace_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.emplace_back(piece);
    return pieces;
}

} // namespace

SLogLists CollectLogEntries(const NInstLog::CInstLogBase& log, NInstLog::SFilter filter, std::int64_t start,
                            std::uint16_t destinationKind, bool wideColumns)
{
    SLogLists lists;
    filter.start = CTimeStamp(start);
    filter.end = CTimeStamp();
    filter.newestFirst = true;
    const std::size_t limit = destinationKind == kDestFile ? kFileEntryLimit : kScreenEntryLimit;
    // One more than the limit tells whether the period holds more than is listed.
    NInstLog::IteratorPtr it = log.CreateIterator(limit + 1, filter);
    for (; it && !it->AtEnd(); it->Next()) {
        // Tested before adding: exactly limit entries leave truncated false, and only a further
        // one sets it, without being listed.
        if (lists.texts.size() == limit) {
            lists.truncated = true;
            break;
        }
        const NInstLog::SEntry& entry = it->Current();
        CTimeStamp stamp = entry.stamp;
        lists.dates.push_back(stamp.GetLocaleDate());
        lists.times.push_back(stamp.GetLocaleTime());
        const std::int32_t category = entry.GetCategory();
        lists.names.push_back(NInstLogView::CategoryName(category));
        lists.texts.push_back(entry.text);
        // The blank is not empty, so MakeLogListReport still pads it and the field keeps its
        // width; without wide columns extras stays empty and nothing is added to the name.
        if (wideColumns)
            lists.extras.push_back(category < 8 ? CStr(u" ") : CStr::FromUtf8(std::to_string(category)));
    }
    return lists;
}

std::shared_ptr<CReportModel> MakeLogListReport(const SLogLists& lists, const CStr& programName, const CStr& serial,
                                                std::int32_t instrumentNumber, bool wideColumns)
{
    auto model = std::make_shared<CReportModel>();
    const CStr title(kTextLogReport);
    model->SetTitle(title);
    CReportTypeData* report = AddPage(*model, title, title, programName, 1);
    report->GetHeader()->SetIdentLine(programName, serial, instrumentNumber, 0);
    CReportStdTable table(report, u" "_s, 4, kLeft, kRight, *model);
    // Both sets add up to 670 of the 700 units between kLeft and kRight; the wide category column
    // takes its extra 30 from the text.
    SetColumns(table, {kTextDate, kTextTime, kTextCategory, kTextText},
               wideColumns ? std::vector<int>{70, 100, 130, 370} : std::vector<int>{70, 100, 100, 400}, true);
    for (std::size_t i = 0; i < lists.texts.size(); ++i) {
        table.AddCell(0, i < lists.dates.size() ? lists.dates[i] : CStr());
        table.AddCell(1, i < lists.times.size() ? lists.times[i] : CStr());
        CStr name = i < lists.names.size() ? lists.names[i] : CStr();
        if (i < lists.extras.size() && !lists.extras[i].IsEmpty())
            name += (CFormat(" %-8s") % lists.extras[i]).Str();
        table.AddCell(2, name);
        table.AddCell(3, lists.texts[i]);
    }
    return model;
}

void BuildLogListReport(const SLogLists& lists, const CFileSpec& fileSpec, const CReportDest& destination,
                        const CStr& fileGroupName, const CStr& programName, const CStr& serial,
                        std::int32_t instrumentNumber, bool wideColumns)
{
    auto model = MakeLogListReport(lists, programName, serial, instrumentNumber, wideColumns);
    const CFileSubsystem* files = GetFileSubsystem();
    const std::int32_t found = files ? files->FindGroupOfName(fileGroupName) : -1;
    SendReportToDestination(model, destination, &fileSpec, found < 0 ? 0 : found);
}

// Collects records in file order. A dated line opens a record and undated lines after it extend
// its message, so a record is stored only when the next one begins or the log ends.
std::vector<SAuditRecord> ReadAuditTrailRecords(const std::string& logPath, std::int64_t start)
{
    static const std::regex kDated("([0-9]+/[0-9]+/[0-9]+) ([0-9]+:[0-9]+:[0-9]+)( [AP]M)? (.*)",
                                   std::regex::ECMAScript);
    std::vector<SAuditRecord> records;
    SAuditRecord pending;
    bool havePending = false;
    std::int64_t lastDated = 0;
    for (const std::string& line : ReadUtf16Lines(logPath)) {
        std::smatch m;
        // Searching instead of matching the full line lets text stand before the date and a
        // carriage return after the message.
        if (std::regex_search(line, m, kDated)) {
            const std::string date = m[1].str();
            const std::string time = TrimRight(m[2].str() + m[3].str());
            std::tm tm{};
            const std::string joined = date + " " + time;
            const char* end = strptime(joined.c_str(), "%m/%d/%y %H:%M:%S", &tm);
            if (!end)
                continue;
            // -1 leaves it to mktime to find out whether daylight saving applies; the log's times
            // are taken as local time.
            tm.tm_isdst = -1;
            const std::int64_t when = static_cast<std::int64_t>(std::mktime(&tm));
            // Set before the test against start, so that undated lines after a record that is too
            // old are skipped with it and not added to the pending one.
            lastDated = when;
            if (when < start)
                continue;
            if (havePending)
                records.push_back(pending);
            // The dot does not match a carriage return, so the message comes without its line end
            // and gets one back here.
            pending = SAuditRecord{CStr::FromUtf8(date), CStr::FromUtf8(time), CStr::FromUtf8(m[4].str() + "\r\n")};
            havePending = true;
        } else if (lastDated >= start && havePending) {
            // lastDated starts at 0 and may already satisfy start, so havePending is needed to
            // drop lines ahead of the first record.
            pending.message += CStr::FromUtf8(line + "\n");
        }
    }
    if (havePending)
        records.push_back(pending);
    return records;
}

std::shared_ptr<CReportModel> MakeAuditTrailReport(const std::vector<SAuditRecord>& records, bool paged,
                                                   const CStr& programName)
{
    auto model = std::make_shared<CReportModel>();
    const CStr title(kTextAuditTrail);
    model->SetTitle(title);
    std::int32_t page = 0;
    std::unique_ptr<CReportStdTable> table;
    std::size_t rows = 0;
    auto newPage = [&]() {
        ++page;
        const CStr name = paged ? (CFormat("%s - %d") % title % page).Str() : title;
        CReportTypeData* report = AddPage(*model, name, name, programName, page);
        table = std::make_unique<CReportStdTable>(report, u" "_s, 3, kLeft, kRight, *model);
        SetColumns(*table, {kTextDate, kTextTime, kTextText}, {70, 100, 400}, true);
        rows = 0;
    };
    auto addRow = [&](const CStr& date, const CStr& time, const CStr& text) {
        // Checked before the row is added, so a full last page is not followed by an empty one.
        if (paged && rows >= kAuditRowsPerPage)
            newPage();
        table->AddCell(0, date);
        table->AddCell(1, time);
        table->AddCell(2, text);
        ++rows;
    };
    // addRow needs a table, so the first page comes first; without records the report is this one
    // page with no rows.
    newPage();
    // Runs backwards to put the last record of the log on top, while the lines within a record
    // keep their order.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (it->date.IsEmpty() && it->time.IsEmpty() && it->message.IsEmpty())
            continue;
        const std::vector<CStr> pieces = SplitLines(it->message);
        addRow(it->date, it->time, pieces.empty() ? CStr() : pieces[0]);
        for (std::size_t i = 1; i < pieces.size(); ++i)
            addRow(CStr(), CStr(), pieces[i]);
    }
    return model;
}

void BuildAuditTrailReport(const CReportDest& destination, std::int64_t start, const CStr& programName)
{
    const std::string logPath = CUserMessage::GetLogFileSpec().ToUtf8();
    const auto records = ReadAuditTrailRecords(logPath, start);
    // Only the screen gets separate pages; other destinations get one page with all rows.
    auto model = MakeAuditTrailReport(records, destination.GetDestination() == kDestScreen, programName);
    const CFileSpec source = destination.GetFileSpec();
    SendReportToDestination(model, destination, &source, 0);
}

std::shared_ptr<CReportModel> MakeFileListReport(const CStr& title, const std::vector<CFileSpec>& paths,
                                                 const FileStatusName& statusName, const CStr& programName)
{
    auto model = std::make_shared<CReportModel>();
    model->SetTitle(CStr(kTextFileList));
    CReportTypeData* report = AddPage(*model, title, title, programName, 1);
    CReportStdTable table(report, CStr(kTextFileList), 6, kLeft, kRight, *model);
    SetColumns(table, {kTextRowNumber, kTextFile, kTextDate, kTextTime, kTextDescription, kTextStatus},
               {40, 200, 80, 80, 200, 100}, false);
    // SetColumns left the alignment alone; it is cleared just for the file, description and status
    // columns.
    for (std::uint16_t c : {1, 4, 5})
        if (STableColumnInfo* info = table.GetColumnInfo(c))
            info->flags = static_cast<std::uint8_t>(info->flags & ~STableColumnInfo::kAlignMask);
    CFileManager* manager = GetDocumentFileManager();
    bool anyStatus = false;
    int number = 0;
    for (const CFileSpec& path : paths) {
        table.AddCell(0, (CFormat("%d") % ++number).Str());
        table.AddCell(1, path.GetFileName());
        CStr date, time, description;
        // The manager's time is preferred to the file system's; a result not above 0 leaves date
        // and time blank.
        const std::int64_t stamp = manager ? manager->GetFileTime(path) : os::FileModifiedTime(path.GetNarrowPath());
        if (stamp > 0) {
            CTimeStamp local(stamp);
            date = local.GetLocaleDate();
            time = local.GetLocaleTime();
        }
        if (manager)
            description = manager->GetCachedAttribute(path, 4);
        table.AddCell(2, date);
        table.AddCell(3, time);
        table.AddCell(4, description);
        const CStr status = statusName ? statusName(path) : CStr();
        anyStatus = anyStatus || !status.IsEmpty();
        table.AddCell(5, status);
    }
    // With no status at all the column is hidden and its 100 units are shared out: 50 each take
    // file and description from 200 to 250.
    if (!anyStatus) {
        STableColumnInfo* statusColumn = table.GetColumnInfo(5);
        STableColumnInfo* fileColumn = table.GetColumnInfo(1);
        STableColumnInfo* descriptionColumn = table.GetColumnInfo(4);
        if (statusColumn && fileColumn && descriptionColumn) {
            statusColumn->flags = static_cast<std::uint8_t>(statusColumn->flags & ~STableColumnInfo::kVisible);
            fileColumn->columnWidth += statusColumn->columnWidth / 2;
            descriptionColumn->columnWidth += statusColumn->columnWidth / 2;
        }
    }
    return model;
}

void BuildFileListReport(const CStr& title, const std::vector<CFileSpec>& paths, const CReportDest& destination,
                         const FileStatusName& statusName, const CStr& programName)
{
    auto model = MakeFileListReport(title, paths, statusName, programName);
    CFileSpec output;
    if (!paths.empty()) {
        // Places the output beside the first listed file; an empty list has no folder to offer and
        // passes null instead.
        output.SetFolder(paths.front().GetFolder());
        output.SetFileName(u"List.REP"_s);
    }
    SendReportToDestination(model, destination, paths.empty() ? nullptr : &output, 0);
}

} // namespace NLogReports
