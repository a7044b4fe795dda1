/*
 * Runs three dialogs that edit a step in place: two for servo steps and one for the start of a
 * recording. Each Run function registers the templates, builds the editor on the caller's step and
 * returns true only for an accepted, editable dialog. The constructor pushes a snapshot of the
 * step and binds fields to its members, OnCancel restores the snapshot, and the destructor pops it
 * either way. The recording editor also detaches an existing step's record from the record set
 * while it is open, and attaches it again on OK or cancel if the set allows it.
 */
#include "analysisscripts_ui/CScrAnlServoStepEditors.h"

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlServoSteps.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

namespace {

constexpr int kTextNoChannel = 30097;
constexpr int kTextOtherChannels = 30098;

CKVField* Number(unsigned id, double* member, int width, int digits, double low, double high)
{
    auto* f = new CKVNumericEditField<double>(id, member, width, digits);
    f->SetLimits(low, high);
    return f;
}

// Ids without a field, such as the unit labels that AddServoRows makes with Static, are switched
// through their control instead.
void EnableIds(CKVBaseView& view, std::initializer_list<unsigned> ids, bool on)
{
    for (unsigned id : ids)
        if (!view.EnableField(id, on))
            view.EnableControl(id, on);
}

// The servo fields of both editors: on/off, target, rate, time.
template <typename Step>
void AddServoFields(CKVBaseView& view, Step& step)
{
    view.AddField(new CKVRadioField(1200, 1201, &step.Enabled));
    view.AddField(Number(1205, &step.Target, 6, 1, SScrServoLimits::kMinTarget, SScrServoLimits::kMaxTarget));
    view.AddField(Number(15150, &step.MaxRate, 6, 3, SScrServoLimits::kMinRate, SScrServoLimits::kMaxRate));
    // The time field's own limits: 0 to 99999.99 minutes.
    view.AddField(Number(15153, &step.Time, 8, 2, 0.0, SScrServoLimits::kMaxTime));
}

void AddServoRows(ui::CTemplateBuilder& b)
{
    b.Radio(1200, 30146).Radio(1201, 30145);
    b.Static(1204, 0, u"Target:"_s).Edit(1205).Static(1206, 10077);
    b.Static(15151, 0, u"Maximum rate:"_s).Edit(15150).Static(15152, 10158);
    b.Static(15154, 0, u"Time:"_s).Edit(15153).Static(15155, 0, u"min"_s);
}

} // namespace

// ---------------------------------------------------------------- analysis servo

CScrAnlAnalysisSetServoStepEditor::CScrAnlAnalysisSetServoStepEditor(ui::IWindow* parent,
                                                                     CScrAnlAnalysisSetServoStep& step, bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step)
{
    m_step.PushSnapshot();
    AddServoFields(*this, m_step);
    AddField(new CKVRadioField(kDose, kEvacuate, &m_step.Evacuate));
    AddField(new CKVCheckField(kOption, &m_step.OptionFlag));
}

CScrAnlAnalysisSetServoStepEditor::~CScrAnlAnalysisSetServoStepEditor()
{
    m_step.PopSnapshot();
}

bool CScrAnlAnalysisSetServoStepEditor::OnInitDialog()
{
    // The base call comes first because UpdateLabels copies the On button into the step. Read
    // before the dialog had shown the step's value, the button could switch the servo off in the
    // step.
    const bool ok = CMessageFormDlg::OnInitDialog();
    UpdateLabels();
    for (unsigned id : {kOff, kOn})
        if (CKVField* f = FindField(id))
            f->AddCallback(evClicked, this, [this](zEvent*) {
                UpdateLabels();
                return 0;
            });
    return ok;
}

void CScrAnlAnalysisSetServoStepEditor::UpdateLabels()
{
    // Writes the click straight into the step, so the greying below follows the button at once.
    // Without a window or the button, the step's own value decides. This direct write is one
    // reason why a cancel needs the snapshot.
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* on = w->FindControl(kOn))
            m_step.Enabled = on->GetCheck() != 0 ? 1 : 0;
    const bool on = m_step.Enabled != 0;
    EnableIds(*this, {kDose, kEvacuate, kTarget, kRate, kTime, 1206u, 15152u, 15154u, 15155u, kOption}, on);
}

