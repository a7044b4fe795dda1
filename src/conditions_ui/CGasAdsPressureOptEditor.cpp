/*
 * Binds the pressure option fields to the options object and keeps the switches, their dependent
 * values and the document locks consistent. The constructor adds the optional fields only where
 * the form has their controls, ties values to their check boxes, loads the fields and finally
 * applies the state the document answers. A click on the low-pressure or range switch may clear
 * the other one in the data, after which UpdateAllFields brings the page into line. A later state
 * change comes in through ReapplyOwnEnables.
 */
#include "conditions_ui/CGasAdsPressureOptEditor.h"

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "conditions_ui/ConditionsEditorSupport.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVStaticField.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "sample_ui/SampleEditorSupport.h"

CGasAdsPressureOptEditor::CGasAdsPressureOptEditor(int templateId, CContainer* host, CGasAdsPressureOpt* options,
                                                   Hub* hub, const CFileSpec& file, bool absolute)
    : CKVIEditor(templateId, host, options, hub, file), m_options(options)
{
    PushUndoState();
    const bool flag8202 = options->GetFieldFlag(8202);
    // The masks are bit sets of states: 5 holds 1 and 4, 7 also holds 2. State 2 therefore locks
    // the fields only under mask 7, and TakeSwitchesAway covers that state for mask 5.
    m_lockMask = flag8202 ? 5 : 7;
    // Returns the field so that a call can also collect it in rangeFields. A field added with
    // lockable false is left out of the state locks.
    auto add = [this](CKVField* f, bool lockable = true) {
        AddField(f);
        if (lockable)
            AddLockableField(f, m_lockMask);
        return f;
    };
    if (HasFormControl(*this, 11621)) {
        m_lowSwitch = new CKVCheckField(11621, &options->lowPressureDoseSwitch);
        add(m_lowSwitch);
        SetPreferredFirstField(m_lowSwitch);
        m_lowSwitch->AddCallback(evClicked, this, [this](zEvent*) {
            OnLowPressureSwitchClicked();
            return 0;
        });
        auto* dose = new CKVNumericEditField<double>(11622, &options->lowPressureDose, 0, 11623);
        dose->SetLimits(0.01, 50.0);
        add(dose);
        m_lowSwitch->EnableWhenChecked(dose);
    }
    if (HasFormControl(*this, 11624)) {
        m_volumeSwitch = new CKVCheckField(11624, &options->volumeIncrementSwitch);
        add(m_volumeSwitch);
        auto* increment = new CKVNumericEditField<double>(11625, &options->maxVolumeIncrement, 0, 11626);
        increment->SetLimits(0.001, 999.0);
        add(increment);
        m_volumeSwitch->EnableWhenChecked(increment);
    }
    auto* absoluteTolerance = new CKVNumericEditField<double>(11627, &options->absoluteTolerance, 11630, 11631);
    absoluteTolerance->SetLimits(0.0, 760.0);
    add(absoluteTolerance);
    auto* relativeTolerance = new CKVNumericEditField<double>(11632, &options->relativeTolerance, 5, 1, 11633, 11634);
    relativeTolerance->SetLimits(0.0, 100.0);
    add(relativeTolerance);
    if (HasFormControl(*this, 11604)) {
        add(new CKVStaticField(11605));
        add(new CKVNumericEditField<double>(11604, &options->highPressureDelay, 0, 11606));
    }
    const bool option1 = IsOptionKeySet(1);
    std::vector<CKVField*> rangeFields;
    if (HasFormControl(*this, 11635)) {
        m_rangeSwitch = new CKVCheckField(11635, &options->rangeDosing);
        // Without option 1 the range switch is not registered for locking, though TakeSwitchesAway
        // can still disable it.
        add(m_rangeSwitch, option1);
        m_rangeSwitch->AddCallback(evClicked, this, [this](zEvent*) {
            OnRangeDosingClicked();
            return 0;
        });
        if (option1) {
            auto* dose = new CKVNumericEditField<double>(11636, &options->rangeDose, 11647, 11637);
            dose->SetLimits(0.01, 50.0);
            rangeFields.push_back(add(dose));
        }
        if (HasFormControl(*this, 11638)) {
            auto* decants = new CKVNumericEditField<double>(11638, &options->maxDecants, 11639, 0);
            add(decants);
            // The decants field follows the checked box directly and stays out of rangeFields.
            // Under flag 8202 a checked box thus enables the decants while it greys the dose,
            // minimum and maximum.
            m_rangeSwitch->EnableWhenChecked(decants);
        }
    }
    if (HasFormControl(*this, 11641) && option1) {
        rangeFields.push_back(add(new CKVStaticField(11640)));
        auto* minimum = new CKVNumericEditField<double>(11641, &options->rangeMinimum, 6, 2, 11642, 11643);
        minimum->SetLimits(0.0, 999.0);
        rangeFields.push_back(add(minimum));
        auto* maximum = new CKVNumericEditField<double>(11644, &options->rangeMaximum, 6, 2, 11645, 11646);
        maximum->SetLimits(0.0, 999.0);
        rangeFields.push_back(add(maximum));
        // As on the dosing page: the minimum may equal the maximum but not
        // lie above it (gap 0).
        new CKVMinMaxSubEditor<double>(this, minimum, maximum, 0.0);
    }
    // On a form without the range check box, the minimum and maximum may still exist; they are
    // then tied to no switch.
    if (m_rangeSwitch)
        for (CKVField* f : rangeFields) {
            if (flag8202)
                m_rangeSwitch->EnableWhenUnchecked(f);
            else
                m_rangeSwitch->EnableWhenChecked(f);
        }
    InitializeFields();
    // The decants field stays created and bound without flag 1052; only its two controls are
    // hidden.
    if (HasFormControl(*this, 11638) && !options->GetFieldFlag(1052))
    {
        ShowControl(11638, false);
        ShowControl(11639, false);
    }
    // The text is chosen here from the unit active at opening, and no other method of this class
    // sets it again.
    if (ui::IWindow* w = GetWnd(); w && w->FindControl(11605))
        w->FindControl(11605)->SetText(CStr(units::GasPressureSym.GetActiveUnit() == 39 ? 6209 : 6208));
    SetAbsolutePressureMode(absolute);

    // Fields the state leaves unlocked keep what their check boxes decided:
    // a range dose or decants field stays greyed while its box says so.
    std::uint16_t code = 0;
    const int result = AskDocumentState(m_observer.GetHub(), &m_observer, m_fileKey, code);
    // Only result 1 also takes the switches away. Any other nonzero result applies the locks
    // alone, and zero leaves the page as built.
    if (result == 1) {
        ApplyFieldLocks(code, true);
        TakeSwitchesAway(code);
    } else if (result != 0) {
        ApplyFieldLocks(code, true);
    }
}

