#include "reports/isotherm_ui/ShowChildEditor.h"

#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "sample_ui/CHostedEditors.h"

bool ShowChildEditor(Editor& opener, int templateId, const std::function<std::unique_ptr<Editor>(CContainer*)>& make)
{
    // The sample's frame holds the children, also for an opener that is
    // itself in a child window (an options editor opened from the report
    // options page).
    CContainer* host = opener.GetHost() != nullptr ? opener.GetHost()->GetTopContainer() : nullptr;
    if (host == nullptr)
        return false;
    const int open = host->FindChildIndex(templateId);
    if (open >= 0) {
        host->ShowChild(open, true);
        return true;
    }
    const int index = host->AddChild(&opener, nullptr);
    CContainer* child = index >= 0 ? host->GetChildWindow(index) : nullptr;
    if (child == nullptr)
        return false;
    std::unique_ptr<Editor> editor = make(child);
    Editor* adopted = editor ? CHostedEditors::Adopt(child, std::move(editor)) : nullptr;
    if (adopted == nullptr) {
        host->DestroyChild(index);
        return false;
    }
    child->SetView(adopted);
    // Laid out, the child frame shows the form and takes its title; laid
    // out again once shown, as a form measured before it was first shown
    // may be narrower than its captions then need (the Po editor's choices
    // were cut).
    host->LayoutChild(index);
    host->ShowChild(index, true);
    host->LayoutChild(index);
    return true;
}