void CScrAnlAnalysisSetServoStepEditor::OnCancel()
{
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- degas servo

CScrAnlDegasSetServoStepEditor::CScrAnlDegasSetServoStepEditor(ui::IWindow* parent, CScrAnlDegasSetServoStep& step,
                                                               bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step)
{
    m_step.PushSnapshot();
    AddServoFields(*this, m_step);
}

CScrAnlDegasSetServoStepEditor::~CScrAnlDegasSetServoStepEditor()
{
    m_step.PopSnapshot();
}

bool CScrAnlDegasSetServoStepEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    UpdateLabels();
    // Off greys the servo's values, on gives them back, as the user clicks.
    for (unsigned id : {1200u, 1201u})
        if (CKVField* f = FindField(id))
            f->AddCallback(evClicked, this, [this](zEvent*) {
                UpdateLabels();
                return 0;
            });
    return ok;
}

void CScrAnlDegasSetServoStepEditor::UpdateLabels()
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* on = w->FindControl(1201))
            m_step.Enabled = on->GetCheck() != 0 ? 1 : 0;
    // Greys the number fields together with their labels, but leaves 1200 and 1201 alone so that
    // the servo can be switched on again.
    EnableIds(*this, {1205u, 15150u, 15153u, 1206u, 15152u, 15154u, 15155u}, m_step.Enabled != 0);
}

void CScrAnlDegasSetServoStepEditor::OnCancel()
{
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- recording start

CScrAnlRecordStartEdit::CScrAnlRecordStartEdit(ui::IWindow* parent, CScrAnlRecordStart& step, CScrRecordSet& set,
                                               bool isNew, bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step), m_set(set), m_isNew(isNew)
{
    m_step.PushSnapshot();
    if (!m_isNew)
        m_step.DetachRecord(m_set); // its data block may change while the editor is open
    // The previous state of channels 17 and 18 lets OnExclusiveChannel tell which box was just
    // ticked.
    m_had17 = m_step.Data.Record[17] != 0;
    m_had18 = m_step.Data.Record[18] != 0;
    AddField(new CKVTextEditField(kName, &m_step.Data.RecordName, kNameLength, 0, 0, 0u));
    // A box's id is kFirstChannel plus its channel number, gaps included, so the template must
    // skip the same three channels and keep the same numbering.
    for (int c = 0; c < CScrAnlRecordData::kChannels; ++c) {
        if (c >= 33 && c <= 35)
            continue; // the store step's text channels
        auto* box = new CKVCheckField(kFirstChannel + static_cast<unsigned>(c), &m_step.Data.Record[static_cast<std::size_t>(c)]);
        AddField(box);
        if (c == 17 || c == 18)
            box->AddCallback(evClicked, this, [this](zEvent*) {
                OnExclusiveChannel();
                return 0;
            });
    }
    // Three decimals: a field of two would round 0.005 s up to the
    // smallest interval instead of refusing it.
    AddField(Number(kInterval, &m_step.Interval, 7, 3, CScrAnlRecordStart::kMinInterval,
                    CScrAnlRecordStart::kMaxInterval));
}

CScrAnlRecordStartEdit::~CScrAnlRecordStartEdit()
{
    m_step.PopSnapshot();
}

bool CScrAnlRecordStartEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (IsScrDegasVariant())
        if (ui::IWindow* w = GetWnd()) {
            for (int c = 19; c <= 32; ++c)
                if (ui::IControl* box = w->FindControl(kFirstChannel + static_cast<unsigned>(c)))
                    box->Show(false);
            // The channel heading goes with them, as in the store step's editor.
            for (unsigned id : {kFirstChannel + 38u, 15001u})
                if (ui::IControl* c = w->FindControl(id))
                    c->Show(false);
        }
    OnExclusiveChannel();
    return ok;
}

void CScrAnlRecordStartEdit::OnExclusiveChannel()
{
    ui::IWindow* w = GetWnd();
    ui::IControl* box17 = w ? w->FindControl(kFirstChannel + 17) : nullptr;
    ui::IControl* box18 = w ? w->FindControl(kFirstChannel + 18) : nullptr;
    if (box17)
        m_step.Data.Record[17] = box17->GetCheck() != 0 ? 1 : 0;
    if (box18)
        m_step.Data.Record[18] = box18->GetCheck() != 0 ? 1 : 0;
    const bool now17 = m_step.Data.Record[17] != 0;
    const bool now18 = m_step.Data.Record[18] != 0;
    // Channels 17 and 18 exclude each other, and the box ticked last wins. With 17 on, ticking 18
    // leaves now17 equal to m_had17 while now18 is new, so 17 is cleared. With 18 on, ticking 17
    // takes the second branch and clears 18. Unticking a box takes neither branch, so both may be
    // off.
    if (now17 == m_had17 && now18 && !m_had18) {
        m_step.Data.Record[17] = 0;
        if (box17)
            box17->SetCheck(0);
    } else if (now17 && !m_had17) {
        m_step.Data.Record[18] = 0;
        if (box18)
            box18->SetCheck(0);
    }
    // Taken after the clearing, not before. If 17 had just been cleared but m_had17 stayed set,
    // the next tick of 17 would not look new and both boxes would stay on.
    m_had17 = m_step.Data.Record[17] != 0;
    m_had18 = m_step.Data.Record[18] != 0;
}

