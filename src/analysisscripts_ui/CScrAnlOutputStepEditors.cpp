/*
 * Runs the modal editors of two steps that act on several ports: moving elevators and setting
 * degas temperatures. Fields are bound to the step's members, and a snapshot pushed in the
 * constructor, restored on cancel and popped in the destructor undoes the edits. A click on a
 * port's box goes from the control to the step and then enables the fields that depend on it. The
 * buttons for all ports go the other way: they write the step, refresh the fields and then run the
 * same enabling pass.
 */
#include "analysisscripts_ui/CScrAnlOutputStepEditors.h"

#include "analysisscripts/CScrAnlMoveElevatorStep.h"
#include "analysisscripts/CScrAnlSetDegasTempStep.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "analysisscripts/CScrAnlStep.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

namespace {

// The action loop passes single radio buttons, so an id the view does not accept as a field is
// tried as a plain control.
void EnableId(CKVBaseView& view, unsigned id, bool on)
{
    if (!view.EnableField(id, on))
        view.EnableControl(id, on);
}

// The callers pass the step's present value as fallback, so a missing window or box leaves the
// step unchanged.
bool Checked(CKVBaseView& view, unsigned id, bool fallback)
{
    ui::IWindow* w = view.GetWnd();
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    return c ? c->GetCheck() != 0 : fallback;
}

} // namespace

// ---------------------------------------------------------------- elevators

CScrAnlMoveElevatorStepEdit::CScrAnlMoveElevatorStepEdit(ui::IWindow* parent, CScrAnlMoveElevatorStep& step,
                                                         bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step)
{
    m_step.PushSnapshot();
    for (unsigned p = 0; p < CScrAnlMoveElevatorStep::kPorts; ++p) {
        auto* move = new CKVCheckField(kFirstMove + p, &m_step.Move[p]);
        AddField(move);
        // Three button ids per port: port index 2 uses offsets 6 to 8. The template places them as
        // Lower, Raise, Stop, and the meaning of the stored Actuation depends on that order.
        AddField(new CKVRadioField(kFirstAction + 3 * p, kFirstAction + 3 * p + 2, &m_step.Actuation[p]));
    }
    AddField(new CKVCheckField(kWait, &m_step.WaitUntilDone));
    const struct {
        unsigned id;
        std::int32_t action;
    } buttons[] = {{kAllRaise, CScrAnlMoveElevatorStep::kRaise},
                   {kAllLower, CScrAnlMoveElevatorStep::kLower},
                   {kAllStop, CScrAnlMoveElevatorStep::kStop}};
    for (const auto& b : buttons) {
        auto* button = new CKVButtonField(b.id);
        AddField(button);
        // Copies b, because the table is local to the constructor and gone by the time a button is
        // clicked.
        button->AddCallback(evClicked, this, [this, b](zEvent*) {
            SetAll(b.action);
            return 0;
        });
    }
}

CScrAnlMoveElevatorStepEdit::~CScrAnlMoveElevatorStepEdit()
{
    m_step.PopSnapshot();
}

bool CScrAnlMoveElevatorStepEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    for (unsigned p = 0; p < CScrAnlMoveElevatorStep::kPorts; ++p)
        if (CKVField* f = FindField(kFirstMove + p))
            f->AddCallback(evClicked, this, [this](zEvent*) {
                ApplyMoves();
                return 0;
            });
    ApplyMoves();
    return ok;
}

// Takes each port's box into Move and enables its three action buttons to match. Unticking
// elevator 1 sets Move[0] to 0 and disables offsets 0 to 2, while Actuation[0] keeps its value for
// when the box is ticked again.
void CScrAnlMoveElevatorStepEdit::ApplyMoves()
{
    for (unsigned p = 0; p < CScrAnlMoveElevatorStep::kPorts; ++p) {
        const bool on = Checked(*this, kFirstMove + p, m_step.Move[p] != 0);
        m_step.Move[p] = on ? 1 : 0;
        for (unsigned k = 0; k < 3; ++k)
            EnableId(*this, kFirstAction + 3 * p + k, on);
    }
}

