#pragma once
// The operator prompts of a running script: non-modal dialogs the script
// monitor (CScrAnlMon) owns while the analyzer waits.
// - CScrWaitPrompt (template 1132): the prompt text (2017); OK acknowledges
//   the prompt (script message 4), Cancel aborts the script (9).
// - CScrWaitPromptDataDefault (template 1133): a number (2018) in the
//   format of the script's variable, from 0 to the largest number of the
//   format (width 4 without decimals: 9999); OK sends it (5), Cancel aborts.
// A prompt the monitor closes because the analyzer stopped waiting closes
// without answering: its Cancel would abort the script.

#include "forms/CKVFormDialog.h"

#include <memory>

class CScrAnlMon;

class CScrWaitPrompt : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1132;
    static constexpr unsigned kText = 2017;

    CScrWaitPrompt(ui::IWindow* parent, const CStr& caption, const CStr& text, CScrAnlMon* monitor);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    // The monitor closes the prompt: it answers nothing from now on.
    void Forget() { m_monitor = nullptr; }

private:
    CStr m_text;
    CScrAnlMon* m_monitor;
};

class CScrWaitPromptDataDefault : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1133;
    static constexpr unsigned kValue = 2018;
    static constexpr unsigned kName = 2019;
    static constexpr unsigned kUnit = 2123;
    static constexpr unsigned kText = 2017;

    // The variable's format (width and decimals) from the script flavour;
    // a variable without a format takes 8 digits with 2 decimals. The
    // variable's name labels the number and its unit follows it.
    CScrWaitPromptDataDefault(CScrAnlMon* monitor, ui::IWindow* parent, std::int32_t flavour,
                              std::uint16_t variable, const CStr& text, const CStr& caption);
    bool OnInitDialog() override;
    // OK's accept hook: sends the value.
    bool CanAccept() override;
    void OnCancel() override;
    void Forget() { m_monitor = nullptr; }
    double GetValue() const { return m_value; }
    double GetUpperLimit() const { return m_limit; }

private:
    CScrAnlMon* m_monitor;
    CStr m_text;
    CStr m_name; // the variable's name, empty for an unknown one ("Value:")
    CStr m_unit;
    double m_value = 0.0;
    double m_limit = 0.0;
};

void RegisterScrPromptTemplates();
// The monitor's prompt windows (SetScrPromptHost), under the main window.
void InstallScriptPrompts();
void RemoveScriptPrompts();
