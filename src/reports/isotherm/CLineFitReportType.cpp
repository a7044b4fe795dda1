/*
 * Runs the report items of a straight-line fit: a results table, a transform plot and an isotherm
 * plot, plus the options listing and the checks. Switches, limits, axes and curve points come from
 * Parts(), BoundChecks(), PlotLook() and FitCurve(), so the code here only arranges them.
 * DoInitReport keeps one result per data set, tied to the serial of the list it came from.
 * DoReport then turns an item index into a kind and draws from those kept results, and ResultOn
 * computes a result that is not kept yet. Curves are addressed by data set index, so a result has
 * to be kept before its curve is added.
 */
#include "reports/isotherm/CLineFitReportType.h"

#include <algorithm>

#include "datafiles/CExportOptions.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/TFormatter.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"
#include "reports/framework/ReportTableBuilders.h"
#include "reports/isotherm/SurfaceAreaReportHelpers.h"

using namespace surfacearea;

// The order of the four flags has to match the item kinds and the four names in GetItemName, since
// an item's index is resolved through this list. A switch shows its item only when it holds
// exactly 1.
CShownReportItems CLineFitReportType::ShownItems() const
{
    const SLineFitParts parts = Parts();
    return {IsNotGenerated(), parts.results == 1, parts.transform == 1, parts.isotherm == 1};
}

// A plot's overlay setting counts only while that plot is switched on, so a hidden plot never asks
// for overlay samples.
bool CLineFitReportType::WantsOverlaySamples() const
{
    const SLineFitParts parts = Parts();
    return (parts.transform != 0 && parts.transformPlot->overlays != 0) ||
           (parts.isotherm != 0 && parts.isothermPlot->overlays != 0);
}

// Returns lastTable unchanged when there is no report or model to write to, so the caller can go
// on chaining from it.
CReportDataItemBase* CLineFitReportType::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                         const CExportOptions* exportOptions,
                                                         CReportDataItemBase* lastTable)
{
    if (!report || !context)
        return lastTable;
    const SLineFitParts parts = Parts();
    const bool labels = exportOptions && exportOptions->flag1 != 0;
    CReportOptionsTable table(exportOptions, report, lastTable, GetName(), 75, 775, *context);
    // A listed option without a text function is a switch, and it governs the options with text
    // after it until the next switch. For a list of switch 0, value, value, switch 1, value, the
    // rows are "no", then "yes" and the last value; the two values under the first switch are left
    // out. Values ahead of any switch are listed, as on starts true.
    bool on = true;
    for (const SListedOption& option : parts.listed) {
        if (!option.text) {
            on = option.value != 0.0;
            table.AddYesNoRow(option.label, on);
        } else if (on) {
            table.AddRow(option.label, option.text(option.value));
        }
    }
    // The points the line is fitted to, and what the results table adds.
    constexpr unsigned kTextConstants = 57206, kTextResiduals = 57207, kTextStatistics = 57208;
    AddPressureRangeRow(table, GetPressureRange());
    table.AddYesNoRow(kTextConstants, m_items.extra[0] != 0);
    table.AddYesNoRow(kTextResiduals, m_items.extra[1] != 0);
    table.AddYesNoRow(kTextStatistics, m_items.extra[2] != 0);
    return AddItemAndPlotOptions(table, *report, *context, labels, parts.results, parts.transform, parts.isotherm,
                                 *parts.transformPlot, *parts.isothermPlot);
}

// Tests limit i and, given a table, adds its row. The warning applies only when the value is
// strictly below its bound: a value equal to it passes. An index past the last check gives false.
bool CLineFitReportType::CheckBound(std::size_t i, CReportOptionsTable* table) const
{
    const std::vector<SBoundCheck> checks = BoundChecks();
    if (i >= checks.size())
        return false;
    const SBoundCheck& check = checks[i];
    return AddCheckRow(table, check.value < check.bound, CStr(static_cast<int>(check.label)), CStr(check.warning),
                       CStr(check.note));
}

