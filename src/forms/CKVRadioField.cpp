/*
 * Runs a set of radio buttons as one field whose value is the chosen button's id minus the first
 * id. A click goes from the button to OnButtonChosen, which clears the others, commits the index
 * to the data, refreshes checks and rules, and fires the group's event. In the other direction
 * UpdateControl sets the checks from the data. States and captions set before the buttons exist
 * wait in m_pending until Attach applies them. Rules enable or grey other fields according to the
 * choice, and are evaluated with each UpdateControl of an attached, enabled group.
 */
#include "forms/CKVRadioField.h"

#include "forms/CKVBaseView.h"

#include <algorithm>
#include <map>

CKVRadioButton::CKVRadioButton(unsigned controlId, CKVRadioField* group) : CKVButtonField(controlId), m_group(group) {}

// The group goes first, so the data already holds the new choice when the button's own event
// fires. A button that is not attached skips the group and only fires.
void CKVRadioButton::OnClicked()
{
    if (m_owner && GetWnd() && m_group)
        m_group->OnButtonChosen(this);
    FireEvent(this, evClicked, m_controlId);
}

// The group is told rather than the base class, since only it can see whether the focus went to a
// sister button.
void CKVRadioButton::OnControlFocusOut()
{
    if (m_group)
        m_group->OnKillFocus();
}

// The group itself goes by the first id. An index outside the range falls back to 0: ids 100 to
// 103 allow 0 to 3, so 4 or -1 becomes 0. The negative test comes before the cast, which would
// turn -1 into a huge unsigned number.
CKVRadioField::CKVRadioField(unsigned firstId, unsigned lastId, std::shared_ptr<CKVFieldData> data)
    : CKVField(firstId), m_firstId(firstId), m_lastId(lastId), m_data(std::move(data))
{
    for (unsigned id = firstId; id <= lastId && lastId >= firstId; ++id) {
        SPending p;
        p.id = id;
        m_pending.push_back(p);
    }
    if (m_data && (m_data->Get() < 0 || static_cast<unsigned>(m_data->Get()) > lastId - firstId))
        m_data->Set(0);
}

CKVRadioField::~CKVRadioField()
{
    for (auto* b : m_buttons)
        delete b;
}

// Returns null for an id without a control on the page, and for any id before Attach has made the
// buttons.
CKVRadioButton* CKVRadioField::FindButton(unsigned controlId) const
{
    for (auto* b : m_buttons)
        if (b->GetControlId() == controlId)
            return b;
    return nullptr;
}

bool CKVRadioField::Attach(CKVBaseView* view)
{
    if (!m_buttons.empty())
        return true;
    // The member may have changed since construction, so its range is checked again before it
    // selects a button.
    if (m_data && (m_data->Get() < 0 || static_cast<unsigned>(m_data->Get()) > m_lastId - m_firstId))
        m_data->Set(0);
    const bool result = CKVField::Attach(view);
    ui::IWindow* w = m_owner ? m_owner->GetWnd() : nullptr;
    for (unsigned id = m_firstId; w && id <= m_lastId; ++id) {
        // Ids without a control are passed over without shifting the others: if 102 is missing
        // from 100 to 103, button 103 still stands for index 3.
        if (!w->FindControl(id))
            continue;
        auto* b = new CKVRadioButton(id, this);
        m_buttons.push_back(b);
        b->Attach(m_owner);
    }
    for (const auto& p : m_pending) {
        CKVRadioButton* b = FindButton(p.id);
        if (!b)
            continue;
        if (!p.visible)
            b->Hide();
        else if (!p.enabled)
            b->Disable();
        if (p.caption)
            b->SetText(*p.caption);
    }
    // If no button could be made, the waiting settings are kept. Once cleared, later changes act
    // on the buttons directly.
    if (!m_buttons.empty())
        m_pending.clear();
    UpdateControl();
    return result;
}

void CKVRadioField::Detach()
{
    for (auto* b : m_buttons)
        b->Detach();
}

