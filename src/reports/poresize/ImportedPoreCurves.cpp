/*
 * Adds the imported pore data sets found in the options of the list's first sample to a graph as
 * curves. For each set the report type is asked for a curve, whose two bound columns are then
 * filled either directly by GetPlotColumns or, for the user's units, value by value after
 * conversion.
 */
#include "reports/poresize/ImportedPoreCurves.h"

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ImportedPlotColumns.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/UnitCategories.h"
#include "reports/poresize/UnitSymbols.h"

std::size_t AddImportedPoreCurves(CReportType& type, CReportGraphData& graph, CReportModel& model, const GADList& list,
                                  SPoreDataKind kind, bool fromFirst, bool smooth, bool userLengthUnit,
                                  bool poreDimension)
{
    const GAD* main = list.GetAt(0);
    IReportSample* sample = main ? main->GetSample() : nullptr;
    const auto* options = sample ? dynamic_cast<const CReportOptionsSubset*>(sample->GetReportOptions()) : nullptr;
    // A missing first entry, sample or options object, or options of another class, all end here
    // with 0 curves.
    if (!options)
        return 0;
    const CImportedPoreDataSetList& sets = options->GetImportedPoreDataSets();
    std::size_t added = 0;
    for (std::uint16_t j = 0; j < sets.GetCount(); ++j) {
        const CImportedPoreDataSet& set = sets.GetDataSet(j);
        CRSGraphCurveData* curve =
            type.AddPlotCurve(graph, model, set.GetDescription(), 1, 2, static_cast<std::uint16_t>(j + 1), 0, false, 0);
        // A refused curve, or one without both columns, is skipped and not counted. The next set
        // still takes its own j + 1, so curve numbers follow the position of the set.
        if (!curve || !curve->slots[0].bound || !curve->slots[1].bound)
            continue;
        if (!userLengthUnit) {
            GetPlotColumns(set, *curve->slots[0].bound, *curve->slots[1].bound, kind, nullptr, fromFirst, smooth);
        } else {
            CNumVector<double> xs, ys;
            GetImportedPlotData(set, kind, fromFirst, smooth, xs, ys);
            curve->slots[0].bound->Clear();
            curve->slots[1].bound->Clear();
            // Of the y values, a derivative alone depends on the width unit: in nanometres a width
            // of 10 Å becomes 1, and 0.02 per Å becomes 0.2.
            const bool perWidth = kind.kind == SPoreDataKind::kDerivative;
            const CCompositeUnit poreSize({&units::Length, &units::BJHPoreDim});
            for (std::uint32_t i = 0; i < xs.GetSize() && i < ys.GetSize(); ++i) {
                curve->slots[0].bound->AppendValue(poreDimension ? poreSize.ToDisplay(xs[i])
                                                                 : poresym::LengthToDisplay(xs[i]));
                curve->slots[1].bound->AppendValue(perWidth ? poresym::VolumePerWidthToDisplay(ys[i]) : ys[i]);
            }
        }
        ++added;
    }
    return added;
}
