/*
 * Lays the curves out once, then refills their numbers as fits arrive. Build adds the axes and a
 * pair of curves per used data set and keeps their x and y columns in m_columns. Fill writes
 * calculation i into pair i of those same columns, so it draws nothing until Build has run. The
 * columns are borrowed from the model given to Build, which must outlive the calls to Fill.
 * Imported curves get their values during Build and are left alone by Fill.
 */
#include "reports/poresize/CDFTInteractiveResultGraph.h"

#include <algorithm>

#include "foundation/CFormat.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CDFTReportType.h"
#include "reports/poresize/UnitSymbols.h"

namespace {

// These ids tie a curve to its axes: AddCurve must name the ids that Build gave to AddAxis.
constexpr std::uint32_t kResultXAxis = 1, kResultYAxis = 2, kResultRightAxis = 3;

// The imported pore distributions of the main data set's sample, or none.
const CImportedPoreDataSetList* ImportedSets(const GADList& dataSets)
{
    // The first data set is the main one. An empty list, a null entry, a missing sample or options
    // of another class all end in null, which the caller takes as nothing to draw.
    const GAD* main = dataSets.GetCount() != 0 ? dataSets.GetAt(0) : nullptr;
    IReportSample* sample = main != nullptr ? main->GetSample() : nullptr;
    const auto* options = sample != nullptr ? dynamic_cast<const CReportOptionsSubset*>(sample->GetReportOptions())
                                            : nullptr;
    return options != nullptr ? &options->GetImportedPoreDataSets() : nullptr;
}

} // namespace

// In FillDistributionColumns, kind 2 is the cumulative area and kind 5 the cumulative pore volume.
unsigned CDFTInteractiveResultGraph::MainKind(const CDFTReportType& type)
{
    return type.IsSurfaceEnergyModel() ? 2u : 5u;
}

// Kind 9 is the area per width and kind 10 the pore volume per width, each matching the cumulative
// kind of MainKind.
unsigned CDFTInteractiveResultGraph::DerivativeKind(const CDFTReportType& type)
{
    return type.IsSurfaceEnergyModel() ? 9u : 10u;
}

void CDFTInteractiveResultGraph::Build(const CDFTReportType& type, const GADList& dataSets, CReportModel& model,
                                       CReportGraphData& graph)
{
    m_graph = &graph;
    // Columns kept from an earlier Build came from that call's model and must not be filled again.
    m_columns.clear();
    m_importedCurves = 0;
    const bool energy = type.IsSurfaceEnergyModel();
    const unsigned main = MainKind(type), derivative = DerivativeKind(type);
    graph.ClearAnchors();
    graph.SetTitle(CDFTReportType::ResultGraphTitle(main, energy));
    if (CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, kResultXAxis,
                                            CDFTReportType::ResultXTitle(energy)))
        x->linear = energy ? 1 : 0;
    graph.AddAxis(CRSGraphAxisData::kLeft, kResultYAxis, CDFTReportType::PlotKindText(main, energy));
    graph.AddAxis(CRSGraphAxisData::kRight, kResultRightAxis, CDFTReportType::PlotKindText(derivative, energy));
    graph.SetLegendStyle(2);
    // Capped at the list's length so that GetAt stays in range.
    const unsigned n = std::min<unsigned>(type.GetUsedSampleCount(dataSets), static_cast<unsigned>(dataSets.GetCount()));
    for (unsigned i = 0; i < n; ++i) {
        const GAD* set = dataSets.GetAt(i);
        const CStr label = set != nullptr ? set->FormatLabel() : CStr();
        SPair pair;
        for (int c = 0; c < 2; ++c) {
            pair.x[c] = model.AddDataSetColumn()->element.get();
            pair.y[c] = model.AddDataSetColumn()->element.get();
            const CStr title = label + CStr(u" : ") + CDFTReportType::PlotKindText(c == 0 ? main : derivative, energy);
            CRSGraphCurveData* curve =
                graph.AddCurve(title, pair.x[c], kResultXAxis, pair.y[c], c == 0 ? kResultYAxis : kResultRightAxis);
            // The columns exist already and the pair is still stored below, so a curve that could
            // not be added does not shift later pairs against their calculations.
            if (curve == nullptr)
                continue;
            // Colour and symbol follow the data set, not the curve, so both curves of a pair share
            // them.
            const auto colour = static_cast<std::int32_t>(GetDefaultCurveColor(i));
            curve->SetDrawType(1);
            curve->SetLineColor(colour);
            curve->SetSymbolColor(colour);
            // The derivative of a data set dashes in its colour.
            curve->SetLineStyle(c == 0 ? 0 : 1);
            curve->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(i)));
            curve->Show();
        }
        m_columns.push_back(pair);
    }
    // A reference distribution the user imported is compared with the fit
    // on the same axes: its cumulative pore volume and its dV/dW, as the
    // pore-volume curves of the data sets (no such curves beside energies).
    if (!energy && type.GetOverlayImportedData())
        AddImportedCurves(dataSets, model, graph);
    graph.StoreAxisDefaults();
}

