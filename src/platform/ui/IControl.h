#pragma once
// IControl: one control of a window, found by its numeric id.
//
// Form fields talk to their controls only through this interface, so the
// field logic needs no toolkit header. Writing a control by program
// (SetText, SetCheck, SetCurSel) never raises the user-edit notifications;
// only the user (or the test helpers Type/Click) does.

#include "foundation/CStr.h"
#include "platform/ui/UiTypes.h"

#include <vector>

namespace ui {

class IControlListener {
public:
    virtual ~IControlListener() = default;
    virtual void OnControlClicked() {}                  // button click, Enter on a button
    virtual void OnControlTextEdited() {}               // the user changed the text
    virtual void OnControlFocusIn() {}
    virtual void OnControlFocusOut() {}
    virtual void OnControlSelChanged(int /*index*/) {}  // list/combo selection changed by the user
    virtual void OnControlDoubleClicked(int /*index*/) {}
    virtual void OnControlDropDown() {}                 // combo list opens
    virtual void OnControlItemChecked(int /*index*/) {} // check-list item toggled by the user
    // A printable character typed; false swallows it.
    virtual bool OnControlChar(char16_t /*ch*/) { return true; }
    // Text about to be pasted (the paste goes on afterwards).
    virtual void OnControlPaste(const CStr& /*text*/) {}
    // An arrow of a spin control pressed: +1 up, -1 down.
    virtual void OnControlSpin(int /*delta*/) {}
};

class IControl {
public:
    virtual ~IControl() = default;

    virtual unsigned GetId() const = 0;
    virtual EControlKind GetKind() const = 0;

    virtual CStr GetText() const = 0;
    virtual void SetText(const CStr& text) = 0;

    virtual void Enable(bool enable) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void Show(bool show) = 0;
    // Visible within its window (whether or not the window itself is shown).
    virtual bool IsVisible() const = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetFocus() = 0;

    // Check boxes and radio buttons: 0 unchecked, 1 checked, 2 indeterminate.
    virtual int GetCheck() const = 0;
    virtual void SetCheck(int state) = 0;

    virtual void SetColour(EControlColour colour) = 0;
    virtual EControlColour GetColour() const = 0;
    // Edit controls: maximum characters (0: none), alignment and case.
    virtual void SetTextLimit(int chars) = 0;
    virtual int GetTextLimit() const = 0;
    virtual void SetRightAligned(bool right) = 0;
    virtual void SetCaseStyle(int style) = 0;  // 0 as typed, 1 upper, 2 lower
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SelectAll() = 0;
    // A combo whose text the user may type as well as choose (its template
    // says so); the typed text is its text and each keystroke notifies.
    virtual bool IsEditable() const { return false; }

    // Geometry in the window's client coordinates.
    virtual SRect GetRect() const = 0;
    virtual void SetRect(const SRect& rect) = 0;
    // Width in pixels of a text in the control's font, and the font's line height.
    virtual int MeasureText(const CStr& text) const = 0;
    virtual int GetLineHeight() const = 0;
    virtual void SetToolTip(const CStr& text) = 0;
    virtual CStr GetToolTip() const = 0;
    // Edit controls: the control is never narrower than its text as it
    // stands now needs to show whole, for texts up to maxChars characters
    // (a longer one shows its end); it does not shrink for a shorter text.
    // Push buttons: never narrower than their caption needs (maxChars
    // unused).
    virtual void WidenToText(int maxChars) { (void)maxChars; }
    // Static controls and push buttons: show one of the program's icons
    // (its number) in place of a text; false, the text kept, when the
    // control or the icon cannot. The number shown, 0 for none.
    virtual bool SetPicture(int iconNumber)
    {
        (void)iconNumber;
        return false;
    }
    virtual int GetPicture() const { return 0; }

    // List-like controls (combo, list box, check list).
    virtual int AddItem(const CStr& text) = 0;
    virtual int InsertItem(int index, const CStr& text) = 0;
    virtual void DeleteItem(int index) = 0;
    virtual void ClearItems() = 0;
    virtual int GetItemCount() const = 0;
    virtual CStr GetItemText(int index) const = 0;
    virtual int GetCurSel() const = 0;
    virtual void SetCurSel(int index) = 0;
    virtual int GetItemCheck(int index) const = 0;
    virtual void SetItemCheck(int index, int state) = 0;

    // The one listener (a field) told about user actions; nullptr detaches.
    virtual void SetListener(IControlListener* listener) = 0;
    virtual IControlListener* GetListener() const = 0;

    // Acting as the user: a click, typed text (each character filtered, then
    // the edit notification), a paste, focus moving in or out.
    virtual void Click() = 0;
    virtual void Type(const CStr& text) = 0;
    virtual void ReplaceTextAsUser(const CStr& text) = 0;
    virtual void Paste(const CStr& text) = 0;
    virtual void SendFocus(bool gained) = 0;
    virtual void ChooseItem(int index) = 0;  // selection changed by the user

    // The toolkit object (a QWidget*), for window code only.
    virtual void* GetNativeHandle() const = 0;
};

} // namespace ui
