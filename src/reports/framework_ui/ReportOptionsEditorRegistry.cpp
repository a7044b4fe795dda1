/*
 * Keeps two process-wide maps from report id to a callable, one that builds an options editor and
 * one that runs a modal dialog. Registering fills, replaces or clears an entry, and the other
 * functions look it up by the id of the given type. A type counts only if it is a CReportType that
 * says it has an options editor, so a null pointer gets false or null.
 */
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"

#include <map>

#include "forms/Editor.h"
#include "reports/framework/CReportType.h"

namespace {
std::map<std::uint16_t, ReportOptionsEditorFactory>& Factories()
{
    // Built on the first call, so a registration made from another file's static initializer finds
    // a ready map.
    static std::map<std::uint16_t, ReportOptionsEditorFactory> factories;
    return factories;
}
std::map<std::uint16_t, ReportOptionsDialogRunner>& Dialogs()
{
    static std::map<std::uint16_t, ReportOptionsDialogRunner> dialogs;
    return dialogs;
}
} // namespace

void RegisterReportOptionsDialog(std::uint16_t reportId, ReportOptionsDialogRunner runner)
{
    if (runner)
        Dialogs()[reportId] = std::move(runner);
    else
        Dialogs().erase(reportId);
}

bool HasReportOptionsDialog(const CReportTypeBase* type)
{
    const auto* report = dynamic_cast<const CReportType*>(type);
    return report != nullptr && report->HasOptionsEditor() && Dialogs().count(report->GetReportId()) != 0;
}

bool RunReportOptionsDialog(CReportTypeBase* type)
{
    auto* report = dynamic_cast<CReportType*>(type);
    // Checked first, because operator[] below would insert an empty runner for an unknown id and
    // calling that throws.
    if (report == nullptr || !HasReportOptionsDialog(type))
        return false;
    return Dialogs()[report->GetReportId()](*report);
}

void RegisterReportOptionsEditor(std::uint16_t reportId, ReportOptionsEditorFactory factory)
{
    if (factory)
        Factories()[reportId] = std::move(factory);
    else
        Factories().erase(reportId);
}

bool HasReportOptionsEditor(const CReportTypeBase* type)
{
    const auto* report = dynamic_cast<const CReportType*>(type);
    // A dialog alone is enough here, although CreateReportOptionsEditor then gives null.
    return report != nullptr && report->HasOptionsEditor() &&
           (Factories().count(report->GetReportId()) != 0 || Dialogs().count(report->GetReportId()) != 0);
}

std::unique_ptr<Editor> CreateReportOptionsEditor(CReportTypeBase* type, CContainer* parent)
{
    auto* report = dynamic_cast<CReportType*>(type);
    if (report == nullptr || Factories().count(report->GetReportId()) == 0 || !report->HasOptionsEditor())
        return nullptr;
    return Factories()[report->GetReportId()](*report, parent);
}
