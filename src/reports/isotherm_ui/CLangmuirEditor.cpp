#include "reports/isotherm_ui/CLangmuirEditor.h"

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "datafiles/CFileSpec.h"
#include "forms/CKVCheckField.h"
#include "foundation/UnitCategories.h"
#include "reports/isotherm/CLangmuirReportType.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "reports/framework_ui/EditReportPressures.h"

using namespace isoeditors;

CLangmuirEditor::CLangmuirEditor(int templateId, CLangmuirReportType& type, CContainer* host)
    : CKVIEditor(templateId, host, &type, nullptr, CFileSpec())
{
    PushUndoState();
    AddField(new CKVCheckField(11016, &type.ResultsItem()));
    const CCompositeUnit pressure({&units::GasPressure});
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
    type.FitRangeMembers(lower, upper);
    auto* from = new CBoundedField(kFitLower, lower, 11, 6, 0.0, 1000.0, 0, 0, pressure);
    auto* to = new CBoundedField(kFitUpper, upper, 11, 6, 0.0, 1000.0, 0, kFitUnit, pressure);
    AddField(from);
    AddField(to);
    new CKVMinMaxSubEditor<double>(this, from, to, 0.0);
    // The dialog with the report's interpolation pressures.
    BindReportPressuresButton(*this, type, kReportPressuresButtonInterp);
    FinishOptionsEditor(*this);
}
