#pragma once
// CScrAnlScriptSubedit: edits a script on a form: a numbered, indented step
// list (1506, block steps in blue) with the selected step's detail text
// (1507) and buttons to insert (1502), edit (1503), delete (1504), clear
// (1505), copy (1511), import (1518), move up (1528) and down (1530). The editing rules
// (blocks kept balanced) are the script's own; this class shows them.
// A button is made only when the form has its control.

#include "forms/CKVBaseView.h"
#include "forms/CKVFancyListCtrl.h"

#include <cstdint>

class CScrAnlScript;
class CScrAnlScriptSubedit;
class CKVButtonField;
class CKVStaticField;
class CFileSpec;

class CScrStepsListCtrl : public CKVFancyListCtrl {
public:
    CScrStepsListCtrl(CKVBaseView* view, unsigned controlId, CScrAnlScriptSubedit& owner)
        : CKVFancyListCtrl(view, controlId), m_owner(owner)
    {
    }
    int OnMoveEntry(int key, int index) override;

private:
    CScrAnlScriptSubedit& m_owner;
};

class CScrAnlScriptSubedit : public CSubEditor {
public:
    enum : unsigned {
        kInsert = 1502, kEdit = 1503, kDelete = 1504, kClear = 1505, kList = 1506, kDetail = 1507,
        kCopy = 1511, kImport = 1518, kMoveUp = 1528, kMoveDown = 1530,
    };
    CScrAnlScriptSubedit(CKVBaseView* form, CScrAnlScript& script, bool editable);
    ~CScrAnlScriptSubedit() override;

    void Refresh() override;
    void UpdateControls();
    bool IsEditable() const { return m_editable; }
    // The button actions (public for tests). Insert runs the kind chooser,
    // then the step's editor when it has one.
    bool Insert();
    // Inserts a step of a kind at the selected row without the chooser.
    bool InsertKind(std::uint16_t kind);
    bool EditSelected();
    bool DeleteSelected();
    bool CopySelected();
    bool Move(bool up);
    // Import: the steps of another analysis-script or service-test file at
    // the selected row (refused inside a block with 2562). A file that
    // cannot be read is named in message 2564 and nothing is imported.
    bool Import();
    bool ImportFrom(const CFileSpec& path);
    int GetSelectedRow() const;
    void SelectRow(int row);
    int GetRowCount() const;
    CStr GetRowText(int row) const;
    CStr GetDetailText() const { return m_detail; }

private:
    void Fill(int select);
    void Changed(int select);
    std::size_t InsertPosition() const;

    CKVBaseView* m_form;
    CScrAnlScript& m_script;
    bool m_editable;
    CScrStepsListCtrl* m_list = nullptr;
    CKVStaticField* m_detailField = nullptr;
    CStr m_detail;
};
