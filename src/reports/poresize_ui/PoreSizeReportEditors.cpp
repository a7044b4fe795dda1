#include "reports/poresize_ui/PoreSizeReportEditors.h"

#include "forms/CKVFormView.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/poresize_ui/CBJHEditor.h"

namespace {

constexpr std::uint16_t kBJHIds[] = {106, 107, 120, 121};

} // namespace

void InstallPoreSizeReportEditors()
{
    for (std::uint16_t id : kBJHIds)
        RegisterReportOptionsEditor(id, [](CReportType& type, CContainer* parent) -> std::unique_ptr<Editor> {
            auto* bjh = dynamic_cast<CBJHBaseReportType*>(&type);
            if (bjh == nullptr)
                return nullptr;
            CBJHEditor::RegisterTemplates();
            const int templateId = CBJHEditor::TemplateFor(*bjh);
            ui::SSize size;
            if (!GetDialogTemplateSize(templateId, size))
                return nullptr;
            return std::make_unique<CBJHEditor>(templateId, parent, bjh);
        });
}

void RemovePoreSizeReportEditors()
{
    for (std::uint16_t id : kBJHIds)
        RegisterReportOptionsEditor(id, nullptr);
}
