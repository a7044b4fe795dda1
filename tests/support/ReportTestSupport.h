#pragma once
// Small helpers shared by the report-type test suites.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "foundation/CStr.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework/GAD.h"

// An opener for report runs without overlay samples.
class NoOverlays : public IReportSampleOpener {
public:
    std::unique_ptr<IReportSample> OpenSample(const CFileSpec&) override { return nullptr; }
};

// A sample with no data of its own whose report options hold the given
// prototype list, at an ideal gas's compressibility; Own<T>(id) is its copy
// of a report type.
class ReportListSample : public IReportSample {
public:
    explicit ReportListSample(const CReportListBase& prototypes) : m_options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/d/v.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &m_options; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"v"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    bool GetCompressibility(double, double t, double& z, double& used) const override
    {
        z = 1.0;
        used = t;
        return true;
    }
    template <class T>
    T& Own(std::uint16_t id) const
    {
        return *dynamic_cast<T*>(m_options.GetReportList().FindReport(id));
    }
    mutable CGasAdsReportOpt m_options;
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

// A data set without a sample whose points (relative pressure, quantity
// adsorbed) form its adsorption or its desorption branch; the adsorptive
// and the density conversion factor as given.
inline std::unique_ptr<GAD> MakeBranchSet(const std::vector<std::pair<double, double>>& points, bool desorption,
                                          const CStr& adsorptive, double densityConversionFactor)
{
    auto set = std::make_unique<GAD>();
    CReportPointTable table;
    for (const auto& [x, q] : points) {
        SReportPoint row;
        row.values[SReportPoint::kRelative] = x;
        row.values[SReportPoint::kCorrected] = x * 760.0;
        row.values[SReportPoint::kAdsorbed] = q;
        table.AddRow(row);
    }
    const auto n = static_cast<std::uint16_t>(points.size());
    table.SetAdsorptionCount(desorption ? 0 : n);
    set->CopyPoints(table);
    set->SetCounts(desorption ? 0 : n, desorption ? n : 0);
    set->SetDensityConversionFactor(densityConversionFactor);
    set->SetAdsorptiveName(adsorptive);
    return set;
}