// The order matters: ApplyMoves reads the boxes back into Move, so the fields must show the new
// values first. Without UpdateAllFields, a box still unticked would turn its 1 back into 0.
void CScrAnlMoveElevatorStepEdit::SetAll(std::int32_t action)
{
    m_step.Move.fill(1);
    m_step.Actuation.fill(action);
    UpdateAllFields();
    ApplyMoves();
}

void CScrAnlMoveElevatorStepEdit::OnCancel()
{
    // Also takes back what the All buttons wrote.
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- degas temperatures

CScrAnlSetDegasTempStepEdit::CScrAnlSetDegasTempStepEdit(ui::IWindow* parent, CScrAnlSetDegasTempStep& step,
                                                         bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step)
{
    m_step.PushSnapshot();
    for (unsigned p = 0; p < CScrAnlSetDegasTempStep::kPorts; ++p) {
        // The fields keep pointers into this element, so Ports must not be moved or resized while
        // the dialog is open.
        auto& port = m_step.Ports[p];
        AddField(new CKVCheckField(kFirstSelected + p, &port.Selected));
        AddField(new CKVCheckField(kFirstHeatOn + p, &port.HeatOn));
        // Typed and shown in the user's temperature unit, kept in kelvin.
        auto* target = new CKVNumericEditField<double>(kFirstTarget + p, &port.Target, 4, 0, 0, 0,
                                                       CCompositeUnit({&units::AbsTemp}));
        // The limits are in kelvin, like the stored target, whatever unit the user sees.
        target->SetLimits(CScrAnlSetDegasTempStep::kMinTargetK, CScrAnlSetDegasTempStep::kMaxTargetK);
        AddField(target);
        auto* rate = new CKVNumericEditField<double>(kFirstRate + p, &port.Rate, 4, 1, 0, 0,
                                                     CCompositeUnit({&units::AbsTempRate}));
        rate->SetLimits(CScrAnlSetDegasTempStep::kMinRate, CScrAnlSetDegasTempStep::kMaxRate);
        AddField(rate);
    }
    AddField(new CKVCheckField(kWait, &m_step.WaitUntilDone));
    for (unsigned id : {unsigned{kSelectAll}, unsigned{kClearAll}}) {
        auto* button = new CKVButtonField(id);
        AddField(button);
        // One handler serves both buttons and tells them apart by its copy of id. Only the
        // selection changes; heat, target and rate of each port stay as set.
        button->AddCallback(evClicked, this, [this, id](zEvent*) {
            for (auto& port : m_step.Ports)
                port.Selected = id == kSelectAll ? 1 : 0;
            // Must come before ApplyPorts, which would otherwise read the old ticks back over the
            // new selection.
            UpdateAllFields();
            ApplyPorts();
            return 0;
        });
    }
}

CScrAnlSetDegasTempStepEdit::~CScrAnlSetDegasTempStepEdit()
{
    m_step.PopSnapshot();
}

bool CScrAnlSetDegasTempStepEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    for (unsigned p = 0; p < CScrAnlSetDegasTempStep::kPorts; ++p)
        for (unsigned id : {kFirstSelected + p, kFirstHeatOn + p})
            if (CKVField* f = FindField(id))
                f->AddCallback(evClicked, this, [this](zEvent*) {
                    ApplyPorts();
                    return 0;
                });
    // The labels name the user's temperature unit.
    if (ui::IWindow* w = GetWnd()) {
        // The template carries fixed texts in kelvin and is registered once, so the captions are
        // set at every opening.
        const CStr target = u"Target ("_s + scrstep::TemperatureUnitText() + u"):";
        const CStr rate = u"Rate ("_s + scrstep::TemperatureRateUnitText() + u"):";
        for (unsigned p = 0; p < CScrAnlSetDegasTempStep::kPorts; ++p) {
            if (ui::IControl* c = w->FindControl(kTargetLabel + p))
                c->SetText(target);
            if (ui::IControl* c = w->FindControl(kRateLabel + p))
                c->SetText(rate);
        }
    }
    ApplyPorts();
    return ok;
}

