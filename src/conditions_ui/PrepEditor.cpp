/*
 * Builds the preparation page by binding form controls straight to the preparation's members, with
 * field flags and the chosen form deciding which controls take part. The constructor pushes an
 * undo state, adds the fields, initialises them, and only then hides controls and applies the
 * heating rule and the holders' locks. Edits go into the model through the bound pointers; the
 * elevator choice passes through a page copy instead. Undo restores the model first, then brings
 * the parts with a state of their own back in line with it.
 */
#include "conditions_ui/PrepEditor.h"

#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CGasAdsAnalysisPrep.h"
#include "conditions_ui/CPrepDegasStepsEditor.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "datafiles/CodeRequest.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CUnitCategory.h"
#include "foundation/UnitCategories.h"

// Flag 1029 is tested first and wins: with both 1029 and 1042 set the short form is used.
int PrepEditorTemplate(const CGasAdsAnalysisCond& conditions)
{
    const CSubsetOptions& o = conditions.GetSubsetOptions();
    if (o.GetFieldFlag(1029))
        return conditionsforms::kPrepShort;
    return o.GetFieldFlag(1042) ? conditionsforms::kPrepHeating : conditionsforms::kPrep;
}

CGasAdsAnalysisPrepEditor::CGasAdsAnalysisPrepEditor(int formId, CGasAdsAnalysisCond& conditions,
                                                     CContainer* host)
    : CKVIEditor(WithConditionsPageTemplates(formId), host, &conditions.preparation, conditions.GetHub(),
                 conditions.GetFileSpec()),
      m_prep(&conditions.preparation)
{
    CGasAdsAnalysisPrep& p = *m_prep;
    // Pushed before a field is bound, so the saved state is the preparation as the page found it.
    PushUndoState();
    // 7 is bits 1, 2 and 4; 5 leaves out bit 2. With flag 8202 set, fields added with this mask
    // are therefore not registered for lock bit 2, while those added with a plain 7 still are.
    const std::uint16_t mask = p.GetFieldFlag(8202) ? 5 : 7;
    // The same constructor serves each of the forms, so a control is looked up before a field is
    // made for it.
    auto has = [this](unsigned id) { return ConditionsFormHasControl(GetTemplateId(), id); };
    // A lock mask of 0 adds the field without making it lockable.
    auto add = [this](CKVField* field, std::uint16_t lockMask) {
        AddField(field);
        if (lockMask)
            AddLockableField(field, lockMask);
        return field;
    };
    // Returns the numeric type, not the CKVField pointer that add gives, so that a caller can go
    // on to set the unit text.
    auto number = [&](unsigned id, double* value, int width, int digits, unsigned label, unsigned unit, double lo,
                      double hi, const CCompositeUnit& quantity = CCompositeUnit()) {
        auto* f = new CKVNumericEditField<double>(id, value, width, digits, label, unit, quantity);
        f->SetLimits(lo, hi);
        add(f, mask);
        return f;
    };

    // Stays null on a form without control 11671; the rate and the pressure are then not tied to a
    // check box.
    CKVCheckField* fast = nullptr;
    if (has(11671)) {
        fast = new CKVCheckField(11671, &p.evacuationMode);
        add(fast, 7);
        SetPreferredFirstField(fast);
    }
    // Each value shows its unit, the one the options report prints it in.
    if (has(11672)) {
        // Flag 1030 switches the member, the unit quantity and the range together: 1 to 1000 for
        // the alternate rate, 1 to 50 for the other. Both use the same control, so only one of
        // them can be edited on a page.
        auto* rate = p.GetFieldFlag(1030) ? number(11672, &p.alternateEvacuationRate, 6, 1, 11673, 11674, 1.0, 1000.0,
                                                   CCompositeUnit({&units::GasPressureRate_B}))
                                          : number(11672, &p.evacuationRate, 5, 1, 11673, 11674, 1.0, 50.0,
                                                   CCompositeUnit({&units::GasPressureRate}));
        if (fast)
            fast->EnableWhenUnchecked(rate);
    }
    // No quantity is passed here; the unit shown is a resource text chosen by flag 1030.
    if (has(11601))
        number(11601, &p.evacuationTime, 6, 2, 11602, 11610, 0.0, 1000.0)
            ->SetUnitText(CStr(p.GetFieldFlag(1030) ? 10279 : 10277));
    if (has(11675)) {
        auto* pressure = number(11675, &p.evacuationPressure, 4, 1, 11676, 11677, 0.5, 30.0,
                                CCompositeUnit({&units::GasPressure}));
        if (fast)
            fast->EnableWhenUnchecked(pressure);
    }
    if (!p.GetFieldFlag(1030)) {
        if (has(11615)) {
            // One control serves two members: flag 1050 decides whether an edit lands in the set
            // point or in the level.
            if (p.GetFieldFlag(1050))
                add(new CKVNumericEditField<double>(11615, &p.vacuumSetPoint, 11616, 11617), mask);
            else
                add(new CKVNumericEditField<double>(11615, &p.vacuumLevel, 11616, 11617), mask);
        }
        if (has(11611)) {
            auto* step = new CKVCheckField(11611, &p.step);
            add(step, mask);
            auto* value = new CKVNumericEditField<unsigned short>(11612, &p.stepValue, 7, 0, 11613, 11614);
            // The upper limit also fits the unsigned short behind the field, which ends at 65535.
            value->SetLimits(1, 10000);
            value->SetUnitText(CStr(10278));
            add(value, mask);
            step->EnableWhenChecked(value);
        }
        if (has(11620))
            add(new CKVCheckField(11620, &p.thirdFlag), mask);
    }
    if (p.GetFieldFlag(1042)) {
        if (has(12506))
            add(new CKVCheckField(12506, &p.backfill), 7);
        if (has(11707))
            add(new CKVStaticField(11707), 7);
        // The gas the preparation backfills with: an adsorptive file loaded
        // into the conditions' own copy (its compressibility table cleared,
        // as the file's belongs to another use).
        if (has(kPrepGasSelector)) {
            m_gasSelector = new CLocalAdsorptiveCombo(kPrepGasSelector,
                                                      &conditions.prepBackfillAdsorptive.GetAdsorptivePart());
            m_gasSelector->SetClearCompressibility(true);
            add(m_gasSelector, 7);
        }
        if (has(12509)) {
            auto* heating = new CKVCheckField(12509, &p.heating);
            add(heating, 7);
            // One callback covers three values and the step grid, which has to be made read-only
            // rather than disabled.
            heating->AddCallback(evClicked, this, [this](zEvent*) {
                ApplyHeatingRule();
                return 0;
            });
        }
        if (has(204))
            // In the user's temperature unit (held in degrees Celsius), as
            // the report lists it.
            number(204, &p.heatingTarget, 3, 0, 203, 205, 20.0, 450.0, CCompositeUnit({&units::AbsTempInternalC}));
        if (has(201))
            add(new CKVNumericEditField<double>(201, &p.heatingRampRate, 200, 202), mask);
        if (has(228))
            number(228, &p.heatingHoldPressure, 4, 0, 227, 229, 1.0, 1000.0, CCompositeUnit({&units::GasPressure}));
        // The heating steps, editable while the sample is heated. They lock
        // as the heating values do (the model's mask), not as the switches.
        if (has(kStepGrid)) {
            m_steps = new CPrepDegasStepsEditor(this, kStepGrid, &p.degasSteps);
            auto button = [&](unsigned id) {
                auto* b = new CKVButtonField(id);
                add(b, mask);
                return b;
            };
            CKVButtonField* insert = button(2162);
            CKVButtonField* remove = button(2164);
            CKVButtonField* append = button(2163);
            CKVButtonField* clear = button(2160);
            m_steps->SetRowButtons(insert, remove, append, clear);
            // The grid belongs to the steps editor and does not go through add; only its lock is
            // registered here.
            AddLockableField(m_steps->GetGrid(), mask);
        }
        if (has(12673))
            add(new CKVStaticField(12673), mask);
        if (has(12511)) {
            // The page's copy: an operation without a button shows as 0.
            m_elevator = p.elevatorOperation;
            // Bound to the page's copy, not the model; OnElevatorChosen carries a choice over.
            auto* elevator = new CKVRadioField(12511, 12513, &m_elevator);
            add(elevator, mask);
            elevator->AddCallback(evClicked, this, [this](zEvent*) {
                OnElevatorChosen();
                return 0;
            });
        }
    }
    InitializeFields();
    // Hiding comes after InitializeFields and takes the value, its label and its unit together, so
    // no stray caption is left.
    if (!p.GetFieldFlag(1041))
        for (unsigned id : {11672u, 11673u, 11674u})
            ShowControl(id, false);
    if (!p.GetFieldFlag(1040))
        for (unsigned id : {11615u, 11616u, 11617u})
            ShowControl(id, false);
    if (p.GetFieldFlag(1042))
        ApplyHeatingRule();
    // AskHolders fills in the state; with an answer other than 1 or 2 no locks are applied here.
    std::uint16_t state = 0;
    if (const int answer = AskHolders(state); answer == 1 || answer == 2)
        ApplyFieldLocks(state, true);
}

