/*
 * Binds a push button to a form field, either taking a control the window already has or creating
 * one in the constructor. A click arrives at OnClicked and leaves as evClicked with the control
 * id, which is where AddFileChoiceButton hooks in. The constructors that create a control need the
 * owner's window to exist and do not add the field to the view; CreateButton does that and
 * attaches it as well.
 */
#include "forms/CKVButtonField.h"

#include "forms/CKVBaseView.h"

CKVButtonField::CKVButtonField(unsigned controlId) : CKVField(controlId) {}

CKVButtonField::CKVButtonField(CKVBaseView* owner, unsigned controlId) : CKVField(controlId)
{
    m_owner = owner;
}

CKVButtonField::CKVButtonField(CKVBaseView* owner, const ui::SRect& rect, int style, const CStr& caption,
                               unsigned controlId, int iconId)
    : CKVField(controlId), m_iconId(iconId)
{
    m_owner = owner;
    TextMember() = caption;
    if (!owner || !owner->GetWnd())
        return;
    if (ui::IControl* c = owner->GetWnd()->CreateControl(ui::EControlKind::PushButton, controlId, caption, rect))
        ShowIcon(*c, caption, iconId);
}

void CKVButtonField::ShowIcon(ui::IControl& control, const CStr& caption, int iconId)
{
    if (iconId == 0)
        return;
    // The icon is the button's face and its caption the tool tip; a number
    // the program has no picture for keeps the caption on the face.
    CStr tip = caption;
    tip.RemoveAll(u"&"_s);
    control.SetToolTip(tip);
    control.SetPicture(iconId);
}

CKVButtonField::CKVButtonField(CKVBaseView* owner, unsigned controlId, int iconId, int style)
    : CKVField(controlId), m_iconId(iconId)
{
    m_owner = owner;
    ui::IWindow* w = owner ? owner->GetWnd() : nullptr;
    ui::IControl* old = w ? w->FindControl(controlId) : nullptr;
    if (!old)
        return;
    // Caption and place are read before DestroyControl, because old no longer names a live control
    // afterwards.
    const CStr caption = old->GetText();
    const ui::SRect rect = old->GetRect();
    TextMember() = caption;
    w->DestroyControl(controlId);
    if (ui::IControl* c = w->CreateControl(ui::EControlKind::PushButton, controlId, caption, rect))
        ShowIcon(*c, caption, iconId);
}

CKVButtonField* CKVButtonField::CreateButton(CKVBaseView* view, const ui::SRect& rect, const CStr& caption,
                                             unsigned controlId, int iconId)
{
    auto* b = new CKVButtonField(view, rect, 0, caption, controlId, iconId);
    if (view) {
        CKVField* listed = view->AddField(b);
        // The id was already listed, so the view did not take b and it is deleted here. The caller
        // gets the listed field, or nullptr when that field is not a CKVButtonField.
        if (listed != b) {
            delete b;
            return dynamic_cast<CKVButtonField*>(listed);
        }
        if (view->GetWnd())
            b->Attach(view);
    }
    return b;
}

bool CKVButtonField::Attach(CKVBaseView* view)
{
    return AttachSingle(view);
}

void CKVButtonField::OnClicked()
{
    FireEvent(this, evClicked, m_controlId);
}

CKVButtonField* AddFileChoiceButton(CKVBaseView& form, unsigned controlId, const std::function<CStr()>& choose,
                                    std::function<void(const CStr&)> use)
{
    auto* button = new CKVButtonField(controlId);
    form.AddField(button);
    // choose is captured by reference, so the function object passed in must outlive the button;
    // use is moved into the callback and lives with it.
    button->AddCallback(evClicked, &form, [&choose, use = std::move(use)](zEvent*) {
        const CStr path = choose ? choose() : CStr();
        if (!path.IsEmpty())
            use(path);
        return 0;
    });
    return button;
}
