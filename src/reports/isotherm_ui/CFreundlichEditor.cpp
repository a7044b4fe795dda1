#include "reports/isotherm_ui/CFreundlichEditor.h"

#include "datafiles/CFileSpec.h"
#include "forms/CKVCheckField.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/isotherm/CFreundlichReportType.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"
#include "reports/framework_ui/EditReportPressures.h"

using namespace isoeditors;

namespace {

// "log P (%s)": the log plot's x is the logarithm of the pressure in the
// user's unit.
constexpr int kTextLogPressureUnit = 58300;

} // namespace

CFreundlichEditor::CFreundlichEditor(int templateId, CFreundlichReportType& type, CContainer* host)
    : CKVIEditor(templateId, host, &type, nullptr, CFileSpec())
{
    PushUndoState();
    const TFormatter<double>& capacityFormat = DMonolayerCapacity::GetStaticFormatter();
    auto* useCapacity = new CKVCheckField(100, &type.UseCapacity());
    AddField(useCapacity);
    auto* capacity = new CBoundedField(101, &type.Capacity(), 8, 4, capacityFormat.GetMinimum(),
                                       capacityFormat.GetMaximum(), 0, 102, CCompositeUnit({&units::GasAdsorbed}));
    AddField(capacity);
    useCapacity->EnableWhenChecked(capacity);
    BindReportPressuresButton(*this, type);
    if (HasControl(*this, 11930))
        for (unsigned k = 0; k < 3; ++k)
            AddField(new CKVCheckField(11930 + k, &type.ExtraSwitches()[k]));
    AddField(new CKVCheckField(11016, &type.ResultsItem()));

    // The log plot: both minimum y and maximum y are six characters wide
    // (a one-character field could not hold the default -4).
    SPlotControls log = kPlot1;
    log.maxXUnit = 0;
    const SPlotBlock logBlock = AddPlotBlock(*this, log, &type.LogPlotItem(), type.LogPlot(),
                                             SAxisFormat{7, 5, -5.0, 3.0, CCompositeUnit({&units::GasPressure_Log})},
                                             SAxisFormat{6, 4, -4.0, 4.0, CCompositeUnit({&units::GasAdsorbed_Log})},
                                             false, true);
    // The pressure symbol names the x range's unit: it greys with the range.
    auto* pressureSymbol = new CPressureUnitLabel(11051, kTextLogPressureUnit);
    AddField(pressureSymbol);
    logBlock.autoX->EnableWhenUnchecked(pressureSymbol, true);
    AddPlotBlock(*this, kPlot2, &type.IsothermPlotItem(), type.IsothermPlot(),
                 SAxisFormat{11, 6, 0.0, 1000.0, CCompositeUnit({&units::GasPressure})},
                 SAxisFormat{10, 4, -10000.0, 10000.0, CCompositeUnit({&units::GasAdsorbed})}, true, true, false);
    FinishOptionsEditor(*this);
}
