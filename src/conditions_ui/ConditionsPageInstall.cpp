// The conditions pages this library builds itself (preparation, free space,
// Po and T, backfill, the analysis adsorptive's editor) installed as the
// conditions editors' page factories. The page host asks for the form's
// size before it calls a factory, so the page forms are registered here as
// well. And the editor hooks of the conditions' own sections (their forms
// and their groups on the simple sample forms).

#include "conditions_ui/ConditionsPages.h"

#include "conditions_ui/AdsorptiveEditorForms.h"
#include "conditions_ui/CAdsorptiveDataEditor.h"
#include "conditions_ui/CGasAdsAdsorptiveDataEditor.h"
#include "conditions_ui/CGasAdsAnalysisCondEditor.h"
#include "conditions_ui/CGasAdsAnalysisBackfEditor.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "conditions_ui/FreespaceEditor.h"
#include "conditions_ui/PoAndTEditors.h"
#include "conditions_ui/PrepEditor.h"
#include "conditions_ui/PSatTableEditor.h"
#include "datafiles/CCoordSubset.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CContainer.h"
#include "sample_ui/CHostedEditors.h"
#include "sample/SectionEditorHooks.h"

namespace {

// A new child window of the page's frame for an editor of the given form,
// with its host and index; null when the page has no frame, when one is
// open already (it is brought to the front instead) or when none can be made.
CContainer* NewChildUnlessOpen(Editor& page, int form, CContainer*& host, int& index)
{
    host = page.GetHost();
    if (host == nullptr)
        return nullptr;
    const int open = host->FindChildIndex(form);
    if (open >= 0) {
        host->ShowChild(open, true);
        return nullptr;
    }
    index = host->AddChild(&page, nullptr);
    return index >= 0 ? host->GetChildWindow(index) : nullptr;
}

// The Po editors' "Saturation pressures..." button: the Psat gas's list in
// its table editor, a child window of the Po editor's frame (brought to the
// front when it is open already).
void OpenPsatTable(Editor& page, CPsatVsTDC& list, const CStr& title)
{
    CContainer* host = nullptr;
    int index = -1;
    CContainer* child = NewChildUnlessOpen(page, PSatTableEditor::kTemplateId, host, index);
    if (child == nullptr)
        return;
    // The table holds the page's file, so that its edits reach the page
    // (the list's range) and the file's other holders; the page edits a
    // record of the file, not the file's own part.
    const auto* holder = dynamic_cast<const CKVIEditor*>(&page);
    const bool held = holder != nullptr && holder->GetFileHub() != nullptr && !holder->GetFileKey().IsNull();
    CHostedEditors::Adopt(child,
                          std::make_unique<PSatTableEditor>(child, &list, title, held ? holder->GetFileHub() : nullptr,
                                                            held ? CFileSpec(holder->GetFileKey().name) : CFileSpec()));
    host->LayoutChild(index);
    host->ShowChild(index, true);
}

// An adsorptive's editor opened as a page of the conditions keeps what the
// adsorptive held when the page opened: the window's Close takes back the
// edits the user drops and no more (an older snapshot, the adsorptive
// selector's, held the form's opening state and took back edits kept
// since). The page's snapshot goes with its window.
void KeepOpeningState(Editor& page, CGasAdsAdsorptiveData& gas, CContainer& child)
{
    page.PushUndoState();
    child.AddCallback(evClosing, &child, [&gas](zEvent* e) {
        if (e->id == kMsgDestroy)
            gas.PopSnapshot();
        return 0;
    });
}

// The title of the Psat gas's own editor page.
constexpr int kTextPsatAdsorptivePage = 53200;

// The separate Po page's "Saturation-pressure gas..." button: the Psat
// adsorptive of the conditions in its own editor.
void OpenPsatAdsorptive(CSeparatePoAndTEditor& page, CGasAdsAnalysisCond& conditions)
{
    OpenPsatAdsorptiveInChild(page, conditions.psatAdsorptive, page.GetPsatGasSelector());
}

} // namespace

bool OpenPsatAdsorptiveInChild(Editor& page, CGasAdsAdsorptiveData& gas, CLocalAdsorptiveCombo* selector)
{
    RegisterAdsorptiveEditorTemplates();
    const int form = gas.GetEditorTemplate();
    CContainer* host = nullptr;
    int index = -1;
    CContainer* child = NewChildUnlessOpen(page, form, host, index);
    if (child == nullptr)
        return false;
    Editor* editor = CHostedEditors::Adopt(child,
                                           std::make_unique<CGasAdsAdsorptiveDataEditor>(form, &gas, child, false));
    if (editor == nullptr) {
        host->DestroyChild(index);
        return false;
    }
    KeepOpeningState(*editor, gas, *child);
    child->SetView(editor);
    editor->SetTitle(CStr(kTextPsatAdsorptivePage));
    if (selector != nullptr) {
        // The child window's end, not the editor's own close: the frame
        // deletes its editors without closing them. The page (and its
        // selector) may be gone by then: a host that does not close a
        // page's children with it keeps the window open.
        selector->Disable();
        child->AddCallback(evClosing, selector, [selector, alive = selector->GetAliveToken()](zEvent* e) {
            if (e->id != kMsgDestroy || alive.expired())
                return 0;
            selector->Rebuild();
            selector->Enable(true);
            return 0;
        });
    }
    host->LayoutChild(index);
    host->ShowChild(index, true);
    return true;
}

