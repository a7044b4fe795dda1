/*
 * Runs the modal editors of the wait and comment steps. Fields are bound to the step's members, so
 * edits land in the step at once and a cancel has to restore a snapshot. In the wait editor a
 * click on a kind button stores the kind and calls ApplyKind, which sets the buttons and enables
 * the fields listed for that kind; a click on a gauge calls ApplyGauge, which rewrites the
 * pressure labels. The wait editor takes and drops its own snapshot, while for a comment
 * RunCommentStepEditor does so. Both runners declare the templates before building a dialog.
 */
#include "analysisscripts_ui/CWaitStepEditor.h"

#include "analysisscripts/CScrAnlCommentStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "analysisscripts/CScrAnlStep.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

#include <algorithm>
#include <utility>

namespace {

// The kinds whose values a field belongs to.
struct SEnableCond {
    unsigned control;
    std::vector<int> kinds;
};

// One entry per control, naming the kinds that enable it. For kind 6 these are the slope time
// limit, the pressure slope and the six gauges; every other control in the table is disabled. A
// control left out of the table is never touched by a change of kind, so a new value field needs
// an entry here.
const std::vector<SEnableCond>& EnableRules()
{
    static const std::vector<SEnableCond> rules = {
        {CWaitStepEditor::kMinutes, {0}},
        {CWaitStepEditor::kSeconds, {1}},
        {CWaitStepEditor::kPrompt, {2}},
        {CWaitStepEditor::kPressure, {3}},
        {CWaitStepEditor::kDirectionFirst, {3}},
        {CWaitStepEditor::kDirectionFirst + 1, {3}},
        {CWaitStepEditor::kPressureTimed, {4}},
        {CWaitStepEditor::kPressureTimeLimit, {4}},
        {CWaitStepEditor::kDirectionTimedFirst, {4}},
        {CWaitStepEditor::kDirectionTimedFirst + 1, {4}},
        {CWaitStepEditor::kSlopeTimeLimit, {6}},
        {CWaitStepEditor::kPressureSlope, {5, 6}},
        {CWaitStepEditor::kHeaterTarget, {7}},
        {CWaitStepEditor::kHeaterTargetTimed, {8}},
        {CWaitStepEditor::kHeaterTimeLimit, {8}},
        {CWaitStepEditor::kTempSlopeTimeLimit, {10}},
        {CWaitStepEditor::kTempSlope, {9, 10}},
        {CWaitStepEditor::kHeater, {7, 8, 9, 10}},
        {CWaitStepEditor::kGaugeFirst + 0, {3, 4, 5, 6}},
        {CWaitStepEditor::kGaugeFirst + 1, {3, 4, 5, 6}},
        {CWaitStepEditor::kGaugeFirst + 2, {3, 4, 5, 6}},
        {CWaitStepEditor::kGaugeFirst + 3, {3, 4, 5, 6}},
        {CWaitStepEditor::kGaugeFirst + 4, {3, 4, 5, 6}},
        {CWaitStepEditor::kGaugeFirst + 5, {3, 4, 5, 6}},
    };
    return rules;
}

// No unit is passed, so the same numeric limits hold whether the field counts minutes or seconds.
CKVField* TimeField(unsigned id, double* member)
{
    auto* f = new CKVNumericEditField<double>(id, member, 8, 2);
    f->SetLimits(CScrAnlWaitStep::kMinTime, CScrAnlWaitStep::kMaxTime);
    return f;
}

// A number field; with a unit it is typed and shown in the user's unit of
// it (the member and the limits stay in base units).
// The pressure units of the chosen gauge.
constexpr int kTextVacuumUnit = 10126, kTextPressureUnit = 10077;
constexpr int kTextVacuumSlopeUnit = 10151, kTextPressureSlopeUnit = 10158;
constexpr int kTextPressureUnits = 46301, kTextPressureLabel = 46302, kTextPressureTimedLabel = 46303;
// The pressure slope kinds' heading: the slope is the gauge's pressure unit
// over the time unit shown beside the slope field.
constexpr int kTextSlopeHeading = 52003;
// The heater kinds' heading, apart from the two pressure labels.
constexpr unsigned kHeaterHeading = 15182;

// Limits must be given in base units even when a unit is passed. The heater target's limits are in
// kelvin, for example, so a user working in Celsius who types 100 stores 373.15.
CKVField* NumberField(unsigned id, double* member, double low, double high, int digits,
                      const CCompositeUnit& unit = CCompositeUnit())
{
    auto* f = new CKVNumericEditField<double>(id, member, 10, digits, 0, 0, unit);
    f->SetLimits(low, high);
    return f;
}

} // namespace

