/*
 * Runs the command and port buttons of an instrument header, and the modeless prompt that confirms
 * a command. ShowPrompt takes the state object and the port list and makes the buttons once; later
 * calls show the same ones again. A command button or ShowStartPrompt goes through OpenPrompt, and
 * on OK the prompt's CanAccept calls the matching RunCommand on the state object and logs it for
 * the ports concerned. Header and prompt share one port list, and the check boxes write straight
 * into its flags.
 */
#include "forms/CWizardHeader.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ProgramIcons.h"
#include "platform/ui/Windows.h"

#include <algorithm>

namespace {

// Icons and caption texts of the standard prompt buttons.
constexpr int kStdIcons[3] = {2051, 2052, 2053};
constexpr int kStdCaptions[3] = {2176, 2177, 2175};
constexpr int kTextOnePort = 2245;
constexpr int kTextPortN = 2631;
constexpr int kTextPromptButton = 2741;

void RegisterPromptTemplates()
{
    // The initializer of a static local runs once, so the templates are registered with the first
    // prompt and left alone by later ones.
    static const bool done = [] {
        ui::CTemplateBuilder perPort(CAnalysisStatePromptBase::kPerPortTemplate);
        for (int p = 0; p < CAnalysisStatePromptBase::kMaxPorts; ++p)
            perPort.Check(CAnalysisStatePromptBase::kFirstPortCheck + static_cast<unsigned>(p), 0,
                          CFormat(CStr(kTextPortN)) % (p + 1));
        perPort.Ok().Cancel().Register();
        ui::CTemplateBuilder(CAnalysisStatePromptBase::kSingleTemplate)
            .Add(ui::EControlKind::Static, CAnalysisStatePromptBase::kTextId)
            .Ok()
            .Cancel()
            .Register();
        return true;
    }();
    (void)done;
}

} // namespace

CWizardHeader::CWizardHeader(CWizardFrameBase* frame, std::shared_ptr<CInstrumentUnit> unit,
                             std::shared_ptr<CInstrumentEventLog> logTarget)
    : CWizardHeaderViewBase(frame), m_unit(std::move(unit)), m_logTarget(std::move(logTarget))
{
}

CWizardHeader::~CWizardHeader()
{
    // An open prompt keeps this header's address for logging, so it is closed while the header
    // still exists.
    ClosePrompt();
}

// Sizes the button from the dialog line height. With a line height of 16 and a factor of 1.5, an
// icon button is 27 high and 40 wide, 40.5 being cut off. The handler may be null, and the button
// then gets none.
CKVButtonField* CWizardHeader::AddHeaderButton(const CStr& caption, unsigned id,
                                               int (CWizardHeader::*handler)(zEvent*), int iconId,
                                               double widthFactor)
{
    const int lineHeight = ui::GetDialogLineHeight();
    ui::SRect r;
    if (iconId != 0) {
        // The icon stands in for a system icon of the line height. A number
        // the program has no picture for shows the caption, so the button
        // is then at least as wide.
        const int height = lineHeight + 8 + 3;
        CStr plain = caption;
        // The ampersand marks the access key and is not drawn, so it must not count towards the
        // width.
        plain.RemoveAll(u"&"_s);
        const int byIcon = static_cast<int>(height * widthFactor);
        const int width = ui::HasProgramIcon(iconId) ? byIcon : std::max(byIcon, ui::GetDialogTextWidth(plain) + 16);
        r = ui::SRect{0, 0, width, height};
    } else {
        r = ui::SRect{0, 0, ui::GetDialogTextWidth(caption) + 16, lineHeight + 16};
    }
    auto* b = new CKVButtonField(this, r, 0, caption, id, iconId);
    if (handler)
        b->AddHandler(evClicked, this, handler);
    AddLayoutField(b, lpRight);
    return b;
}

