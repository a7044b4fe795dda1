#pragma once
// Small helpers shared by the report-type test suites.

#include <memory>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"

// An opener for report runs without overlay samples.
class NoOverlays : public IReportSampleOpener {
public:
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec&) override { return nullptr; }
};

// Whether the report collected exactly this error text.
inline bool HasError(const CReport& report, const CStr& text)
{
    for (const CStr& e : report.GetErrors())
        if (e.Equals(text))
            return true;
    return false;
}

// The same for a resource text by number.
inline bool HasError(const CReport& report, int text)
{
    return HasError(report, CStr(text));
}
