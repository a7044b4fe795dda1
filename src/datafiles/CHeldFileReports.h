#pragma once
// CHeldFileReports: while one lives, the data-file layer's error reports
// (ReportErrnoPath) made on its thread are held instead of shown, for a
// caller that tells the failure in its own words. A caller that showed its
// own message writes the held reports to the program log (`Log`), where the
// layer's detail (the path, the error number and its text) stays for a
// service engineer. Reports not logged are shown when the holder goes, so a
// failure no caller told is still seen. Holders nest: the innermost holds,
// and what it leaves goes on to the one around it.

#include "foundation/CStr.h"

#include <vector>

class CHeldFileReports {
public:
    CHeldFileReports();
    ~CHeldFileReports();
    CHeldFileReports(const CHeldFileReports&) = delete;
    CHeldFileReports& operator=(const CHeldFileReports&) = delete;

    // Writes the reports held so far to the program log only and forgets them.
    void Log();
    const std::vector<CStr>& GetTexts() const { return m_texts; }

    // Keeps a report's text in this thread's innermost holder; false when
    // no holder lives on this thread (the report is the caller's to show).
    static bool Hold(const CStr& text);

private:
    CHeldFileReports* m_outer;
    std::vector<CStr> m_texts;
};
