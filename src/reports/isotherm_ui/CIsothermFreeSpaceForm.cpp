/*
 * Adapts the general free-space editor to one collected data set, turning its change hook into a
 * callback.
 */
#include "reports/isotherm_ui/CIsothermFreeSpaceForm.h"

#include "collected/CGasAdsCollectedData.h"
#include "collected/CGasCollFreespace.h"

CIsothermFreeSpaceForm::CIsothermFreeSpaceForm(CGasAdsCollectedData& data)
    : CGasCollFreespaceEditor(data.GetFreeSpaceData().GetEditorTemplateId(), nullptr, data)
{
    SetInteractiveTypeButtons();
}

void CIsothermFreeSpaceForm::OnFreeSpaceChanged()
{
    // Empty until the owner assigns it; calling an empty std::function would throw.
    if (onChanged)
        onChanged();
}
