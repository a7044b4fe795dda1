/*
 * Asks a yes/no question in a modal dialog that cancels itself when its time runs out. Ask builds
 * the dialog and runs it; OnInitDialog fills in the message, publishes the dialog through
 * g_current and starts the timer, and the destructor undoes both.
 */
#include "servicetests_ui/CSchedSkipOrRunDlg.h"

#include "forms/CKVStaticField.h"
#include "instrument/InstrumentShell.h"
#include "platform/ui/DialogTemplate.h"

#include <QTimer>

namespace {
CSchedSkipOrRunDlg* g_current = nullptr;
}

CSchedSkipOrRunDlg::CSchedSkipOrRunDlg(ui::IWindow* parent, const CStr& message, std::uint32_t timeoutMs)
    : CKVFormDialog(parent, kTemplate), m_message(message), m_timeoutMs(timeoutMs)
{
    RegisterTemplate();
    if (const CStr name = GetInstrumentShell().GetApplicationName(); !name.IsEmpty())
        SetTitle(name);
    AddField(new CKVStaticField(kMessage));
}

CSchedSkipOrRunDlg::~CSchedSkipOrRunDlg()
{
    // The question is over: its timer goes with it.
    if (m_timer)
        m_timer->stop();
    // A dialog that has since taken over g_current keeps its place.
    if (g_current == this)
        g_current = nullptr;
}

void CSchedSkipOrRunDlg::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The same form as the count-down dialog of a due schedule: the message,
    // OK and Cancel.
    ui::CTemplateBuilder(kTemplate).Static(kMessage).Ok().Cancel().Register();
}

bool CSchedSkipOrRunDlg::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    if (CKVField* field = FindField(kMessage))
        field->SetText(m_message);
    g_current = this;
    m_timer = std::make_unique<QTimer>();
    m_timer->setSingleShot(true);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this]() {
        // Set before OnCancel, so TimedOut can already tell a timeout from the user's own Cancel
        // while the dialog closes.
        m_timedOut = true;
        OnCancel();
    });
    // QTimer takes an int: 0x80000000 ms would turn negative in the cast, so longer times stop at
    // 0x7FFFFFFF.
    m_timer->start(static_cast<int>(std::min<std::uint32_t>(m_timeoutMs, 0x7FFFFFFFu)));
    return ok;
}

CSchedSkipOrRunDlg* CSchedSkipOrRunDlg::Current()
{
    return g_current;
}

bool CSchedSkipOrRunDlg::Ask(const CStr& message, std::uint32_t timeoutMs)
{
    CSchedSkipOrRunDlg dialog(nullptr, message, timeoutMs);
    return dialog.RunModal();
}