// The first button found stands for the whole group; it need not be the one with the first id.
ui::IControl* CKVRadioField::GetWnd() const
{
    return m_buttons.empty() ? nullptr : m_buttons.front()->GetWnd();
}

ui::IControl* CKVRadioField::GetWndObject() const
{
    return m_buttons.empty() ? nullptr : m_buttons.front()->GetWndObject();
}

std::vector<ui::IControl*> CKVRadioField::GetControls() const
{
    std::vector<ui::IControl*> out;
    for (auto* b : m_buttons)
        out.push_back(b->GetWnd());
    return out;
}

// Applies to the whole group and so overwrites what EnableButton set for single buttons. The
// closing UpdateControl lets the rules see the new state.
void CKVRadioField::Enable(bool enable)
{
    CKVField::Enable(enable);
    for (auto& p : m_pending)
        p.enabled = enable;
    for (auto* b : m_buttons)
        b->Enable(enable);
    UpdateControl();
}

void CKVRadioField::Show(bool show)
{
    CKVField::Show(show);
    for (auto& p : m_pending)
        p.visible = show;
    for (auto* b : m_buttons)
        b->Show(show);
    UpdateControl();
}

// One enabled button is enough. Without buttons the stored state answers as long as the group has
// no owner; with an owner but no buttons there is nothing to use, hence false.
bool CKVRadioField::IsEnabled() const
{
    if (m_buttons.empty())
        return m_owner ? false : GetEnableState() != kDisabled;
    return m_owner && std::any_of(m_buttons.begin(), m_buttons.end(), [](CKVRadioButton* b) { return b->IsEnabled(); });
}

bool CKVRadioField::IsActive() const
{
    return std::any_of(m_buttons.begin(), m_buttons.end(), [](CKVRadioButton* b) { return b->IsActive(); });
}

bool CKVRadioField::HasFocus() const
{
    return std::any_of(m_buttons.begin(), m_buttons.end(), [](CKVRadioButton* b) { return b->HasFocus(); });
}

// Focus goes to the chosen button, so that entering the group does not land on another choice.
// Nothing happens if that id has no button.
void CKVRadioField::SetFocus()
{
    if (CKVRadioButton* b = FindButton(m_firstId + static_cast<unsigned>(GetValue())))
        b->SetFocus();
}

// The first button that is both checked and enabled decides: id 102 in a group starting at 100
// stores 2. If there is none, the data stays as it is and the result is false, whatever the base
// class answered.
bool CKVRadioField::CommitChange()
{
    const bool base = CKVField::CommitChange();
    for (auto* b : m_buttons) {
        ui::IControl* c = b->GetWnd();
        if (c && c->GetCheck() == 1 && c->IsEnabled()) {
            if (m_data)
                m_data->Set(static_cast<int>(b->GetControlId() - m_firstId));
            return base;
        }
    }
    return false;
}

// Writes a check state to each button with a control, not just the chosen one, so stale marks go
// too. If the chosen id has no button, none remains checked.
void CKVRadioField::UpdateControl()
{
    if (!m_owner)
        return;
    EvaluateRules();
    const unsigned chosen = m_firstId + static_cast<unsigned>(GetValue());
    for (auto* b : m_buttons)
        if (ui::IControl* c = b->GetWnd())
            c->SetCheck(b->GetControlId() == chosen ? 1 : 0);
}

void CKVRadioField::OnKillFocus()
{
    if (HasFocus())
        return;  // the focus moved to one of the group's own buttons
    CKVField::OnKillFocus();
}

