/*
 * Runs the modal editors of three script steps: repeat start, conditional start and store
 * recording. Form fields point straight at the step's members, and click callbacks also read the
 * controls and write the step at once, so the step changes while the dialog is open. Cancelling
 * therefore means restoring a snapshot taken before the first edit. Each run function registers
 * the templates, builds the editor over the caller's step and reports true only when the dialog
 * was accepted and was editable. The store-recording editor also takes an existing step out of the
 * shared record set while it is edited and puts it back on accept or cancel.
 */
#include "analysisscripts_ui/CScrAnlBlockStepEditors.h"

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlStep.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CUnitCategory.h"
#include "foundation/CUserMessage.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

namespace {

// Shown by CanAccept of the store-recording editor: the first when no channel is selected, the
// second when the record set refuses the step.
constexpr int kTextStoreNoChannel = 30097;
constexpr int kTextStoreOtherChannels = 30098;
constexpr int kNameLength = 32;
constexpr int kChannelTextLength = 128;

// Callers name T outright, because the limits are written as int literals and would not deduce to
// the same type as a 16-bit member. The new field goes straight to AddField.
template <typename T>
CKVField* Whole(unsigned id, T* member, int width, T low, T high)
{
    auto* f = new CKVNumericEditField<T>(id, member, width, 0);
    f->SetLimits(low, high);
    return f;
}

// Both slopes share one pair of limits; only the unit differs, and without one the field gets an
// empty composite unit.
CKVField* Slope(unsigned id, double* member, const CCompositeUnit& unit = CCompositeUnit())
{
    auto* f = new CKVNumericEditField<double>(id, member, 10, 6, 0, 0, unit);
    f->SetLimits(CScrAnlRepeatStart::kMinSlope, CScrAnlRepeatStart::kMaxSlope);
    return f;
}

// Tries the form field with this id first and turns to the bare control when the view answers
// false. The loops below can so pass the id of a single radio button without knowing whether a
// field answers to it.
void Enable(CKVBaseView& view, unsigned id, bool on)
{
    if (!view.EnableField(id, on))
        view.EnableControl(id, on);
}

} // namespace

// ---------------------------------------------------------------- repeat

CScrAnlRepeatStartEditor::CScrAnlRepeatStartEditor(ui::IWindow* parent, CScrAnlRepeatStart& step, bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step)
{
    // Taken before a field or a click can write the step, and popped in the destructor, so push
    // and pop stay paired however the dialog ends.
    m_step.PushSnapshot();
    AddField(new CKVRadioField(kKindFirst, kKindFirst + 2, &m_step.RepeatKind));
    AddField(Whole<std::uint16_t>(kCount, &m_step.Count, 4, 1, 9999));
    // Sixteen buttons in a row, ids 15104 to 15119; the next id, 15120, is already the slope
    // caption in the template.
    AddField(new CKVRadioField(kPressureSourceFirst, kPressureSourceFirst + 15, &m_step.PressureSource));
    AddField(Slope(kPressureSlope, &m_step.PressureSlope));
    AddField(Whole<std::uint16_t>(kPressureParam1, &m_step.PressureParam1, 4, 1, 1000));
    AddField(Whole<std::uint16_t>(kPressureParam2, &m_step.PressureParam2, 2, 11, 99));
    AddField(Whole<std::uint16_t>(kPressureValue, &m_step.PressureRepeatValue, 4, 1, 9999));
    AddField(new CKVRadioField(kVacuumSourceFirst, kVacuumSourceFirst + 1, &m_step.VacuumSource));
    // The vacuum slope in the user's outgas-rate unit (held in micrometres
    // of mercury per minute); the pressure slope goes as it is typed.
    AddField(Slope(kVacuumSlope, &m_step.VacuumSlope, CCompositeUnit({&units::GasOutgasRate})));
    AddField(Whole<std::uint16_t>(kVacuumParam1, &m_step.VacuumParam1, 4, 1, 1000));
    AddField(Whole<std::uint16_t>(kVacuumParam2, &m_step.VacuumParam2, 2, 11, 99));
    AddField(Whole<std::uint16_t>(kVacuumValue, &m_step.VacuumRepeatValue, 4, 1, 9999));
}

CScrAnlRepeatStartEditor::~CScrAnlRepeatStartEditor()
{
    m_step.PopSnapshot();
}

bool CScrAnlRepeatStartEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    // Each of the three buttons leads to ApplyKind, so the enabled fields follow the choice at
    // once.
    for (unsigned id = kKindFirst; id <= kKindFirst + 2; ++id)
        if (CKVField* f = FindField(id))
            f->AddCallback(evClicked, this, [this](zEvent*) {
                ApplyKind();
                return 0;
            });
    // The unit is the user's and the template is registered once, so its plain "Slope:" is
    // replaced each time the dialog opens.
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kVacuumSlopeLabel))
            c->SetText(u"Slope ("_s + scrstep::OutgasRateUnitText() + u"):");
    ApplyKind();
    return ok;
}

// Reads the kind from the buttons themselves, then enables the fields that belong to it. Clicking
// the second button (15101) gives k = 1: RepeatKind becomes 1, the count is disabled, the sixteen
// pressure sources and four pressure fields are enabled, and the vacuum fields are disabled. With
// no window or no button checked, the stored kind stands. Values in disabled fields are kept.
void CScrAnlRepeatStartEditor::ApplyKind()
{
    if (ui::IWindow* w = GetWnd())
        for (unsigned k = 0; k < 3; ++k)
            if (ui::IControl* c = w->FindControl(kKindFirst + k); c && c->GetCheck() != 0)
                m_step.RepeatKind = static_cast<std::uint16_t>(k);
    // A stored kind above 2 matches none of these, which leaves the fields of all three kinds
    // disabled.
    const bool count = m_step.RepeatKind == 0, pressure = m_step.RepeatKind == 1, vacuum = m_step.RepeatKind == 2;
    Enable(*this, kCount, count);
    for (unsigned id = kPressureSourceFirst; id < kPressureSourceFirst + 16; ++id)
        Enable(*this, id, pressure);
    for (unsigned id : {unsigned{kPressureSlope}, unsigned{kPressureParam1}, unsigned{kPressureParam2},
                        unsigned{kPressureValue}})
        Enable(*this, id, pressure);
    for (unsigned id : {unsigned{kVacuumSourceFirst}, kVacuumSourceFirst + 1u, unsigned{kVacuumSlope},
                        unsigned{kVacuumParam1}, unsigned{kVacuumParam2}, unsigned{kVacuumValue}})
        Enable(*this, id, vacuum);
}

// The restore also takes back what ApplyKind wrote on clicks, since that went into the same step.
void CScrAnlRepeatStartEditor::OnCancel()
{
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- conditional

CScrAnlDoIfStartEditor::CScrAnlDoIfStartEditor(ui::IWindow* parent, CScrAnlDoIfStart& step, bool editable)
    : CMessageFormDlg(parent, step.Settings().dialogTemplate, !editable), m_step(step), m_editable(editable)
{
    // No snapshot is pushed here, unlike in the other two editors: RunDoIfStartEditor does it
    // around the dialog. Template and control ids come from the step's settings, so they must
    // describe the same dialog.
    const auto& s = m_step.Settings();
    AddField(new CKVCheckField(static_cast<unsigned>(s.alwaysControl), &m_step.Condition.condition));
    // The dialog has room for eight inputs; a condition holding fewer choices gets fields for
    // those alone.
    for (std::size_t i = 0; i < 8 && i < m_step.Condition.choices.size(); ++i) {
        // The radio field needs a 16-bit variable while the choices are 32-bit, so it is bound to
        // a copy. The copy is not written back: the click callback below is what changes the
        // choice.
        m_states[i] = static_cast<std::uint16_t>(m_step.Condition.choices[i]);
        // Ids advance by four per input: three buttons and the input's name. Input 2 has its
        // buttons at offsets 8 to 10 and its name at 11.
        const unsigned first = static_cast<unsigned>(s.firstRadioControl) + 4u * static_cast<unsigned>(i);
        auto* radio = new CKVRadioField(first, first + 2, &m_states[i]);
        AddField(radio);
        // The lambda copies i and first, because it runs long after this loop has ended.
        for (unsigned id = first; id <= first + 2; ++id)
            radio->AddCallback(evClicked, this, [this, i, first](zEvent*) {
                if (ui::IWindow* w = GetWnd())
                    for (unsigned k = 0; k < 3; ++k)
                        if (ui::IControl* c = w->FindControl(first + k); c && c->GetCheck() != 0)
                            m_step.Condition.choices[i] = static_cast<std::int32_t>(k);
                return 0;
            });
    }
}

bool CScrAnlDoIfStartEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (CKVField* always = FindField(static_cast<unsigned>(m_step.Settings().alwaysControl)))
        always->AddCallback(evClicked, this, [this](zEvent*) {
            ApplyAlways();
            return 0;
        });
    ApplyAlways();
    return ok;
}

