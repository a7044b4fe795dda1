/*
 * Keeps one 16-bit value in step between a bound variable, the control's position and, when there
 * is one, a number edit beside the arrows. Typing or an arrow step changes the edit's text, its
 * change event starts the timer, and the timer or the edit's own commit event ends in Commit,
 * which limits, stores and announces the value. Without a buddy edit an arrow step commits
 * directly. Enabling, showing, attaching and detaching are passed on to the buddy so that both
 * controls act as one.
 */
#include "forms/CKVSpinButtonField.h"

#include "forms/CKVBaseView.h"

#include <algorithm>
#include <limits>

CKVSpinButtonField::CKVSpinButtonField(unsigned spinId, unsigned buddyId, std::uint16_t* value)
    : CKVField(spinId), m_value(value), m_position(value ? *value : 0)
{
    m_timer.SetHandler(this);
    if (buddyId != 0) {
        m_edited = m_position;
        m_buddy = std::make_unique<CKVNumericEditField<unsigned long>>(buddyId, &m_edited, kBuddyWidth, 0);
        m_buddy->AddHandler(evTextChanging, this, &CKVSpinButtonField::OnBuddyTyping);
        m_buddy->AddHandler(evValueCommitted, this, &CKVSpinButtonField::OnBuddyCommitted);
    }
}

CKVSpinButtonField::~CKVSpinButtonField()
{
    // Stopped and unhooked first, so the timer holds no pointer to a half-destroyed handler.
    m_timer.Stop();
    m_timer.SetHandler(nullptr);
}

std::uint16_t CKVSpinButtonField::Limited(long value) const
{
    // Both bounds are tested on the wide value before the cast: with 1 to 10, a typed 70000 gives
    // 10, where casting first would wrap it to 4464.
    if (value > m_upper)
        return m_upper;
    if (value < m_lower)
        return m_lower;
    return static_cast<std::uint16_t>(value);
}

std::uint16_t CKVSpinButtonField::StartPosition(std::uint16_t value) const
{
    // Unlike Limited, a value above the range falls to the lower bound: with 1 to 10, 12 starts at
    // 1, while a commit of 12 gives 10.
    return value < m_lower || value > m_upper ? m_lower : value;
}

void CKVSpinButtonField::SetRange(std::uint16_t lower, std::uint16_t upper)
{
    m_lower = lower;
    // Bounds given in the wrong order collapse to one value: 5 and 3 become 5 to 5.
    m_upper = std::max(lower, upper);
    if (m_control) {
        m_position = StartPosition(m_position);
        ShowPosition();
    }
}

void CKVSpinButtonField::ShowPosition()
{
    if (!m_buddy)
        return;
    m_edited = m_position;
    m_buddy->UpdateControl();
}

bool CKVSpinButtonField::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!AttachSingle(view))
        return false;
    if (m_buddy)
        m_buddy->Attach(view);
    // Only the control starts inside the range; the bound value waits for
    // the next commit.
    m_position = StartPosition(m_value ? *m_value : m_position);
    ShowPosition();
    return true;
}

std::vector<ui::IControl*> CKVSpinButtonField::GetControls() const
{
    std::vector<ui::IControl*> controls{GetWnd()};
    if (m_buddy)
        controls.push_back(m_buddy->GetWnd());
    return controls;
}

void CKVSpinButtonField::Enable(bool enable)
{
    CKVField::Enable(enable);
    if (m_buddy)
        m_buddy->Enable(enable);
}

void CKVSpinButtonField::Show(bool show)
{
    CKVField::Show(show);
    if (m_buddy)
        m_buddy->Show(show);
}

void CKVSpinButtonField::Hide()
{
    Show(false);
}

void CKVSpinButtonField::UpdateControl()
{
    if (m_value && m_control)
        m_position = StartPosition(*m_value);
    ShowPosition();
}

void CKVSpinButtonField::Detach()
{
    m_timer.Stop();
    if (m_buddy)
        m_buddy->Detach();
    CKVField::Detach();
}

void CKVSpinButtonField::Commit()
{
    // A commit made by leaving the edit ends the pending wait, so the timer does not commit the
    // same text a second time.
    m_timer.Stop();
    long typed = m_position;
    if (m_buddy) {
        unsigned long v = 0;
        const int code = m_buddy->ReadValue(v);
        // An empty or unreadable text keeps the last position.
        if (code == 0 || code == feRange)
            typed = static_cast<long>(v);
    }
    m_position = Limited(typed);
    if (m_value)
        *m_value = m_position;
    // Position and bound value are already set here, so a handler of the event reads the new
    // value.
    FireEvent(this, evValueCommitted, m_controlId);
    ShowPosition();
}

void CKVSpinButtonField::OnControlSpin(int delta)
{
    if (!m_buddy) {
        m_position = Limited(static_cast<long>(m_position) + delta);
        Commit();
        return;
    }
    unsigned long shown = m_position;
    // The step counts from the text on show, even if not yet committed, and from the last position
    // when that text can't be read.
    if (m_buddy->ReadValue(shown) != 0 && m_buddy->ReadValue(shown) != feRange)
        shown = m_position;
    const std::uint16_t next = Limited(static_cast<long>(shown) + delta);
    // The arrows write the edit as the user would: its change notice then
    // leads to the commit, like typing.
    if (ui::IControl* edit = m_buddy->GetWnd())
        edit->ReplaceTextAsUser(CStr::FromUtf8(std::to_string(next)));
}

void CKVSpinButtonField::OnTimeOut()
{
    Commit();
}

int CKVSpinButtonField::OnBuddyTyping(zEvent*)
{
    m_timer.Start(kCommitDelayMs);
    return 0;
}

int CKVSpinButtonField::OnBuddyCommitted(zEvent*)
{
    Commit();
    return 0;
}
