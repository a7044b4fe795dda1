/*
 * Puts the valve steps on screen. The two modal editors bind form fields to member copies of a
 * step's values, and CanAccept carries these into the step once the base class agrees. The
 * run-time prompt writes to no step; it keeps the offered choice and the run's callbacks, and
 * reports through them on OK or Cancel. A dialog names its template when constructed, so the code
 * that opens one calls RegisterValveDialogTemplates just before. InstallValveEditors hands the
 * step code the functions that open the dialogs.
 */
#include "analysisscripts_ui/NScrValveDialogs.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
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
    // Row i of the valve table is edited in m_states[i]. The second bound guards a step with fewer
    // states than the table has rows: with 10 rows and 8 states, rows 8 and 9 get no field.
    const auto& table = m_config.GetValveTable();
    for (std::size_t i = 0; i < table.size() && i < m_states.size(); ++i)
        AddField(new CKVRadioField(static_cast<unsigned>(table[i].radioIds[0]),
                                   static_cast<unsigned>(table[i].radioIds[2]), &m_states[i]));
    if (const int* extra = m_config.GetExtraIds())
        AddField(new CKVRadioField(static_cast<unsigned>(extra[0]), static_cast<unsigned>(extra[2]), &m_extra));
    // A state of -1 marks the button that copies the previous step. It has to stay negative, since
    // the callback sets any value from 0 up as a state.
    const struct {
        unsigned id;
        int state;
    } buttons[] = {{kAllOpen, kOpen}, {kAllClose, kClose}, {kAllUnchanged, kUnchanged}, {kPrevious, -1}};
    for (const auto& b : buttons) {
        auto* button = new CKVButtonField(b.id);
        AddField(button);
        // The entry b is captured by value because the buttons array ends with the constructor,
        // while clicks come later.
        button->AddCallback(evClicked, this, [this, b](zEvent*) {
            if (b.state >= 0) {
                SetAll(static_cast<std::uint16_t>(b.state));
            } else if (m_hasPrevious) {
                m_states = m_previous.states;
                // Entries the previous state lacks count as unchanged: 3 stored states against a
                // table of 5 leave entries 3 and 4 at kUnchanged. A longer state is cut to the
                // table's size.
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
    // The radio fields hold the addresses of these elements, so the values are overwritten in
    // place.
    std::fill(m_states.begin(), m_states.end(), state);
    // The extra element follows unless the step has none.
    if (m_extra != kNoExtra)
        m_extra = state;
}

bool CEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    // Nothing to copy without a set-valves step before this one.
    EnableControl(kPrevious, m_hasPrevious);
    return ok;
}

bool CEditor::CanAccept()
{
    // A refusal by the base class returns before the step is touched, so a rejected OK leaves it
    // as it was.
    if (!CMessageFormDlg::CanAccept())
        return false;
    m_step.States = m_states;
    // The config decides here: without an extra element the step gets kNoExtra, whatever m_extra
    // holds.
    m_step.Extra = m_config.HasExtra() ? m_extra : static_cast<std::uint16_t>(kNoExtra);
    return true;
}

} // namespace NScrSetValves

namespace NScrSelectValve {

CEditor::CEditor(const CConfig& config, CStep& step, ui::IWindow* parent, bool editable)
    : CMessageFormDlg(parent, config.GetTemplate(), !editable), m_step(step), m_offered(step.Offered),
      m_mode(step.Mode), m_prompt(step.Prompt)
{
    AddField(new CKVTextEditField(kPrompt, &m_prompt, kPromptLength, 0, 0, 0u));
    auto* mode = new CKVCheckField(kMode, &m_mode);
    AddField(mode);
    // Box i has the id kFirstValve + i, so m_offered[3] is edited by control 1004. The template
    // numbers its boxes the same way; the two must change together.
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
    // The callback runs only on a click, so the mode is applied once by hand: a step stored with
    // the mode on has to open with its valve boxes disabled.
    ApplyMode();
    return ok;
}

// Takes the mode from the check box as it stands now, reduced to 0 or 1; without a window or
// control the stored m_mode decides. The valve boxes are then enabled for mode 0 alone.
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
    // The offered valves are written in either mode: ApplyMode disables their boxes but does not
    // clear m_offered.
    m_step.Offered = m_offered;
    m_step.Mode = m_mode;
    m_step.Prompt = m_prompt;
    return true;
}

// The order of initialisation matters: the base class reads args.caption before args is moved into
// m_args, and m_choice must be declared ahead of m_index, which starts from its chosen valve.
CDataPrompt::CDataPrompt(ui::IWindow* parent, const CStep& step, SScrRunArgs args)
    : CMessageFormDlg(parent, step.Config().GetPromptTemplate(), false, args.caption),
      m_choice(step.Config(), step.Offered), m_args(std::move(args)), m_prompt(step.Prompt),
      m_index(m_choice.GetChosen()), m_count(static_cast<std::uint16_t>(step.Config().GetValveCount()))
{
    AddField(new CKVStaticField(kPromptText));
    // Without an offered valve no button may look chosen, so the group gets
    // no field (a radio field always shows one of its buttons).
    if (m_choice.HasChoice())
        AddField(new CKVRadioField(kFirstValve, kFirstValve + m_count - 1u,
                                   &m_index));
}

bool CDataPrompt::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* text = w->FindControl(kPromptText))
            text->SetText(m_prompt);
    // Button kFirstValve + v stands for valve v, so valve 3 is control 1004. Where EnableField
    // returns false, the control is switched directly by its id.
    for (std::uint16_t v = 0; v < m_count; ++v) {
        const unsigned id = kFirstValve + v;
        if (!EnableField(id, m_choice.IsOffered(v)))
            EnableControl(id, m_choice.IsOffered(v));
    }
    return ok;
}

