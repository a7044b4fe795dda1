/*
 * Wires the isotherm, BET, t-plot and alpha-s reports to their editors through registries keyed by
 * report id. Installing stores openers and view templates; an opener run later finds the isotherm
 * report in the first data set, builds the interactive editor and hands it to CWidgetEditorView to
 * be shown. Options editors take a shorter path: their entries just build a form on the report
 * they are given. Removing puts empty entries in place of the stored ones.
 */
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

// Gives null when there is no list, no first data set or no isotherm report in it; the openers
// pass that null on and build the editor all the same.
CIsothermReportType* SurfaceAreaIsothermOf(const std::shared_ptr<GADList>& data)
{
    const GAD* main = data ? data->GetAt(0) : nullptr;
    return main != nullptr ? main->FindReportTypeAs<CIsothermReportType>() : nullptr;
}

// Puts a widget editor into the sample's frame as its view; without a frame
// that owns its editors the editor is a window of its own.
template <class TEditor>
bool ShowSurfaceAreaEditor(int templateId, CContainer* parent, CDataContainer* data, TEditor* editor)
{
    // The editor is handed over as a raw pointer, and the openers do not touch it after this call.
    return CWidgetEditorView::ShowEditor(editor, parent, templateId, data, kSurfaceAreaEditorRect);
}

bool OpenBETInteractiveEditor(CBETReportType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    // Only editor number 0 is opened here. Both tests come before the editor is built, so a
    // refusal leaves nothing to clean up.
    if (n != 0 || ui::FindDialogTemplate(CBETInteractiveEditor::kTemplate) == nullptr)
        return false;
    // Looked up before data is moved into the editor: afterwards the pointer is empty and the
    // lookup would give null.
    CIsothermReportType* isotherm = SurfaceAreaIsothermOf(data);
    auto* editor = new CBETInteractiveEditor(&type, isotherm, std::move(data));
    return ShowSurfaceAreaEditor(CBETInteractiveEditor::kTemplate, parent, &type, editor);
}

bool OpenTPlotInteractiveEditor(CTPlotReportType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    if (n != 0)
        return false;
    // Runs on each opening, ahead of the editor's constructor, because the editor holds the
    // options form within itself.
    TPlotEditor::RegisterTemplates();
    CIsothermReportType* isotherm = SurfaceAreaIsothermOf(data);
    auto* editor = new CTPlotInteractiveEditor(&type, isotherm, std::move(data));
    // The form's 5450 becomes view 105450, the number registered at installation, so the view and
    // the form inside it stay distinct.
    return ShowSurfaceAreaEditor(TPlotEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, parent, &type, editor);
}

bool OpenAlphaSInteractiveEditor(CAlphaSReportType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    if (n != 0)
        return false;
    CAlphaSEditor::RegisterTemplates();
    CIsothermReportType* isotherm = SurfaceAreaIsothermOf(data);
    auto* editor = new CAlphaSInteractiveEditor(&type, isotherm, std::move(data));
    return ShowSurfaceAreaEditor(CAlphaSEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, parent, &type, editor);
}

} // namespace

void InstallSurfaceAreaInteractiveEditors()
{
    const std::uint16_t betId = CBETReportType().GetReportId();
    CWidgetEditorView::RegisterTemplate(CBETInteractiveEditor::kTemplate, kTextBETTitle);
    RegisterInteractiveEditorOf<CBETReportType>(betId, &OpenBETInteractiveEditor);
    // Each call builds a new options form on the report passed in and gives the caller ownership
    // of it.
    RegisterReportOptionsEditorOf<CBETReportType>(betId, [](CBETReportType& type, CContainer* parent) {
        return std::make_unique<CBETEditor>(&type, parent, CFileSpec());
    });
    // The t-plot's view in the frame is an empty form of its own number: the
    // options form's template 5450 lives inside the editor.
    CWidgetEditorView::RegisterTemplate(TPlotEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, 5607);
    RegisterInteractiveEditorOf<CTPlotReportType>(CTPlotReportType::kReportId, &OpenTPlotInteractiveEditor);
    RegisterReportOptionsEditorOf<CTPlotReportType>(
        CTPlotReportType::kReportId, [](CTPlotReportType& type, CContainer* parent) {
            return std::make_unique<TPlotEditor>(TPlotEditor::kTemplate, &type, parent, CFileSpec());
        });
    CWidgetEditorView::RegisterTemplate(CAlphaSEditor::kInteractiveTemplate + kSurfaceAreaViewOffset, 7286);
    RegisterInteractiveEditorOf<CAlphaSReportType>(CAlphaSReportType::kReportId, &OpenAlphaSInteractiveEditor);
    RegisterReportOptionsEditorOf<CAlphaSReportType>(
        CAlphaSReportType::kReportId, [](CAlphaSReportType& type, CContainer* parent) {
            return std::make_unique<CAlphaSEditor>(CAlphaSEditor::kTemplate, &type, parent, CFileSpec());
        });
    // The isotherm report gets just its options editor here; this function registers no
    // interactive opener for it.
    RegisterReportOptionsEditorOf<CIsothermReportType>(
        CIsothermReportType::kReportId, [](CIsothermReportType& type, CContainer* parent) {
            return std::make_unique<IsothermEditor>(&type, parent, CFileSpec());
        });
}

// Mirrors the registrations one for one: three interactive editors and four options editors, each
// overwritten with an empty entry under its report id.
void RemoveSurfaceAreaInteractiveEditors()
{
    RegisterInteractiveEditor(CBETReportType().GetReportId(), {});
    RegisterReportOptionsEditor(CBETReportType().GetReportId(), {});
    RegisterReportOptionsEditor(CIsothermReportType::kReportId, {});
    RegisterInteractiveEditor(CTPlotReportType::kReportId, {});
    RegisterReportOptionsEditor(CTPlotReportType::kReportId, {});
    RegisterInteractiveEditor(CAlphaSReportType::kReportId, {});
    RegisterReportOptionsEditor(CAlphaSReportType::kReportId, {});
}