bool CLineFitReportType::CheckWarnings(const GADList& list) const
{
    (void)list;
    // A null table makes CheckBound test without writing, and the first limit that fails settles
    // the answer.
    for (std::size_t i = 0; i < BoundChecks().size(); ++i)
        if (CheckBound(i, nullptr))
            return true;
    return false;
}

CReportDataItemBase* CLineFitReportType::DoWarningReport(GADList& list, CReportTypeData& report, CReportModel& model,
                                                         CReportDataItemBase* previous)
{
    return AddChecksTable(list, report, model, previous, GetName(), [this](CReportOptionsTable& table) {
        // Unlike CheckWarnings, this does not stop at the first warning, because each check has to
        // add its own row.
        for (std::size_t i = 0; i < BoundChecks().size(); ++i)
            CheckBound(i, &table);
    });
}

unsigned CLineFitReportType::GetItemCount() const
{
    return ShownItems().Count();
}

// An index beyond the shown items falls back to the error item, which DoReport passes on as the
// error case.
int CLineFitReportType::GetItemKind(unsigned k) const
{
    return ShownItems().FindOr(k, kErrorItem);
}

CStr CLineFitReportType::GetItemName(unsigned k) const
{
    return ShownItems().ItemName(k, GetDisplayName(), {3070, 3071, 3072, 8265});
}

// With no result kept for the main sample this refers to a static empty fit, so callers need no
// null test. Otherwise the reference points into the kept result; fetch it again after a new
// calculation.
const SLinearFit& CLineFitReportType::GetFit() const
{
    static const SLinearFit kNone{};
    const SLineFitResult* main = KeptResult(0);
    return main ? main->fit : kNone;
}

bool CLineFitReportType::DoInitReport(GADList& list, unsigned n)
{
    // Old results go before the new serial is set, so none from an earlier list can be taken for
    // this one's.
    ForgetResults(list.GetCount());
    m_resultsList = list.GetSerial();
    // Caps the number of results at the list's length. With n = 3 and at least three data sets,
    // turns one to three keep results 0, 1 and 2; on the fourth, next is 3 and result 0 is read
    // back. This relies on the data sets arriving in list order.
    const unsigned count = static_cast<unsigned>(std::min<std::size_t>(n, list.GetCount()));
    unsigned next = 0;
    return CalculateEachDataSet(list, n, m_failed, m_notGenerated, [&](const GAD& set) {
        // Each data set is computed once; the main sample's second turn,
        // after the overlays, answers from its kept result.
        const bool again = next >= count;
        const SLineFitResult& result = again ? *KeptResult(0) : KeepResult(next++, set);
        for (const CStr& row : result.errors)
            AddError(row);
        return result.Reportable();
    });
}

// Results of another list are dropped as a whole before the lookup, so kept results never mix two
// lists. The index n must lie within the list, since its data set is dereferenced when nothing is
// kept for it.
const SLineFitResult& CLineFitReportType::ResultOn(const GADList& list, unsigned n)
{
    if (m_resultsList != list.GetSerial()) {
        ForgetResults(list.GetCount());
        m_resultsList = list.GetSerial();
    }
    const SLineFitResult* kept = KeptResult(n);
    return kept ? *kept : KeepResult(n, *list.GetAt(n));
}

