/*
 * Builds the options form of the Langmuir report and keeps the note under its fit range current.
 * The constructor binds the fields to the report type and hands UpdateFitRangeNote to both range
 * fields and to FinishOptionsEditor; UpdateAllFields runs it as well. The note's text is worked
 * out from the report type on each run and not cached here.
 */
#include "reports/isotherm_ui/CLangmuirEditor.h"

#include <functional>
#include <utility>

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "datafiles/CFileSpec.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVStaticField.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CPressureRange.h"
#include "reports/framework/MeasuredPrecision.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "reports/framework_ui/EditReportPressures.h"

using namespace isoeditors;

namespace {
// A fit-range field that tells the form once it stored a value, typed or
// committed, so the note under the range follows it.
class CFitRangeField : public CBoundedField {
public:
    CFitRangeField(unsigned controlId, double* member, unsigned unitId, const CCompositeUnit& unit,
                   std::function<void()> stored)
        : CBoundedField(controlId, member, 11, 6, 0.0, 1000.0, 0, unitId, unit), m_stored(std::move(stored))
    {
    }
    bool CommitChange() override
    {
        // The base stores the value first, because the callback reads the report type's members.
        // The callback runs even when the commit returns false, and the base's result is passed on
        // unchanged.
        const bool committed = CBoundedField::CommitChange();
        m_stored();
        return committed;
    }
    void OnTextEdited() override
    {
        CBoundedField::OnTextEdited();
        m_stored();
    }

private:
    std::function<void()> m_stored;
};
} // namespace

CLangmuirEditor::CLangmuirEditor(int templateId, CLangmuirReportType& type, CContainer* host)
    : CKVIEditor(templateId, host, &type, nullptr, CFileSpec()), m_type(type)
{
    PushUndoState();
    AddField(new CKVCheckField(11016, &type.ResultsItem()));
    const CCompositeUnit pressure({&units::GasPressure});
    // Pressure times inverse quantity adsorbed, the unit of the transform plot's P/Q axis.
    const CCompositeUnit perQuantity({&units::GasPressure, &units::GasAdsorbed_Inv});
    const CCompositeUnit quantity({&units::GasAdsorbed});
    AddPlotBlock(*this, kPlot1, &type.TransformPlotItem(), type.TransformPlot(),
                 SAxisFormat{10, 5, 0.0, 1000.0, pressure},
                 SAxisFormat{9, 3, -99999.999, 99999.999, perQuantity});
    AddPlotBlock(*this, kPlot2, &type.IsothermPlotItem(), type.IsothermPlot(),
                 SAxisFormat{10, 5, 0.0, 1000.0, pressure, 11, 6},
                 SAxisFormat{9, 4, -10000.0, 10000.0, quantity});
    // The pressure range the line is fitted over (and the interactive
    // editor drags), absolute pressure in base units.
    double* lower = nullptr;
    double* upper = nullptr;
    // Yields the addresses of the type's own limits, which the two fields then edit directly, so
    // the type has to outlive this form.
    type.FitRangeMembers(lower, upper);
    // The pair shares one unit label: this field passes 0 and the upper one carries kFitUnit.
    auto* from = new CFitRangeField(kFitLower, lower, 0, pressure, [this] { UpdateFitRangeNote(); });
    auto* to = new CFitRangeField(kFitUpper, upper, kFitUnit, pressure, [this] { UpdateFitRangeNote(); });
    AddField(from);
    AddField(to);
    new CKVMinMaxSubEditor<double>(this, from, to, 0.0);
    // A template may lack the note's control. No field is added then, and UpdateFitRangeNote finds
    // none and does nothing.
    if (HasControl(*this, kFitRangeNote))
        AddField(new CKVStaticField(kFitRangeNote));
    // The dialog with the report's interpolation pressures.
    BindReportPressuresButton(*this, type, kReportPressuresButtonInterp);
    FinishOptionsEditor(*this, [this] { UpdateFitRangeNote(); });
}

CStr CLangmuirEditor::FitRangeNoteText() const
{
    if (!m_type.FitRangeReachesPastReportRange())
        return CStr();
    constexpr unsigned kTextFitReachesOutside = 57202;
    const CPressureRange& range = m_type.GetPressureRange();
    // The arguments fill the text in order: report minimum, report maximum, then the unit both are
    // shown in.
    return (FormatFromResource(kTextFitReachesOutside) % MeasuredLabelText(DPressureAbs(range.GetMinimum())) %
            MeasuredLabelText(DPressureAbs(range.GetMaximum())) % DPressureAbs().GetUnitsText())
        .Str();
}

void CLangmuirEditor::UpdateFitRangeNote()
{
    if (CKVField* note = FindField(kFitRangeNote)) {
        const CStr text = FitRangeNoteText();
        note->SetText(text.IsEmpty() ? CStr(kNoteSpace) : text);
    }
}

void CLangmuirEditor::UpdateAllFields()
{
    // The note's field is given no member to read from, so its text has to be set separately after
    // the base's refresh.
    CKVIEditor::UpdateAllFields();
    UpdateFitRangeNote();
}
