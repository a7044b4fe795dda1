#include "reports/poresize_ui/DFTAndDubininEditors.h"

#include <array>
#include <memory>

#include "datafiles/CFileSubsystem.h"
#include "forms/CContainer.h"
#include "reports/editors_ui/CWidgetEditorView.h"
#include "reports/framework/GAD.h"
#include "reports/framework/InteractiveEditorRegistry.h"
#include "reports/framework_ui/ReportOptionsEditorRegistry.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/CDubininReportType.h"
#include "reports/poresize_ui/CDubininInteractiveEditor.h"
#include "reports/poresize_ui/CDubininReportEditor.h"
#include "reports/poresize_ui/CDFTInteractiveEditor.h"
#include "reports/poresize_ui/CDFTReportEditor.h"

namespace {

struct SDFTEditorIds {
    std::uint16_t reportId;
    int optionsTemplate;     // the options form in the report options' frame
    int interactiveTemplate; // the interactive editor in the sample's frame
    int caption;
};

// Pore size, surface energy, dual model.
constexpr std::array<SDFTEditorIds, 3> kDFTEditors = {{
    {118, 5284, 5457, 7392},
    {119, 5285, 5458, 7393},
    {125, 5467, 5468, 7445},
}};

// The size of the options form in its frame (pixels).
constexpr ui::SRect kOptionsRect{0, 0, 480, 600};
// The interactive editor's first size in a sample's frame.
constexpr ui::SRect kInteractiveRect{0, 0, 1100, 760};

// In a document frame the editor is one of the frame's views and goes
// with it, before the sample whose data sets it holds; a range dragged on
// the isotherm changes the sample as a typed field does (Save is offered
// and Close asks), and the form opens its child editors in that frame.
// Elsewhere it is a window of its own.
template <class TEditor>
bool ShowInteractiveEditor(TEditor* editor, int templateId, CContainer* parent, CDataContainer* data)
{
    return CWidgetEditorView::ShowEditor(editor, parent, templateId, data, kInteractiveRect, {},
                                         [editor, parent](CWidgetEditorView* view) {
                                             if (view != nullptr && editor->GetForm() != nullptr)
                                                 editor->GetForm()->SetHost(parent, view);
                                         });
}

// The options form as a view of the report options' frame: its changes
// mark the view modified and its child editors open in that frame.
// Discarding the window's changes puts the options back as it opened, and
// refresh shows them.
template <class TForm, class TMake>
std::unique_ptr<Editor> OpenOptionsForm(int templateId, const ui::SRect& rect, CContainer* parent, CDataContainer* data,
                                        const TMake& make, void (TForm::*refresh)())
{
    auto view = std::make_unique<CWidgetEditorView>(templateId, parent, data, rect);
    TForm* form = make();
    CWidgetEditorView* host = view.get();
    form->onModified = [host] { host->SetModified(true); };
    form->SetHost(parent, host);
    if (!view->Adopt(form)) {
        delete form;
        return nullptr;
    }
    view->KeepUndoState([form, refresh] { (form->*refresh)(); });
    return view;
}

std::unique_ptr<Editor> OpenDFTOptionsEditor(const SDFTEditorIds& ids, CDFTReportType& type, CContainer* parent)
{
    return OpenOptionsForm(
        ids.optionsTemplate, kOptionsRect, parent, &type, [&type] { return new CDFTReportEditor(type); },
        &CDFTReportEditor::ShowOptions);
}

bool OpenDFTInteractiveEditor(const SDFTEditorIds& ids, CDFTReportType& dft, CContainer* parent,
                              std::shared_ptr<GADList> data)
{
    CDFTReportType* type = &dft;
    if (!data || data->GetCount() == 0)
        return false;
    const GAD* main = data->GetAt(0);
    auto* isotherm = main != nullptr ? main->FindReportTypeAs<CIsothermReportType>() : nullptr;
    CFileSubsystem* files = GetFileSubsystem();
    CInteruptQueue* queue = files != nullptr ? files->GetIdleQueue() : nullptr;
    if (queue == nullptr)
        return false;
    return ShowInteractiveEditor(new CDFTInteractiveEditor(type, isotherm, std::move(data), queue),
                                 ids.interactiveTemplate, parent, type);
}

constexpr std::uint16_t kDubininId = 109;
constexpr int kDubininOptionsTemplate = 5165;
constexpr int kDubininInteractiveTemplate = 5456;
constexpr int kDubininCaption = 5626;
constexpr ui::SRect kDubininOptionsRect{0, 0, 460, 480};

std::unique_ptr<Editor> OpenDubininOptionsEditor(CDubininReportType& type, CContainer* parent)
{
    return OpenOptionsForm(
        kDubininOptionsTemplate, kDubininOptionsRect, parent, &type, [&type] { return new CDubininReportEditor(type); },
        &CDubininReportEditor::UpdateFields);
}

bool OpenDubininInteractiveEditor(CDubininReportType& dubinin, unsigned n, CContainer* parent,
                                  std::shared_ptr<GADList> data)
{
    CDubininReportType* type = &dubinin;
    if (n > 1 || !data || data->GetCount() == 0)
        return false;
    const GAD* main = data->GetAt(0);
    auto* isotherm = main != nullptr ? main->FindReportTypeAs<CIsothermReportType>() : nullptr;
    return ShowInteractiveEditor(new CDubininInteractiveEditor(type, isotherm, std::move(data), static_cast<int>(n)),
                                 kDubininInteractiveTemplate, parent, type);
}

} // namespace

void InstallDFTAndDubininEditors()
{
    CWidgetEditorView::RegisterTemplate(kDubininOptionsTemplate, kDubininCaption);
    CWidgetEditorView::RegisterTemplate(kDubininInteractiveTemplate, kDubininCaption);
    RegisterReportOptionsEditorOf<CDubininReportType>(kDubininId, &OpenDubininOptionsEditor);
    RegisterInteractiveEditorOf<CDubininReportType>(kDubininId, &OpenDubininInteractiveEditor);
    for (const SDFTEditorIds& ids : kDFTEditors) {
        CWidgetEditorView::RegisterTemplate(ids.optionsTemplate, ids.caption);
        CWidgetEditorView::RegisterTemplate(ids.interactiveTemplate, ids.caption);
        RegisterReportOptionsEditorOf<CDFTReportType>(ids.reportId, [ids](CDFTReportType& type, CContainer* parent) {
            return OpenDFTOptionsEditor(ids, type, parent);
        });
        RegisterInteractiveEditorOf<CDFTReportType>(
            ids.reportId, [ids](CDFTReportType& type, unsigned n, CContainer* parent, std::shared_ptr<GADList> data) {
                return n == 0 && OpenDFTInteractiveEditor(ids, type, parent, std::move(data));
            });
    }
}

void RemoveDFTAndDubininEditors()
{
    CDFTReportEditor::SetSampleShower({});
    RegisterReportOptionsEditor(kDubininId, {});
    RegisterInteractiveEditor(kDubininId, {});
    for (const SDFTEditorIds& ids : kDFTEditors) {
        RegisterReportOptionsEditor(ids.reportId, {});
        RegisterInteractiveEditor(ids.reportId, {});
    }
}
