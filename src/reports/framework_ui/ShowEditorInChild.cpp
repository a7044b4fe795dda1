#include "reports/framework_ui/ShowEditorInChild.h"

#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "sample_ui/CHostedEditors.h"

bool ShowEditorInChild(CContainer& host, Editor& opener, int templateId,
                       const std::function<std::unique_ptr<Editor>(CContainer*)>& make, bool layoutAgain)
{
    const int open = host.FindChildIndex(templateId);
    if (open >= 0) {
        host.ShowChild(open, true);
        return true;
    }
    const int index = host.AddChild(&opener, nullptr);
    CContainer* child = index >= 0 ? host.GetChildWindow(index) : nullptr;
    if (child == nullptr)
        return false;
    std::unique_ptr<Editor> editor = make(child);
    Editor* adopted = editor ? CHostedEditors::Adopt(child, std::move(editor)) : nullptr;
    if (adopted == nullptr) {
        host.DestroyChild(index);
        return false;
    }
    child->SetView(adopted);
    // Laid out, the child frame shows the form and takes its title (without
    // it the window stayed untitled with an empty grey area).
    host.LayoutChild(index);
    host.ShowChild(index, true);
    if (layoutAgain)
        host.LayoutChild(index);
    return true;
}