// Reads the flag from the model, so it must run after the check box or an undo has written it
// there. Any value but 0 counts as heated. The grid is skipped when the form has none.
void CGasAdsAnalysisPrepEditor::ApplyHeatingRule()
{
    const bool heating = m_prep->heating != 0;
    for (unsigned id : {204u, 201u, 228u})
        EnableField(id, heating);
    if (m_steps)
        m_steps->SetReadOnly(!heating);
}

// The state is not used: the rule follows from the heating flag alone.
void CGasAdsAnalysisPrepEditor::ReapplyOwnEnables(std::uint16_t)
{
    if (m_prep->GetFieldFlag(1042))
        ApplyHeatingRule();
}

// Relies on the radio field having put the choice into m_elevator before the click callback runs.
// With 1 stored, choosing 2 stores 2 and marks the page modified; clicking 2 again changes
// nothing.
void CGasAdsAnalysisPrepEditor::OnElevatorChosen()
{
    if (m_prep->elevatorOperation != m_elevator) {
        m_prep->elevatorOperation = m_elevator;
        SetModified(true);
    }
}

void CGasAdsAnalysisPrepEditor::Undo()
{
    // Must come first: the steps below read the restored model.
    CKVIEditor::Undo();
    // The gas lies in the conditions, outside the preparation handed to the base class, so its
    // selector restores it.
    if (m_gasSelector)
        m_gasSelector->RestoreAdsorptive();
    if (m_steps)
        m_steps->Refresh();
    // Operations above 2 show as 0 while the model keeps them: a restored 3 gives 0 here and stays
    // 3 there. Set before UpdateAllFields, as the radio field reads this copy.
    m_elevator = m_prep->elevatorOperation <= 2 ? m_prep->elevatorOperation : 0;
    UpdateAllFields();
    // The undo may have flipped the heating flag without a click, so no callback has applied the
    // rule.
    if (m_prep->GetFieldFlag(1042))
        ApplyHeatingRule();
}
