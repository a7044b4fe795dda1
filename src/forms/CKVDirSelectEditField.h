#pragma once
// CKVDirSelectEditField: a folder field, an edit control whose browse
// action picks a folder through the file dialog (folder type). A folder
// that does not exist is an error (kind 8): the field turns red and the
// form refuses OK. A typed change fires event 12; a committed one event 4.

#include "forms/CKVField.h"

class CKVDirSelectEditField : public CKVField {
public:
    CKVDirSelectEditField(unsigned controlId, CStr* boundFolder);

    bool Attach(CKVBaseView* view) override;
    void Enable(bool enable) override;
    // Error kind 8 when the folder (or its root) does not exist; 0 when it
    // exists or the field is disabled.
    int Validate() override;
    void UpdateControl() override;

    // Takes a new folder text (when it names another folder), shows it and validates.
    void SetFolderText(const CStr& text);
    // Picks a folder with the file dialog; true when one was chosen.
    bool OnBrowse();
    void OnAfterUpdate();

    void OnControlTextEdited() override;
    void OnControlFocusOut() override;
    const CStr& GetBoundFolder() const { return *m_bound; }

private:
    CStr* m_bound;
    bool m_reporting = true;
};
