/*
 * Builds small adsorption data sets in memory for report tests, with no sample file read.
 * Constructing DataSets installs the report types, fills the prototype list and then makes the
 * sample from that list. Add turns pairs of pressure and quantity into a point table, copies it
 * into a new GAD tied to that sample, and enters the set in the list a report type is run over.
 * Tests change a report's options through the sample's own list.
 */
#pragma once
// Data sets for the surface-area report type tests: a sample whose report
// options hold the installed report list, and data sets of given
// (absolute pressure, quantity) adsorption points.

#include <memory>
#include <utility>
#include <vector>

#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/GAD.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"

namespace surfacearea_test {

class Sample : public IReportSample {
public:
    explicit Sample(const CReportListBase& prototypes) : options(&prototypes) {}
    CFileSpec GetFileSpec() const override { return CFileSpec(CStr(u"/data/sample.SMP")); }
    CReportOptionsBase* GetReportOptions() const override { return &options; }
    int BuildDataSet(GAD&) override { return 0; }
    CStr GetDataProblemText(int) const override { return CStr(); }
    CStr GetIdentificationText() const override { return CStr(u"ident"); }
    std::size_t GetCollectedPointCount() const override { return 0; }
    void SetCollectedPointExcluded(std::size_t, std::uint16_t, bool) override {}
    double GetSampleDensity() const override { return density; }
    double density = 0.0; // g/cm3; 0: not known
    // The report filed under id must really be a T, because the cast's result is dereferenced at
    // once.
    template <typename T>
    T& Own(std::uint16_t id) const
    {
        return *dynamic_cast<T*>(options.GetReportList().FindReport(id));
    }
    // Mutable because GetReportOptions is const but hands out a pointer through which options are
    // changed.
    mutable CGasAdsReportOpt options;
};

class DataSets {
public:
    DataSets()
    {
        InstallIsothermReportTypes();
        BuildGasAdsReportList(prototypes);
        sample = std::make_unique<Sample>(prototypes);
    }
    GAD& Add(const std::vector<std::pair<double, double>>& points, double temperature = 77.35)
    {
        CReportPointTable table;
        for (const auto& [p, q] : points) {
            SReportPoint row;
            // The saturation pressure is fixed at 760, so an absolute pressure of 76 becomes the
            // relative pressure 0.1.
            row.values[SReportPoint::kRelative] = p / 760.0;
            row.values[SReportPoint::kCorrected] = p;
            row.values[SReportPoint::kAdsorbed] = q;
            table.AddRow(row);
        }
        table.SetAdsorptionCount(static_cast<std::uint16_t>(points.size()));
        sets.push_back(std::make_unique<GAD>(sample.get()));
        GAD& set = *sets.back();
        set.CopyPoints(table);
        set.FindCycles(table);
        set.SetCounts(static_cast<std::uint16_t>(points.size()), 0);
        set.SetCrossSectionalArea(0.162);
        set.SetAnalysisTemperature(temperature);
        list.Add(&set);
        return set;
    }

    // Declared before sample, so it is destroyed after the options that were built from it.
    CReportListBase prototypes;
    std::unique_ptr<Sample> sample;
    // Holding the sets by pointer keeps their addresses valid as the vector grows; list and the
    // references Add returned rely on that.
    std::vector<std::unique_ptr<GAD>> sets;
    GADList list{false};
    CReportModel model;
};

} // namespace surfacearea_test
