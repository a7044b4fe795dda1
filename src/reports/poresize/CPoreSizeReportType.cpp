/*
 * Runs the output items and the start of a calculation for the report types derived from this
 * class. BeginDataSets marks the calculation as failed and EndDataSets clears that mark, so a
 * calculation that stops in between leaves DoReport showing the error table as item 0. Otherwise
 * DoReport maps the item number to a kind and hands it to the derived DoItem through a callback
 * that receives the item to stand below. The static helpers build a plot's graph, axes and curves,
 * or the note in its place.
 */
#include "reports/poresize/CPoreSizeReportType.h"

#include <algorithm>
#include <utility>

#include "reports/framework/CPlotData.h"
#include "reports/framework/CReportDataItemBase.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/framework/GAD.h"

CReportDataItemBase* CPoreSizeReportType::DoReport(unsigned k, CReportModel& model, CReportTypeData& report,
                                                   GADList& list, CReportDataItemBase* previous)
{
    const unsigned kind = GetItemKind(k);
    // After a failed run the one item is the error table, also when the run
    // failed before marking a data set.
    return DoItemBelowWarningNote(kind == m_errorKind || (k == 0 && m_initFailed), model, report, list, previous,
                                  [&](CReportDataItemBase* below) { return DoItem(kind, model, report, list, below); });
}

bool CPoreSizeReportType::BeginDataSets(const GADList& list, unsigned& n)
{
    // Set before the checks so that an early return also counts as a failed run; m_failed and n
    // are then left as they were.
    m_initFailed = true;
    if (n == 0 || n > 65535 || list.GetCount() == 0) {
        AddNoDataError();
        return false;
    }
    m_failed.fill(false);
    // The list's count and the size of m_failed both bound n: a request for 40 with 30 in the list
    // gives 26.
    n = std::min<unsigned>({n, static_cast<unsigned>(list.GetCount()), kMaxDataSets});
    return true;
}

CReportTextData* CPoreSizeReportType::AddNoPointsNote(CReportTypeData& report, CReportDataItemBase* previous,
                                                      int textId, std::int32_t height, std::int32_t gap)
{
    CReportTextData* text = report.AddText();
    text->SetText(CStr(textId));
    text->SetRect(SReportRect{220, 0, 775, height});
    if (previous)
        text->PlaceBelow(previous, gap);
    else
        text->ClearAnchors();
    return text;
}

CReportGraphData* CPoreSizeReportType::AddPlotGraph(CReportTypeData& report, CReportDataItemBase* previous,
                                                    std::int32_t height, const CStr& title)
{
    CReportGraphData* graph = report.AddGraph();
    graph->SetRect(SReportRect{75, 0, 775, height});
    if (previous)
        graph->PlaceBelow(previous, 6);
    else
        graph->ClearAnchors();
    graph->SetTitle(title);
    return graph;
}

void CPoreSizeReportType::ApplyStoredAxisRanges(const CPlotData& plot, CRSGraphAxisData& x, CRSGraphAxisData& y,
                                                const std::function<double(double)>& xToDisplay,
                                                const std::function<double(double)>& yToDisplay)
{
    if (!plot.xAuto) {
        x.autoMin = x.autoMax = 0;
        double lo = xToDisplay(plot.minimum.x), hi = xToDisplay(plot.maximum.x);
        // Ends of 500 and 20 become 20 and 500 with scaleOption 1, so the axis gets its minimum
        // below its maximum and the direction is kept apart. The comparison is made after
        // conversion, on the values shown.
        if (!(lo < hi))
            std::swap(lo, hi), x.scaleOption = 1; // reversed
        x.minimum = lo;
        x.maximum = hi;
    }
    if (!plot.yAuto) {
        y.autoMin = y.autoMax = 0;
        y.minimum = yToDisplay(plot.minimum.y);
        y.maximum = yToDisplay(plot.maximum.y);
    }
}

CRSGraphCurveData* CPoreSizeReportType::AddDataSetCurve(CReportGraphData& graph, const CStr& title, CDataSetColumn* x,
                                                        std::uint32_t xAxis, CDataSetColumn* y, std::uint32_t yAxis,
                                                        const CPlotData& plot, unsigned index)
{
    CRSGraphCurveData* curve = graph.AddCurve(title, x, xAxis, y, yAxis);
    if (!curve)
        return nullptr;
    curve->SetMarkerMode(1);
    curve->Show();
    SetPlotDrawType(*curve, plot);
    curve->SetLineColor(static_cast<std::int32_t>(GetDefaultCurveColor(index)));
    curve->SetLineStyle(0);
    curve->SetSymbol(static_cast<std::uint8_t>(GetDefaultCurveSymbol(index)));
    return curve;
}
