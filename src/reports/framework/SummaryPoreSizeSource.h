#pragma once
// What the summary report reads of a BJH or Dollimore-Heal report type
// after initialising it, without the isotherm library linking the
// pore-size library (found by a dynamic cast on the report type).

class CStr;

class ISummaryPoreSizeSource {
public:
    virtual ~ISummaryPoreSizeSource() = default;
    // Of the main data set: cumulative surface area (m2/g), cumulative pore
    // volume (cm3/g), average pore width 4V/A (angstrom).
    virtual double GetSummaryCumulativeArea() const = 0;
    virtual double GetSummaryCumulativeVolume() const = 0;
    virtual double GetSummaryAverageWidth() const = 0;
    // The report's pore-size limits (angstrom).
    virtual double GetSummaryLowerLimit() const = 0;
    virtual double GetSummaryUpperLimit() const = 0;
    // Pore width (angstrom) at relative pressure x for an adsorptive; 0
    // when the model cannot give one.
    virtual double GetSummaryPoreWidthAtPressure(double x, const CStr& adsorptive) const = 0;
};
