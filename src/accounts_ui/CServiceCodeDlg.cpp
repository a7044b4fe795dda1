/*
 * Lets the user replace the service access code in a modal dialog. CanAccept does the work when OK
 * is pressed: it copies the three fields into the members, tests the current code, then the new
 * one, and stores it through SetServiceAccessCode. Returning false keeps the dialog open, so
 * ChangeServiceAccessCode reports true only after the new code was stored.
 */
#include "accounts_ui/CServiceCodeDlg.h"

#include "accounts/ServiceAccessCode.h"
#include "accounts_ui/CTestPasswordDlg.h"
#include "forms/CKVEditField.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/ControlOptions.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"

namespace {

enum : int {
    kTextCurrentLabel = 41777,
    kTextNewLabel = 41778,
    kTextRepeatLabel = 41779,
};
enum : unsigned { kCurrentLabelId = 1011, kNewLabelId = 1012, kRepeatLabelId = 1015 };

void RegisterTemplate()
{
    // Every construction of the dialog comes through here, so a template already registered is
    // left alone.
    if (ui::FindDialogTemplate(CServiceCodeDlg::kTemplate))
        return;
    ui::CTemplateBuilder b(CServiceCodeDlg::kTemplate, CServiceCodeDlg::kTemplate);
    b.Static(kCurrentLabelId, kTextCurrentLabel).Edit(CServiceCodeDlg::kCurrentId);
    b.Static(kNewLabelId, kTextNewLabel).Edit(CServiceCodeDlg::kNewId);
    b.Static(kRepeatLabelId, kTextRepeatLabel).Edit(CServiceCodeDlg::kRepeatId);
    b.Ok().Cancel().Register();
}

} // namespace

// The template is registered inside the base class argument because the base constructor receives
// its number before this constructor's body runs.
CServiceCodeDlg::CServiceCodeDlg(ui::IWindow* parent) : CMessageFormDlg(parent, (RegisterTemplate(), kTemplate))
{
    // Style 32: any printable character, empty allowed (refused in CanAccept).
    AddField(new CKVTextEditField(kCurrentId, &m_current, kMaxCode, 0, 0, 0x20));
    AddField(new CKVTextEditField(kNewId, &m_new, kMaxCode, 0, 0, 0x20));
    AddField(new CKVTextEditField(kRepeatId, &m_repeat, kMaxCode, 0, 0, 0x20));
}

CServiceCodeDlg::~CServiceCodeDlg()
{
    WipeSecret(m_current);
    WipeSecret(m_new);
    WipeSecret(m_repeat);
}

bool CServiceCodeDlg::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    // Echo is switched on for all three fields, since the current code is as secret as the new
    // one.
    if (ui::IWindow* w = GetWnd())
        for (unsigned id : {kCurrentId, kNewId, kRepeatId})
            ui::SetPasswordEcho(w->FindControl(id));
    return ok;
}

bool CServiceCodeDlg::CanAccept()
{
    ui::IWindow* w = GetWnd();
    // If the window or the control is missing, the member keeps its former value.
    const auto take = [w](unsigned id, CStr& into) {
        if (ui::IControl* field = w ? w->FindControl(id) : nullptr)
            into = field->GetText();
    };
    take(kCurrentId, m_current);
    take(kNewId, m_new);
    take(kRepeatId, m_repeat);
    // Shared ending of a refusal. It empties the fields from firstEmptied on and puts the focus
    // there, which relies on the ids rising in field order: with kNewId (1016) the current code
    // (1014) stays typed, while the new code and its repeat (1017) are emptied. All three members
    // can be wiped regardless, because the next OK reads the fields again.
    const auto refuse = [this, w](int text, unsigned firstEmptied) {
        CUserMessage::ShowErrorId(text, ui::NativeWidget(w));
        for (unsigned id : {kCurrentId, kNewId, kRepeatId}) {
            if (id < firstEmptied)
                continue;
            if (ui::IControl* field = w ? w->FindControl(id) : nullptr)
                field->SetText(CStr());
        }
        if (ui::IControl* field = w ? w->FindControl(firstEmptied) : nullptr)
            field->SetFocus();
        WipeSecret(m_current);
        WipeSecret(m_new);
        WipeSecret(m_repeat);
        return false;
    };
    // The current code comes first, so the new one is neither judged nor stored for someone who
    // does not know it.
    if (!CheckServiceAccessCode(m_current))
        return refuse(kTextWrongCode, kCurrentId);
    // Five characters are refused, six pass. Only m_new needs the test, as the repeat must equal
    // it.
    if (m_new.GetLength() < kMinCode)
        return refuse(kTextTooShort, kNewId);
    if (!m_new.Equals(m_repeat))
        return refuse(kTextDiffer, kNewId);
    // A store that cannot be written has said why; the dialog stays.
    if (!SetServiceAccessCode(m_new))
        return false;
    // Told to the user, and so noted in the program log (who changed it is
    // the log's account).
    CUserMessage::PostNoticeId(kTextChanged);
    return true;
}

bool ChangeServiceAccessCode(ui::IWindow* parent)
{
    // The dialog is local, so its destructor wipes the typed codes before the caller gets the
    // answer.
    CServiceCodeDlg dialog(parent);
    return dialog.RunModal();
}
