#include "analysisscripts_ui/NScrValveDialogs.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVRadioField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

namespace NScrSetValves {

CEditor::CEditor(const CConfig& config, CStep& step, const SScrState* previous, ui::IWindow* parent, bool editable)
    : CMessageFormDlg(parent, config.GetTemplate(), !editable), m_config(config), m_step(step),
      m_states(step.States), m_extra(step.Extra), m_hasPrevious(previous != nullptr)
{
    if (previous)
        m_previous = *previous;
    const auto& table = m_config.GetValveTable();
    for (std::size_t i = 0; i < table.size() && i < m_states.size(); ++i)
        AddField(new CKVRadioField(static_cast<unsigned>(table[i].radioIds[0]),
                                   static_cast<unsigned>(table[i].radioIds[2]), &m_states[i]));
    if (const int* extra = m_config.GetExtraIds())
        AddField(new CKVRadioField(static_cast<unsigned>(extra[0]), static_cast<unsigned>(extra[2]), &m_extra));
    const struct {
        unsigned id;
        int state;
    } buttons[] = {{kAllOpen, kOpen}, {kAllClose, kClose}, {kAllUnchanged, kUnchanged}, {kPrevious, -1}};
    for (const auto& b : buttons) {
        auto* button = new CKVButtonField(b.id);
        AddField(button);
        button->AddCallback(evClicked, this, [this, b](zEvent*) {
            if (b.state >= 0) {
                SetAll(static_cast<std::uint16_t>(b.state));
            } else if (m_hasPrevious) {
                m_states = m_previous.states;
                m_states.resize(m_config.GetValveTable().size(), kUnchanged);
                m_extra = m_previous.extra;
            }
            UpdateAllFields();
            return 0;
        });
    }
}

void CEditor::SetAll(std::uint16_t state)
{
    std::fill(m_states.begin(), m_states.end(), state);
}

bool CEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    m_step.States = m_states;
    m_step.Extra = m_config.HasExtra() ? m_extra : static_cast<std::uint16_t>(kNoExtra);
    return true;
}

} // namespace NScrSetValves

namespace NScrSelectValve {

CEditor::CEditor(const CConfig& config, CStep& step, ui::IWindow* parent, bool editable)
    : CMessageFormDlg(parent, config.GetTemplate(), !editable), m_config(config), m_step(step),
      m_offered(step.Offered), m_mode(step.Mode), m_prompt(step.Prompt)
{
    AddField(new CKVTextEditField(kPrompt, &m_prompt, 64, 0, 0, 0u));
    auto* mode = new CKVCheckField(kMode, &m_mode);
    AddField(mode);
    for (std::size_t i = 0; i < m_offered.size(); ++i)
        AddField(new CKVCheckField(kFirstValve + static_cast<unsigned>(i), &m_offered[i]));
}

bool CEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (CKVField* mode = FindField(kMode))
        mode->AddCallback(evClicked, this, [this](zEvent*) {
            ApplyMode();
            return 0;
        });
    ApplyMode();
    return ok;
}

void CEditor::ApplyMode()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kMode))
            m_mode = c->GetCheck() != 0 ? 1 : 0;
    for (std::size_t i = 0; i < m_offered.size(); ++i) {
        const unsigned id = kFirstValve + static_cast<unsigned>(i);
        if (!EnableField(id, m_mode == 0))
            EnableControl(id, m_mode == 0);
    }
}

bool CEditor::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    m_step.Offered = m_offered;
    m_step.Mode = m_mode;
    m_step.Prompt = m_prompt;
    return true;
}

} // namespace NScrSelectValve

namespace {

// A valve's three buttons on the row of its name.
void RadioRow(ui::CTemplateBuilder& b, const int* ids)
{
    static const char16_t* const captions[3] = {u"open", u"close", u"unchanged"};
    for (int k = 0; k < 3; ++k)
        b.Add(ui::EControlKind::RadioButton, static_cast<unsigned>(ids[k]), 0, CStr(captions[k]), true);
}

} // namespace

void RegisterValveDialogTemplates()
{
    auto setValves = [](const NScrSetValves::CConfig& config) {
        if (ui::FindDialogTemplate(config.GetTemplate()))
            return;
        ui::CTemplateBuilder b(config.GetTemplate(), 0, config.GetKindName());
        for (const auto& entry : config.GetValveTable()) {
            b.Static(static_cast<unsigned>(entry.radioIds[0] + 20000), 0, config.GetValveName(entry.valve));
            RadioRow(b, entry.radioIds);
        }
        if (const int* extra = config.GetExtraIds()) {
            b.Static(static_cast<unsigned>(extra[0] + 20000), 0, config.GetExtraName());
            RadioRow(b, extra);
        }
        b.Button(NScrSetValves::CEditor::kAllOpen, 0, u"All Open"_s);
        b.Button(NScrSetValves::CEditor::kAllClose, 0, u"All Closed"_s);
        b.Button(NScrSetValves::CEditor::kAllUnchanged, 0, u"All Unchanged"_s);
        b.Button(NScrSetValves::CEditor::kPrevious, 0, u"As Before"_s);
        b.Ok().Cancel().Register();
    };
    setValves(NScrSetValves::CScrAnlSetValvesConfig());
    setValves(NScrSetValves::CScrDegSetValvesConfig());
    const NScrSelectValve::CConfig select;
    if (!ui::FindDialogTemplate(select.GetTemplate())) {
        ui::CTemplateBuilder b(select.GetTemplate(), 3011);
        b.Static(1025, 0, u"Prompt:"_s).Edit(NScrSelectValve::CEditor::kPrompt);
        b.Check(NScrSelectValve::CEditor::kMode, 3013);
        for (std::size_t i = 0; i < select.GetValveCount(); ++i)
            b.Check(NScrSelectValve::CEditor::kFirstValve + static_cast<unsigned>(i), 0,
                    select.GetValveName(static_cast<std::uint16_t>(i)));
        b.Ok().Cancel().Register();
    }
}

void InstallValveEditors()
{
    NScrSetValves::SetEditorRunner(
        [](NScrSetValves::CStep& step, const NScrSetValves::SScrState* previous, void* parent, bool editable) {
            RegisterValveDialogTemplates();
            NScrSetValves::CEditor editor(step.Config(), step, previous, static_cast<ui::IWindow*>(parent), editable);
            return editor.RunModal() && editable;
        });
    CScrAnlStep::SetStepEditorRunner(scrkind::kSelectValve, [](CScrAnlStep& step, void* parent, bool editable,
                                                                CScrRecordSet&, bool, const CScrStepArray&,
                                                                std::size_t) {
        RegisterValveDialogTemplates();
        auto& select = static_cast<NScrSelectValve::CStep&>(step);
        NScrSelectValve::CEditor editor(select.Config(), select, static_cast<ui::IWindow*>(parent), editable);
        return editor.RunModal() && editable;
    });
}
