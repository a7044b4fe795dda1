#pragma once
// What the summary report reads of the pore-size report types after
// initialising them, without the isotherm library linking the pore-size
// library: each pore-size type implements the interface of its kind, and
// the summary finds it by a dynamic cast on the report type of the sample's
// report list.

#include <cstdint>

class CStr;
class CReportDataItemBase;
class CReportModel;
class CReportTypeData;

// BJH and Dollimore-Heal, adsorption and desorption.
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

// Horvath-Kawazoe: of the main data set, the largest cumulative pore volume
// (cm3/g), the relative pressure it is reached at and the median pore width
// (angstrom).
class ISummaryHKSource {
public:
    virtual ~ISummaryHKSource() = default;
    virtual double GetSummaryHKPoreVolume() const = 0;
    virtual double GetSummaryHKPressure() const = 0;
    virtual double GetSummaryHKPoreWidth() const = 0;
    // The text number of the main calculation's warning that bears on its
    // pore widths (the Chen-Yang correction left out, or its capacity
    // reached); 0 without one.
    virtual int GetSummaryHKWidthWarning() const { return 0; }
};

// Dubinin: method 0 is the first method switch (Dubinin-Astakhov), method 1
// the second (Dubinin-Radushkevich); micropore area m2/g, volume cm3/g
// liquid, of the main data set.
class ISummaryDubininSource {
public:
    virtual ~ISummaryDubininSource() = default;
    virtual bool IsSummaryMethodOn(int method) const = 0;
    // The method's fit of the main data set is a result: it had points to
    // spare over its parameters (through exactly as many any curve fits).
    virtual bool HasSummaryMethodResult(int method) const = 0;
    virtual double GetSummaryMicroporeArea(int method) const = 0;
    virtual double GetSummaryMicroporeVolume(int method) const = 0;
};

// MP method, of the main data set: cumulative area (m2/g) and volume
// (cm3/g) with the hydraulic-radius interval they cover, and the average
// hydraulic radius (angstrom).
class ISummaryMPSource {
public:
    virtual ~ISummaryMPSource() = default;
    virtual double GetSummaryMPArea() const = 0;
    virtual double GetSummaryMPVolume() const = 0;
    virtual double GetSummaryMPSmallestRadius() const = 0;
    virtual double GetSummaryMPLargestRadius() const = 0;
    virtual double GetSummaryMPAverageRadius() const = 0;
    // The t-plot's envelope starts at its first point, as a micropore
    // t-plot's does; false when it starts later (pore filling).
    virtual bool IsSummaryMPMicroporeShape() const = 0;
    // The main data set has an interval table to read: the type still
    // initialises without one (its page then says it was not generated).
    virtual bool HasSummaryMPResult() const = 0;
};

// DFT pore size, surface energy and dual model: whether the main data set
// has a result to summarise, and the type's own summary table(s) below the
// previous item, numbered from the item number given (gives the last item
// added).
class ISummaryDFTSource {
public:
    virtual ~ISummaryDFTSource() = default;
    virtual bool HasSummaryResults() const = 0;
    virtual CReportDataItemBase* AddSummaryBlock(CReportTypeData& report, CReportModel& model, std::uint32_t number,
                                                 CReportDataItemBase* previous) = 0;
};