// Condition 1 means always, and then the inputs do not count. Ticking the box sets it to 1 and
// disables all 24 buttons (eight inputs of three); clearing it gives 0 and enables them again. The
// choices themselves are left alone, so they return with the buttons.
void CScrAnlDoIfStartEditor::ApplyAlways()
{
    const auto& s = m_step.Settings();
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(static_cast<unsigned>(s.alwaysControl)))
            m_step.Condition.condition = c->GetCheck() != 0 ? 1 : 0;
    const bool inputs = m_step.Condition.condition == 0;
    for (unsigned i = 0; i < 8; ++i)
        for (unsigned k = 0; k < 3; ++k)
            Enable(*this, static_cast<unsigned>(s.firstRadioControl) + 4 * i + k, inputs);
    if (!m_editable)
        Enable(*this, static_cast<unsigned>(s.alwaysControl), false);
}

// Relies on the snapshot pushed by RunDoIfStartEditor; without one the edits would stay in the
// step.
void CScrAnlDoIfStartEditor::OnCancel()
{
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- store recording

CScrAnlStoreRecordingEdit::CScrAnlStoreRecordingEdit(ui::IWindow* parent, CScrAnlStoreRecording& step,
                                                     CScrRecordSet& set, bool isNew, bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step), m_set(set), m_isNew(isNew)
{
    m_step.PushSnapshot();
    // Comes after the snapshot, which so holds the step as it was before the detach. A new step is
    // not in the set yet and has nothing to detach.
    if (!m_isNew)
        m_step.DetachRecord(m_set); // its data block may change while the editor is open
    // The starting point for telling which of the two was ticked last. Left at false, a channel
    // that was already on would look newly ticked when the dialog opens.
    m_had33 = m_step.Data.Record[33] != 0;
    m_had34 = m_step.Data.Record[34] != 0;
    AddField(new CKVTextEditField(kName, &m_step.Data.RecordName, kNameLength, 0, 0, 0u));
    for (int c = 0; c < CScrAnlRecordData::kChannels; ++c) {
        // These channels have no box, here or in the template, and their entries in Record stay as
        // stored. The two skips must agree.
        if (c == 17 || c == 18 || c > 38)
            continue;
        auto* box = new CKVCheckField(kFirstChannel + static_cast<unsigned>(c),
                                      &m_step.Data.Record[static_cast<std::size_t>(c)]);
        AddField(box);
        // Channel 35 excludes nothing, but it shares the callback because its text field is
        // enabled along with its box.
        if (c >= 33 && c <= 35)
            box->AddCallback(evClicked, this, [this](zEvent*) {
                OnExclusiveChannel();
                return 0;
            });
    }
    // The fourth argument is the id of the caption the template places before each edit.
    AddField(new CKVTextEditField(kText33, &m_step.Text33, kChannelTextLength, 1051, 0, 0u));
    AddField(new CKVTextEditField(kText34, &m_step.Text34, kChannelTextLength, 1053, 0, 0u));
    AddField(new CKVTextEditField(kText35, &m_step.Text35, kChannelTextLength, 1055, 0, 0u));
}

CScrAnlStoreRecordingEdit::~CScrAnlStoreRecordingEdit()
{
    m_step.PopSnapshot();
}

bool CScrAnlStoreRecordingEdit::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    // The degas variant hides the boxes of channels 19 to 32 and 38 and the "Channels" caption.
    // Hiding does not clear a stored tick.
    if (IsScrDegasVariant())
        if (ui::IWindow* w = GetWnd()) {
            for (int c = 19; c <= 32; ++c)
                if (ui::IControl* box = w->FindControl(kFirstChannel + static_cast<unsigned>(c)))
                    box->Show(false);
            for (unsigned id : {kFirstChannel + 38u, 15001u})
                if (ui::IControl* c = w->FindControl(id))
                    c->Show(false);
        }
    // Called without a click to set the text fields. The flags hold the stored ticks, so boxes
    // that show those ticks lead to no clearing.
    OnExclusiveChannel();
    return ok;
}

