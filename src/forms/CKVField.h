#pragma once
// CKVField: a form field, binding one control of a form (by control id) to a
// value of the program's data.
//
// The field shows the value, validates what the user types, commits a valid
// change back, marks its form modified, shows its error text in the form's
// status line and remembers enabled/visible states set before its control
// exists. It reports what happened through its own event server.
//
// Fields are created with new and handed to their form (CKVBaseView::AddField),
// which owns them. The control is reached through ui::IControl once the form's
// window exists (Attach); until then every operation works on remembered state.

#include "foundation/CEventServer.h"
#include "foundation/CStr.h"
#include "platform/ui/IControl.h"

#include <cstdint>
#include <memory>
#include <vector>

class CKVBaseView;

// Error kinds of a field (0: none).
enum EFieldError : std::int32_t {
    feNone = 0,
    feRequired = 1,     // a required value is empty
    feRange = 2,        // a value outside the limits
    feOther = 3,
    feBadChar = 4,      // a refused character, or a number that does not parse
    feWarning = 5,      // shown in yellow
    feGeneral = 6,
    feKind7 = 7,
    feKind8 = 8,
};

// Text numbers of the field error texts.
constexpr int kTextFieldErrorGeneral = 1700;
constexpr int kTextFieldRequired = 1701;
constexpr int kTextFieldRange = 1702;
constexpr int kTextFieldRangeLimits = 1703;   // takes lower and upper limit
constexpr int kTextFieldKind3 = 1704;
constexpr int kTextFieldBadChar = 1705;
constexpr int kTextFieldWarning = 1706;
constexpr int kTextFieldRangeHint = 1707;     // takes lower and upper limit
constexpr int kTextFieldKind7 = 1708;
constexpr int kTextFieldKind8 = 1709;

// Accessor through which check boxes and radio groups read and write their member.
class CKVFieldData {
public:
    virtual ~CKVFieldData() = default;
    virtual void Set(int value) = 0;
    virtual int Get() const = 0;
};

template <typename T>
class CTypedFieldData final : public CKVFieldData {
public:
    explicit CTypedFieldData(T* member) : m_member(member) {}
    void Set(int value) override
    {
        if (m_member)
            *m_member = static_cast<T>(value);
    }
    int Get() const override { return m_member ? static_cast<int>(*m_member) : 0; }
    T* GetMember() const { return m_member; }

private:
    T* m_member;
};

template <typename T>
std::shared_ptr<CKVFieldData> MakeFieldData(T* member)
{
    return std::make_shared<CTypedFieldData<T>>(member);
}

class CKVField : public CEventServer, public ui::IControlListener {
public:
    // Show and enable states remembered for a control that does not exist yet.
    static constexpr int kShowNever = 0, kShown = 1, kHidden = 2;
    static constexpr int kEnableNever = 0, kEnabled = 3, kDisabled = 4;

    explicit CKVField(unsigned controlId);
    ~CKVField() override;

    // With a view: true when the view has a window (the view becomes the
    // owner). With nullptr: true when the field's owner has a window.
    virtual bool Attach(CKVBaseView* view);
    virtual void SetText(const CStr& text);
    virtual CStr GetText();
    // The control exists, is visible and is enabled.
    virtual bool IsActive() const;
    // The bound control while it exists, else nullptr.
    virtual ui::IControl* GetWnd() const;
    virtual ui::IControl* GetWndObject() const;
    virtual std::vector<ui::IControl*> GetControls() const;
    virtual void Enable(bool enable);
    virtual void Disable();
    virtual void EnableCommit(bool allow);
    virtual void Show(bool show);
    virtual void Hide();
    virtual bool IsEnabled() const;
    virtual bool IsVisible() const;
    virtual bool HasFocus() const;
    virtual void SetFocus();
    virtual bool IsModified() const;
    virtual void SetModified(bool modified);
    // False when committing is not allowed or there is no owner; otherwise
    // marks the owner modified (when notifying and the server is enabled),
    // clears the modified flag and returns true. Data fields store their
    // value only when it returns true.
    virtual bool CommitChange();
    virtual int Validate();
    virtual void UpdateControl();
    virtual bool HasError() const;
    virtual void SetError(bool clear, int kind, bool show);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    virtual void SetErrorText(int kind);
    virtual void ShowError();
    virtual void NotifyOwner();
    // Forgets the control (the form's window is going away).
    virtual void Detach();

    void StopNotifyingOwner() { m_notifyOwner = false; }
    void ApplyStoredState();

    unsigned GetControlId() const { return m_controlId; }
    CKVBaseView* GetOwner() const { return m_owner; }
    int GetErrorKind() const { return m_errorKind; }
    const CStr& GetErrorText() const { return m_errorText; }
    bool IsCommitAllowed() const { return m_commitAllowed; }
    bool IsNotifyingOwner() const { return m_notifyOwner; }
    int GetShowState() const { return m_showState; }
    int GetEnableState() const { return m_enableState; }
    // True once the field's control was bound (subclassed).
    bool IsSubclassed() const { return m_control != nullptr; }

    // ui::IControlListener
    void OnControlFocusIn() override { OnSetFocus(); }
    void OnControlFocusOut() override { OnKillFocus(); }

protected:
    // Binds the control with the field's id in the owner's window; false when
    // the id is 0 or the window has no such control.
    bool Subclass();
    // The common attach of the single-control fields: base Attach, bind the
    // control, apply the remembered states, write the text when not empty.
    bool AttachSingle(CKVBaseView* view);
    void SetErrorKindRaw(int kind) { m_errorKind = kind; }
    void SetErrorTextRaw(const CStr& text) { m_errorText = text; }
    CStr& TextMember() { return m_text; }
    void RepaintColour();

    unsigned m_controlId;
    CKVBaseView* m_owner = nullptr;
    ui::IControl* m_control = nullptr;

private:
    CStr m_errorText;
    CStr m_text;
    int m_errorKind = 0;
    bool m_modified = false;
    bool m_commitAllowed = true;
    bool m_notifyOwner = true;
    int m_showState = kShowNever;
    int m_enableState = kEnableNever;
};

// The error text of a kind (empty for 0).
CStr GetFieldErrorText(int kind);
