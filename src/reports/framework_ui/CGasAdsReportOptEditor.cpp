/*
 * Adds a check box and a tube diameter field to the report options editor, both bound directly to
 * the options. They are created only where the template has their controls, and hidden unless the
 * part's options carry kThermTransFlag. The diameter field lets the base class store a typed value
 * and then puts the former one back if the new one is out of range.
 */
#include "reports/framework_ui/CGasAdsReportOptEditor.h"

#include "datafiles/CCoordSubset.h"
#include "datafiles/CSubsetOptions.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportOptions.h"
#include "sample_ui/SampleEditorSupport.h"

namespace {
constexpr unsigned kDiameterLabel = 11161, kDiameterUnit = 11162;
constexpr double kDiameterMinimum = 1.0, kDiameterMaximum = 12.0; // mm

// The tube diameter field: a typed value outside 1.0 to 12.0 mm shows the
// field's range error and is not stored (the options keep their diameter).
class CTubeDiameterField : public CKVNumericEditField<double> {
public:
    CTubeDiameterField(unsigned controlId, CReportOptionsSubset* options, unsigned labelId, unsigned unitId)
        : CKVNumericEditField<double>(controlId, &options->TubeDiameterRef(), 5, 2, labelId, unitId),
          m_options(options)
    {
        SetLimits(kDiameterMinimum, kDiameterMaximum);
    }
    // The former value must be read before the base class commits, since that may overwrite it.
    // With 9.5 stored and 15 typed, a stored 15 is turned back into 9.5.
    bool CommitChange() override
    {
        const double before = m_options->GetTubeInsideDiameter();
        const bool committed = CKVNumericEditField<double>::CommitChange();
        KeepInside(before);
        return committed;
    }
    // The diameter is kept and typed in millimetres whatever units the
    // user picked (the tube's catalogue size); the unit beside the field
    // says so.
    void UpdateControl() override
    {
        CKVNumericEditField<double>::UpdateControl();
        SetUnitText(CStr(static_cast<int>(kDiameterUnit)));
    }
    // Edits can reach the options while the user types, so the same guard runs here.
    void OnTextEdited() override
    {
        const double before = m_options->GetTubeInsideDiameter();
        CKVNumericEditField<double>::OnTextEdited();
        KeepInside(before);
    }

private:
    void KeepInside(double before)
    {
        const double now = m_options->GetTubeInsideDiameter();
        // Both limits are allowed values. Written as a negated range so that NaN, which fails both
        // comparisons, is turned back too.
        if (!(now >= kDiameterMinimum && now <= kDiameterMaximum))
            m_options->TubeDiameterRef() = before;
    }
    CReportOptionsSubset* m_options;
};
} // namespace

CGasAdsReportOptEditor::CGasAdsReportOptEditor(int templateId, CContainer* host, CReportOptionsSubset* options,
                                               CCoordSubset* part)
    : CROBaseEditor(templateId, host, options, part)
{
    // Without a part there is no flag to ask, and the fields stay hidden.
    const bool shown = part != nullptr && part->GetSubsetOptions().GetFieldFlag(kThermTransFlag);
    CKVCheckField* check = nullptr;
    if (HasFormControl(*this, kThermTrans)) {
        check = new CKVCheckField(kThermTrans, MakeFieldData(&options->ThermTransRef()));
        AddField(check);
        m_thermTrans = check;
    }
    if (HasFormControl(*this, kTubeDiameter)) {
        auto* diameter = new CTubeDiameterField(kTubeDiameter, options, kDiameterLabel, kDiameterUnit);
        AddField(diameter);
        // The diameter can be edited only while the box is checked; the link needs both controls
        // in the template.
        if (check != nullptr)
            check->EnableWhenChecked(diameter);
        m_diameter = diameter;
    }
    if (!shown) {
        if (m_thermTrans != nullptr)
            m_thermTrans->Hide();
        if (m_diameter != nullptr)
            m_diameter->Hide();
    }
    // Runs after the fields are added, so that it covers them.
    InitializeFields();
    QueryFieldLocks();
}
