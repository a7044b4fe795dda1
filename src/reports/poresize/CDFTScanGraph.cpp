/*
 * Sets up a graph with two curves and refills it as scan results arrive. Build must come first: it
 * creates the axes, columns and curves and keeps plain pointers to the graph and columns, which
 * Fill then uses, so these must outlive the calls to Fill. Fill takes its points from ScanPoints
 * and replaces the column contents each time. Index 0 is the deviation and index 1 the roughness
 * throughout.
 */
#include "reports/poresize/CDFTScanGraph.h"

#include <algorithm>

#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "reports/framework/CDataSetColumn.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CurveStyles.h"
#include "reports/poresize/CDFTReportType.h"

namespace {

constexpr int kTextTitle = 7440;
constexpr int kTextRegularization = 7441;
constexpr int kTextDeviation = 7442;
constexpr int kTextRoughness = 7443;
constexpr int kTextProgress = 5070;
constexpr std::uint32_t kScanXAxis = 1, kScanYAxis = 2, kScanRightAxis = 3;

// The unit text is fetched on each call, which lets Fill bring the left axis title up to date
// after a change of units.
CStr DeviationTitle() { return CStr(FormatFromResource(kTextDeviation) % DVolumeAdsErr::GetStaticFormatter().GetUnitsText()); }

} // namespace

void CDFTScanGraph::Build(CReportModel& model, CReportGraphData& graph)
{
    m_graph = &graph;
    graph.ClearAnchors();
    graph.SetTitle(CStr(kTextTitle));
    if (CRSGraphAxisData* x = graph.AddAxis(CRSGraphAxisData::kBottom, kScanXAxis, CStr(kTextRegularization))) {
        x->linear = 0;
        // With automatic bounds off, the x range stays put while points are added.
        x->autoMin = x->autoMax = 0;
        x->minimum = 1e-6;
        x->maximum = 10.0;
    }
    graph.AddAxis(CRSGraphAxisData::kLeft, kScanYAxis, DeviationTitle());
    graph.AddAxis(CRSGraphAxisData::kRight, kScanRightAxis, CStr(kTextRoughness));
    for (int c = 0; c < 2; ++c) {
        m_x[c] = model.AddDataSetColumn()->element.get();
        m_y[c] = model.AddDataSetColumn()->element.get();
        CRSGraphCurveData* curve = graph.AddCurve(c == 0 ? DeviationTitle() : CStr(kTextRoughness), m_x[c], kScanXAxis,
                                                  m_y[c], c == 0 ? kScanYAxis : kScanRightAxis);
        if (curve == nullptr)
            continue;
        curve->SetDrawType(3);
        curve->SetLineColor(static_cast<std::int32_t>(GetDefaultCurveColor(static_cast<unsigned>(c))));
        curve->SetSymbolColor(static_cast<std::int32_t>(GetDefaultCurveColor(static_cast<unsigned>(c))));
        curve->SetLineStyle(0);
        curve->SetSymbol(1);
        curve->Show();
    }
    graph.StoreAxisDefaults();
}

// Both vectors are emptied first and then grow in step, so x[i] and y[i] belong to the same entry.
// An entry without a calculation adds no point.
void CDFTScanGraph::ScanPoints(const CDFTReportType& type, EKind kind, std::vector<double>& x,
                               std::vector<double>& y)
{
    x.clear();
    y.clear();
    for (unsigned i = 0; i < type.GetScanCount(); ++i) {
        const auto calc = type.GetScanCalc(i);
        if (!calc || calc->regParam == 0.0)
            continue;   // a logarithmic axis cannot show 0
        x.push_back(calc->regParam);
        y.push_back(kind == kStandardDeviation
                        ? DVolumeAdsErr::GetStaticFormatter().ToDisplay(calc->GetFitStandardDeviation())
                        : calc->roughness);
    }
    // All fifteen entries without entry 0: the user value, computed last,
    // goes before the first point above it.
    if (x.size() == CDFTReportType::kScanCount - 1) {
        // The last point is taken off before the search, which needs the remaining x values in
        // ascending order. With 0.1, 0.2, 0.5 and a user value of 0.3, the search stops at 0.5 and
        // gives index 2, so the result is 0.1, 0.2, 0.3, 0.5. A value equal to a scan point goes
        // after it, and one above all others returns to the end. An index is used because it
        // serves both vectors.
        const double ux = x.back(), uy = y.back();
        x.pop_back();
        y.pop_back();
        const auto at = std::upper_bound(x.begin(), x.end(), ux) - x.begin();
        x.insert(x.begin() + at, ux);
        y.insert(y.begin() + at, uy);
    }
}

void CDFTScanGraph::Fill(const CDFTReportType& type)
{
    if (m_graph == nullptr)
        return;
    const unsigned present = std::min(type.GetScanCount(), CDFTReportType::kScanCount);
    m_graph->SetSubtitle(CStr(FormatFromResource(kTextProgress) % present % CDFTReportType::kScanCount));
    // Index 1 is the left axis, the second one that Build adds.
    if (CRSGraphAxisData* y = m_graph->GetAxisAt(1))
        y->title = DeviationTitle();
    for (int c = 0; c < 2; ++c) {
        if (m_x[c] == nullptr || m_y[c] == nullptr)
            continue;
        std::vector<double> xs, ys;
        ScanPoints(type, c == 0 ? kStandardDeviation : kRoughness, xs, ys);
        // Without clearing, every refill would append the earlier points again.
        m_x[c]->Clear();
        m_y[c]->Clear();
        m_x[c]->AppendValues(xs.data(), xs.size());
        m_y[c]->AppendValues(ys.data(), ys.size());
    }
}
