#pragma once
// The valve dialogs: the valve-setting editor (templates 30053 analysis,
// 30052 degas: per valve three radio buttons open, close, unchanged; the
// analysis group's extra element on 1166..1168) and the valve-selection
// editor (30089: the prompt 1026, the mode box 1000, a check box per valve
// from 1001, enabled while the mode box is clear). Both edit a copy and
// write it back into the step on OK. The run-time selection prompt (30090:
// the prompt text 1026, a radio button per valve from 1001, enabled for the
// valves the step offers) answers the running script: OK sends the chosen
// valve, Cancel aborts the script.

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
    bool OnInitDialog() override;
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
    // The prompt text the operator reads at run time.
    static constexpr int kPromptLength = 128;
    CEditor(const CConfig& config, CStep& step, ui::IWindow* parent, bool editable);
    bool OnInitDialog() override;
    bool CanAccept() override;
    void ApplyMode();

private:
    CStep& m_step;
    std::vector<std::uint16_t> m_offered;
    std::uint16_t m_mode;
    CStr m_prompt;
};

// The run-time prompt: modeless, owned through the handle the step hands
// its owner. The first offered valve starts chosen; OK sends the chosen
// valve (-1 when none is offered) and hands the run's description with "#"
// replaced by the valve's name; Cancel aborts the script. Closing it through
// the handle (the run moved on) answers nothing.
class CDataPrompt : public CMessageFormDlg {
public:
    enum : unsigned { kPromptText = 1026, kFirstValve = 1001 };
    CDataPrompt(ui::IWindow* parent, const CStep& step, SScrRunArgs args);
    bool OnInitDialog() override;
    bool CanAccept() override;
    bool CanCancel() override;
    const CPromptChoice& GetChoice() const { return m_choice; }

private:
    CPromptChoice m_choice;
    SScrRunArgs m_args;
    CStr m_prompt;
    std::uint16_t m_index;
    std::uint16_t m_count;
};

// The owner's handle on an open prompt; dropping it closes the prompt.
class CPromptHandle : public IScrModeless {
public:
    explicit CPromptHandle(std::unique_ptr<CModelessOwner> owner);
    ~CPromptHandle() override;
    bool IsOpen() const override;
    void Close() override;
    // The prompt while it is open, else null.
    CDataPrompt* GetDialog() const;

private:
    std::unique_ptr<CModelessOwner> m_owner;
};

// Makes the run-time prompt under the main window and opens it; null when
// its window could not be made.
std::shared_ptr<IScrModeless> CreateSelectValvePrompt(ui::IWindow* mainWindow, const CStep& step,
                                                      const SScrRunArgs& args);

} // namespace NScrSelectValve

void RegisterValveDialogTemplates();
// Installs the valve-setting and valve-selection editors as their steps'
// runners and the selection's run-time prompt as its maker.
void InstallValveEditors();
