#pragma once
// The options editors of the report types: a report type's own editor is
// registered here by the library that builds it (per report id), and the
// report options editor opens it in a child window of its frame. A report
// type without a registered editor has none: its edit button stays
// disabled.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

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

// The options editor and the options dialog of a report class: each gets
// the report type as the class the report list made it of, so the editor
// needs no cast of its own. A type of that id that is not a TType (the
// list's stand-in) has no editor to open and no dialog to run.
template <class TType>
using TReportOptionsEditorFactory = std::function<std::unique_ptr<Editor>(TType& type, CContainer* parent)>;
template <class TType>
void RegisterReportOptionsEditorOf(std::uint16_t reportId, TReportOptionsEditorFactory<TType> factory)
{
    RegisterReportOptionsEditor(reportId, [factory = std::move(factory)](CReportType& type, CContainer* parent) {
        auto* typed = dynamic_cast<TType*>(&type);
        return typed != nullptr ? factory(*typed, parent) : std::unique_ptr<Editor>();
    });
}
template <class TType>
void RegisterReportOptionsDialogOf(std::uint16_t reportId, std::function<bool(TType& type)> runner)
{
    RegisterReportOptionsDialog(reportId, [runner = std::move(runner)](CReportType& type) {
        auto* typed = dynamic_cast<TType*>(&type);
        return typed != nullptr && runner(*typed);
    });
}

// Runs the type's options dialog; false when it has none or nothing changed.
bool RunReportOptionsDialog(CReportTypeBase* type);
bool HasReportOptionsDialog(const CReportTypeBase* type);
// Whether the report type has an options editor to open.
bool HasReportOptionsEditor(const CReportTypeBase* type);
// The editor of the report type in that frame; null when it has none.
std::unique_ptr<Editor> CreateReportOptionsEditor(CReportTypeBase* type, CContainer* parent);