void CKVRadioField::OnButtonChosen(CKVRadioButton* button)
{
    if (!GetWnd())
        return;
    // The window layer checks the chosen button and clears the radio
    // buttons next to it; the group's buttons need not stand next to each
    // other (a page may put a value between two choices), so the group
    // clears its other buttons itself before it reads the choice.
    for (auto* b : m_buttons)
        if (ui::IControl* c = b != button ? b->GetWnd() : nullptr)
            c->SetCheck(0);
    // Commit precedes UpdateControl because both the check marks and the rules are worked out from
    // the data; in the reverse order the old choice would come back.
    CommitChange();
    UpdateControl();
    // The sender is the first button, not the group, and the id is the first one whichever button
    // was clicked. A listener learns the choice from GetValue.
    FireEvent(m_buttons.empty() ? static_cast<void*>(this) : static_cast<void*>(m_buttons.front()), evClicked,
              m_firstId);
}

// Before Attach only the waiting entry changes, afterwards only the button. An id outside the
// group matches neither.
void CKVRadioField::EnableButton(unsigned controlId, bool enable)
{
    for (auto& p : m_pending)
        if (p.id == controlId)
            p.enabled = enable;
    if (CKVRadioButton* b = FindButton(controlId))
        b->Enable(enable);
    UpdateControl();
}

void CKVRadioField::ShowButton(unsigned controlId, bool show)
{
    for (auto& p : m_pending)
        if (p.id == controlId)
            p.visible = show;
    if (CKVRadioButton* b = FindButton(controlId))
        b->Show(show);
    UpdateControl();
}

// Unlike the two methods above, this needs no refresh, as a caption affects neither checks nor
// rules.
void CKVRadioField::SetButtonText(unsigned controlId, const CStr& caption)
{
    for (auto& p : m_pending)
        if (p.id == controlId)
            p.caption = caption;
    if (CKVRadioButton* b = FindButton(controlId))
        b->SetText(caption);
}

// The rule stores an index, not an id, and shares the group's data, so it follows later choices
// without being registered again.
void CKVRadioField::EnableWhenSelected(CKVField* target, unsigned controlId)
{
    AddEnableRule(target, std::make_shared<SEnableWhenChecked>(m_data, static_cast<int>(controlId - m_firstId), true));
}

void CKVRadioField::EnableWhenNotSelected(CKVField* target, unsigned controlId)
{
    AddEnableRule(target,
                  std::make_shared<SEnableWhenChecked>(m_data, static_cast<int>(controlId - m_firstId), false));
}

// The group keeps the rule alive through m_rules but does not own the target, which must remain
// valid as long as rules are evaluated. The rule first takes effect at the next evaluation.
void CKVRadioField::AddEnableRule(CKVField* target, std::shared_ptr<NKVActionField::SEnableIf> rule)
{
    m_rules.push_back(rule);
    m_ruleEntries.push_back({target, rule});
}

// Works in two passes: the codes are gathered per target, then each target is switched once. A
// disabled group leaves its targets as they are. Enabling a target that is itself a radio group
// evaluates that group's rules in turn, so rules must not form a loop.
void CKVRadioField::EvaluateRules()
{
    if (!IsEnabled())
        return;
    // A target with several rules is enabled when any rule enables it.
    std::vector<std::pair<CKVField*, std::vector<int>>> codes;
    for (auto& r : m_ruleEntries) {
        auto rule = r.rule.lock();
        if (!rule || !r.target)
            continue;
        auto it = std::find_if(codes.begin(), codes.end(), [&](const auto& c) { return c.first == r.target; });
        if (it == codes.end()) {
            codes.push_back({r.target, {}});
            // The push_back may have moved the vector's storage, so the iterator is taken anew.
            it = codes.end() - 1;
        }
        it->second.push_back(rule->Evaluate());
    }
    // Code 0 wins over 1 and 2, and these win over 3. Thus {1, 0} enables the target, while {2,
    // 3}, from two "not selected" rules of which one is hit, greys it.
    for (auto& [target, list] : codes) {
        const auto has = [&list = list](int v) { return std::find(list.begin(), list.end(), v) != list.end(); };
        if (has(0)) {
            target->Enable(true);
        } else if (has(1) || has(2)) {
            // Reloads the target from its data before greying it, so that text typed but not
            // committed does not stay on show.
            target->UpdateControl();
            target->Disable();
        } else {
            target->Enable(true);
        }
    }
}
