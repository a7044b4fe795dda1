#pragma once
// ICollectedReportOptions: what the collected data need of a sample's report
// options, declared here so that the collected data do not depend on the
// report framework (which sits above them and implements this interface).
// The sample's report-options part is asked for it with a dynamic_cast when
// the collected data attach the sample's parts.
//
// Report types are addressed by report id. A report's pressure range is the
// part of its branch whose points it uses: relative pressures (0 to 1) in
// relative mode, absolute pressures in mmHg otherwise.

#include <cstdint>

struct SReportPressureRange {
    bool relative = true;
    double low = 0.0;
    double high = 1.0;
};

class ICollectedReportOptions {
public:
    virtual ~ICollectedReportOptions() = default;
    // False when the options hold no report type of this id.
    virtual bool GetPressureRange(std::uint16_t reportId, SReportPressureRange& range) const = 0;
    virtual void SetPressureRange(std::uint16_t reportId, const SReportPressureRange& range) = 0;
    // The summary report's last selected relative pressures of the
    // adsorption and the desorption branch (-1 when there is none).
    virtual void SetSummaryPressures(double adsorption, double desorption) = 0;

    // What the isotherm reduction reads (defaults: no thermal-transpiration
    // correction, a 9.53 mm tube, no smoothing).
    virtual bool UsesThermalTranspiration() const { return false; }
    virtual double GetTubeDiameter() const { return 9.53; } // sample-tube inside diameter, mm
    virtual bool SmoothsIsotherm() const { return false; }
};