// Compares the boxes with their state after the previous call. With 33 on, ticking 34 finds both
// on and m_had34 false, so 33 is cleared; ticking 33 again then finds m_had33 false and clears 34.
// If both were new at once, the first branch would keep 34.
void CScrAnlStoreRecordingEdit::OnExclusiveChannel()
{
    ui::IWindow* w = GetWnd();
    // Without a window or a box the stored value stays.
    auto read = [&](int c) {
        if (ui::IControl* box = w ? w->FindControl(kFirstChannel + static_cast<unsigned>(c)) : nullptr)
            m_step.Data.Record[static_cast<std::size_t>(c)] = box->GetCheck() != 0 ? 1 : 0;
    };
    // Data and box change together; a box left ticked would be read back into Record on the next
    // click.
    auto clear = [&](int c) {
        m_step.Data.Record[static_cast<std::size_t>(c)] = 0;
        if (ui::IControl* box = w ? w->FindControl(kFirstChannel + static_cast<unsigned>(c)) : nullptr)
            box->SetCheck(0);
    };
    for (int c : {33, 34, 35})
        read(c);
    const bool now33 = m_step.Data.Record[33] != 0, now34 = m_step.Data.Record[34] != 0;
    if (now34 && !m_had34 && now33)
        clear(33);
    else if (now33 && !m_had33 && now34)
        clear(34);
    // Taken from Record again, not from now33 and now34, because clear may just have changed one
    // of them.
    m_had33 = m_step.Data.Record[33] != 0;
    m_had34 = m_step.Data.Record[34] != 0;
    EnableTexts();
}

// Only enabling changes here: the text of an unticked channel stays in the step.
void CScrAnlStoreRecordingEdit::EnableTexts()
{
    Enable(*this, kText33, m_step.Data.Record[33] != 0);
    Enable(*this, kText34, m_step.Data.Record[34] != 0);
    Enable(*this, kText35, m_step.Data.Record[35] != 0);
}

// Every check that can refuse comes before AttachRecord. A refused accept so leaves an existing
// step detached, ready for another try or for OnCancel to put it back.
bool CScrAnlStoreRecordingEdit::CanAccept()
{
    if (!CMessageFormDlg::CanAccept())
        return false;
    if (m_step.Data.GetSelectedChannels().empty()) {
        CUserMessage::ShowErrorId(kTextStoreNoChannel);
        return false;
    }
    if (!m_step.CanAttachRecord(m_set)) {
        CUserMessage::ShowErrorId(kTextStoreOtherChannels);
        return false;
    }
    // A new step is registered by the script when it is inserted.
    if (!m_isNew)
        m_step.AttachRecord(m_set);
    return true;
}

void CScrAnlStoreRecordingEdit::OnCancel()
{
    // Restored before it is attached, so the set is asked about the old channels and not the
    // edited ones.
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    // The step was in the script's record set before the editor opened: it
    // takes its place back, channels or none (an older file may leave a step
    // without any), or the block would go with the next step that shares it.
    if (!m_isNew && m_step.CanAttachRecord(m_set))
        m_step.AttachRecord(m_set);
    CMessageFormDlg::OnCancel();
}

// ---------------------------------------------------------------- templates and runs

