#include "reports/poresize_ui/PoreSizeReportEditors.h"

#include "forms/CKVFormView.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/framework/GAD.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize_ui/CBJHEditor.h"
#include "reports/poresize_ui/CHKEditor.h"
#include "reports/poresize_ui/CHKInteractiveEditor.h"
#include "reports/poresize_ui/CMPEditor.h"
#include "reports/poresize_ui/CBJHInteractiveEditor.h"
#include "forms/CContainer.h"
#include "platform/ui/IWindow.h"

namespace {

constexpr std::uint16_t kBJHIds[] = {106, 107, 120, 121};

// The isotherm report type of the main data set's own options (the
// interactive report's range window plots it).
CIsothermReportType* MainIsotherm(const std::shared_ptr<GADList>& data)
{
    const GAD* main = data ? data->GetAt(0) : nullptr;
    return main != nullptr ? dynamic_cast<CIsothermReportType*>(main->FindReportType(CIsothermReportType::kReportId))
                           : nullptr;
}

// An interactive editor is a window of its own over the document's frame
// and closes with it (deleted on close).
QWidget* OwnerWindow(CContainer* parent)
{
    ui::IWindow* frame = parent != nullptr ? parent->GetWindow() : nullptr;
    return frame != nullptr ? static_cast<QWidget*>(frame->GetNativeHandle()) : nullptr;
}

bool Measurable(int templateId)
{
    ui::SSize size;
    return GetDialogTemplateSize(templateId, size);
}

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
    RegisterReportOptionsEditor(108, [](CReportType& type, CContainer* parent) -> std::unique_ptr<Editor> {
        auto* hk = dynamic_cast<CHKReportType*>(&type);
        CHKEditor::RegisterTemplate();
        if (hk == nullptr || !Measurable(CHKEditor::kTemplate))
            return nullptr;
        return std::make_unique<CHKEditor>(parent, hk);
    });
    RegisterReportOptionsEditor(110, [](CReportType& type, CContainer* parent) -> std::unique_ptr<Editor> {
        auto* mp = dynamic_cast<CMPMethodReportType*>(&type);
        CMPEditor::RegisterTemplate();
        if (mp == nullptr || !Measurable(CMPEditor::kTemplate))
            return nullptr;
        return std::make_unique<CMPEditor>(parent, mp);
    });
    CHKReportType::SetInteractiveEditorOpener([](CHKReportType& type, CContainer* parent, std::shared_ptr<GADList> data) {
        CHKEditor::RegisterTemplate();
        if (!data || data->GetCount() == 0 || !Measurable(CHKEditor::kInteractiveTemplate))
            return false;
        CIsothermReportType* isotherm = MainIsotherm(data); // before the list moves into the editor
        auto* editor = new CHKInteractiveEditor(&type, isotherm, std::move(data), OwnerWindow(parent));
        editor->setWindowFlag(Qt::Window);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->show();
        return true;
    });
    CBJHBaseReportType::SetInteractiveEditorOpener(
        [](CBJHBaseReportType& type, CContainer* parent, std::shared_ptr<GADList> data) {
            CBJHEditor::RegisterTemplates();
            if (!data || data->GetCount() == 0 || !Measurable(CBJHInteractiveEditor::TemplateFor(type)))
                return false;
            CIsothermReportType* isotherm = MainIsotherm(data); // before the list moves into the editor
            auto* editor = new CBJHInteractiveEditor(&type, isotherm, std::move(data), OwnerWindow(parent));
            editor->setWindowFlag(Qt::Window);
            editor->setAttribute(Qt::WA_DeleteOnClose);
            editor->show();
            return true;
        });
}

void RemovePoreSizeReportEditors()
{
    for (std::uint16_t id : kBJHIds)
        RegisterReportOptionsEditor(id, nullptr);
    RegisterReportOptionsEditor(108, nullptr);
    RegisterReportOptionsEditor(110, nullptr);
    CBJHBaseReportType::SetInteractiveEditorOpener({});
    CHKReportType::SetInteractiveEditorOpener({});
}
