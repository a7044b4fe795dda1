/*
 * Shows the modeless windows in which a running script asks the operator to confirm a step or
 * enter a value, and passes the answer to the script's monitor. InstallScriptPrompts makes the
 * host that opens and closes these windows, and it must run before a monitor can prompt through
 * it. Each dialog holds a pointer to its monitor and clears it when answering, so one dialog gives
 * at most one answer.
 */
#include "scripttest_ui/ScrPrompts.h"

#include "datafiles/SScriptFlavour.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "scripttest/CScrAnlMon.h"

#include <map>

namespace {

constexpr std::uint16_t kDefaultWidth = 8;
constexpr std::uint16_t kDefaultDecimals = 2;

// The prompt windows of every monitor: at most one operator prompt and one
// data prompt each.
class CScrPromptWindows : public IScrPromptHost {
public:
    void OpenWaitPrompt(CScrAnlMon& monitor, const CStr& caption, const CStr& text) override
    {
        // Closing first lets the old dialog Forget; assigning the new owner over it would skip
        // that step.
        CloseWaitPrompt(monitor);
        // The template has to be known before a dialog is built from it.
        RegisterScrPromptTemplates();
        auto owner = MakeModelessOwner(new CScrWaitPrompt(nullptr, caption, text, &monitor), nullptr);
        m_prompts[&monitor].wait = std::move(owner);
    }
    void CloseWaitPrompt(CScrAnlMon& monitor) override
    {
        auto it = m_prompts.find(&monitor);
        // An entry outlives its window and may hold just the other kind of prompt, so both the
        // entry and its pointer are tested.
        if (it == m_prompts.end() || !it->second.wait)
            return;
        // Must come before the reset, while the dialog still exists.
        if (auto* prompt = dynamic_cast<CScrWaitPrompt*>(it->second.wait->GetDialog()))
            prompt->Forget();
        it->second.wait.reset(); // closes the window
    }
    void OpenDataPrompt(CScrAnlMon& monitor, const CStr& caption, const CStr& text, std::int32_t flavour,
                        std::uint16_t variable) override
    {
        CloseDataPrompt(monitor);
        RegisterScrPromptTemplates();
        auto owner = MakeModelessOwner(
            new CScrWaitPromptDataDefault(&monitor, nullptr, flavour, variable, text, caption), nullptr);
        m_prompts[&monitor].data = std::move(owner);
    }
    void CloseDataPrompt(CScrAnlMon& monitor) override
    {
        auto it = m_prompts.find(&monitor);
        if (it == m_prompts.end() || !it->second.data)
            return;
        if (auto* prompt = dynamic_cast<CScrWaitPromptDataDefault*>(it->second.data->GetDialog()))
            prompt->Forget();
        it->second.data.reset();
    }

private:
    struct SPrompts {
        std::unique_ptr<CModelessOwner> wait;
        std::unique_ptr<CModelessOwner> data;
    };
    // Keyed by the monitor's address, which is not owned. Closing a prompt empties its pointer but
    // keeps the entry.
    std::map<CScrAnlMon*, SPrompts> m_prompts;
};

std::unique_ptr<CScrPromptWindows>& Windows()
{
    static std::unique_ptr<CScrPromptWindows> windows;
    return windows;
}

} // namespace

// ---------------------------------------------------------------- operator prompt

CScrWaitPrompt::CScrWaitPrompt(ui::IWindow* parent, const CStr& caption, const CStr& text, CScrAnlMon* monitor)
    : CKVFormDialog(parent, kTemplate, caption), m_text(text), m_monitor(monitor)
{
}

bool CScrWaitPrompt::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    if (ui::IWindow* w = GetWnd()) {
        if (ui::IControl* text = w->FindControl(kText))
            text->SetText(m_text);
        if (ui::IControl* okButton = w->FindControl(ui::kIdOk))
            okButton->SetFocus();
    }
    return ok;
}

void CScrWaitPrompt::OnOK()
{
    // The member is cleared before the call, so an OnCancel or second OnOK during or after the
    // answer finds null and sends nothing more.
    if (CScrAnlMon* monitor = m_monitor) {
        m_monitor = nullptr;
        monitor->AnswerWaitPrompt(true);
    }
    CKVFormDialog::OnOK();
}

void CScrWaitPrompt::OnCancel()
{
    if (CScrAnlMon* monitor = m_monitor) {
        m_monitor = nullptr;
        monitor->AnswerWaitPrompt(false);
    }
    CKVFormDialog::OnCancel();
}