bool CDataPrompt::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // The selected index must reach m_choice before the callbacks run, because both the answer and
    // the description are made from it. With no valve offered, m_index belongs to no field and is
    // not passed on.
    if (m_choice.HasChoice())
        m_choice.Choose(m_index);
    if (m_args.answer)
        m_args.answer(m_choice.Accept());
    if (m_args.describe)
        m_args.describe(m_choice.Describe(m_args.description));
    return true;
}

bool CDataPrompt::CanCancel()
{
    // The cancel answer goes out alone; describe is not called on this path.
    if (m_args.answer)
        m_args.answer(CPromptChoice::Cancel());
    return true;
}

CPromptHandle::CPromptHandle(std::unique_ptr<CModelessOwner> owner) : m_owner(std::move(owner)) {}

CPromptHandle::~CPromptHandle() = default;

bool CPromptHandle::IsOpen() const
{
    return m_owner->GetDialog() != nullptr;
}

void CPromptHandle::Close()
{
    m_owner->Close();
}

CDataPrompt* CPromptHandle::GetDialog() const
{
    // The cast relies on the owner holding a CDataPrompt, as CreateSelectValvePrompt arranges; a
    // handle made around another dialog class would break it. A null dialog stays null.
    return static_cast<CDataPrompt*>(m_owner->GetDialog());
}

// The prompt outlives this call, so the dialog takes args by value and keeps its own copy of the
// callbacks.
std::shared_ptr<IScrModeless> CreateSelectValvePrompt(ui::IWindow* mainWindow, const CStep& step,
                                                      const SScrRunArgs& args)
{
    RegisterValveDialogTemplates();
    auto handle = std::make_shared<CPromptHandle>(MakeModelessOwner(new CDataPrompt(mainWindow, step, args), mainWindow));
    if (!handle->IsOpen())
        return nullptr;
    return handle;
}

} // namespace NScrSelectValve

namespace {

// A valve's three buttons on the row of its name.
void RadioRow(ui::CTemplateBuilder& b, const int* ids)
{
    // Captions are paired with ids by position, so a table must list its ids in the order open,
    // close, unchanged.
    static const char16_t* const captions[3] = {u"open", u"close", u"unchanged"};
    for (int k = 0; k < 3; ++k)
        b.Add(ui::EControlKind::RadioButton, static_cast<unsigned>(ids[k]), 0, CStr(captions[k]), true);
}

} // namespace

