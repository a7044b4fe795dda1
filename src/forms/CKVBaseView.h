#pragma once
// CKVBaseView: the form base of every dialog, form view, editor and wizard
// page. Owns the form's fields (in tab order) and sub-editors, attaches the
// fields when the window exists and fills them without that counting as a
// user edit, answers whether any field holds an error, keeps the modified
// flag, finds the first and last field to focus and handles mnemonics.
//
// CSubEditor groups the fields that edit one part of the data so that the
// group can be enabled, disabled, hidden and queried as one.

#include "foundation/CEventServer.h"
#include "foundation/CStr.h"
#include "platform/ui/IWindow.h"

#include <cstdint>
#include <vector>

class CKVField;
class CSubEditor;

// Control ids of the hidden tab fields at the start and end of a view.
constexpr unsigned kLeadingTabFieldId = 2140;
constexpr unsigned kTrailingTabFieldId = 2141;
// The OK-like button id of dialogs whose template has no IDOK.
constexpr unsigned kAltOkId = 2124;

class CKVBaseView : public CEventServer {
public:
    struct SFieldEntry {
        bool attached = false;
        CKVField* field = nullptr;
    };

    explicit CKVBaseView(int resourceId);
    ~CKVBaseView() override;

    virtual void SetTitle(const CStr& title);
    // The form's window while it exists, else nullptr (supplied by the window class).
    virtual ui::IWindow* GetWnd() const { return nullptr; }
    virtual void SetInitialFocus();
    virtual bool IsEnabled() const;
    virtual bool QueryReady() { return true; }
    // Attaches and fills the fields; true when all attached.
    virtual bool InitializeFields();
    virtual bool HasFields() const { return !m_fields.empty(); }
    virtual void SetModified(bool modified) { m_modified = modified; }
    virtual bool IsModified() const { return m_modified; }
    virtual void SetStatusText(const CStr& text) { m_statusText = text; }
    // Some field holds an error and is enabled.
    virtual bool HasErrors() const;
    virtual void OnFieldError(CKVField* field) {}
    virtual void OnFieldErrorCleared(CKVField* field) {}
    virtual void UpdateAllFields();
    virtual void AddLockableField(CKVField* field, std::uint16_t lockMask) {}
    virtual void OnFormNotify(int value) {}
    virtual bool HandleMnemonic(char16_t key);
    virtual void FocusCurrentField();

    // Adds a field (the form owns it from then on). When a field with the
    // same control id is listed, returns that one and takes nothing: the
    // caller still owns (and must delete) the field it passed.
    CKVField* AddField(CKVField* field);
    CKVField* InsertField(CKVField* field, int position);
    CSubEditor* AddSubEditor(CSubEditor* subEditor);
    void RemoveSubEditor(CSubEditor* subEditor);
    CKVField* FindField(unsigned controlId) const;
    void EnableControl(unsigned controlId, bool enable);
    bool EnableField(unsigned controlId, bool enable);
    void ShowControl(unsigned controlId, bool show);
    void DisableAllFields();
    void EnableCommitAll(bool allow);
    CStr GetWindowTitle() const;
    void UnsubclassFields();
    CKVField* FirstFocusableField() const;
    CKVField* LastFocusableField() const;
    // Where keyboard focus enters the view from the front (or the back): the
    // preferred field while it is active, else the first (last) focusable one.
    CKVField* EntryFieldFirst() const;
    CKVField* EntryFieldLast() const;
    // Moves keyboard focus to that field, remembering it as the focused one.
    void FocusEntryFirst() { FocusEntry(EntryFieldFirst()); }
    void FocusEntryLast() { FocusEntry(EntryFieldLast()); }
    void CheckControlSize(ui::IControl* control);
    void CheckAllControlSizes();

    const std::vector<SFieldEntry>& GetFields() const { return m_fields; }
    const std::vector<CSubEditor*>& GetSubEditors() const { return m_subEditors; }
    const CStr& GetTitle() const { return m_title; }
    const CStr& GetStatusText() const { return m_statusText; }
    CKVField* GetFocusedField() const { return m_focusedField; }
    void SetFocusedField(CKVField* field) { m_focusedField = field; }
    void SetPreferredFirstField(CKVField* field) { m_preferredFirst = field; }
    void SetPreferredLastField(CKVField* field) { m_preferredLast = field; }
    CKVField* GetPreferredFirstField() const { return m_preferredFirst; }
    CKVField* GetPreferredLastField() const { return m_preferredLast; }
    bool IsDestroying() const { return m_destroying; }
    int GetResourceId() const { return m_resourceId; }
    int GetTemplateId() const { return m_templateId; }
    void SetTemplateId(int id) { m_templateId = id; }

    // Where the size log goes ("FieldSizes.txt" in the data root) and whether
    // it is on ("LogDlgSizeError" in section "private" of the settings file,
    // read once per run); tests may switch it.
    static void SetSizeLogEnabledForTest(int enabled);

protected:
    void FocusEntry(CKVField* field);

    std::vector<SFieldEntry> m_fields;
    std::vector<CSubEditor*> m_subEditors;
    CStr m_title;
    CKVField* m_focusedField = nullptr;
    CKVField* m_preferredFirst = nullptr;
    CKVField* m_preferredLast = nullptr;
    bool m_modified = false;
    bool m_destroying = false;
    int m_resourceId;
    int m_templateId;
    CStr m_statusText;
};

class CSubEditor {
public:
    explicit CSubEditor(CKVBaseView* view);
    CSubEditor(const CSubEditor&) = delete;
    CSubEditor& operator=(const CSubEditor&) = delete;
    virtual ~CSubEditor();
    virtual void Refresh() {}
    virtual void OnParentNotify() {}
    // A state notice of the view's file switched the group's unlocked fields
    // on: the group greys again what its own state greys (row buttons of a
    // grid without a focus cell). The view's locks are applied after it.
    virtual void ReapplyOwnEnables() {}
    virtual void EnableAll();
    virtual void DisableAll();
    virtual void HideAll();
    virtual bool IsAnyModified() const;
    virtual bool HasAnyError() const;

    // Adds the field to the group and to the view (which owns it).
    CKVField* AddField(CKVField* field);
    CKVField* FindField(unsigned controlId) const;
    CKVBaseView* GetView() const { return m_view; }
    const std::vector<CKVField*>& GetFields() const { return m_fields; }

protected:
    CKVBaseView* m_view;
    std::vector<CKVField*> m_fields;
};
