#pragma once
// The logic of the report list bar beside the report view: its rows (one
// per report of the document, in order) and the deletion of the selected
// reports, confirmed once. The bar's window shows the rows and asks the
// question through the callback.

#include <functional>
#include <vector>

#include "reports/framework/CReportModel.h"

// The reports of the document in order, as the bar lists them.
std::vector<CReportTypeData*> ReportListRows(const CReportModel& model);

// Removes the selected reports after one confirmation (asked only when
// something is selected); the observer hears each report before it goes
// (the view drops its tab). Reports not in the document are ignored.
// Answers how many were removed.
int DeleteSelectedReports(CReportModel& model, const std::vector<CReportTypeData*>& selected,
                          const std::function<bool()>& confirm,
                          const std::function<void(CReportTypeData*)>& beforeRemove = nullptr);
