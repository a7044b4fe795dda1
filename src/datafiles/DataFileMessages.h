#pragma once
// The messages of the data-file layer, all delivered through the program's
// single message channel (CUserMessage).

#include "foundation/CStr.h"

class CFileSpec;

// A file of which part was saved by a newer version of the program (a
// section whose record version this version does not read), %s the path:
// such a file is neither opened nor written over. And the refusal of a
// write over such a section.
inline constexpr int kTextNewerFile = 53860;
inline constexpr int kTextNewerNotWritten = 53861;

// Reports an error number for a path: message 1392 with the path's full text,
// the number and its text (run-time text below 1000, resource text
// number + 408 from 1000 on). Nothing is reported for an empty path. While
// a CHeldFileReports lives on the thread, the report is held there.
void ReportErrnoPath(int number, const CFileSpec& path);

// Writes message 2719 (a file-system failure on a path) to the program log
// only. The path is quoted: enclosed in double quotes, with every double
// quote and ampersand inside it preceded by an ampersand.
void LogFileSystemError(const CStr& path);

// The quoted form used by LogFileSystemError.
CStr QuotePathForLog(const CStr& path);
