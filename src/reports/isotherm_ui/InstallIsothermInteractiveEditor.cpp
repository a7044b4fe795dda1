#include "reports/isotherm_ui/InstallIsothermInteractiveEditor.h"

#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollPoAndT.h"
#include "collected/CGasCollPressTable.h"
#include "collected_ui/CollPoAndTEditors.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "conditions_ui/PoAndTEditors.h"
#include "forms/CContainer.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/UiTypes.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/GAD.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"
#include "reports/isotherm_ui/ShowChildEditor.h"
#include "sample/CGasAdsSample.h"
#include "sample/CGasAdsSmpInfo.h"

namespace {

// The editor's view in the sample's frame: a form number of its own.
constexpr int kIsothermEditorView = 112200;
constexpr ui::SRect kIsothermEditorRect{0, 0, 1000, 700};
// The sample status of entered (not measured) isotherm points.
constexpr std::uint16_t kEnteredPointsStatus = 4;

// The editor edits the main sample's collected data and mass; a sample of
// entered points also takes points from a file or the clipboard through the
// collected data's entered-point import. view: the editor's view in the
// sample's frame (none: the editor is a window of its own and opens no
// child editors).
void AttachSample(CIsothermInteractiveEditor& editor, GAD& main, Editor* view)
{
    auto* bound = dynamic_cast<CGasAdsReportSample*>(main.GetSample());
    if (bound == nullptr)
        return;
    CGasAdsSample* sample = &bound->GetSample();
    auto* collected = GetSamplePart<CGasAdsCollectedData>(*sample);
    GAD* set = &main;
    const bool entered = sample->GetStatus() == kEnteredPointsStatus;
    SIsothermEditorSample link;
    link.collected = collected;
    if (CGasAdsSmpInfo* info = sample->GetInfo())
        link.mass = &info->GetSampleMass();
    link.rebuild = [bound, set] { bound->BuildDataSet(*set); };
    if (view != nullptr && collected != nullptr)
        link.openPoEditor = [view, collected, sample]() {
            // Points entered by hand or collected in absolute-pressure mode
            // have no measured Po: only the entered kinds are offered.
            const bool enteredOnly = sample->GetStatus() == kEnteredPointsStatus ||
                                     collected->GetPressureTable().Rows().IsAbsoluteCollection();
            CGasCollPoAndT& po = collected->GetPoAndT();
            const int form = po.GetEditorFormId();
            RegisterConditionsPageTemplates();
            if (ui::FindDialogTemplate(form) == nullptr)
                return false;
            return ShowChildEditor(*view, form, [&po, form, collected, enteredOnly](CContainer* child) {
                std::unique_ptr<Editor> editor;
                if (po.GetFieldFlag(1044))
                    editor = std::make_unique<CSeparateCollPoAndTEditor>(form, *collected, child, enteredOnly);
                else
                    editor = std::make_unique<CGasCollPoAndTEditor>(form, *collected, child, enteredOnly);
                return editor;
            });
        };
    editor.AttachSample(std::move(link));
    if (entered && collected != nullptr)
        editor.EnableEnteredPoints(
            [collected](std::istream& is, const CFileSpec* path) -> std::uint16_t {
                return collected->ImportEnteredPoints(is, path);
            },
            {});
}

bool OpenIsothermInteractiveEditor(CIsothermReportType& isotherm, unsigned n, CContainer* parent,
                                   std::shared_ptr<GADList> data)
{
    CIsothermReportType* type = &isotherm;
    const GAD* main = data ? data->GetAt(0) : nullptr;
    if (n != 0 || main == nullptr)
        return false;
    auto* summary = main->FindReportTypeAs<CSummaryReportType>();
    if (summary == nullptr)
        return false;
    GAD* mainSet = data->GetAt(0);
    auto* editor = new CIsothermInteractiveEditor(type, summary, std::move(data));
    return CWidgetEditorView::ShowEditor(
        editor, parent, kIsothermEditorView, type, kIsothermEditorRect, {},
        [editor, mainSet](CWidgetEditorView* view) { AttachSample(*editor, *mainSet, view); });
}

} // namespace

void InstallIsothermInteractiveEditor()
{
    CWidgetEditorView::RegisterTemplate(kIsothermEditorView, CIsothermInteractiveEditor::kTitleText);
    RegisterInteractiveEditorOf<CIsothermReportType>(CIsothermReportType::kReportId, &OpenIsothermInteractiveEditor);
}

void RemoveIsothermInteractiveEditor() { RegisterInteractiveEditor(CIsothermReportType::kReportId, {}); }