// Can be called any number of times: a template that is already registered is skipped, which lets
// each opener call it without checking.
void RegisterValveDialogTemplates()
{
    auto setValves = [](const NScrSetValves::CConfig& config) {
        if (ui::FindDialogTemplate(config.GetTemplate()))
            return;
        ui::CTemplateBuilder b(config.GetTemplate(), 0, config.GetKindName());
        // The name placed before each row also separates the radio buttons: consecutive ones form
        // a single group, so without it two valves would share one choice.
        for (const auto& entry : config.GetValveTable()) {
            // Adding 20000 to the row's first button id gives the label an id of its own; for the
            // extra element, 1166 becomes 21166.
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
        // The prompt (up to 128 characters) is typed in a field wide enough
        // to read most of it.
        b.Static(1025, 0, u"Prompt:"_s).Edit(NScrSelectValve::CEditor::kPrompt).Width(40);
        b.Check(NScrSelectValve::CEditor::kMode, 3013);
        for (std::size_t i = 0; i < select.GetValveCount(); ++i)
            b.Check(NScrSelectValve::CEditor::kFirstValve + static_cast<unsigned>(i), 0,
                    select.GetValveName(static_cast<std::uint16_t>(i)));
        b.Ok().Cancel().Register();
    }
    // In the rows below, a false last argument starts a new row. That happens at i = 0, 5, 10 and
    // so on, so button 1006 opens the second row.
    if (!ui::FindDialogTemplate(select.GetPromptTemplate())) {
        ui::CTemplateBuilder b(select.GetPromptTemplate(), 3011);
        // The prompt spans the rows of valves, so that it does not widen
        // their first column.
        b.Static(NScrSelectValve::CDataPrompt::kPromptText).Wrap().Width(48);
        // Five valves to a row, so the 25 fit on a screen of any height. The
        // 25 buttons follow each other in the template: consecutive radio
        // buttons are one group, so nothing may sit between them.
        for (std::size_t i = 0; i < select.GetValveCount(); ++i)
            b.Add(ui::EControlKind::RadioButton, NScrSelectValve::CDataPrompt::kFirstValve + static_cast<unsigned>(i),
                  0, select.GetValveName(static_cast<std::uint16_t>(i)), i % 5 != 0);
        b.Ok().Cancel().Register();
    }
}

void InstallValveEditors()
{
    NScrSetValves::SetEditorRunner(
        [](NScrSetValves::CStep& step, const NScrSetValves::SScrState* previous, ui::IWindow* parent, bool editable) {
            RegisterValveDialogTemplates();
            NScrSetValves::CEditor editor(step.Config(), step, previous, parent, editable);
            // The dialog runs in both cases, but a read-only one reports false even after OK, so
            // the caller sees no edit.
            return editor.RunModal() && editable;
        });
    CScrAnlStep::SetStepEditorRunner(scrkind::kSelectValve,
                                     [](CScrAnlStep& step, ui::IWindow* parent, bool editable, CScrRecordSet&, bool,
                                        const CScrStepArray&, std::size_t) {
                                         RegisterValveDialogTemplates();
                                         // The runner is registered for kSelectValve alone, and
                                         // the downcast depends on steps of that kind being
                                         // NScrSelectValve::CStep.
                                         auto& select = static_cast<NScrSelectValve::CStep&>(step);
                                         NScrSelectValve::CEditor editor(select.Config(), select, parent, editable);
                                         return editor.RunModal() && editable;
                                     });
    NScrSelectValve::SetPromptMaker(
        [](const NScrSelectValve::CStep& step, ui::IWindow* mainWindow, const SScrRunArgs& args) {
            return NScrSelectValve::CreateSelectValvePrompt(mainWindow, step, args);
        });
}
