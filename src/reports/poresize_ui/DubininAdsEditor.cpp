/*
 * Builds the form for adsorbate coefficients: the template is registered on first use, then the
 * constructor limits the values, fills the fields, selects the stored names and applies the locks.
 */
#include "reports/poresize_ui/DubininAdsEditor.h"

#include "platform/ui/DialogTemplate.h"

void DubininAdsEditor::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"Dubinin Adsorbate Coefficients"_s);
    b.Static(0, 0, u"Adsorptive"_s).Add(ui::EControlKind::Static, 0, 0, u"Coefficient"_s, true);
    // Row i pairs combo kFirstName + i with edit kFirstValue + i, so both id ranges need eight
    // consecutive ids.
    for (unsigned i = 0; i < 8; ++i)
        b.Add(ui::EControlKind::ComboBox, kFirstName + i).Edit(kFirstValue + i, true);
    b.Register();
}

DubininAdsEditor::DubininAdsEditor(CContainer* host, AdsParameters* parameters, const CReportType* type)
    : AdsParamEditor((RegisterTemplate(), kTemplate), host, parameters, type, CCompositeUnit(), CCompositeUnit())
{
    // The coefficient is a plain number (its unit has factor 1).
    SetValueLimits(0, 0.0, 100.0);
    InitializeFields();
    SelectStoredNames();
    QueryFieldLocks();
    ApplyRestrictedUser();
}
