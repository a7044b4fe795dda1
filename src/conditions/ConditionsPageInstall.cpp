// The conditions pages this library builds itself (preparation, free space,
// Po and T) installed as the conditions editors' page factories. The page
// host asks for the form's size before it calls a factory, so the page
// forms are registered here as well.

#include "conditions/ConditionsPages.h"

#include "conditions/ConditionsPageForms.h"
#include "conditions/FreespaceEditor.h"
#include "conditions/PoAndTEditors.h"
#include "conditions/PrepEditor.h"

void InstallConditionsPages()
{
    RegisterConditionsPageTemplates();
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
}