bool CScrAnlRecordStartEdit::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    // Both tests come before AttachRecord, so a refused OK leaves an existing step detached and
    // open for another try. At least one channel must be ticked, and the set must be able to take
    // the record.
    if (m_step.Data.GetSelectedChannels().empty()) {
        CUserMessage::ShowErrorId(kTextNoChannel);
        return false;
    }
    if (!m_step.CanAttachRecord(m_set)) {
        CUserMessage::ShowErrorId(kTextOtherChannels);
        return false;
    }
    if (!m_isNew)
        m_step.AttachRecord(m_set);
    return true;
}

void CScrAnlRecordStartEdit::OnCancel()
{
    // Restored first, so that the attach test and AttachRecord see the channels from before the
    // edit, not the cancelled ones.
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    if (!m_isNew && m_step.CanAttachRecord(m_set))
        m_step.AttachRecord(m_set);
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- templates and runs

void RegisterServoAndRecordTemplates()
{
    // Each template is looked up before it is built, so every Run function can call this without
    // registering one twice.
    if (!ui::FindDialogTemplate(CScrAnlAnalysisSetServoStepEditor::kTemplate)) {
        ui::CTemplateBuilder b(CScrAnlAnalysisSetServoStepEditor::kTemplate, 30108);
        AddServoRows(b);
        b.Radio(1202, 0, u"Dose"_s).Radio(1203, 0, u"Evacuate"_s);
        b.Check(15156, 0, u"Rate and time"_s);
        b.Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(CScrAnlDegasSetServoStepEditor::kTemplate)) {
        ui::CTemplateBuilder b(CScrAnlDegasSetServoStepEditor::kTemplate, 30104);
        AddServoRows(b);
        b.Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(CScrAnlRecordStartEdit::kTemplate)) {
        ui::CTemplateBuilder b(CScrAnlRecordStartEdit::kTemplate, 30094);
        b.Static(15000, 0, u"Name:"_s).Edit(CScrAnlRecordStartEdit::kName);
        b.Static(15004, 0, u"Interval (s):"_s).Edit(CScrAnlRecordStartEdit::kInterval);
        b.Static(15001, 0, u"Channels"_s);
        // The text ids run in step with the channel numbers from 30391, so channel 17 takes text
        // 30408. The skipped channels 33 to 35 still use up their text ids.
        for (int c = 0; c < CScrAnlRecordData::kChannels; ++c)
            if (c < 33 || c > 35)
                b.Check(CScrAnlRecordStartEdit::kFirstChannel + static_cast<unsigned>(c), 30391 + c);
        b.Ok().Cancel().Register();
    }
}

bool RunAnalysisServoEditor(CScrAnlAnalysisSetServoStep& step, ui::IWindow* parent, bool editable)
{
    RegisterServoAndRecordTemplates();
    CScrAnlAnalysisSetServoStepEditor editor(parent, step, editable);
    // A read-only dialog closed with OK still gives false, so the caller does not take a viewed
    // step for a changed one.
    return editor.RunModal() && editable;
}

bool RunDegasServoEditor(CScrAnlDegasSetServoStep& step, ui::IWindow* parent, bool editable)
{
    RegisterServoAndRecordTemplates();
    CScrAnlDegasSetServoStepEditor editor(parent, step, editable);
    return editor.RunModal() && editable;
}

// For an existing step, set must be the record set that holds its record, since the editor
// detaches the record from it and attaches it there again. isNew turns both off.
bool RunRecordStartEditor(CScrAnlRecordStart& step, CScrRecordSet& set, bool isNew, ui::IWindow* parent,
                          bool editable)
{
    RegisterServoAndRecordTemplates();
    CScrAnlRecordStartEdit editor(parent, step, set, isNew, editable);
    return editor.RunModal() && editable;
}
