#pragma once
// The valve dialogs: the valve-setting editor (templates 30053 analysis,
// 30052 degas: per valve three radio buttons open, close, unchanged; the
// analysis group's extra element on 1166..1168) and the valve-selection
// editor (30089: the prompt 1026, the mode box 1000, a check box per valve
// from 1001, enabled while the mode box is clear). Both edit a copy and
// write it back into the step on OK. The run-time selection prompt (30090)
// comes with the script tests.

#include "analysisscripts/NScrSetValves.h"
#include "forms/CKVFormDialog.h"

#include <vector>

namespace NScrSetValves {

class CEditor : public CMessageFormDlg {
public:
    // Buttons: every valve open, every valve closed, every valve
    // unchanged, the state the previous step of the group left.
    enum : unsigned { kAllOpen = 1169, kAllClose = 1170, kAllUnchanged = 15170, kPrevious = 1172 };
    CEditor(const CConfig& config, CStep& step, const SScrState* previous, ui::IWindow* parent, bool editable);
    bool CanAccept() override;
    const std::vector<std::uint16_t>& GetStates() const { return m_states; }

private:
    void SetAll(std::uint16_t state);

    const CConfig& m_config;
    CStep& m_step;
    std::vector<std::uint16_t> m_states;
    std::uint16_t m_extra;
    SScrState m_previous;
    bool m_hasPrevious;
};

} // namespace NScrSetValves

namespace NScrSelectValve {

class CEditor : public CMessageFormDlg {
public:
    enum : unsigned { kMode = 1000, kFirstValve = 1001, kPrompt = 1026 };
    CEditor(const CConfig& config, CStep& step, ui::IWindow* parent, bool editable);
    bool OnInitDialog() override;
    bool CanAccept() override;
    void ApplyMode();

private:
    const CConfig& m_config;
    CStep& m_step;
    std::vector<std::uint16_t> m_offered;
    std::uint16_t m_mode;
    CStr m_prompt;
};

} // namespace NScrSelectValve

void RegisterValveDialogTemplates();
// Installs the valve-setting and valve-selection editors as their steps' runners.
void InstallValveEditors();