void RegisterBlockStepTemplates()
{
    // Each template is built only if its number is not registered yet, so the run functions can
    // call this before every dialog.
    if (!ui::FindDialogTemplate(CScrAnlRepeatStartEditor::kTemplate)) {
        using E = CScrAnlRepeatStartEditor;
        ui::CTemplateBuilder b(E::kTemplate, 30088);
        b.Radio(E::kKindFirst, 0, u"Count"_s).Static(15098, 0, u"Times:"_s).Edit(E::kCount);
        b.Radio(E::kKindFirst + 1, 0, u"Pressure slope"_s);
        for (unsigned s = 0; s < 16; ++s)
            b.Radio(E::kPressureSourceFirst + s, 0, CScrAnlRepeatStart::GetPressureSourceName(static_cast<int>(s)));
        b.Static(15120, 0, u"Slope:"_s).Edit(E::kPressureSlope);
        b.Static(15123, 0, u"First parameter:"_s).Edit(E::kPressureParam1);
        b.Static(15127, 0, u"Second parameter:"_s).Edit(E::kPressureParam2);
        b.Static(15122, 0, u"Value:"_s).Edit(E::kPressureValue);
        b.Radio(E::kKindFirst + 2, 0, u"Vacuum slope"_s);
        b.Radio(E::kVacuumSourceFirst, 0, CScrAnlRepeatStart::GetVacuumSourceName(0));
        b.Radio(E::kVacuumSourceFirst + 1, 0, CScrAnlRepeatStart::GetVacuumSourceName(1));
        b.Static(E::kVacuumSlopeLabel, 0, u"Slope:"_s).Edit(E::kVacuumSlope);
        b.Static(15135, 0, u"First parameter:"_s).Edit(E::kVacuumParam1);
        b.Static(15140, 0, u"Second parameter:"_s).Edit(E::kVacuumParam2);
        b.Static(15143, 0, u"Value:"_s).Edit(E::kVacuumValue);
        b.Ok().Cancel().Register();
    }
    // Only the template of the default settings is built, the settings the standard step library
    // gives its conditional start. The editor opens whichever template its step names.
    const CScrAnlDoIfStart::SSettings doIf;
    if (!ui::FindDialogTemplate(doIf.dialogTemplate)) {
        ui::CTemplateBuilder b(doIf.dialogTemplate, 3085);
        b.Check(static_cast<unsigned>(doIf.alwaysControl), 3089);
        for (int i = 0; i < 8; ++i) {
            const unsigned first = static_cast<unsigned>(doIf.firstRadioControl + 4 * i);
            b.Static(first + 3, doIf.inputNameBase + i);
            b.Radio(first, 3086).Radio(first + 1, 3087).Radio(first + 2, 0, u"ignored"_s);
        }
        b.Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(CScrAnlStoreRecordingEdit::kTemplate)) {
        using E = CScrAnlStoreRecordingEdit;
        ui::CTemplateBuilder b(E::kTemplate, 30099);
        b.Static(15000, 0, u"Name:"_s).Edit(E::kName);
        b.Static(15001, 0, u"Channels"_s);
        // The box id and the text id both follow the channel index, gaps included: channel 33 has
        // box 15038 and text 30424.
        for (int c = 0; c <= 38; ++c)
            if (c != 17 && c != 18)
                b.Check(E::kFirstChannel + static_cast<unsigned>(c), 30391 + c);
        // Captions count channels from one, the code from zero, so index 33 reads "channel 34".
        b.Static(1051, 0, u"Text of channel 34:"_s).Edit(E::kText33);
        b.Static(1053, 0, u"Text of channel 35:"_s).Edit(E::kText34);
        b.Static(1055, 0, u"Text of channel 36:"_s).Edit(E::kText35);
        b.Ok().Cancel().Register();
    }
}

bool RunRepeatStartEditor(CScrAnlRepeatStart& step, ui::IWindow* parent, bool editable)
{
    RegisterBlockStepTemplates();
    CScrAnlRepeatStartEditor editor(parent, step, editable);
    // RunModal stands first, so a read-only dialog still opens, but its result is false.
    return editor.RunModal() && editable;
}

bool RunDoIfStartEditor(CScrAnlDoIfStart& step, ui::IWindow* parent, bool editable)
{
    RegisterBlockStepTemplates();
    // Pushed before the editor exists, as its OnCancel depends on it.
    step.PushSnapshot();
    CScrAnlDoIfStartEditor editor(parent, step, editable);
    const bool ok = editor.RunModal();
    // Covers a dialog that ends with false without passing through OnCancel. It must come before
    // the pop, which gives up the snapshot.
    if (!ok && step.HasSnapshot())
        step.RestoreSnapshot();
    step.PopSnapshot();
    return ok && editable;
}

// Pass isNew as false only for a step that is in the set already: it decides whether the editor
// detaches and attaches the step. The set must outlive the call.
bool RunStoreRecordingEditor(CScrAnlStoreRecording& step, CScrRecordSet& set, bool isNew, ui::IWindow* parent,
                             bool editable)
{
    RegisterBlockStepTemplates();
    CScrAnlStoreRecordingEdit editor(parent, step, set, isNew, editable);
    return editor.RunModal() && editable;
}
