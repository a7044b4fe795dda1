#include "reports/isotherm_ui/ShowChildEditor.h"

#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "reports/framework_ui/ShowEditorInChild.h"

bool ShowChildEditor(Editor& opener, int templateId, const std::function<std::unique_ptr<Editor>(CContainer*)>& make)
{
    // The sample's frame holds the children, also for an opener that is
    // itself in a child window (an options editor opened from the report
    // options page).
    CContainer* host = opener.GetHost() != nullptr ? opener.GetHost()->GetTopContainer() : nullptr;
    if (host == nullptr)
        return false;
    // Laid out again once shown, as a form measured before it was first
    // shown may be narrower than its captions then need (the Po editor's
    // choices were cut).
    return ShowEditorInChild(*host, opener, templateId, make, true);
}
