#include "reports/poresize_ui/PoreSizeReportEditors.h"

#include "forms/CKVFormView.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/poresize/CBJHBaseReportType.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/GAD.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/poresize/CHKReportType.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize_ui/CBJHEditor.h"
#include "reports/poresize_ui/CHKEditor.h"
#include "reports/poresize_ui/CHKInteractiveEditor.h"
#include "reports/poresize_ui/CMPEditor.h"
#include "reports/poresize_ui/CBJHInteractiveEditor.h"
#include "forms/CContainer.h"
#include "platform/ui/DialogTemplate.h"

namespace {

constexpr std::uint16_t kBJHIds[] = {106, 107, 120, 121};

// The isotherm report type of the main data set's own options (the
// interactive report's range window plots it).
CIsothermReportType* MainIsotherm(const std::shared_ptr<GADList>& data)
{
    const GAD* main = data ? data->GetAt(0) : nullptr;
    return main != nullptr ? main->FindReportTypeAs<CIsothermReportType>() : nullptr;
}

// The size an interactive editor's view asks of the sample's frame (pixels).
constexpr ui::SRect kPoreSizeInteractiveRect{0, 0, 1100, 760};
// The view's empty form takes the editor's form number plus this: the
// editor's own form (with its controls) lives inside the editor.
constexpr int kPoreSizeViewOffset = 100000;

// In a document frame that owns its editors the interactive editor is one
// of the frame's views: the frame lays it out and deletes it before the
// sample whose data sets it holds. Elsewhere (a bare parent, no frame) it is
// a window of its own that goes when closed.
template <class TEditor>
bool ShowPoreSizeInteractiveEditor(int formTemplate, int caption, CContainer* parent, CDataContainer* data,
                                   TEditor* editor)
{
    const int viewTemplate = formTemplate + kPoreSizeViewOffset;
    return CWidgetEditorView::ShowEditor(editor, parent, viewTemplate, data, kPoreSizeInteractiveRect,
                                         [viewTemplate, caption] {
                                             if (ui::FindDialogTemplate(viewTemplate) == nullptr)
                                                 CWidgetEditorView::RegisterTemplate(viewTemplate, caption);
                                         });
}

bool Measurable(int templateId)
{
    ui::SSize size;
    return GetDialogTemplateSize(templateId, size);
}

bool OpenBJHInteractiveEditor(CBJHBaseReportType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    CBJHEditor::RegisterTemplates();
    if (n != 0 || !data || data->GetCount() == 0 || !Measurable(CBJHInteractiveEditor::TemplateFor(type)))
        return false;
    CIsothermReportType* isotherm = MainIsotherm(data); // before the list moves into the editor
    auto* editor = new CBJHInteractiveEditor(&type, isotherm, std::move(data), nullptr);
    const int caption = type.IsBJHMethod() ? 5218 : 5219;
    return ShowPoreSizeInteractiveEditor(CBJHInteractiveEditor::TemplateFor(type), caption, parent, &type, editor);
}

bool OpenHKInteractiveEditor(CHKReportType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    CHKEditor::RegisterTemplate();
    if (n != 0 || !data || data->GetCount() == 0 || !Measurable(CHKEditor::kInteractiveTemplate))
        return false;
    CIsothermReportType* isotherm = MainIsotherm(data); // before the list moves into the editor
    auto* editor = new CHKInteractiveEditor(&type, isotherm, std::move(data), nullptr);
    return ShowPoreSizeInteractiveEditor(CHKEditor::kInteractiveTemplate, 5789, parent, &type, editor);
}

} // namespace

void InstallPoreSizeReportEditors()
{
    for (std::uint16_t id : kBJHIds)
        RegisterReportOptionsEditorOf<CBJHBaseReportType>(
            id, [](CBJHBaseReportType& bjh, CContainer* parent) -> std::unique_ptr<Editor> {
                CBJHEditor::RegisterTemplates();
                const int templateId = CBJHEditor::TemplateFor(bjh);
                ui::SSize size;
                if (!GetDialogTemplateSize(templateId, size))
                    return nullptr;
                return std::make_unique<CBJHEditor>(templateId, parent, &bjh);
            });
    RegisterReportOptionsEditorOf<CHKReportType>(108,
                                                 [](CHKReportType& hk, CContainer* parent) -> std::unique_ptr<Editor> {
                                                     CHKEditor::RegisterTemplate();
                                                     if (!Measurable(CHKEditor::kTemplate))
                                                         return nullptr;
                                                     return std::make_unique<CHKEditor>(parent, &hk);
                                                 });
    RegisterReportOptionsEditorOf<CMPMethodReportType>(
        110, [](CMPMethodReportType& mp, CContainer* parent) -> std::unique_ptr<Editor> {
            CMPEditor::RegisterTemplate();
            if (!Measurable(CMPEditor::kTemplate))
                return nullptr;
            return std::make_unique<CMPEditor>(parent, &mp);
        });
    for (std::uint16_t id : kBJHIds)
        RegisterInteractiveEditorOf<CBJHBaseReportType>(id, &OpenBJHInteractiveEditor);
    RegisterInteractiveEditorOf<CHKReportType>(108, &OpenHKInteractiveEditor);
}
void RemovePoreSizeReportEditors()
{
    for (std::uint16_t id : kBJHIds)
        RegisterReportOptionsEditor(id, nullptr);
    RegisterReportOptionsEditor(108, nullptr);
    RegisterReportOptionsEditor(110, nullptr);
    for (std::uint16_t id : kBJHIds)
        RegisterInteractiveEditor(id, {});
    RegisterInteractiveEditor(108, {});
}
