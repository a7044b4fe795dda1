#include "reports/framework/ReportGridDefaults.h"

#include <utility>

#include "reports/framework/CReportGraphData.h"

namespace {

ReportGridDefaultsFn& Source()
{
    static ReportGridDefaultsFn source;
    return source;
}

} // namespace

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
