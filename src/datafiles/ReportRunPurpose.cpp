/*
 * Holds the current report purpose separately for each thread; a scope object replaces it and its
 * destructor restores the previous one, so scopes can nest.
 */
#include "datafiles/ReportRunPurpose.h"

namespace {
thread_local EReportRunPurpose g_purpose = EReportRunPurpose::kUnattended;
}

EReportRunPurpose GetReportRunPurpose() { return g_purpose; }

CReportRunPurposeScope::CReportRunPurposeScope(EReportRunPurpose purpose) : m_previous(g_purpose)
{
    g_purpose = purpose;
}

CReportRunPurposeScope::~CReportRunPurposeScope() { g_purpose = m_previous; }
