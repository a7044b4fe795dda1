/*
 * Lists the reports of a model as a snapshot of pointers and removes a selection from the model.
 * The deletion checks the selection against a fresh list of its own; rows a caller fetched earlier
 * have to be fetched again afterwards.
 */
#include "reports/viewer/ReportListBar.h"

#include <algorithm>

std::vector<CReportTypeData*> ReportListRows(const CReportModel& model)
{
    std::vector<CReportTypeData*> rows;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        if (CReportTypeData* report = model.GetReportAt(i))
            rows.push_back(report);
    return rows;
}

int DeleteSelectedReports(CReportModel& model, const std::vector<CReportTypeData*>& selected,
                          const std::function<bool()>& confirm,
                          const std::function<void(CReportTypeData*)>& beforeRemove)
{
    if (selected.empty() || !confirm || !confirm())
        return 0;
    // Which of the selected reports are in the document, each once, decided
    // before anything is removed.
    const std::vector<CReportTypeData*> rows = ReportListRows(model);
    // Pointers are compared here, not followed, so one whose report went away while the question
    // was open just drops out.
    std::vector<CReportTypeData*> doomed;
    for (CReportTypeData* report : selected)
        if (std::find(rows.begin(), rows.end(), report) != rows.end() &&
            std::find(doomed.begin(), doomed.end(), report) == doomed.end())
            doomed.push_back(report);
    int removed = 0;
    for (CReportTypeData* report : doomed) {
        if (beforeRemove)
            beforeRemove(report);
        model.RemoveReport(report);
        ++removed;
    }
    return removed;
}
