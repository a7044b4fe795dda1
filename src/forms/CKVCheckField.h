#pragma once
// CKVCheckField: a check box bound to a 16-bit or boolean member (read as 0
// or 1), with rules that enable or disable other fields by its state.

#include "forms/CKVButtonField.h"
#include "forms/NKVActionField.h"

#include <memory>
#include <vector>

class CKVCheckField : public CKVButtonField {
public:
    struct SEnableWhenChecked : NKVActionField::SEnableIf {
        SEnableWhenChecked(std::shared_ptr<CKVFieldData> data, bool sense) : data(std::move(data)), sense(sense) {}
        int Evaluate() const override
        {
            const bool checked = data && data->Get() != 0;
            return checked ? (sense ? 0 : 2) : (sense ? 1 : 3);
        }
        std::shared_ptr<CKVFieldData> data;
        bool sense;
    };

    CKVCheckField(unsigned controlId, std::uint16_t* member);
    CKVCheckField(unsigned controlId, bool* member);
    CKVCheckField(unsigned controlId, std::shared_ptr<CKVFieldData> data);
    // Creates its check box in the owner's window (which must exist).
    CKVCheckField(CKVBaseView* owner, const ui::SRect& rect, int style, const CStr& caption, unsigned controlId,
                  std::uint16_t* member);

    bool Attach(CKVBaseView* view) override;
    void Enable(bool enable) override;
    void Disable() override;
    bool CommitChange() override;
    void UpdateControl() override;
    void OnClicked() override;

    void SetCheck(bool checked);
    bool IsChecked() const;
    // The target is enabled while the box is checked (unchecked) and disabled
    // otherwise; with disableWithMe, disabling the box disables the target too.
    void EnableWhenChecked(CKVField* target, bool disableWithMe = false);
    void EnableWhenUnchecked(CKVField* target, bool disableWithMe = false);
    void EvaluateRules();
    const std::shared_ptr<CKVFieldData>& GetData() const { return m_data; }

private:
    struct SRuleEntry {
        CKVField* target;
        std::weak_ptr<NKVActionField::SEnableIf> rule;
        bool disableWithMe;
    };
    void AddRule(CKVField* target, bool sense, bool disableWithMe);

    std::shared_ptr<CKVFieldData> m_data;
    std::vector<SRuleEntry> m_ruleEntries;
    std::vector<std::shared_ptr<NKVActionField::SEnableIf>> m_rules;
};