void CWizardHeader::ShowStandardPrompt(CAnalysisStateInterface* prompt, std::shared_ptr<CAnalysisPortList> samples)
{
    ShowPrompt(prompt, std::move(samples), kStdIcons[0], kStdIcons[1], kStdIcons[2], kStdCaptions[0],
               kStdCaptions[1], kStdCaptions[2]);
}

// Either argument may be null: without a prompt the command buttons stay as they are, and without
// samples the earlier port list stays in use.
void CWizardHeader::ShowPrompt(CAnalysisStateInterface* prompt, std::shared_ptr<CAnalysisPortList> samples,
                               int icon1, int icon2, int icon3, int caption1, int caption2, int caption3)
{
    m_prompt = prompt;
    if (prompt) {
        // Created in the order 501, 502, 500.
        const struct {
            int index;
            int caption, icon;
        } order[] = {{1, caption1, icon1}, {2, caption2, icon2}, {0, caption3, icon3}};
        // A slot that already has a button is skipped, so the captions and icons of the first call
        // stay for the life of the header.
        for (const auto& o : order)
            if (!m_commands[o.index])
                m_commands[o.index] = AddHeaderButton(CStr(o.caption), kCommandIds[o.index],
                                                      &CWizardHeader::OnCommandButton, o.icon, 1.0);
        // Buttons appear disabled each time, also when they were enabled before; EnableCommand
        // then switches them on one by one.
        for (auto* b : m_commands) {
            b->Show(true);
            b->Disable();
        }
        if (!m_spare) {
            m_spare = new CKVButtonField(this, ui::SRect{0, 0, 10, 10}, 0, u"HHHHHHHH"_s, kSpareId);
            AddField(m_spare);
            m_spare->Attach(this);
            m_spare->Hide();
        }
    }
    if (samples) {
        // Copied, not moved, because the next line still reads through samples.
        m_samples = samples;
        UpdatePortButtons(*samples);
    }
    LayoutFields();
}

void CWizardHeader::UpdatePortButtons(const CAnalysisPortList& samples)
{
    const int count = samples.GetPortCount();
    // The first list fixes how many port buttons there are. A later list only shows those again
    // and refreshes whether each is enabled.
    if (!m_portButtonsMade) {
        m_portButtonsMade = true;
        m_portButtons.assign(static_cast<std::size_t>(count), nullptr);
        for (int p = 0; p < count; ++p) {
            // In single-port mode only the selected port gets a button, but the vector keeps one
            // slot per port so that index and port agree. With four ports and port 2 selected,
            // slots 0, 1 and 3 stay null, which is why the other loops test each pointer.
            if (samples.IsSinglePortMode() && p != samples.GetSelectedPort())
                continue;
            const CStr caption = count == 1 ? CStr(kTextOnePort) : CStr(CFormat(CStr(kTextPortN)) % (p + 1));
            CKVButtonField* b = AddHeaderButton(caption, kFirstPortId + static_cast<unsigned>(p),
                                                &CWizardHeader::OnPortButton, kFirstPortIcon + p, 1.5);
            // The list refers to its samples weakly; a port whose sample no longer exists has
            // nothing to open.
            b->Enable(!samples.GetSample(p).expired());
            m_portButtons[static_cast<std::size_t>(p)] = b;
        }
    } else {
        for (int p = 0; p < static_cast<int>(m_portButtons.size()); ++p) {
            if (CKVButtonField* b = m_portButtons[static_cast<std::size_t>(p)]) {
                b->Show(true);
                b->Enable(!samples.GetSample(p).expired());
            }
        }
        if (m_promptButton)
            m_promptButton->Show(true);
    }
    if (!m_sparePortRow) {
        m_sparePortRow = new CKVButtonField(this, ui::SRect{0, 0, 10, 10}, 0, u"HHHHHHHH"_s, kSparePortRowId);
        AddField(m_sparePortRow);
        m_sparePortRow->Attach(this);
        m_sparePortRow->Hide();
    }
    if (!m_promptButton)
        m_promptButton = AddHeaderButton(CStr(kTextPromptButton), kPromptButtonId, &CWizardHeader::OnPromptButton,
                                         kFirstPortIcon - 1, 1.5);
}

