// The conditions pages this library builds itself (preparation, free space,
// Po and T, backfill, the analysis adsorptive's editor) installed as the conditions editors' page factories. The page
// host asks for the form's size before it calls a factory, so the page
// forms are registered here as well.

#include "conditions/ConditionsPages.h"

#include "conditions/AdsorptiveEditorForms.h"
#include "conditions/CGasAdsAdsorptiveDataEditor.h"
#include "conditions/CGasAdsAnalysisBackfEditor.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/ConditionsPageForms.h"
#include "conditions/FreespaceEditor.h"
#include "conditions/PoAndTEditors.h"
#include "conditions/PrepEditor.h"

void InstallConditionsPages()
{
    RegisterConditionsPageTemplates();
    RegisterBackfillPageTemplates();
    RegisterAdsorptiveEditorTemplates();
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
                                 return std::make_unique<CGasAdsAdsorptiveDataEditor>(
                                     c.templateId, &c.conditions->analysisAdsorptive, c.child, false);
                             });
}
