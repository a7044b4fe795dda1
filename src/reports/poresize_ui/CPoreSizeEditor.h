#pragma once
// CPoreSizeEditor: the base of the pore-size report editors and their
// sub-editors. A data-file editor on one record of a report type's options
// (an undo snapshot of it is taken on opening) whose window identity, the
// number its document frame finds it by, may differ from its dialog
// template: the six BJH plot editors share one template and are told apart
// by identity. Sub-editors open in child windows of the editor's document
// frame; an open one with the same identity is shown instead of a second.

#include <functional>
#include <memory>

#include "forms/Editor.h"

class CKVCheckListBoxField;
class CReportType;

class CPoreSizeEditor : public CKVIEditor {
public:
    // identity 0: the template number.
    CPoreSizeEditor(int templateId, int identity, CContainer* host, CDataContainer* data, const CReportType* type);
    ~CPoreSizeEditor() override;

    // The real template's size, whatever the identity.
    ui::SSize GetTemplateSize() const override;
    int GetFormTemplate() const { return m_formTemplate; }

    // Opens the sub-editor of that identity in a child window of host, or
    // shows the open one; make builds it on the child (null: not opened,
    // the child goes again). Nothing opens when the template cannot be
    // measured (templateId 0: an editor that registers its own template
    // when made). The editor shown or made; null when none.
    using SubEditorMaker = std::function<std::unique_ptr<Editor>(CContainer* child)>;
    static Editor* OpenChild(CContainer* host, Editor* opener, int identity, int templateId,
                             const SubEditorMaker& make);
    // The sub-editor of that identity open in host's children, or null.
    static Editor* FindChild(CContainer* host, int identity);

    // Whether the dialog template holds the control.
    static bool TemplateHasControl(int templateId, unsigned controlId);

    // With the restricted-user switch set every field is disabled.
    void ApplyRestrictedUser();

    // The end of an options form's constructor: the fields attached, the
    // window titled, what the form shows from the options (shown), the
    // file's locks, then every field disabled for a restricted user.
    void FinishForm(const std::function<void()>& shown = {});

    // The report's output list (null in a form without one).
    CKVCheckListBoxField* GetOutputList() const { return m_outputList; }

protected:
    // The output list: a tick on item n calls store(n, ticked), which sets
    // the item's switch (true: a switch changed, the form is modified); a
    // double click calls open(n), the item's editor.
    void AddOutputList(unsigned listId, std::function<bool(int item, bool ticked)> store,
                       std::function<void(int item)> open);
    // Fills the output list again (fill adds the items and their ticks)
    // with its events off, its selection kept where the list still reaches.
    void RefillOutputList(const std::function<void(CKVCheckListBoxField& list)>& fill);
    // The button that opens the editor of the list's selected item.
    void AddOutputEditButton(unsigned buttonId, std::function<void(int item)> open);

    CKVCheckListBoxField* m_outputList = nullptr;

private:
    int m_formTemplate;
};
