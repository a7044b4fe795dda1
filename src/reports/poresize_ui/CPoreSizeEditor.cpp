/*
 * Ties an options form to the file part holding its report type and manages the child windows
 * opened from it. The constructor takes hub and path from that part and may replace the window
 * identity, by which OpenChild and FindChild later recognise an open form. A derived form adds its
 * fields, output list and edit button first and calls FinishForm last, which attaches the fields,
 * shows the option values and then settles what is locked or disabled.
 */
#include "reports/poresize_ui/CPoreSizeEditor.h"

#include <algorithm>

#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CContainer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVField.h"
#include "forms/CKVFormView.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"
#include "reports/framework/CReportType.h"
#include "sample_ui/CHostedEditors.h"

namespace {

// The file part the report type's options live in (its hub and path).
CCoordSubset* OwningPart(const CReportType* type)
{
    // Null for a null type or a parent of another class; the constructor then passes a null hub
    // and an empty CFileSpec to the base.
    return type != nullptr ? dynamic_cast<CCoordSubset*>(type->GetParent()) : nullptr;
}

} // namespace

CPoreSizeEditor::CPoreSizeEditor(int templateId, int identity, CContainer* host, CDataContainer* data,
                                 const CReportType* type)
    : CKVIEditor(templateId, host, data, OwningPart(type) ? OwningPart(type)->GetHub() : nullptr,
                 OwningPart(type) ? OwningPart(type)->GetFileSpec() : CFileSpec()),
      m_formTemplate(templateId)
{
    // From here GetTemplateId answers with the identity, while m_formTemplate keeps the number the
    // layout comes from. With template 5151 and identity 5147, FindChild matches 5147 and
    // GetTemplateSize still measures 5151.
    if (identity != 0)
        SetTemplateId(identity);
}

CPoreSizeEditor::~CPoreSizeEditor() = default;

ui::SSize CPoreSizeEditor::GetTemplateSize() const
{
    ui::SSize size;
    ui::MeasureTemplate(m_formTemplate, size);
    return size;
}

Editor* CPoreSizeEditor::FindChild(CContainer* host, int identity)
{
    if (host == nullptr)
        return nullptr;
    // OpenChild adds its children to the top container, so the search has to start there too, even
    // when host is itself a child frame.
    host = host->GetTopContainer();
    const int open = host->FindChildIndex(identity);
    CContainer* child = open >= 0 ? host->GetChildWindow(open) : nullptr;
    if (child == nullptr)
        return nullptr;
    for (Editor* e : child->GetEditors())
        if (e->GetTemplateId() == identity)
            return e;
    return nullptr;
}

Editor* CPoreSizeEditor::OpenChild(CContainer* host, Editor* opener, int identity, int templateId,
                                   const SubEditorMaker& make)
{
    if (host == nullptr || !make)
        return nullptr;
    // Sub-editors are children of the document's own frame, whichever of
    // its child frames the opening editor sits in: one of each identity.
    host = host->GetTopContainer();
    const int open = host->FindChildIndex(identity);
    if (open >= 0) {
        host->ShowChild(open, true);
        return FindChild(host, identity);
    }
    ui::SSize size;
    if (templateId != 0 && !GetDialogTemplateSize(templateId, size))
        return nullptr;
    const int index = host->AddChild(opener, nullptr);
    CContainer* child = index >= 0 ? host->GetChildWindow(index) : nullptr;
    if (child == nullptr)
        return nullptr;
    // The child must exist before make runs, because the editor is built on it. If make returns
    // null or adoption fails, the child is destroyed again so that no empty frame stays behind.
    std::unique_ptr<Editor> editor = make(child);
    Editor* adopted = editor ? CHostedEditors::Adopt(child, std::move(editor)) : nullptr;
    if (adopted == nullptr) {
        host->DestroyChild(index);
        return nullptr;
    }
    child->SetView(adopted);
    host->LayoutChild(index);
    host->ShowChild(index, true);
    return adopted;
}

bool CPoreSizeEditor::TemplateHasControl(int templateId, unsigned controlId)
{
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(templateId);
    return t != nullptr && t->Find(controlId) != nullptr;
}

void CPoreSizeEditor::ApplyRestrictedUser()
{
    CFileSubsystem* fs = GetFileSubsystem();
    if (fs == nullptr || !fs->IsRestricted())
        return;
    for (const auto& entry : GetFields())
        if (entry.field != nullptr)
            entry.field->Disable();
}

void CPoreSizeEditor::FinishForm(const std::function<void()>& shown)
{
    InitializeFields();
    if (ui::IWindow* w = GetWnd())
        w->SetTitle(GetTitle());
    if (shown)
        shown();
    // The restriction comes after the lock query so that it has the last word on whether a field
    // is enabled.
    QueryFieldLocks();
    ApplyRestrictedUser();
}

void CPoreSizeEditor::AddOutputList(unsigned listId, std::function<bool(int item, bool ticked)> store,
                                    std::function<void(int item)> open)
{
    m_outputList = new CKVCheckListBoxField(listId);
    AddField(m_outputList);
    m_outputList->AddCallback(evItemChecked, this, [this, store = std::move(store)](zEvent* e) {
        // The tick is read back from the list, as the event carries only the item number. When
        // store returns false the form is not marked modified.
        if (store(e->param, m_outputList->IsItemChecked(e->param)))
            SetModified(true);
        return 0;
    });
    m_outputList->AddCallback(evDoubleClicked, this, [open = std::move(open)](zEvent* e) {
        open(e->param);
        return 0;
    });
}

void CPoreSizeEditor::RefillOutputList(const std::function<void(CKVCheckListBoxField& list)>& fill)
{
    if (m_outputList == nullptr)
        return;
    // The earlier event state is saved and put back rather than simply switched on, so a caller
    // that had events off keeps them off. With events on, ticks set by fill could reach store as
    // if the user had made them.
    const bool events = m_outputList->IsEventServerEnabled();
    m_outputList->EnableEventServer(false);
    const int selected = std::max(0, m_outputList->GetSelection());
    m_outputList->ResetContent();
    fill(*m_outputList);
    // With item 5 selected and only 3 items after the refill, min(5, 2) selects the last one; an
    // empty list gives -1.
    m_outputList->SetSelection(std::min(selected, m_outputList->GetItemCount() - 1), true);
    m_outputList->EnableEventServer(events);
}

void CPoreSizeEditor::AddOutputEditButton(unsigned buttonId, std::function<void(int item)> open)
{
    auto* button = new CKVButtonField(buttonId);
    AddField(button);
    button->AddCallback(evClicked, this, [this, open = std::move(open)](zEvent*) {
        // The list is looked up at click time, so the button may be added before it. The selection
        // is passed on unchecked, so open must cope with the value for no selection.
        if (m_outputList != nullptr)
            open(m_outputList->GetSelection());
        return 0;
    });
}
