/*
 * Shows a scheduled start's message in a modeless dialog and passes the user's answer back to it.
 * The installed factory builds a new dialog for each offer it is given. OK and Cancel both go
 * through TakeOffer, which cuts the link before the answer is delivered. A null m_start means the
 * offer was answered or closed the view itself, so the destructor leaves it alone.
 */
#include "instrument_ui/CSchedStartOrNotDlg.h"

#include "forms/CKVStaticField.h"
#include "instrument/InstrumentShell.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"

CSchedStartOrNotDlg::CSchedStartOrNotDlg(ui::IWindow* parent, CScheduledStart& start)
    : CKVFormDialog(parent, kTemplate), m_start(&start), m_text(start.GetMessageText())
{
    RegisterTemplate();
    if (const CStr name = GetInstrumentShell().GetApplicationName(); !name.IsEmpty())
        SetTitle(name);
    AddField(new CKVStaticField(kMessage));
}

CSchedStartOrNotDlg::~CSchedStartOrNotDlg()
{
    // The window went first (the main window closed): the offer counts down alone.
    if (m_start)
        m_start->DetachView();
}

void CSchedStartOrNotDlg::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder(kTemplate)
        .Static(kMessage)
        .Ok()
        .Cancel()
        .Register();
}

bool CSchedStartOrNotDlg::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    if (CKVField* field = FindField(kMessage))
        field->SetText(m_text);
    return ok;
}

CScheduledStart* CSchedStartOrNotDlg::TakeOffer()
{
    CScheduledStart* start = m_start;
    // Cleared before DetachView, so a second answer finds null and the destructor does not detach
    // again.
    m_start = nullptr;
    if (start)
        start->DetachView();
    return start;
}

bool CSchedStartOrNotDlg::CanAccept()
{
    if (CScheduledStart* start = TakeOffer())
        start->Accept();
    return true;
}

bool CSchedStartOrNotDlg::CanCancel()
{
    if (CScheduledStart* start = TakeOffer())
        start->Cancel();
    return true;
}

void CSchedStartOrNotDlg::CloseView()
{
    // Cleared first, so a destructor run through DestroyWindow makes no DetachView call.
    m_start = nullptr;
    DestroyWindow();
}

void InstallScheduledStartDialog(ui::IWindow* parent)
{
    if (!ui::HasApplication())
        return;
    CScheduledStart::SetViewFactory([parent](CScheduledStart& start) -> IScheduledStartView* {
        auto* dialog = new CSchedStartOrNotDlg(parent, start);
        if (!dialog->CreateModeless(parent)) {
            // The destructor calls DetachView on the offer here, before the factory returns null.
            delete dialog;
            return nullptr;
        }
        return dialog;
    });
}