CReportTableData* CLineFitReportType::AddFitResultsTable(
    CReportTypeData& report, CReportModel& model, CReportDataItemBase* previous, const SLineFitResult& result,
    const SFitResultsText& text, const std::function<void(CReportOptionsTable&)>& entered,
    const std::function<void(CReportOptionsTable&)>& constants) const
{
    // The item above may be a note rather than a table: placed below it, not
    // chained to it as a table.
    CReportTableData* prev = nullptr;
    CReportOptionsTable results(&report, &prev, CStr(static_cast<int>(text.title)), 75, 775, model);
    if (previous)
        results.GetTable()->PlaceBelow(previous, CReportStdTable::kGap);
    entered(results);
    // The output switches of the options editor: the constants and the
    // statistics of the fit (the residuals are the points table's).
    results.SetErrorsUnavailable(result.fit.valid && !result.fit.HasDegreesOfFreedom());
    if (m_items.extra[0] != 0)
        constants(results);
    results.SetErrorsUnavailable(false);
    // The pressures the line was fitted over.
    AddPressureRangeRow(results, GetPressureRange());
    surfacearea::AddFitQualityRows(results, text.qualityLabel, 6, result.fit);
    if (m_items.extra[2] != 0)
        surfacearea::AddFitStatisticsRows(results, result.fit, result.transformed, text.yScale, text.yUnit.GetWide());
    return results.GetTable();
}

CReportDataItemBase* CLineFitReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                  GADList& list, CReportDataItemBase* previous)
{
    const int kind = GetItemKind(k);
    return DoItemBelowWarningNote(kind == kErrorItem, model, report, list, previous, [&](CReportDataItemBase* below) {
        return DoFitItem(kind, model, report, list, below);
    });
}

CReportDataItemBase* CLineFitReportType::DoFitItem(int kind, CReportModel& model, CReportTypeData& report,
                                                   GADList& list, CReportDataItemBase* result)
{
    // Called for its effect: it makes sure the main sample's result is kept for this list, as the
    // table and curve calls below are not handed a result. The overlay loop does the same for each
    // index before drawing it.
    ResultOn(list, 0);
    if (kind == kResultsItem)
        return AddResultsTables(report, model, result);
    const bool isotherm = kind == kIsothermItem;
    CReportGraphData* graph = AddPlot(report, result, isotherm);
    AddCurve(*graph, model, 0, isotherm, list.GetAt(0)->FormatLabel());
    if (WantsOverlaySamples()) {
        for (unsigned i = 1; i < list.GetCount(); ++i) {
            ResultOn(list, i);
            AddCurve(*graph, model, i, isotherm, OverlayLabel(*list.GetAt(i), i));
        }
    }
    return graph;
}

CReportGraphData* CLineFitReportType::AddPlot(CReportTypeData& report, CReportDataItemBase* previous,
                                              bool isotherm) const
{
    const SPlotLook look = PlotLook(isotherm);
    CReportGraphData* graph = report.AddGraph();
    // The graph is 20 units shorter when something stands above it: 630 instead of 650.
    graph->SetRect(SReportRect{75, 0, 775, previous ? 630 : 650});
    PlaceBelow(*graph, previous);
    graph->SetTitle(look.title);
    // The axis numbers 1 and 2 given here are the ones AddCurve binds its columns to, so both
    // places must change together.
    CRSGraphAxisData* x = graph->AddAxis(CRSGraphAxisData::kBottom, 1, look.xTitle);
    CRSGraphAxisData* y = graph->AddAxis(CRSGraphAxisData::kLeft, 2, look.yTitle);
    const CPlotData& plot = *look.plot;
    // Fixed limits are stored in the plot's own units and pass through the axis formatter to
    // become display values; automatic axes ignore them.
    if (plot.xAuto)
        AutomaticAxis(*x);
    else
        FixedAxis(*x, look.xFormatter->ToDisplay(plot.minimum.x), look.xFormatter->ToDisplay(plot.maximum.x), true);
    if (plot.yAuto)
        AutomaticAxis(*y);
    else
        FixedAxis(*y, look.yFormatter->ToDisplay(plot.minimum.y), look.yFormatter->ToDisplay(plot.maximum.y), false);
    graph->SetLegendStyle(2);
    return graph;
}

