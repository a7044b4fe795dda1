#pragma once
// CContainer: the document frame of one open data file, as far as its
// editors use it: it keeps its editors, owns the Save and Apply buttons
// (enabled while something is modified and no editor holds an error) and
// shows a status text. The application shell derives the real frame.

#include "forms/CKVViewFrame.h"

#include <vector>

class Editor;

class CContainer : public CKVViewFrame {
public:
    explicit CContainer(const CStr& title = CStr(), CContainer* parent = nullptr);
    ~CContainer() override;

    void AddView(Editor* editor);
    void RemoveEditor(Editor* editor);
    const std::vector<Editor*>& GetEditors() const { return m_editors; }
    // The frame's data, one of its editors or a child frame is modified.
    virtual bool IsModified() const;
    void SetDataModified(bool modified) { m_dataModified = modified; }
    // Sets Save and Apply from the modified state, up the parent frames.
    virtual void UpdateSaveButtons(Editor* editor);
    // Disables Save and Apply and marks the editor's page as holding an error.
    virtual void ReportFieldError(Editor* editor);
    bool AreSaveButtonsEnabled() const { return m_saveEnabled; }
    Editor* GetErrorEditor() const { return m_errorEditor; }
    CContainer* GetParentContainer() const { return m_parent; }

private:
    CContainer* m_parent;
    std::vector<CContainer*> m_children;
    std::vector<Editor*> m_editors;
    bool m_dataModified = false;
    bool m_saveEnabled = false;
    Editor* m_errorEditor = nullptr;
};
