/*
 * Keeps the check box on screen, the value in m_data and the enabled state of dependent fields in
 * step. A click goes from the control through CommitChange into m_data, then EvaluateRules updates
 * the targets, and evClicked goes out last. UpdateControl runs the other way, from m_data to the
 * control. The rules read m_data and not the control, so m_data must be current before they are
 * evaluated.
 */
#include "forms/CKVCheckField.h"

#include "forms/CKVBaseView.h"

CKVCheckField::CKVCheckField(unsigned controlId, std::uint16_t* member)
    : CKVButtonField(controlId), m_data(MakeFieldData(member))
{
}

CKVCheckField::CKVCheckField(unsigned controlId, bool* member)
    : CKVButtonField(controlId), m_data(MakeFieldData(member))
{
}

CKVCheckField::CKVCheckField(unsigned controlId, std::shared_ptr<CKVFieldData> data)
    : CKVButtonField(controlId), m_data(std::move(data))
{
}

CKVCheckField::CKVCheckField(CKVBaseView* owner, const ui::SRect& rect, int style, const CStr& caption,
                             unsigned controlId, std::uint16_t* member)
    : CKVButtonField(controlId), m_data(MakeFieldData(member))
{
    m_owner = owner;
    TextMember() = caption;
    if (owner && owner->GetWnd())
        owner->GetWnd()->CreateControl(ui::EControlKind::CheckBox, controlId, caption, rect);
}

bool CKVCheckField::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!AttachSingle(view))
        return false;
    UpdateControl();
    return true;
}

void CKVCheckField::Enable(bool enable)
{
    CKVField::Enable(enable);
    EvaluateRules();
}

void CKVCheckField::Disable()
{
    // Enable(false) leaves the targets as they are, because EvaluateRules stops at a disabled box;
    // the loop then switches off those tied with disableWithMe.
    Enable(false);
    for (auto& r : m_ruleEntries)
        if (r.disableWithMe && !r.rule.expired() && r.target)
            r.target->Disable();
}

bool CKVCheckField::CommitChange()
{
    if (!CKVField::CommitChange())
        return false;
    if (m_data) {
        // Only check state 1 is stored as 1. With no control the stored value is just brought to 0
        // or 1, so 5 becomes 1.
        if (ui::IControl* c = GetWnd())
            m_data->Set(c->GetCheck() == 1 ? 1 : 0);
        else
            m_data->Set(m_data->Get() != 0 ? 1 : 0);
    }
    return true;
}

void CKVCheckField::UpdateControl()
{
    if (!m_owner || !m_data)
        return;
    const int v = m_data->Get() != 0 ? 1 : 0;
    m_data->Set(v);
    if (ui::IControl* c = GetWnd())
        c->SetCheck(v);
    EvaluateRules();
}

void CKVCheckField::OnClicked()
{
    CommitChange();
    EvaluateRules();
    FireEvent(this, evClicked, m_controlId);
}

void CKVCheckField::SetCheck(bool checked)
{
    if (m_data)
        m_data->Set(checked ? 1 : 0);
    if (ui::IControl* c = GetWnd())
        c->SetCheck(checked ? 1 : 0);
    EvaluateRules();
}

bool CKVCheckField::IsChecked() const
{
    if (ui::IControl* c = GetWnd())
        return c->GetCheck() == 1;
    return m_data && m_data->Get() != 0;
}

void CKVCheckField::AddRule(CKVField* target, bool sense, bool disableWithMe)
{
    // The rule shares m_data and so follows later changes: Evaluate gives 0 checked and 1
    // unchecked for sense true, 2 and 3 for sense false. m_rules keeps the rule alive, since the
    // entry holds it weakly; target is a plain pointer and must outlive its use here.
    auto rule = std::make_shared<SEnableWhenChecked>(m_data, sense);
    m_rules.push_back(rule);
    m_ruleEntries.push_back({target, rule, disableWithMe});
}

void CKVCheckField::EnableWhenChecked(CKVField* target, bool disableWithMe)
{
    AddRule(target, true, disableWithMe);
}

void CKVCheckField::EnableWhenUnchecked(CKVField* target, bool disableWithMe)
{
    AddRule(target, false, disableWithMe);
}

void CKVCheckField::EvaluateRules()
{
    if (!IsEnabled())
        return;
    for (auto& r : m_ruleEntries) {
        auto rule = r.rule.lock();
        if (!rule || !r.target)
            continue;
        // A target that is itself a check box evaluates its own rules in Enable, so rules must not
        // form a ring.
        if (NKVActionField::CodeEnables(rule->Evaluate()))
            r.target->Enable(true);
        else
            r.target->Disable();
    }
}
