#pragma once
// The options editors of the report types: a report type's own editor is
// registered here by the library that builds it (per report id), and the
// report options editor opens it in a child window of its frame. A report
// type without a registered editor has none: its edit button stays
// disabled.

#include <functional>
#include <memory>

class CContainer;
class CReportType;
class CReportTypeBase;
class Editor;

using ReportOptionsEditorFactory = std::function<std::unique_ptr<Editor>(CReportType& type, CContainer* parent)>;

void RegisterReportOptionsEditor(std::uint16_t reportId, ReportOptionsEditorFactory factory);
// Whether the report type has an options editor to open.
bool HasReportOptionsEditor(const CReportTypeBase* type);
// The editor of the report type in that frame; null when it has none.
std::unique_ptr<Editor> CreateReportOptionsEditor(CReportTypeBase* type, CContainer* parent);
