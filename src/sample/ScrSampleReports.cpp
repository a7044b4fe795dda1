/*
 * Keeps the one borrowed provider pointer, null until installed; the caller keeps ownership.
 */
#include "sample/ScrSampleReports.h"

namespace {
IScrSampleReports* g_reports = nullptr;
} // namespace

void SetScrSampleReports(IScrSampleReports* reports)
{
    g_reports = reports;
}

IScrSampleReports* GetScrSampleReports()
{
    return g_reports;
}