// The ids form two runs with a gap: 1305 gives 5, 1311 gives 1311 - 1309 + 7 = 9, and 1307 or 1308
// gives -1.
int CWaitStepEditor::KindOfButton(unsigned id)
{
    if (id >= 1300 && id <= 1306)
        return static_cast<int>(id - 1300);
    if (id >= 1309 && id <= 1312)
        return static_cast<int>(id - 1309 + 7);
    return -1;
}

// The inverse of KindOfButton: kind 9 gives 1309 + 2 = 1311. A kind outside 0 to 10 gives 0, which
// is no button's id.
unsigned CWaitStepEditor::ButtonOfKind(int kind)
{
    if (kind >= 0 && kind <= 6)
        return 1300u + static_cast<unsigned>(kind);
    if (kind >= 7 && kind <= 10)
        return 1309u + static_cast<unsigned>(kind - 7);
    return 0;
}

CWaitStepEditor::CWaitStepEditor(ui::IWindow* parent, CScrAnlWaitStep& step, bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step)
{
    // Taken before any field or callback can write to the step, so that a cancel brings back the
    // values the dialog opened with.
    m_step.PushSnapshot();
    // The kind buttons: each sets the step's kind and refreshes the enables.
    for (unsigned id = 1300; id <= 1312; ++id) {
        // Skips the two labels, leaving eleven buttons. It also keeps -1 out of the callback,
        // where the cast would store it as kind 65535.
        if (KindOfButton(id) < 0)
            continue;
        auto* button = new CKVButtonField(id);
        AddField(button);
        // The id is captured by value because the loop variable is gone by the time of a click.
        // The kind changes right away, not on OK.
        button->AddCallback(evClicked, this, [this, id](zEvent*) {
            m_step.Kind = static_cast<std::uint16_t>(KindOfButton(id));
            ApplyKind();
            return 0;
        });
    }
    AddField(TimeField(kMinutes, &m_step.Minutes));
    AddField(TimeField(kSeconds, &m_step.Seconds));
    AddField(new CKVTextEditField(kPrompt, &m_step.Prompt, CScrAnlWaitStep::kPromptLength, 0, 0, 0u));
    // No unit is given for the pressures: the number is stored as typed, and the unit appears in
    // the labels alone.
    AddField(NumberField(kPressure, &m_step.Pressure, CScrAnlWaitStep::kMinPressure, CScrAnlWaitStep::kMaxPressure, 6));
    AddField(NumberField(kPressureTimed, &m_step.PressureTimed, CScrAnlWaitStep::kMinPressure,
                         CScrAnlWaitStep::kMaxPressure, 6));
    AddField(TimeField(kPressureTimeLimit, &m_step.PressureTimeLimit));
    AddField(TimeField(kSlopeTimeLimit, &m_step.SlopeTimeLimit));
    AddField(NumberField(kPressureSlope, &m_step.PressureSlope, CScrAnlWaitStep::kMinSlope,
                         CScrAnlWaitStep::kMaxSlope, 6));
    const CCompositeUnit temperature({&units::AbsTemp});
    AddField(NumberField(kHeaterTarget, &m_step.HeaterTarget, CScrAnlWaitStep::kMinHeaterK,
                         CScrAnlWaitStep::kMaxHeaterK, 0, temperature));
    AddField(NumberField(kHeaterTargetTimed, &m_step.HeaterTargetTimed, CScrAnlWaitStep::kMinHeaterK,
                         CScrAnlWaitStep::kMaxHeaterK, 0, temperature));
    AddField(TimeField(kHeaterTimeLimit, &m_step.HeaterTimeLimit));
    AddField(TimeField(kTempSlopeTimeLimit, &m_step.TempSlopeTimeLimit));
    AddField(NumberField(kTempSlope, &m_step.TempSlope, CScrAnlWaitStep::kMinSlope, CScrAnlWaitStep::kMaxSlope, 6,
                         CCompositeUnit({&units::AbsTempRate})));
    auto* heater = new CKVNumericEditField<std::uint16_t>(kHeater, &m_step.Heater, 2, 0);
    // Heaters are numbered from 1, so 0 is refused.
    heater->SetLimits(1, 12);
    AddField(heater);
    // One field covers a run of consecutive ids and stores the choice in one member; for the
    // gauges that is 0 to 5, the same index ApplyGauge writes. The untimed and timed pressure
    // kinds have separate direction members, so setting one leaves the other alone.
    AddField(new CKVRadioField(kGaugeFirst, kGaugeFirst + 5, &m_step.Gauge));
    AddField(new CKVRadioField(kDirectionFirst, kDirectionFirst + 1, &m_step.Direction));
    AddField(new CKVRadioField(kDirectionTimedFirst, kDirectionTimedFirst + 1, &m_step.DirectionTimed));
}