void InstallConditionsEditors()
{
    SetPsatTableOpener(&OpenPsatTable);
    SetSectionEditorOpener(typeid(CGasAdsAnalysisCond), ESectionWindow::Editor,
                           [](CCoordSubset& section, CContainer* parent) {
                               return OpenAnalysisConditionsEditor(static_cast<CGasAdsAnalysisCond&>(section), parent);
                           });
    SetSectionFieldsAttacher(typeid(CGasAdsAnalysisCond), [](CCoordSubset& section, CKVBaseView& view, unsigned id) {
        return NewAnlCondNoviceSubEditor(&view, &static_cast<CGasAdsAnalysisCond&>(section), id);
    });
    SetSectionEditorOpener(typeid(CGasAdsAdsorptiveData), ESectionWindow::Editor,
                           [](CCoordSubset& section, CContainer* parent) {
                               return OpenAdsorptiveDataEditor(static_cast<CGasAdsAdsorptiveData&>(section), parent);
                           });
    SetSectionFieldsAttacher(typeid(CAdsorptiveDataSubset), [](CCoordSubset& section, CKVBaseView& view, unsigned id) {
        return NewNoviceAdsDataSubEditor(view, static_cast<CAdsorptiveDataSubset&>(section), id);
    });
}

void InstallConditionsPages()
{
    RegisterConditionsPageTemplates();
    RegisterBackfillPageTemplates();
    RegisterAdsorptiveEditorTemplates();
    SetPsatAdsorptiveOpener(&OpenPsatAdsorptive);
    SetConditionsPageFactory(EConditionsPage::Preparation,
                             [](const SConditionsPageContext& c) -> std::unique_ptr<Editor> {
                                 if (!c.conditions || !c.child)
                                     return nullptr;
                                 return std::make_unique<CGasAdsAnalysisPrepEditor>(c.templateId, *c.conditions,
                                                                                    c.child);
                             });
    SetConditionsPageFactory(EConditionsPage::FreeSpace,
                             [](const SConditionsPageContext& c) -> std::unique_ptr<Editor> {
                                 if (!c.conditions || !c.child)
                                     return nullptr;
                                 return std::make_unique<CGasAdsFreespaceEditor>(c.templateId, *c.conditions,
                                                                                 c.child);
                             });
    // The Po/T page follows the absolute-pressure flag (IAbsolutePressurePage):
    // it opens in the mode the conditions are in and hears every change.
    SetConditionsPageFactory(EConditionsPage::PoAndT, [](const SConditionsPageContext& c) -> std::unique_ptr<Editor> {
        if (!c.conditions || !c.child)
            return nullptr;
        return std::unique_ptr<Editor>(NewPoAndTEditor(c.templateId, *c.conditions, c.child, c.absolute));
    });
    // The backfill page: the form with the adsorptive selector edits the
    // termination-backfill adsorptive as well; the gas-list form only names
    // the gas.
    SetConditionsPageFactory(EConditionsPage::Backfill,
                             [](const SConditionsPageContext& c) -> std::unique_ptr<Editor> {
                                 if (!c.conditions || !c.child)
                                     return nullptr;
                                 CGasAdsAdsorptiveData* termGas =
                                     c.templateId == CGasAdsAnalysisBackfEditor::kTemplateSelector
                                         ? &c.conditions->termBackfillAdsorptive
                                         : nullptr;
                                 return std::make_unique<CGasAdsAnalysisBackfEditor>(
                                     c.templateId, &c.conditions->backfill, termGas, c.child,
                                     c.conditions->GetHub(), c.conditions->GetFileSpec());
                             });
    // The analysis adsorptive's editor, on the form the adsorptive chooses.
    SetConditionsPageFactory(EConditionsPage::Adsorptive,
                             [](const SConditionsPageContext& c) -> std::unique_ptr<Editor> {
                                 if (!c.conditions || !c.child)
                                     return nullptr;
                                 auto page = std::make_unique<CGasAdsAdsorptiveDataEditor>(
                                     c.templateId, &c.conditions->analysisAdsorptive, c.child, false);
                                 KeepOpeningState(*page, c.conditions->analysisAdsorptive, *c.child);
                                 return page;
                             });
}
