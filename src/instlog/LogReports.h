#pragma once
// The list-shaped reports of the instrument log: the log report (a unit's
// entries from a start date to now), the audit trail (the program log from
// a start date on, newest first) and the file list. Each is a report
// document with one standard header and one standard table per report, sent
// to its destination (screen, printer or file).

#include "datafiles/CFileSpec.h"
#include "datafiles/CReportDest.h"
#include "foundation/CStr.h"
#include "instrument/InstLog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CReportModel;

namespace NLogReports {

enum : int {
    kTextLogReport = 2260,
    kTextDate = 2261,
    kTextTime = 2262,
    kTextCategory = 2263,
    kTextText = 2264,
    kTextRowNumber = 2289,
    kTextFile = 2290,
    kTextDescription = 1674,
    kTextStatus = 1675,
    kTextFileList = 1676,
    kTextAuditTrail = 3674,
};
// A log report holds at most this many of the newest entries: to a file,
// and on screen or paper.
constexpr std::size_t kFileEntryLimit = 8000;
constexpr std::size_t kScreenEntryLimit = 10000;
// The audit trail on screen starts a new page after this many rows.
constexpr std::size_t kAuditRowsPerPage = 800;

// The five parallel lists of a log report, one item per entry.
struct SLogLists {
    std::vector<CStr> dates, times, names, texts, extras;
    // More entries of the period passed the filter than the limit lets in:
    // the oldest of them are not listed.
    bool truncated = false;
};

// The entries of the log that pass the filter between start (seconds since
// 1970) and now, newest first, at most the limit for the destination kind
// (truncated set when the period holds more).
// Wide columns fill the extra list (" " below category 8, else the number).
SLogLists CollectLogEntries(const NInstLog::CInstLogBase& log, NInstLog::SFilter filter, std::int64_t start,
                            std::uint16_t destinationKind, bool wideColumns);

std::shared_ptr<CReportModel> MakeLogListReport(const SLogLists& lists, const CStr& programName, const CStr& serial,
                                                std::int32_t instrumentNumber, bool wideColumns);
// Makes and sends the log report; file output is named after fileSpec.
void BuildLogListReport(const SLogLists& lists, const CFileSpec& fileSpec, const CReportDest& destination,
                        const CStr& fileGroupName, const CStr& programName, const CStr& serial,
                        std::int32_t instrumentNumber, bool wideColumns = false);

// One record of the audit trail: a dated program-log line with the lines
// that continue its message.
struct SAuditRecord {
    CStr date;
    CStr time;
    CStr message;
};
// The records of a program log (UTF-16 little-endian, lines ending at a
// line feed) whose date is start or later, in file order. A line holding
// "<m/d/y> <h:m:s>[ AM|PM] <message>" starts a record; its message keeps
// the text after the first blank following the time. Other lines continue
// the record before them (dropped with it when that one is before start).
// Lines whose date does not parse are left out. A missing file gives none.
std::vector<SAuditRecord> ReadAuditTrailRecords(const std::string& logPath, std::int64_t start);
// Newest first; each message line a row, continuation rows without date and
// time. Paged: a new page after kAuditRowsPerPage rows, each page named
// "<3674> - <n>".
std::shared_ptr<CReportModel> MakeAuditTrailReport(const std::vector<SAuditRecord>& records, bool paged,
                                                   const CStr& programName);
// Reads the program log and sends the audit trail to the destination (its
// file output is named as the destination's path says).
void BuildAuditTrailReport(const CReportDest& destination, std::int64_t start, const CStr& programName);

// The status column's text of a file, or empty when the program does not
// know the file.
using FileStatusName = std::function<CStr(const CFileSpec& path)>;
std::shared_ptr<CReportModel> MakeFileListReport(const CStr& title, const std::vector<CFileSpec>& paths,
                                                 const FileStatusName& statusName, const CStr& programName);
// Sends the file list; file output is "List.REP" in the first file's folder.
void BuildFileListReport(const CStr& title, const std::vector<CFileSpec>& paths, const CReportDest& destination,
                         const FileStatusName& statusName, const CStr& programName);

} // namespace NLogReports
