#pragma once
// CGasAdsDoseOptEditor: the page of the dosing options. With field flag
// 1041 it is the entry-list form: a list of the dosing entries (one line
// each, then a blank line) with Add, Edit, Reset and Delete, each entry
// edited in the entry dialog (CGasAdsDoseOptEntryDlg). Without it, the
// fixed-dose form: the low-pressure dose and volume increment switches with
// their values and the two pressure tolerances. Both show the range dosing
// group when the form has it; its minimum may not lie above its maximum
// (CKVMinMaxSubEditor marks the edited field). Every field locks with mask 5.
//
// The list's pressures rise strictly and may then fall strictly (see
// PressureOrder.h: equal means the same edit text); an edit that breaks the
// order is refused with text 6784 and undone. Options without entries show
// one default entry that becomes part of the data only when the user
// accepts an edit or an addition: opening the page changes nothing.
//
// In absolute-pressure mode entries show and edit as absolute pressures
// (1000 x the stored field, in the user's pressure unit).

#include "conditions/CGasAdsDoseOpt.h"
#include "forms/CKVFormDialog.h"
#include "conditions_ui/ConditionsPages.h"
#include "forms/Editor.h"
#include "foundation/CUnitSelectionChangeNotify.h"

#include <functional>

class CKVButtonField;
class CKVListBoxField;

// The modal dialog of one dosing entry (template 5211).
class CGasAdsDoseOptEntryDlg : public CMessageFormDlg {
public:
    CGasAdsDoseOptEntryDlg(ui::IWindow* parent, CGasAdsDoseOptEntry* entry, Editor* owner, bool first, bool absolute,
                           const CStr& title);
    bool InitializeFields() override;
    bool CanAccept() override;

private:
    CGasAdsDoseOptEntry* m_entry;
    Editor* m_owner;
    bool m_first;
    bool m_absolute;
    DPressureAbs m_absolutePressure;
};

class CGasAdsDoseOptEditor : public CKVIEditor, public CUnitSelectionChangeNotify, public IAbsolutePressurePage {
public:
    static constexpr std::uint16_t kLockMask = 5;
    // Runs the entry dialog on an entry (edited in place); true when
    // accepted. The default runs CGasAdsDoseOptEntryDlg modally.
    using EntryDialog = std::function<bool(CGasAdsDoseOptEntry& entry, bool first, bool adding)>;

    CGasAdsDoseOptEditor(int templateId, CContainer* host, CGasAdsDoseOpt* options, Hub* hub, const CFileSpec& file,
                         bool absolute);
    ~CGasAdsDoseOptEditor() override;

    void SetAbsolutePressureMode(bool absolute) override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void UpdateAllFields() override;
    // The entry list and its buttons follow the new state as the page's
    // opening decided them (a page locked there is unlocked, and the reverse).
    void ReapplyOwnEnables(std::uint16_t state) override;

    // The commands (also bound to the buttons and the list).
    int OnAdd(zEvent* = nullptr);
    int OnEdit(zEvent* = nullptr);
    int OnReset(zEvent* = nullptr);
    int OnDelete(zEvent* = nullptr);
    int OnSelect(zEvent* = nullptr);
    int OnActivate(zEvent* = nullptr);

    void SetEntryDialog(EntryDialog dialog) { m_dialog = std::move(dialog); }
    // The entries as the list shows them (the shown default entry included).
    std::uint16_t GetShownCount() const;
    const CGasAdsDoseOptEntry& GetShownEntry(std::uint16_t index) const;
    CKVListBoxField* GetList() const { return m_list; }
    int GetSelectedLine() const { return m_selected; }
    bool IsLocked() const { return m_locked; }
    bool IsAbsolute() const { return m_absolute; }

private:
    // The state at which the entries are only shown.
    bool LocksEntries(std::uint16_t state) const;
    void BuildFixedDoseForm();
    void BuildRangeGroup();
    void FillList();
    void UpdateButtons();
    int CurrentLine();
    // The shown default entry becomes the data's first entry.
    void TakeShownDefault();
    bool RunDialog(CGasAdsDoseOptEntry& entry, bool first, bool adding);
    const TFormatter<double>& PressureFormatter() const;
    double Scale() const { return m_absolute ? 1000.0 : 1.0; }

    CGasAdsDoseOpt* m_options;
    CKVButtonField* m_add = nullptr;
    CKVButtonField* m_edit = nullptr;
    CKVButtonField* m_reset = nullptr;
    CKVButtonField* m_delete = nullptr;
    CKVListBoxField* m_list = nullptr;
    int m_selected = 0;
    bool m_absolute;
    bool m_locked = false;
    bool m_shownDefault = false;
    CGasAdsDoseOptEntry m_defaultEntry;
    EntryDialog m_dialog;
};
