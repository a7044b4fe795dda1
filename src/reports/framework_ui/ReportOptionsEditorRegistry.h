#pragma once
// The options editors of the report types: a report type's own editor is
// registered here by the library that builds it (per report id), and the
// report options editor opens it in a child window of its frame. A report
// type without a registered editor has none: its edit button stays
// disabled.

#include <cstdint>
#include <functional>
#include <memory>

class CContainer;
class CReportType;
class CReportTypeBase;
class Editor;

using ReportOptionsEditorFactory = std::function<std::unique_ptr<Editor>(CReportType& type, CContainer* parent)>;

void RegisterReportOptionsEditor(std::uint16_t reportId, ReportOptionsEditorFactory factory);
// A report type whose options are edited in a dialog of its own instead of
// a child window (the user-defined report's slots and script library): the
// dialog runs modal and answers whether it changed the options.
using ReportOptionsDialogRunner = std::function<bool(CReportType& type)>;
void RegisterReportOptionsDialog(std::uint16_t reportId, ReportOptionsDialogRunner runner);
// Runs the type's options dialog; false when it has none or nothing changed.
bool RunReportOptionsDialog(CReportTypeBase* type);
bool HasReportOptionsDialog(const CReportTypeBase* type);
// Whether the report type has an options editor to open.
bool HasReportOptionsEditor(const CReportTypeBase* type);
// The editor of the report type in that frame; null when it has none.
std::unique_ptr<Editor> CreateReportOptionsEditor(CReportTypeBase* type, CContainer* parent);
