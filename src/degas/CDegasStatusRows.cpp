/*
 * Turns the status reports of the operation channel into rows of text and button states, and
 * button presses back into channel messages. OnDegasPortStatus sets a row from the reported state,
 * OnTimeOut then alters only the text of blinking rows, and Changed tells the view. The action
 * button's caption doubles as state: OnButton reads it to choose the message, so a caption changed
 * elsewhere would change what is sent.
 */
#include "degas/CDegasStatusRows.h"

#include "degas/DegasTexts.h"
#include "foundation/CFormat.h"
#include "link/CCommOperation.h"

CDegasStatusRows::CDegasStatusRows(CCommOperation* channel) : CCommOperationNotify(channel)
{
    for (SRow& row : m_rows) {
        row.cancel.caption = CStr(kTextCancel);
        row.skip.caption = CStr(kTextSkip);
        row.action.caption = CStr(kTextAction);
    }
    m_timer.SetHandler(this);
    m_timer.Start(kBlinkMs);
    // Attaching comes last: it reports the positions at once, and the captions set above would
    // otherwise overwrite the ones those reports choose.
    Attach();
}

CDegasStatusRows::~CDegasStatusRows()
{
    Detach();
    m_timer.Stop();
    m_timer.SetHandler(nullptr);
}

void CDegasStatusRows::Changed()
{
    if (m_changed)
        m_changed();
}

void CDegasStatusRows::OnDegasPortTexts(int n, const CStr& file, const CStr&)
{
    if (n < 0 || n >= kPositions)
        return;
    m_rows[static_cast<std::size_t>(n)].file = file;
    Changed();
}

void CDegasStatusRows::OnDegasPortStatus(int n, std::uint8_t state, const CStr& text)
{
    if (n < 0 || n >= kPositions)
        return;
    const auto i = static_cast<std::size_t>(n);
    SRow& row = m_rows[i];
    row.state = text;
    // The row's own text is emptied in the hidden half of a blink, so the full text is kept apart
    // for OnTimeOut to put back.
    m_saved[i] = text;
    if (state != 15) {
        m_blink[i] = false;
        m_hidden[i] = false;
    }
    switch (state) {
    case 0:
    case 1:
    case 2:
        row.skip.enabled = row.cancel.enabled = row.action.enabled = false;
        break;
    case 18:
        row.skip.enabled = row.cancel.enabled = false;
        row.action.caption = CStr(kTextContinue);
        row.action.enabled = true;
        break;
    case 15:
        row.skip.enabled = row.cancel.enabled = false;
        row.action.caption = CStr(kTextResume);
        row.action.enabled = true;
        m_blink[i] = true;
        break;
    default:
        row.skip.enabled = row.cancel.enabled = true;
        row.action.caption = CStr(kTextAction20);
        row.action.enabled = state == 11 || state == 12 || state == 13;
        break;
    }
    Changed();
}

void CDegasStatusRows::OnTimeOut()
{
    bool any = false;
    for (int n = 0; n < kPositions; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (!m_blink[i])
            continue;
        m_hidden[i] = !m_hidden[i];
        m_rows[i].state = m_hidden[i] ? CStr() : m_saved[i];
        any = true;
    }
    if (any)
        Changed();
    // The timer fires once per start, so it is started again even when no row blinks; otherwise a
    // later state 15 would not blink.
    m_timer.Start(kBlinkMs);
}

void CDegasStatusRows::OnButton(int id, const std::function<bool(const CStr& question)>& ask)
{
    CCommOperation* channel = GetChannel();
    if (!channel)
        return;
    auto question = [](int text, int n) {
        CFormat q = FormatFromResource(text);
        // Positions count from 0 in the code and from 1 in the texts: id 203 is position 3, and
        // its question names 4.
        q % (n + 1);
        return q.Str();
    };
    if (id >= kCancelBase && id < kCancelBase + kPositions) {
        const int n = id - kCancelBase;
        if (ask(question(degastext::kCancelQuestion, n)))
            channel->SendDegasCancel(n);
    } else if (id >= kSkipBase && id < kSkipBase + kPositions) {
        const int n = id - kSkipBase;
        if (ask(question(degastext::kSkipQuestion, n)))
            channel->SendDegasSkip(n);
    } else if (id >= kActionBase && id < kActionBase + kPositions) {
        const int n = id - kActionBase;
        const CStr& caption = m_rows[static_cast<std::size_t>(n)].action.caption;
        if (caption == CStr(kTextResume) || caption == CStr(kTextContinue))
            channel->SendDegasSkip(n);
        else
            channel->SendDegasCommand20(n);
    }
}
