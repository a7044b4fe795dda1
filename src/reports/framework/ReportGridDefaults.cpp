/*
 * Holds two replaceable callbacks, one for grid styles and one for the histogram fill, and applies
 * the first to single axes, whole graphs or all graphs of a report. The wider calls end in the
 * per-axis ones, which do nothing until a source is set.
 */
#include "reports/framework/ReportGridDefaults.h"

#include <cstddef>
#include <functional>
#include <utility>

#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportModel.h"

namespace {

ReportGridDefaultsFn& Source()
{
    // A local static is built on first use, so a source can be set even during the start-up of
    // other static objects.
    static ReportGridDefaultsFn source;
    return source;
}

std::function<bool()>& FillSource()
{
    static std::function<bool()> source;
    return source;
}

} // namespace

void SetReportHistogramFill(std::function<bool()> source)
{
    FillSource() = std::move(source);
}

bool IsReportHistogramFill()
{
    // The first test matters: calling an empty std::function throws.
    return FillSource() && FillSource()();
}

void SetReportGridDefaults(ReportGridDefaultsFn source)
{
    Source() = std::move(source);
}

void ApplyHorzGridDefaults(CRSGraphAxisData& axis)
{
    if (Source())
        Source()(axis, true);
}

void ApplyVertGridDefaults(CRSGraphAxisData& axis)
{
    if (Source())
        Source()(axis, false);
}

void ApplyGraphGridDefaults(CReportGraphData& graph)
{
    for (std::size_t n = 0; n < graph.GetAxisCount(); ++n) {
        CRSGraphAxisData* axis = graph.GetAxisAt(n);
        // Positions below the left axis run across the graph (bottom, top).
        if (axis->position < CRSGraphAxisData::kLeft)
            ApplyHorzGridDefaults(*axis);
        else
            ApplyVertGridDefaults(*axis);
    }
}

void ApplyReportGridDefaults(CReportTypeData& report)
{
    // Items that are not graphs give a null cast and are passed over.
    for (const auto& node : report.GetItemList().Nodes())
        if (auto* graph = dynamic_cast<CReportGraphData*>(node.element))
            ApplyGraphGridDefaults(*graph);
}
