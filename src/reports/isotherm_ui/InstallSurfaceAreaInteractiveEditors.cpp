#include "reports/isotherm_ui/InstallSurfaceAreaInteractiveEditors.h"

#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/GAD.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/isotherm/CAlphaSReportType.h"
#include "reports/isotherm/CBETReportType.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CTPlotReportType.h"
#include "reports/isotherm_ui/CBETEditor.h"
#include "reports/isotherm_ui/CBETInteractiveEditor.h"
#include "reports/isotherm_ui/CAlphaSEditor.h"
#include "reports/isotherm_ui/CAlphaSInteractiveEditor.h"
#include "reports/isotherm_ui/CTPlotInteractiveEditor.h"
#include "reports/isotherm_ui/IsothermEditor.h"
#include "reports/isotherm_ui/TPlotEditor.h"

namespace {

constexpr int kTextBETTitle = 5201;
// The size an interactive editor's view asks of the sample's frame.
constexpr ui::SRect kSurfaceAreaEditorRect{0, 0, 1000, 700};
// A view that holds a form of its own takes the form's number plus this.
constexpr int kSurfaceAreaViewOffset = 100000;

CIsothermReportType* SurfaceAreaIsothermOf(const std::shared_ptr<GADList>& data)
{
    const GAD* main = data ? data->GetAt(0) : nullptr;
    return main != nullptr ? dynamic_cast<CIsothermReportType*>(main->FindReportType(CIsothermReportType::kReportId))
                           : nullptr;
}

// Puts a widget editor into the sample's frame as its view; without a frame
// that owns its editors the editor is a window of its own.
template <class TEditor>
bool ShowSurfaceAreaEditor(int templateId, CContainer* parent, CDataContainer* data, TEditor* editor)
{
    if (parent != nullptr && parent->OwnsEditors()) {
        auto* view = new CWidgetEditorView(templateId, parent, data, kSurfaceAreaEditorRect);
        if (!view->Adopt(editor)) {
            delete editor;
            delete view;
            return false;
        }
        editor->onModified = [view]() { view->SetModified(true); };
        return true;
    }
    editor->setWindowFlag(Qt::Window);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    return true;
}

bool OpenBETInteractiveEditor(CReportType& base, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    auto* type = dynamic_cast<CBETReportType*>(&base);
    if (type == nullptr || n != 0 || ui::FindDialogTemplate(CBETInteractiveEditor::kTemplate) == nullptr)
        return false;
    CIsothermReportType* isotherm = SurfaceAreaIsothermOf(data);
    auto* editor = new CBETInteractiveEditor(type, isotherm, std::move(data));
    return ShowSurfaceAreaEditor(CBETInteractiveEditor::kTemplate, parent, type, editor);
}

bool OpenTPlotInteractiveEditor(CReportType& base, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    auto* type = dynamic_cast<CTPlotReportType*>(&base);
    if (type == nullptr || n != 0)
        return false;
    TPlotEditor::RegisterTemplates();
    CIsothermReportType* isotherm = SurfaceAreaIsothermOf(data);
    auto* editor = new CTPlotInteractiveEditor(type, isotherm, std::move(data));
    return ShowSurfaceAreaEditor(TPlotEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, parent, type, editor);
}

bool OpenAlphaSInteractiveEditor(CReportType& base, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    auto* type = dynamic_cast<CAlphaSReportType*>(&base);
    if (type == nullptr || n != 0)
        return false;
    CAlphaSEditor::RegisterTemplates();
    CIsothermReportType* isotherm = SurfaceAreaIsothermOf(data);
    auto* editor = new CAlphaSInteractiveEditor(type, isotherm, std::move(data));
    return ShowSurfaceAreaEditor(CAlphaSEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, parent, type, editor);
}

} // namespace

void InstallSurfaceAreaInteractiveEditors()
{
    CWidgetEditorView::RegisterTemplate(CBETInteractiveEditor::kTemplate, kTextBETTitle);
    RegisterInteractiveEditor(CBETReportType().GetReportId(), &OpenBETInteractiveEditor);
    RegisterReportOptionsEditor(CBETReportType().GetReportId(),
                                [](CReportType& base, CContainer* parent) -> std::unique_ptr<Editor> {
                                    auto* type = dynamic_cast<CBETReportType*>(&base);
                                    if (type == nullptr)
                                        return nullptr;
                                    return std::make_unique<CBETEditor>(type, parent, CFileSpec());
                                });
    // The t-plot's view in the frame is an empty form of its own number: the
    // options form's template 5450 lives inside the editor.
    CWidgetEditorView::RegisterTemplate(TPlotEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, 5607);
    RegisterInteractiveEditor(CTPlotReportType::kReportId, &OpenTPlotInteractiveEditor);
    RegisterReportOptionsEditor(CTPlotReportType::kReportId,
                                [](CReportType& base, CContainer* parent) -> std::unique_ptr<Editor> {
                                    auto* type = dynamic_cast<CTPlotReportType*>(&base);
                                    if (type == nullptr)
                                        return nullptr;
                                    return std::make_unique<TPlotEditor>(TPlotEditor::kTemplate, type, parent,
                                                                         CFileSpec());
                                });
    CWidgetEditorView::RegisterTemplate(CAlphaSEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, 7286);
    RegisterInteractiveEditor(CAlphaSReportType::kReportId, &OpenAlphaSInteractiveEditor);
    RegisterReportOptionsEditor(CAlphaSReportType::kReportId,
                                [](CReportType& base, CContainer* parent) -> std::unique_ptr<Editor> {
                                    auto* type = dynamic_cast<CAlphaSReportType*>(&base);
                                    if (type == nullptr)
                                        return nullptr;
                                    return std::make_unique<CAlphaSEditor>(CAlphaSEditor::kTemplate, type, parent,
                                                                           CFileSpec());
                                });
    RegisterReportOptionsEditor(CIsothermReportType::kReportId,
                                [](CReportType& base, CContainer* parent) -> std::unique_ptr<Editor> {
                                    auto* type = dynamic_cast<CIsothermReportType*>(&base);
                                    if (type == nullptr)
                                        return nullptr;
                                    return std::make_unique<IsothermEditor>(type, parent, CFileSpec());
                                });
}

void RemoveSurfaceAreaInteractiveEditors()
{
    RegisterInteractiveEditor(CBETReportType().GetReportId(), {});
    RegisterReportOptionsEditor(CBETReportType().GetReportId(), {});
    // The t-plot's view in the frame is an empty form of its own number: the
    // options form's template 5450 lives inside the editor.
    CWidgetEditorView::RegisterTemplate(TPlotEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, 5607);
    RegisterInteractiveEditor(CTPlotReportType::kReportId, &OpenTPlotInteractiveEditor);
    RegisterReportOptionsEditor(CTPlotReportType::kReportId,
                                [](CReportType& base, CContainer* parent) -> std::unique_ptr<Editor> {
                                    auto* type = dynamic_cast<CTPlotReportType*>(&base);
                                    if (type == nullptr)
                                        return nullptr;
                                    return std::make_unique<TPlotEditor>(TPlotEditor::kTemplate, type, parent,
                                                                         CFileSpec());
                                });
    RegisterReportOptionsEditor(CIsothermReportType::kReportId, {});
    RegisterInteractiveEditor(CTPlotReportType::kReportId, {});
    RegisterReportOptionsEditor(CTPlotReportType::kReportId, {});
    RegisterInteractiveEditor(CAlphaSReportType::kReportId, {});
    RegisterReportOptionsEditor(CAlphaSReportType::kReportId, {});
}