// Reads both boxes of each port, then enables in two stages: the heat box needs a selected port,
// target and rate need heat as well. A selected port with heat off leaves only the heat box
// enabled. An unselected port with heat on has all three disabled, yet HeatOn stays 1.
void CScrAnlSetDegasTempStepEdit::ApplyPorts()
{
    for (unsigned p = 0; p < CScrAnlSetDegasTempStep::kPorts; ++p) {
        auto& port = m_step.Ports[p];
        port.Selected = Checked(*this, kFirstSelected + p, port.Selected != 0) ? 1 : 0;
        port.HeatOn = Checked(*this, kFirstHeatOn + p, port.HeatOn != 0) ? 1 : 0;
        const bool selected = port.Selected != 0;
        const bool heating = selected && port.HeatOn != 0;
        EnableId(*this, kFirstHeatOn + p, selected);
        EnableId(*this, kFirstTarget + p, heating);
        EnableId(*this, kFirstRate + p, heating);
    }
}

void CScrAnlSetDegasTempStepEdit::OnCancel()
{
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- templates and runs

void RegisterOutputStepTemplates()
{
    // Skipped once the template is registered, so both run functions can call this each time.
    if (!ui::FindDialogTemplate(CScrAnlMoveElevatorStepEdit::kTemplate)) {
        using E = CScrAnlMoveElevatorStepEdit;
        ui::CTemplateBuilder b(E::kTemplate, 30119);
        // The count is written out here, while the editor loops to kPorts; the two must be equal,
        // or fields and controls no longer match.
        for (unsigned p = 0; p < 6; ++p) {
            b.Check(E::kFirstMove + p, 0, FormatFromText(u"Elevator %d") % static_cast<int>(p + 1));
            b.Add(ui::EControlKind::RadioButton, E::kFirstAction + 3 * p, 0, u"Lower"_s, true);
            b.Add(ui::EControlKind::RadioButton, E::kFirstAction + 3 * p + 1, 0, u"Raise"_s, true);
            b.Add(ui::EControlKind::RadioButton, E::kFirstAction + 3 * p + 2, 0, u"Stop"_s, true);
        }
        b.Check(E::kWait, 0, u"Wait until done"_s);
        b.Button(E::kAllRaise, 0, u"All Raise"_s).Button(E::kAllLower, 0, u"All Lower"_s);
        b.Button(E::kAllStop, 0, u"All Stop"_s);
        b.Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(CScrAnlSetDegasTempStepEdit::kTemplate)) {
        using E = CScrAnlSetDegasTempStepEdit;
        ui::CTemplateBuilder b(E::kTemplate, 30116);
        // Twelve must likewise equal the temperature step's kPorts. Ports are counted from one on
        // screen and from zero in the ids.
        for (unsigned p = 0; p < 12; ++p) {
            b.Check(E::kFirstSelected + p, 0, FormatFromText(u"Port %d") % static_cast<int>(p + 1));
            b.Add(ui::EControlKind::CheckBox, E::kFirstHeatOn + p, 0, u"Heat"_s, true);
            b.Add(ui::EControlKind::Static, E::kTargetLabel + p, 0, u"Target (K):"_s, true);
            b.Add(ui::EControlKind::Edit, E::kFirstTarget + p, 0, CStr(), true);
            b.Add(ui::EControlKind::Static, E::kRateLabel + p, 0, u"Rate (K/min):"_s, true);
            b.Add(ui::EControlKind::Edit, E::kFirstRate + p, 0, CStr(), true);
        }
        b.Check(E::kWait, 0, u"Wait until done"_s);
        b.Button(E::kSelectAll, 0, u"Select All"_s).Button(E::kClearAll, 0, u"Clear All"_s);
        b.Ok().Cancel().Register();
    }
}

// Returns true only for an accepted, editable dialog; the dialog opens in either case, as RunModal
// is evaluated first.
bool RunElevatorEditor(CScrAnlMoveElevatorStep& step, ui::IWindow* parent, bool editable)
{
    RegisterOutputStepTemplates();
    CScrAnlMoveElevatorStepEdit editor(parent, step, editable);
    return editor.RunModal() && editable;
}

// The step is edited in place, so on true the caller's object already holds the new values.
bool RunDegasTempEditor(CScrAnlSetDegasTempStep& step, ui::IWindow* parent, bool editable)
{
    RegisterOutputStepTemplates();
    CScrAnlSetDegasTempStepEdit editor(parent, step, editable);
    return editor.RunModal() && editable;
}
