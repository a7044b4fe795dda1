#pragma once
// CKVButtonField: a push button of a form; a click (or Enter) fires event 1
// with the control id.

#include "forms/CKVField.h"
#include "platform/ui/UiTypes.h"

#include <functional>

class CKVButtonField : public CKVField {
public:
    explicit CKVButtonField(unsigned controlId);
    CKVButtonField(CKVBaseView* owner, unsigned controlId);
    // Creates its push button in the owner's window (which must exist) with
    // the caption; with an icon id the icon is its face (when the program
    // has that picture) and the caption (without "&") its tool tip.
    CKVButtonField(CKVBaseView* owner, const ui::SRect& rect, int style, const CStr& caption, unsigned controlId,
                   int iconId = 0);
    // Replaces the existing dialog item with that id by its own button with
    // the same id, caption and place, showing the icon.
    CKVButtonField(CKVBaseView* owner, unsigned controlId, int iconId, int style);

    // A push button created in the view's window and added to the view's fields.
    static CKVButtonField* CreateButton(CKVBaseView* view, const ui::SRect& rect, const CStr& caption,
                                        unsigned controlId, int iconId = 0);

    bool Attach(CKVBaseView* view) override;
    int GetIconId() const { return m_iconId; }

    // The click handler (window side).
    virtual void OnClicked();
    void OnControlClicked() override { OnClicked(); }

protected:
    ui::EControlKind m_createKind = ui::EControlKind::PushButton;

private:
    static void ShowIcon(ui::IControl& control, const CStr& caption, int iconId);

    int m_iconId = 0;
};

// Adds a button to the form that asks for a file with `choose` (read at each
// click, so a test may replace it) and hands the chosen path to `use`; a
// cancelled choice (an empty path) does nothing.
CKVButtonField* AddFileChoiceButton(CKVBaseView& form, unsigned controlId, const std::function<CStr()>& choose,
                                    std::function<void(const CStr&)> use);