CGasAdsPressureOptEditor::~CGasAdsPressureOptEditor() = default;

void CGasAdsPressureOptEditor::TakeSwitchesAway(std::uint16_t state)
{
    // Under the lighter lock (mask 5) a state of 2 leaves the values to edit
    // but not the switches that decide which of them apply.
    if (m_lockMask == 5 && state == 2)
        for (CKVCheckField* c : {m_lowSwitch, m_volumeSwitch, m_rangeSwitch})
            if (c)
                c->Disable();
}

void CGasAdsPressureOptEditor::ReapplyOwnEnables(std::uint16_t state)
{
    TakeSwitchesAway(state);
}

// Only the visibility changes. The stored delay is untouched, so it reappears with its value when
// the mode is switched back.
void CGasAdsPressureOptEditor::SetAbsolutePressureMode(bool absolute)
{
    for (unsigned id : {11604u, 11605u, 11606u})
        ShowControl(id, !absolute);
}

// The last click wins. With range dosing at 1, checking the low-pressure box makes both 1, so
// range dosing drops to 0 and the refresh shows its box cleared. Unchecking leaves the other
// switch alone.
void CGasAdsPressureOptEditor::OnLowPressureSwitchClicked()
{
    if (m_options->lowPressureDoseSwitch != 0 && m_options->rangeDosing != 0) {
        m_options->rangeDosing = 0;
        UpdateAllFields();
    }
}

// Mirror of the low-pressure rule: here the range switch was clicked, so the low-pressure dose
// gives way.
void CGasAdsPressureOptEditor::OnRangeDosingClicked()
{
    if (m_options->lowPressureDoseSwitch != 0 && m_options->rangeDosing != 0) {
        m_options->lowPressureDoseSwitch = 0;
        UpdateAllFields();
    }
}
