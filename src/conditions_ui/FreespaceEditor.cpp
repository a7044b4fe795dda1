/*
 * Shows the free-space settings of an analysis and writes the user's changes back to them. The
 * constructor takes an undo snapshot, builds fields for the controls the chosen form has, and ties
 * their enabling to the kind buttons. The kind and the classic analysis value are edited in page
 * copies, which callbacks carry to the options once the user acts; the other fields are bound to
 * the options' own values. Undo therefore has to reload the two copies after the snapshot is
 * restored.
 */
#include "conditions_ui/FreespaceEditor.h"

#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/CGasAdsFreespace.h"
#include "conditions_ui/ConditionsPageTemplates.h"
#include "datafiles/CodeRequest.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"

int FreespaceEditorTemplate(const CGasAdsAnalysisCond& conditions)
{
    const CSubsetOptions& o = conditions.GetSubsetOptions();
    // Flag 1031 is tested first, so conditions with both 1031 and 1043 set get the classic form.
    if (o.GetFieldFlag(1031))
        return conditionsforms::kFreeSpaceClassic;
    return o.GetFieldFlag(1043) ? conditionsforms::kFreeSpacePreset : conditionsforms::kFreeSpace;
}

// The editor keeps a pointer into the conditions, so they must outlive it. Optional fields are
// built only when the form has their control, which lets one constructor serve all the forms.
CGasAdsFreespaceEditor::CGasAdsFreespaceEditor(int formId, CGasAdsAnalysisCond& conditions, CContainer* host)
    : CKVIEditor(WithConditionsPageTemplates(formId), host, &conditions.freeSpace, conditions.GetHub(),
                 conditions.GetFileSpec()),
      m_options(&conditions.freeSpace)
{
    CGasAdsFreespace& o = *m_options;
    const bool classic = o.GetFieldFlag(1031);
    // Taken before any callback can write to the options, so that Undo returns to the values found
    // on opening.
    PushUndoState();
    // Flag 8202 leaves bit 1 out of the lock mask: 5 is binary 101, 7 is binary 111.
    const std::uint16_t mask = o.GetFieldFlag(8202) ? 5 : 7;
    auto has = [this](unsigned id) { return ConditionsFormHasControl(GetTemplateId(), id); };
    auto add = [this, mask](CKVField* field, bool lockable = true) {
        AddField(field);
        if (lockable)
            AddLockableField(field, mask);
        return field;
    };

    // The group edits the page's copy of the kind. It shows the kind a run
    // uses: a stored kind without a button (the classic form's five) counts
    // as measured, and stays stored until the user chooses.
    m_type = o.TypeInUse();
    // Button ids count up from kind 0 at 11521, so 11523 below means kind 2. The group ends at
    // kind 7 when the form has button 11528, otherwise at 11525, kind 4.
    m_typeField = new CKVRadioField(11521, has(11528) ? 11528 : 11525, &m_type);
    add(m_typeField);
    m_typeField->AddCallback(evClicked, this, [this](zEvent*) {
        OnTypeChosen();
        return 0;
    });

    if (has(11531)) {
        auto* ambient = new CKVNumericEditField<double>(11531, &o.enteredAmbient, 11530, 11532);
        add(ambient);
        m_typeField->EnableWhenSelected(ambient, 11523);
    }
    if (has(11534)) {
        CKVField* analysis = nullptr;
        if (classic) {
            // The classic model keeps a small signed correction here; a
            // larger stored value counts as 0 in a run and shows as such
            // until the user types one.
            m_classicAnalysis = o.EnteredAnalysisInUse().GetValue();
            auto* field = new CKVNumericEditField<double>(11534, &m_classicAnalysis, 8, 4, 0, 11535);
            field->SetLimits(-CGasAdsFreespace::kClassicAnalysisLimit, CGasAdsFreespace::kClassicAnalysisLimit);
            field->AddCallback(evValueCommitted, this, [this](zEvent*) {
                // Only a committed entry replaces the stored value, so an oversized one survives a
                // page that was merely opened.
                m_options->enteredAnalysis.SetValue(m_classicAnalysis);
                return 0;
            });
            analysis = field;
        } else {
            analysis = new CKVNumericEditField<double>(11534, &o.enteredAnalysis, 11533, 11535);
        }
        add(analysis);
        m_typeField->EnableWhenSelected(analysis, 11523);
    }
    if (has(11536)) {
        auto* evacuate = new CKVCheckField(11536, &o.evacuation);
        add(evacuate);
        m_typeField->EnableWhenSelected(evacuate, 11521);
        auto* time = new CKVNumericEditField<double>(11540, &o.evacuationTime, 11537, 11545);
        add(time);
        m_typeField->EnableWhenSelected(time, 11521);
    }
    if (has(11541)) {
        auto* outgas = new CKVCheckField(11541, &o.outgasTest);
        add(outgas);
        m_typeField->EnableWhenSelected(outgas, 11521);
        auto* duration = new CKVNumericEditField<double>(11543, &o.outgasDuration, 11542, 11544);
        // Keeps the field's own lower limit and replaces just the upper one.
        duration->SetLimits(duration->GetLower(), CGasAdsFreespace::kLongestOutgasSeconds);
        // The duration stays out of the lockable fields; the outgas box that enables it is among
        // them.
        add(duration, false);
        outgas->EnableWhenChecked(duration);
    }
    if (o.GetFieldFlag(1043)) {
        const struct {
            unsigned id, label, unit;
            TFormattedNumeric<double>* value;
        } presets[] = {{12517, 12516, 12518, &o.presetEvacuationTime},
                       {12520, 12519, 12521, &o.presetAmbient},
                       {12523, 12522, 12524, &o.presetAnalysis}};
        for (const auto& p : presets) {
            if (!has(p.id))
                continue;
            auto* field = new CKVNumericEditField<double>(p.id, p.value, p.label, p.unit);
            add(field);
            m_typeField->EnableWhenSelected(field, 11522);
        }
    }
    InitializeFields();
    if (o.GetFieldFlag(8204)) {
        if (auto* f = dynamic_cast<CKVEditField*>(FindField(11531)))
            f->SetLabelText(CStr(8189));
        if (auto* f = dynamic_cast<CKVEditField*>(FindField(11534)); f && !classic)
            f->SetLabelText(CStr(8190));
    }
    std::uint16_t state = 0;
    // Comes last, when every field is registered and initialised. With any other answer no locks
    // are applied here.
    if (const int answer = AskHolders(state); answer == 1 || answer == 2)
        ApplyFieldLocks(state, true);
}

void CGasAdsFreespaceEditor::OnTypeChosen()
{
    // Compared with the stored kind, not the shown one: if kind 5 is stored but shown as 0,
    // clicking button 0 stores 0 and marks the page modified.
    if (m_options->type != m_type) {
        m_options->type = m_type;
        SetModified(true);
    }
}

void CGasAdsFreespaceEditor::Undo()
{
    CKVIEditor::Undo();
    m_type = m_options->TypeInUse();
    // With buttons 11521 to 11525 the difference is 4, so a restored kind 5 shows as 0 while the
    // options keep 5.
    if (m_typeField && m_type > m_typeField->GetLastId() - m_typeField->GetFirstId())
        m_type = 0;
    // Must be reread before the fields update, or the classic field would show the value from
    // before the undo.
    m_classicAnalysis = m_options->EnteredAnalysisInUse().GetValue();
    UpdateAllFields();
}