// ---------------------------------------------------------------- data prompt

CScrWaitPromptDataDefault::CScrWaitPromptDataDefault(CScrAnlMon* monitor, ui::IWindow* parent, std::int32_t flavour,
                                                     std::uint16_t variable, const CStr& text, const CStr& caption)
    : CMessageFormDlg(parent, kTemplate, false, caption, false), m_monitor(monitor), m_text(text)
{
    const SScriptFlavour& kinds = GetScriptFlavour(flavour);
    std::uint16_t width = kDefaultWidth;
    std::uint16_t decimals = kDefaultDecimals;
    // Width and decimals come from the table together or not at all: an index past the table or a
    // width of 0 leaves 8 and 2.
    if (kinds.formats && variable < kinds.formatCount && kinds.formats[variable].width > 0) {
        width = kinds.formats[variable].width;
        decimals = kinds.formats[variable].digits;
    }
    // Which quantity the script asks for, and in which unit.
    if (const int name = ScriptVariableNameText(flavour, variable); name != 0)
        m_name = CStr(name) + u":"_s;
    if (const int unit = ScriptVariableUnitText(flavour, variable); unit != 0)
        m_unit = CStr(unit);
    m_limit = ScrDataPromptLimit(width, decimals);
    // The extra character makes room for the decimal point: 8 with 2 decimals allows 9 characters,
    // 8 with none stays 8. The field writes into m_value, which the answer sends.
    auto* value = new CKVNumericEditField<double>(kValue, &m_value, width + (decimals ? 1 : 0), decimals);
    value->SetLimits(0.0, m_limit);
    AddField(value);
}

bool CScrWaitPromptDataDefault::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (ui::IWindow* w = GetWnd()) {
        if (ui::IControl* text = w->FindControl(kText))
            text->SetText(m_text);
        // An unknown quantity keeps the template's "Value:", while an unknown unit is set to empty
        // text.
        if (ui::IControl* name = w->FindControl(kName); name && !m_name.IsEmpty())
            name->SetText(m_name);
        if (ui::IControl* unit = w->FindControl(kUnit))
            unit->SetText(m_unit);
    }
    return ok;
}

bool CScrWaitPromptDataDefault::CanAccept()
{
    // A value its field refuses keeps the dialog open and sends nothing.
    if (!CMessageFormDlg::CanAccept())
        return false;
    // The answer leaves here, once the base class has accepted the fields, and not in an OK
    // handler. Without a monitor the dialog may still close.
    if (CScrAnlMon* monitor = m_monitor) {
        m_monitor = nullptr;
        monitor->AnswerDataPrompt(true, m_value);
    }
    return true;
}

void CScrWaitPromptDataDefault::OnCancel()
{
    if (CScrAnlMon* monitor = m_monitor) {
        m_monitor = nullptr;
        // The false flag marks the cancel; the 0.0 is only a filler and not an entered value.
        monitor->AnswerDataPrompt(false, 0.0);
    }
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- templates and host

void RegisterScrPromptTemplates()
{
    // Runs at every opening of a prompt, so each template is looked up first and registered once.
    if (!ui::FindDialogTemplate(CScrWaitPrompt::kTemplate)) {
        ui::CTemplateBuilder b(CScrWaitPrompt::kTemplate, 0, u"%s"_s); // the monitor's title
        // The blank is a placeholder that OnInitDialog replaces with the prompt's text.
        b.Static(CScrWaitPrompt::kText, 0, u" "_s);
        b.Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(CScrWaitPromptDataDefault::kTemplate)) {
        ui::CTemplateBuilder b(CScrWaitPromptDataDefault::kTemplate, 0, u"%s"_s);
        b.Static(CScrWaitPromptDataDefault::kText, 0, u" "_s);
        b.Static(CScrWaitPromptDataDefault::kName, 0, u"Value:"_s).Edit(CScrWaitPromptDataDefault::kValue);
        b.Unit(CScrWaitPromptDataDefault::kUnit);
        b.Ok().Cancel().Register();
    }
}

void InstallScriptPrompts()
{
    Windows() = std::make_unique<CScrPromptWindows>();
    // The host is passed as a plain pointer and stays owned by Windows(), so it must exist until
    // RemoveScriptPrompts.
    SetScrPromptHost(Windows().get());
}

void RemoveScriptPrompts()
{
    // Unhooked before it is destroyed, so no monitor can reach a dead host. The reset also
    // destroys the owners of prompts still open.
    SetScrPromptHost(nullptr);
    Windows().reset();
}
