/*
 * Declares the group, its buttons and the rules that tie other fields to the choice. The group
 * creates and deletes the buttons, and each button points back to it to report clicks and loss of
 * focus. Group and rules share one data object, so a committed choice is what the rules see at
 * their next evaluation.
 */
#pragma once
// CKVRadioField: a group of radio buttons with consecutive control ids
// first..last, bound to a member holding the index of the chosen button
// (0-based from the first id). CKVRadioButton is one button of the group,
// created when the group attaches.

#include "forms/CKVButtonField.h"
#include "forms/NKVActionField.h"

#include <memory>
#include <optional>
#include <vector>

class CKVRadioField;

// Holds no choice of its own: what is chosen lives in the group's data, and the check mark only
// shows it.
class CKVRadioButton : public CKVButtonField {
public:
    CKVRadioButton(unsigned controlId, CKVRadioField* group);
    void OnClicked() override;
    void OnControlFocusOut() override;
    CKVRadioField* GetGroup() const { return m_group; }

private:
    // Not owned. The group deletes its buttons in its destructor, so a button it created does not
    // outlive this pointer.
    CKVRadioField* m_group;
};

class CKVRadioField : public CKVField {
public:
    // The index counts from the group's first id. The sense is true for "enable when chosen" and
    // false for "enable when not chosen".
    struct SEnableWhenChecked : NKVActionField::SEnableIf {
        SEnableWhenChecked(std::shared_ptr<CKVFieldData> data, int index, bool sense)
            : data(std::move(data)), index(index), sense(sense)
        {
        }
        // With sense true a chosen button gives 0 and another choice 1; with sense false these are
        // 2 and 3. So 0 and 3 speak for enabling, 1 and 2 against, and EvaluateRules ranks them
        // when a target has several. Missing data counts as not chosen.
        int Evaluate() const override
        {
            const bool chosen = data && data->Get() == index;
            return chosen ? (sense ? 0 : 2) : (sense ? 1 : 3);
        }
        std::shared_ptr<CKVFieldData> data;
        int index;
        bool sense;
    };

    // Wraps the member's address for the main constructor, so the member has to outlive the group.
    template <typename T>
    CKVRadioField(unsigned firstId, unsigned lastId, T* member)
        : CKVRadioField(firstId, lastId, MakeFieldData(member))
    {
    }
    CKVRadioField(unsigned firstId, unsigned lastId, std::shared_ptr<CKVFieldData> data);
    ~CKVRadioField() override;

    bool Attach(CKVBaseView* view) override;
    ui::IControl* GetWnd() const override;
    ui::IControl* GetWndObject() const override;
    std::vector<ui::IControl*> GetControls() const override;
    void Enable(bool enable) override;
    void Show(bool show) override;
    bool IsEnabled() const override;
    bool IsActive() const override;
    bool HasFocus() const override;
    void SetFocus() override;
    bool CommitChange() override;
    void UpdateControl() override;
    void OnKillFocus() override;
    void Detach() override;

    void EnableButton(unsigned controlId, bool enable);
    void ShowButton(unsigned controlId, bool show);
    void SetButtonText(unsigned controlId, const CStr& caption);
    void EnableWhenSelected(CKVField* target, unsigned controlId);
    // Enables or greys the rules' targets as the choice stands.
    void EvaluateRules();
    void EnableWhenNotSelected(CKVField* target, unsigned controlId);
    void AddEnableRule(CKVField* target, std::shared_ptr<NKVActionField::SEnableIf> rule);

    // Without data the answer is 0, the same as for the first button.
    int GetValue() const { return m_data ? m_data->Get() : 0; }
    unsigned GetFirstId() const { return m_firstId; }
    unsigned GetLastId() const { return m_lastId; }
    // Holds only buttons whose control was found, so a position in this list can differ from the
    // index that GetValue returns.
    const std::vector<CKVRadioButton*>& GetButtons() const { return m_buttons; }
    CKVRadioButton* FindButton(unsigned controlId) const;
    // Called by a button after the user chose it.
    void OnButtonChosen(CKVRadioButton* button);

private:
    // What was asked of one button before it existed. A caption that was never set stays empty as
    // an optional, and the control then keeps its own text.
    struct SPending {
        bool enabled = true;
        bool visible = true;
        unsigned id = 0;
        std::optional<CStr> caption;
    };
    // The weak pointer only observes the rule; an entry whose rule has gone, or whose target is
    // null, is skipped.
    struct SRuleEntry {
        CKVField* target;
        std::weak_ptr<NKVActionField::SEnableIf> rule;
    };

    std::vector<CKVRadioButton*> m_buttons;  // owned
    std::vector<SPending> m_pending;
    std::vector<SRuleEntry> m_ruleEntries;
    // The owning references: without them a rule made by EnableWhenSelected would vanish as soon
    // as that call returned.
    std::vector<std::shared_ptr<NKVActionField::SEnableIf>> m_rules;
    unsigned m_firstId;
    unsigned m_lastId;
    std::shared_ptr<CKVFieldData> m_data;
};
