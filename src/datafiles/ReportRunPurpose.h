#pragma once
// Why reports are being generated right now: for the screen, at the user's
// request in a window, or unattended (printing, export, automatic reports
// after an analysis, headless runs). A report type that would have to ask
// the user something (the user-defined reports ask before running a script
// that came inside a file) asks only for the screen and otherwise refuses.
//
// The purpose is a scoped setting of the user-interface thread; outside
// any scope it is unattended.

enum class EReportRunPurpose { kUnattended, kScreen };

EReportRunPurpose GetReportRunPurpose();

class CReportRunPurposeScope {
public:
    explicit CReportRunPurposeScope(EReportRunPurpose purpose);
    ~CReportRunPurposeScope();
    CReportRunPurposeScope(const CReportRunPurposeScope&) = delete;
    CReportRunPurposeScope& operator=(const CReportRunPurposeScope&) = delete;

private:
    EReportRunPurpose m_previous;
};