void CWizardHeader::HidePrompt()
{
    // With m_prompt null, OpenPrompt does nothing until ShowPrompt supplies a state object again.
    // The buttons are hidden and not deleted, since ShowPrompt reuses them.
    m_prompt = nullptr;
    ClosePrompt();
    for (auto* b : m_commands)
        if (b)
            b->Hide();
    for (auto* b : m_portButtons)
        if (b)
            b->Hide();
    if (m_promptButton) {
        m_promptButton->Hide();
        m_promptButton->Disable();
    }
}

void CWizardHeader::SetPromptObject(CPromptObject* object)
{
    // The pointer is kept for OnPromptButton, so the object must stay alive until another one or
    // null is set.
    m_promptObject = object;
    if (object) {
        object->RefreshUnitView(m_unit ? m_unit->GetInstrumentUnitNumber() : 0);
        if (m_promptButton)
            m_promptButton->Enable(true);
    } else if (m_promptButton) {
        m_promptButton->Disable();
    }
}

void CWizardHeader::ShowPromptButton(bool show)
{
    if (m_promptButton)
        m_promptButton->Show(show);
}

// The index is the slot, 0 to 2, and not the button's id. Slots that ShowPrompt has not filled yet
// are ignored.
void CWizardHeader::EnableCommand(int index, bool enable)
{
    if (m_commands[static_cast<std::size_t>(index)])
        m_commands[static_cast<std::size_t>(index)]->Enable(enable);
}

void CWizardHeader::ShowStartPrompt()
{
    OpenPrompt(0, 2178);
}

// The mode decides which RunCommand an OK calls, 0 to 3, and textNumber is a text with a place for
// the unit's name, left empty when there is no unit.
void CWizardHeader::OpenPrompt(int mode, int textNumber)
{
    if (!m_prompt)
        return;
    const CStr text = CFormat(CStr(textNumber)) % (m_unit ? m_unit->GetInstrumentUnitName() : CStr());
    ui::IWindow* parent = m_wizardFrame ? m_wizardFrame->GetWindow() : nullptr;
    // The new prompt is fully built before the assignment below destroys the old one, so for a
    // moment both exist and refer to the same port list.
    auto owner = CAnalysisStatePromptBase::MakeStatePrompt(parent, mode, text, this, m_prompt, m_samples);
    m_promptDialog = std::move(owner);  // closes a prompt that was open
}

void CWizardHeader::ClosePrompt()
{
    m_promptDialog.reset();
}

CAnalysisStatePromptBase* CWizardHeader::GetPromptDialog() const
{
    // Null also when the owner is still there but its dialog is gone, as dynamic_cast passes a
    // null pointer through.
    return m_promptDialog ? dynamic_cast<CAnalysisStatePromptBase*>(m_promptDialog->GetDialog()) : nullptr;
}

CKVButtonField* CWizardHeader::GetPortButton(int port) const
{
    return port >= 0 && port < static_cast<int>(m_portButtons.size()) ? m_portButtons[static_cast<std::size_t>(port)]
                                                                        : nullptr;
}

int CWizardHeader::OnCommandButton(zEvent* e)
{
    // Ids and modes do not run in parallel: 500 leads to mode 3, while 501 and 502 lead to modes 1
    // and 2.
    switch (e->id) {
    case 500:
        OpenPrompt(3, 2179);
        break;
    case 501:
        OpenPrompt(1, 2180);
        break;
    case 502:
        OpenPrompt(2, 2181);
        break;
    default:
        break;
    }
    return 1;
}

int CWizardHeader::OnPortButton(zEvent* e)
{
    ClosePrompt();
    // The distance from the first port id is the zero-based port, so the button captioned with
    // number 3 opens port 2.
    OpenPortSample(static_cast<int>(e->id) - static_cast<int>(kFirstPortId));
    return 1;
}