// Balances the constructor's push after OK and cancel alike. It must not happen sooner, as
// OnCancel still needs the snapshot.
CWaitStepEditor::~CWaitStepEditor()
{
    m_step.PopSnapshot();
}

bool CWaitStepEditor::OnInitDialog()
{
    // The base goes first: ApplyKind and ApplyGauge work on the window's controls and return
    // without effect when there is no window.
    const bool ok = CMessageFormDlg::OnInitDialog();
    ApplyKind();
    if (ui::IWindow* w = GetWnd()) {
        // The variant hides the gauge heading and gauges 3 and 4. Hiding does not alter the stored
        // gauge, so a step that already uses one of them keeps it.
        const bool variant = IsScrDegasVariant();
        for (unsigned id : {15171u, kGaugeFirst + 3u, kGaugeFirst + 4u})
            if (ui::IControl* c = w->FindControl(id))
                c->Show(!variant);
        // The temperature labels name the user's unit.
        const CStr unit = scrstep::TemperatureUnitText();
        const CStr rate = scrstep::TemperatureRateUnitText();
        // Replaces the template's captions, which name kelvin: with a unit text of °C, label 1334
        // reads "Heater target (°C):".
        for (const auto& [id, label] : {std::pair{1334u, u"Heater target ("_s + unit + u"):"},
                                        std::pair{1335u, u"Heater target, timed ("_s + unit + u"):"},
                                        std::pair{15181u, u"Temperature slope ("_s + rate + u"):"}})
            if (ui::IControl* c = w->FindControl(id))
                c->SetText(label);
    }
    // The pressure labels follow the chosen gauge.
    for (unsigned id = kGaugeFirst; id < kGaugeFirst + 6; ++id)
        if (CKVField* f = FindField(id))
            f->AddCallback(evClicked, this, [this](zEvent*) {
                ApplyGauge();
                return 0;
            });
    // Without this call the labels would keep the template's captions until the first click on a
    // gauge.
    ApplyGauge();
    return ok;
}

// Takes the gauge from the radio buttons, stores it in the step and rewrites five labels to suit.
// No pressure value is converted.
void CWaitStepEditor::ApplyGauge()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    // If no button is checked, the step's gauge stays as it is and still decides the labels.
    for (unsigned g = 0; g < 6; ++g)
        if (ui::IControl* c = w->FindControl(kGaugeFirst + g); c && c->GetCheck() != 0)
            m_step.Gauge = static_cast<std::uint16_t>(g);
    // The vacuum gauges (2 and 4) read in micrometres of mercury.
    const bool vacuum = m_step.Gauge == 2 || m_step.Gauge == 4;
    const CStr unit(vacuum ? kTextVacuumUnit : kTextPressureUnit);
    // Gauge 4, for example, puts text 10126 into the four formatted labels and shows text 10151 in
    // label 1329; gauge 0 uses 10077 and 10158. Label 1329 is a complete text, so nothing is
    // filled into it.
    const std::pair<unsigned, CStr> labels[] = {
        {1307u, (FormatFromResource(kTextPressureUnits) % unit).Str()},
        {1308u, (FormatFromResource(kTextSlopeHeading) % unit).Str()},
        {1329u, CStr(vacuum ? kTextVacuumSlopeUnit : kTextPressureSlopeUnit)},
        {15175u, (FormatFromResource(kTextPressureLabel) % unit).Str()},
        {15176u, (FormatFromResource(kTextPressureTimedLabel) % unit).Str()},
    };
    for (const auto& [id, text] : labels)
        if (ui::IControl* c = w->FindControl(id))
            c->SetText(text);
}

