#include "reports/isotherm_ui/CTemkinEditor.h"

#include <algorithm>

#include "datafiles/CFileSpec.h"
#include "forms/CKVCheckField.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/isotherm/CTemkinReportType.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "reports/framework_ui/EditReportPressures.h"

using namespace isoeditors;

namespace {

// "ln P (%s)": the Temkin plot's x is the natural logarithm of the pressure
// in the user's unit.
constexpr int kTextLnPressureUnit = 58301;

} // namespace

CTemkinEditor::CTemkinEditor(int templateId, CTemkinReportType& type, CContainer* host)
    : CKVIEditor(templateId, host, &type, nullptr, CFileSpec())
{
    PushUndoState();
    const CCompositeUnit quantity({&units::GasAdsorbed});
    const TFormatter<double>& capacityFormat = DMonolayerCapacity::GetStaticFormatter();
    const TFormatter<double>& heatFormat = DHeatOfAdsorption::GetStaticFormatter();

    auto* useCapacity = new CKVCheckField(100, &type.UseEnteredCapacity());
    AddField(useCapacity);
    auto* capacity = new CBoundedField(101, &type.MonolayerCapacity(), 8, 4, capacityFormat.GetMinimum(),
                                       capacityFormat.GetMaximum(), 0, 102, quantity);
    AddField(capacity);
    useCapacity->EnableWhenChecked(capacity);

    auto* useHeat = new CKVCheckField(103, &type.UseEnteredHeat());
    AddField(useHeat);
    // A stored heat below the field's minimum would open as an error the
    // user did not make: it is raised to the minimum first.
    type.HeatOfAdsorption() = std::max(type.HeatOfAdsorption(), heatFormat.GetMinimum());
    auto* heat = new CBoundedField(104, &type.HeatOfAdsorption(), 8, 3, heatFormat.GetMinimum(),
                                   heatFormat.GetMaximum(), 105, 0, CCompositeUnit({&units::MolarEnergy}));
    AddField(heat);
    useHeat->EnableWhenChecked(heat);

    if (HasControl(*this, 11930))
        for (unsigned k = 0; k < 3; ++k)
            AddField(new CKVCheckField(11930 + k, &type.ExtraSwitches()[k]));
    BindReportPressuresButton(*this, type);

    AddField(new CKVCheckField(11016, &type.ShowSummary()));
    // Plot 1's x is ln P of the pressure in the chosen unit, as the Temkin
    // graph draws its axis: a range typed in kPa is stored as ln P in mmHg
    // (shifted by the logarithm of the unit factor), so the graph shows the
    // range that was typed. 11051 names the pressure symbol of that axis.
    SPlotControls plot1 = kPlot1;
    plot1.maxXUnit = 0;
    const SPlotBlock block1 = AddPlotBlock(*this, plot1, &type.ShowTemkinPlot(), type.TemkinPlot(),
                                           SAxisFormat{9, 5, -12.0, 7.0, CCompositeUnit({&units::GasPressure_Ln})},
                                           SAxisFormat{9, 4, -10000.0, 10000.0, quantity});
    // The pressure symbol belongs to the x range: it greys with the range.
    auto* pressureSymbol = new CPressureUnitLabel(11051, kTextLnPressureUnit);
    AddField(pressureSymbol);
    block1.autoX->EnableWhenUnchecked(pressureSymbol, true);
    AddPlotBlock(*this, kPlot2, &type.ShowIsothermPlot(), type.IsothermPlot(),
                 SAxisFormat{11, 6, 0.0, 1000.0, CCompositeUnit({&units::GasPressure})},
                 SAxisFormat{9, 4, -10000.0, 10000.0, quantity});
    FinishOptionsEditor(*this);
}