void CWizardHeader::OpenPortSample(int port)
{
    if (!m_samples)
        return;
    // The lock keeps the sample alive for the length of the call; if it is already gone, the click
    // has no effect.
    if (auto sample = m_samples->GetSample(port).lock())
        sample->OpenPreview();
}

int CWizardHeader::OnPromptButton(zEvent*)
{
    if (m_promptObject)
        m_promptObject->ShowViewOptions();
    return 1;
}

// --- CAnalysisStatePromptBase ---

CAnalysisStatePromptBase::CAnalysisStatePromptBase(ui::IWindow* parent, int mode, const CStr& text,
                                                   CWizardHeader* header, CAnalysisStateInterface* prompt,
                                                   std::shared_ptr<CAnalysisPortList> samples)
    : CKVFormDialog(parent, kSingleTemplate), m_header(header), m_prompt(prompt), m_samples(std::move(samples)),
      m_mode(mode), m_text(text)
{
    RegisterPromptTemplates();
    const bool perPort = IsPortChoice();
    // The base was built with the single template as a placeholder, because IsPortChoice reads
    // members that are set only after the base.
    SetTemplateId(perPort ? kPerPortTemplate : kSingleTemplate);
    SetTitle(text);
    // The flags live in the shared list, so ticks from an earlier prompt would otherwise carry
    // over into this one.
    if (m_samples)
        for (int p = 0; p < m_samples->GetPortCount(); ++p)
            m_samples->SetPortFlag(p, false);
    if (perPort) {
        const int count = m_samples ? m_samples->GetPortCount() : 0;
        for (int p = 0; p < kMaxPorts; ++p) {
            const unsigned id = kFirstPortCheck + static_cast<unsigned>(p);
            CKVCheckField* f = nullptr;
            if (p < count) {
                f = new CKVCheckField(id, m_samples->GetPortFlagAddress(p));
                const std::uint16_t status = m_samples->GetPortValue(p);
                // Status 0 or 5 rules a port out in every mode. Beyond that, mode 2 takes only
                // status 2 and mode 1 takes anything but 2, so a port with status 2 can be ticked
                // in mode 2 and not in mode 1. Modes 0 and 3 add no condition.
                const bool disabled = m_samples->GetSample(p).expired() || status == 0 || status == 5 ||
                                      (mode == 2 && status != 2) || (mode == 1 && status == 2);
                if (disabled)
                    f->Disable();
                else {
                    f->Enable(true);
                    // Writes the flag the check box is bound to, so the box starts with the state
                    // object's suggestion. Disabled ports keep the cleared flag and cannot count
                    // as chosen.
                    m_samples->SetPortFlag(p, m_prompt && m_prompt->GetInitialChoice(mode, p) != 0);
                }
            } else {
                // The template has kMaxPorts check boxes whatever the list holds; those past its
                // count are tied to a dummy flag and hidden.
                f = new CKVCheckField(id, &m_dummy);
                f->Hide();
            }
            f->AddHandler(evClicked, this, &CAnalysisStatePromptBase::OnPortChecked);
            AddField(f);
            m_checks[static_cast<std::size_t>(p)] = f;
        }
    } else {
        AddField(new CKVTextEditField(kTextId, &m_text, 0, 0, 0, 0u));
    }
}

CAnalysisStatePromptBase::~CAnalysisStatePromptBase() = default;

std::unique_ptr<CModelessOwner> CAnalysisStatePromptBase::MakeStatePrompt(
    ui::IWindow* parent, int mode, const CStr& text, CWizardHeader* header, CAnalysisStateInterface* prompt,
    std::shared_ptr<CAnalysisPortList> samples)
{
    return MakeModelessOwner(new CAnalysisStatePromptBase(parent, mode, text, header, prompt, std::move(samples)),
                             parent);
}