// Brings the window in line with the step's kind, both on opening and after each click. Values of
// disabled fields are not cleared, so going back to an earlier kind finds its numbers again.
void CWaitStepEditor::ApplyKind()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    // Sets every kind button explicitly, so one from 1300 to 1306 goes off when one from 1309 to
    // 1312 is chosen. A stored kind above 10 leaves them all off and disables every control in the
    // table.
    for (unsigned id = 1300; id <= 1312; ++id)
        if (KindOfButton(id) >= 0)
            if (ui::IControl* c = w->FindControl(id))
                c->SetCheck(KindOfButton(id) == m_step.Kind ? 1 : 0);
    for (const SEnableCond& rule : EnableRules()) {
        const bool on = std::find(rule.kinds.begin(), rule.kinds.end(), m_step.Kind) != rule.kinds.end();
        // When EnableField reports false for an id, the control itself is switched instead, so the
        // rule still takes effect.
        if (!EnableField(rule.control, on))
            EnableControl(rule.control, on);
    }
}

void CWaitStepEditor::OnCancel()
{
    // Needed because the fields and the kind and gauge callbacks have already written to the step.
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// Takes no snapshot, unlike the wait editor. The caller must push one first, as
// RunCommentStepEditor does, or a cancel has nothing to restore.
CScrAnlCommentStepEdit::CScrAnlCommentStepEdit(ui::IWindow* parent, CScrAnlCommentStep& step, bool editable)
    : CMessageFormDlg(parent, kTemplate, !editable), m_step(step)
{
    AddField(new CKVTextEditField(kText, &m_step.Text, CScrAnlCommentStep::kTextLength, 0, 0, 0u));
}

void CScrAnlCommentStepEdit::OnCancel()
{
    if (m_step.HasSnapshot())
        m_step.RestoreSnapshot();
    CMessageFormDlg::OnCancel();
}

// Each template has its own check, so one that is already declared does not keep the other from
// being added. Calling this again does nothing.
void RegisterStepEditorTemplates()
{
    if (!ui::FindDialogTemplate(CWaitStepEditor::kTemplate)) {
        ui::CTemplateBuilder b(CWaitStepEditor::kTemplate, 30121);
        // Four controls to a row: one control per row made the dialog taller
        // than a 1024x768 screen, with OK and Cancel out of reach.
        using ui::EControlKind;
        const auto radio = [&b](unsigned id, int text, const CStr& caption, bool sameRow) {
            b.Add(EControlKind::RadioButton, id, text, caption, sameRow);
        };
        static const char16_t* const kinds[] = {u"Minutes",          u"Seconds",       u"Prompt",
                                                u"Pressure",         u"Pressure, timed", u"Pressure slope",
                                                u"Pressure slope, timed"};
        // The captions stand in the order of the kind numbers. Kinds 0 and 4 start a row, giving
        // rows of four and three.
        for (int k = 0; k <= 6; ++k)
            radio(1300u + static_cast<unsigned>(k), 0, CStr(kinds[k]), k % 4 != 0);
        // These labels take the two ids between the runs of kind buttons, which is why
        // KindOfButton leaves them out. ApplyGauge replaces both captions.
        b.Static(1307, 0, u"Pressure units"_s).Add(EControlKind::Static, 1308, 0, u"Pressure slope"_s, true);
        b.Static(kHeaterHeading, 0, u"Heater"_s);
        static const char16_t* const heaterKinds[] = {u"Heater target", u"Heater target, timed",
                                                      u"Temperature slope", u"Temperature slope, timed"};
        // Buttons 1309 to 1312, kinds 7 to 10, on a single row.
        for (int k = 0; k < 4; ++k)
            radio(1309u + static_cast<unsigned>(k), 0, CStr(heaterKinds[k]), k != 0);
        // Two values to a row: each its label, its field.
        const struct {
            unsigned label;
            const char16_t* text;
            unsigned field;
        } rows[] = {
            {15172, u"Minutes:", CWaitStepEditor::kMinutes},
            {15173, u"Seconds:", CWaitStepEditor::kSeconds},
            {15174, u"Prompt:", CWaitStepEditor::kPrompt},
            {15175, u"Pressure (mmHg):", CWaitStepEditor::kPressure},
            {15176, u"Pressure, timed (mmHg):", CWaitStepEditor::kPressureTimed},
            {15177, u"Time limit (min):", CWaitStepEditor::kPressureTimeLimit},
            {15178, u"Slope time limit (min):", CWaitStepEditor::kSlopeTimeLimit},
            {1327, u"Pressure slope:", CWaitStepEditor::kPressureSlope},
            {1334, u"Heater target (K):", CWaitStepEditor::kHeaterTarget},
            {1335, u"Heater target, timed (K):", CWaitStepEditor::kHeaterTargetTimed},
            {15179, u"Heater time limit (min):", CWaitStepEditor::kHeaterTimeLimit},
            {15180, u"Slope time limit (min):", CWaitStepEditor::kTempSlopeTimeLimit},
            {1338, u"Heater (1 to 12):", CWaitStepEditor::kHeater},
            {15181, u"Temperature slope (K/min):", CWaitStepEditor::kTempSlope},
        };
        // Flips after each entry: the first starts a row, the next joins it, so the fourteen
        // entries fill seven rows. Adding or removing one shifts the pairing of those after it.
        bool second = false;
        for (const auto& row : rows) {
            b.Add(EControlKind::Static, row.label, 0, CStr(row.text), second).Edit(row.field);
            second = !second;
        }
        b.Static(1329, 10158);
        b.Static(15171, 0, u"Gauge"_s);
        // Gauges 0 and 3 start a row, which makes two rows of three.
        for (int g = 0; g < 6; ++g)
            radio(CWaitStepEditor::kGaugeFirst + static_cast<unsigned>(g), 0,
                  CScrAnlWaitStep::GetGaugeName(static_cast<std::uint16_t>(g)), g != 0 && g != 3);
        // Both direction pairs share one row and the same two texts; the first pair belongs to
        // kind 3, the second to kind 4.
        radio(CWaitStepEditor::kDirectionFirst, 30133, CStr(), false);
        radio(CWaitStepEditor::kDirectionFirst + 1, 30134, CStr(), true);
        radio(CWaitStepEditor::kDirectionTimedFirst, 30133, CStr(), true);
        radio(CWaitStepEditor::kDirectionTimedFirst + 1, 30134, CStr(), true);
        b.Ok().Cancel().Register();
    }
    if (!ui::FindDialogTemplate(CScrAnlCommentStepEdit::kTemplate)) {
        ui::CTemplateBuilder b(CScrAnlCommentStepEdit::kTemplate, 30102);
        b.Static(1000, 0, u"Comment:"_s).Edit(CScrAnlCommentStepEdit::kText);
        b.Ok().Cancel().Register();
    }
}

// The editor's constructor and destructor handle the snapshot, so the caller need not. A step that
// was only shown never counts as changed, whatever RunModal returns.
bool RunWaitStepEditor(CScrAnlWaitStep& step, ui::IWindow* parent, bool editable)
{
    RegisterStepEditorTemplates();
    CWaitStepEditor editor(parent, step, editable);
    const bool ok = editor.RunModal();
    return ok && editable;
}

bool RunCommentStepEditor(CScrAnlCommentStep& step, ui::IWindow* parent, bool editable)
{
    RegisterStepEditorTemplates();
    step.PushSnapshot();
    CScrAnlCommentStepEdit editor(parent, step, editable);
    const bool ok = editor.RunModal();
    // Covers a dialog that ends without OK and without passing through OnCancel; after a normal
    // cancel it merely restores the same text again.
    if (!ok && step.HasSnapshot())
        step.RestoreSnapshot();
    // Has to follow the restore, which reads this snapshot.
    step.PopSnapshot();
    return ok && editable;
}