// Colour and symbol follow from the index n, so a data set looks the same on both plots. The
// fitted part takes the same colour at half saturation, which ties it to its points.
CRSGraphCurveData* CLineFitReportType::AddCurve(CReportGraphData& graph, CReportModel& model, unsigned n, bool isotherm,
                                                const CStr& label) const
{
    const SFitCurve data = FitCurve(n, isotherm);
    const ReportColor color = GetDefaultCurveColor(n);
    const ReportColor faded = ScaleColorSaturation(color, 0.5f);
    CDataSetColumn* x = model.AddDataSetColumn()->element.get();
    CDataSetColumn* y = model.AddDataSetColumn()->element.get();
    x->SetName(CStr(data.xName));
    y->SetName(CStr(data.yName));
    for (const double v : data.x)
        x->AppendValue(v);
    for (const double v : data.y)
        y->AppendValue(v);
    CRSGraphCurveData* curve = graph.AddCurve(label, x, 1, y, 2);
    curve->SetDrawType(2);
    curve->SetLineColor(static_cast<std::int32_t>(color));
    curve->SetLineStyle(0);
    curve->SetSymbol(GetDefaultCurveSymbol(static_cast<std::uint16_t>(n)));
    curve->Show();
    // The fit is drawn in one of two ways: as a second curve through its own points, or as a
    // straight line given by a pair of numbers. The chained curve wins if both are present, and
    // with neither only the points appear.
    if (data.chainFitted) {
        CDataSetColumn* x2 = model.AddDataSetColumn()->element.get();
        CDataSetColumn* y2 = model.AddDataSetColumn()->element.get();
        x2->SetName(CStr(5114));
        y2->SetName(CStr(data.fittedYName));
        for (const double v : data.fittedX)
            x2->AppendValue(v);
        for (const double v : data.fittedY)
            y2->AppendValue(v);
        auto fitted = std::make_unique<CRSGraphCurveData>();
        fitted->SetDataColumn(0, x2, 1);
        fitted->SetDataColumn(1, y2, 2);
        fitted->SetDrawType(1);
        fitted->SetMarkerMode(1);
        fitted->title = data.fittedTitle;
        fitted->SetLineColor(static_cast<std::int32_t>(faded));
        fitted->SetLineStyle(0);
        fitted->Show();
        // Ownership of the fitted curve passes to the main curve here, so all its settings have to
        // be made before this call.
        curve->ChainCurve(std::move(fitted));
    } else if (data.line) {
        curve->SetFitLine(data.line->first, data.line->second);
        curve->fit->color = static_cast<std::int32_t>(faded);
        curve->fit->style = 0;
        curve->fit->visible = 1;
    }
    return curve;
}

CReportTableData* CLineFitReportType::AddItemAndPlotOptions(CReportOptionsTable& table, CReportTypeData& report,
                                                            CReportModel& context, bool labels, std::uint16_t results,
                                                            std::uint16_t transform, std::uint16_t isotherm,
                                                            const CPlotData& transformPlot,
                                                            const CPlotData& isothermPlot) const
{
    table.AddYesNoRow(7100u, results != 0);
    table.AddYesNoRow(7101u, transform != 0);
    table.AddYesNoRow(7102u, isotherm != 0);
    // Tracks the lowest table so far. Each plot that is on adds its options below it and becomes
    // the new last one; with the transform off and the isotherm on, the isotherm's table follows
    // the item switches directly. With both off, the switches' own table is returned.
    CReportTableData* last = table.GetTable();
    // Each plot's fixed ranges are listed in the units its graph draws them
    // in: a logarithmic axis holds logarithms, which converted as a pressure
    // or a quantity would list a range the graph never shows.
    const auto list = [&](const CPlotData& plot, bool isothermPlot, int title) {
        const SPlotLook look = PlotLook(isothermPlot);
        last = plot.AddOptionsTable(&report, context, &last, look.xFormatter->GetUnit(), look.yFormatter->GetUnit(),
                                    CStr(title), true, true, labels);
    };
    if (transform)
        list(transformPlot, false, 7103);
    if (isotherm)
        list(isothermPlot, true, 7104);
    return last;
}