// Single-port mode overrides the state object's answer. The constructor uses the result to pick
// the template and CanAccept asks again, so the answer must not change while the prompt is open.
bool CAnalysisStatePromptBase::IsPortChoice() const
{
    if (m_samples && m_samples->IsSinglePortMode())
        return false;
    if (!m_prompt)
        return true;
    switch (m_mode) {
    case 0:
        return m_prompt->AsksPerPortForStart();
    case 1:
    case 2:
        return m_prompt->AsksPerPortForSuspend();
    case 3:
        return m_prompt->AsksPerPortForCancel();
    default:
        return true;
    }
}

bool CAnalysisStatePromptBase::AnyPortChosen() const
{
    if (!m_samples)
        return false;
    for (int p = 0; p < m_samples->GetPortCount(); ++p)
        if (m_samples->IsPortFlagSet(p))
            return true;
    return false;
}

bool CAnalysisStatePromptBase::OnInitDialog()
{
    const bool result = CKVFormDialog::OnInitDialog();
    UpdateOk();
    return result;
}

int CAnalysisStatePromptBase::OnPortChecked(zEvent*)
{
    UpdateOk();
    return 0;
}

void CAnalysisStatePromptBase::UpdateOk()
{
    // OK stays offered with no port ticked: it then closes the prompt with
    // nothing run and nothing logged, as Cancel would.
    if (m_okField && IsPortChoice() && (!m_samples || !m_samples->IsSinglePortMode()))
        m_okField->Enable(!HasErrors());
}

bool CAnalysisStatePromptBase::CanAccept()
{
    // Both buttons go off before the command runs, so neither can be pressed during it.
    if (m_okField)
        m_okField->Disable();
    if (m_cancelField)
        m_cancelField->Disable();
    const bool perPort = IsPortChoice();
    // Without a port choice there is nothing to tick, so OK alone counts as consent.
    const bool chosen = !perPort || AnyPortChosen();
    const bool single = m_samples && m_samples->IsSinglePortMode();
    // No check box exists in single-port mode and the constructor cleared the flag, so the
    // selected port's flag is set here, before the command runs.
    if (single && m_prompt)
        m_samples->SetPortFlag(m_samples->GetSelectedPort(),
                               m_prompt->GetInitialChoice(m_mode, m_samples->GetSelectedPort()) != 0);
    else if (!chosen)
        return true;
    // Stays 0 when no command runs, and then nothing is logged.
    int logText = 0;
    if (m_prompt) {
        switch (m_mode) {
        case 0:
            m_prompt->RunCommand0();
            // Only a start is reported back to the port list, and only after the command has been
            // issued.
            if (m_samples)
                m_samples->OnStartConfirmed(1);
            logText = 2635;
            break;
        case 1:
            m_prompt->RunCommand1();
            logText = 2525;
            break;
        case 2:
            m_prompt->RunCommand2();
            logText = 2527;
            break;
        case 3:
            m_prompt->RunCommand3();
            logText = 2523;
            break;
        default:
            break;
        }
    }
    if (logText != 0 && m_samples) {
        if (single) {
            LogPortAction(logText, m_samples->GetSelectedPort());
        } else {
            // With a port choice only ticked ports are logged, otherwise all of them. For four
            // ports with 0 and 2 ticked, two entries are written, numbered 1 and 3.
            for (int p = 0; p < m_samples->GetPortCount(); ++p)
                if (!perPort || m_samples->IsPortFlagSet(p))
                    LogPortAction(logText, p);
        }
    }
    return true;
}

void CAnalysisStatePromptBase::LogPortAction(int textNumber, int port)
{
    // Looked up after the command has run, so a port whose sample is gone by then gets no entry.
    auto sample = m_samples ? m_samples->GetSample(port).lock() : nullptr;
    if (!sample)
        return;
    const CStr text = CFormat(CStr(textNumber)) % sample->GetFilePath() % (port + 1);
    // One time stamp serves both logs, so the sample's entry and the instrument's entry can be
    // matched.
    const CTimeStamp now;
    sample->AddLogEntry(now, text);
    if (m_header)
        if (auto log = m_header->GetLogTarget())
            log->LogInstrumentEvent(now, text);
}
