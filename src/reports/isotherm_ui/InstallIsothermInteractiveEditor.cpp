#include "reports/isotherm_ui/InstallIsothermInteractiveEditor.h"

#include "forms/CContainer.h"
#include "platform/ui/UiTypes.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "collected/CGasAdsCollectedData.h"
#include "reports/binding/GasAdsReportBinding.h"
#include "reports/framework/GAD.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm_ui/CIsothermInteractiveEditor.h"
#include "sample/CGasAdsSample.h"

namespace {

// The editor's view in the sample's frame: a form number of its own.
constexpr int kIsothermEditorView = 112200;
constexpr ui::SRect kIsothermEditorRect{0, 0, 1000, 700};
// The sample status of entered (not measured) isotherm points.
constexpr std::uint16_t kEnteredPointsStatus = 4;

// A sample of entered points takes more from the clipboard: the collected
// data's entered-point import, then the main data set rebuilt from it.
void EnableEnteredPoints(CIsothermInteractiveEditor& editor, GAD& main)
{
    auto* bound = dynamic_cast<CGasAdsReportSample*>(main.GetSample());
    if (bound == nullptr || bound->GetSample().GetStatus() != kEnteredPointsStatus)
        return;
    CGasAdsSample* sample = &bound->GetSample();
    GAD* set = &main;
    editor.EnableEnteredPoints(
        [sample](std::istream& is) -> std::uint16_t {
            auto* collected = dynamic_cast<CGasAdsCollectedData*>(sample->GetCollectedData());
            return collected != nullptr ? collected->ImportEnteredPoints(is, nullptr) : 0;
        },
        [bound, set] { bound->BuildDataSet(*set); });
}

bool OpenIsothermInteractiveEditor(CReportType& base, unsigned n, CContainer* parent, std::shared_ptr<GADList> data)
{
    auto* type = dynamic_cast<CIsothermReportType*>(&base);
    const GAD* main = data ? data->GetAt(0) : nullptr;
    if (type == nullptr || n != 0 || main == nullptr)
        return false;
    auto* summary = dynamic_cast<CSummaryReportType*>(main->FindReportType(CSummaryReportType::kReportId));
    if (summary == nullptr)
        return false;
    GAD* mainSet = data->GetAt(0);
    auto* editor = new CIsothermInteractiveEditor(type, summary, std::move(data));
    EnableEnteredPoints(*editor, *mainSet);
    if (parent != nullptr && parent->OwnsEditors()) {
        auto* view = new CWidgetEditorView(kIsothermEditorView, parent, type, kIsothermEditorRect);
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

} // namespace

void InstallIsothermInteractiveEditor()
{
    CWidgetEditorView::RegisterTemplate(kIsothermEditorView, CIsothermInteractiveEditor::kTitleText);
    RegisterInteractiveEditor(CIsothermReportType::kReportId, &OpenIsothermInteractiveEditor);
}

void RemoveIsothermInteractiveEditor() { RegisterInteractiveEditor(CIsothermReportType::kReportId, {}); }