void CDFTInteractiveResultGraph::AddImportedCurves(const GADList& dataSets, CReportModel& model,
                                                   CReportGraphData& graph)
{
    const CImportedPoreDataSetList* sets = ImportedSets(dataSets);
    if (sets == nullptr)
        return;
    // Taken before any imported curve is added. With two data sets there are four curves, so the
    // imported sets use style numbers 4, 5 and on, clear of the 0 and 1 of the data sets.
    const auto first = static_cast<std::uint16_t>(graph.GetCurveCount());
    for (std::uint16_t i = 0; i < sets->GetCount(); ++i) {
        const CImportedPoreDataSet& set = sets->GetDataSet(i);
        for (int c = 0; c < 2; ++c) {
            // The volume kinds are fixed here because Build calls this for pore-size models only.
            const unsigned kind = c == 0 ? 5u : 10u;
            CDataSetColumn* x = model.AddDataSetColumn()->element.get();
            CDataSetColumn* y = model.AddDataSetColumn()->element.get();
            const CStr title = set.GetDescription() + CStr(u" : ") + CDFTReportType::PlotKindText(kind, false);
            CRSGraphCurveData* curve = graph.AddCurve(title, x, kResultXAxis, y,
                                                      c == 0 ? kResultYAxis : kResultRightAxis);
            if (curve == nullptr)
                continue;
            const auto n = static_cast<std::uint16_t>(first + i);
            const auto colour = static_cast<std::int32_t>(GetDefaultCurveColor(n));
            curve->SetDrawType(1);
            curve->SetLineColor(colour);
            curve->SetSymbolColor(colour);
            curve->SetLineStyle(c == 0 ? 0 : 1);
            curve->SetSymbol(GetDefaultCurveSymbol(n));
            curve->Show();
            // Widths in angstrom and volumes per angstrom, shown in the
            // user's length unit like the fitted curves.
            CNumVector<double> xs, ys;
            // Summed from the narrowest pores up, as the fitted volume is.
            GetImportedPlotData(set, SPoreDataKind(c == 0 ? SPoreDataKind::kCumulative : SPoreDataKind::kDerivative),
                                false, false, xs, ys);
            // Only the derivative's y is converted, since it is per unit of width; the cumulative
            // volume keeps its value, as in ShowDistributionColumns.
            for (std::uint32_t k = 0; k < xs.GetSize() && k < ys.GetSize(); ++k) {
                x->AppendValue(poresym::LengthToDisplay(xs[k]));
                y->AppendValue(c == 0 ? ys[k] : poresym::VolumePerWidthToDisplay(ys[k]));
            }
            // Counts curves, not sets: two imported sets give 4.
            ++m_importedCurves;
        }
    }
}

void CDFTInteractiveResultGraph::Fill(const CDFTReportType& type)
{
    const unsigned kinds[2] = {MainKind(type), DerivativeKind(type)};
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        // GetCalc makes an empty calculation for an index past the end, so the count is tested
        // first and such a data set gets null.
        const auto calc = i < type.GetCalcCount() ? type.GetCalc(static_cast<unsigned>(i)) : nullptr;
        for (int c = 0; c < 2; ++c) {
            SPair& pair = m_columns[i];
            if (pair.x[c] == nullptr || pair.y[c] == nullptr)
                continue;
            // Cleared before the status is checked, so a failed or pending calculation shows an
            // empty curve instead of the previous fit.
            pair.x[c]->Clear();
            pair.y[c]->Clear();
            if (!calc || calc->status != CDFTCalc::kOk)
                continue;
            CNumVector<double> xs, ys;
            CDFTReportType::FillDistributionColumns(xs, ys, *calc, kinds[c]);
            // Converts in place, so it must run exactly once on freshly filled vectors; a second
            // pass would scale the widths again.
            CDFTReportType::ShowDistributionColumns(xs, ys, kinds[c], type.IsSurfaceEnergyModel());
            for (std::uint32_t k = 0; k < xs.GetSize() && k < ys.GetSize(); ++k) {
                pair.x[c]->AppendValue(xs[k]);
                pair.y[c]->AppendValue(ys[k]);
            }
        }
    }
}
