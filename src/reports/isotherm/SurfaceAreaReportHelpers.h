#pragma once
// Small pieces shared by the surface-area report types: point records of
// their stored options, item placement, axis scaling and titles.

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "foundation/CKVPoint.h"
#include "foundation/CStr.h"
#include "foundation/TFormattedNumeric.h"

class CPressureRange;
class CRSGraphAxisData;
struct SStoredForm;
class CReportGraphData;
class CReportDataItemBase;
class CReportOptionsTable;
struct SLinearFit;

namespace surfacearea {

// A point record: 16-bit 2, then x and y as doubles (18 bytes).
void WritePoint(std::ostream& os, const CKVPoint& p);
bool ReadPoint(std::istream& is, CKVPoint& p);
// The report range, the line-fit range and the table switch at the end of
// a BET or Langmuir record before version 6: before version 5 none is
// stored (the report range becomes olderRange, the fit range 0 to
// wholeUpper, the switch is left as it is); version 5 stores the report
// range and the fit range as pressure-range records, then the 16-bit table
// switch. False on a cut record.
bool ReadRangesBeforeVersion6(std::istream& is, std::uint8_t version, CPressureRange& range,
                              const CPressureRange& olderRange, double wholeUpper, double& lower, double& upper,
                              std::uint16_t& useTable);
// A table of doubles: u16 count, then the values. False on a cut record.
void WriteValues(std::ostream& os, const std::vector<double>& values);
bool ReadValues(std::istream& is, std::vector<double>& values);

// A table of relative pressures as a pressure-table record, the stored form
// the conditions' pressure tables share: table version byte 7, u16 row
// count, u16 reserved (0), the default row, the rows, u16 pressure mode (0,
// relative pressures), u16 absolute-collection flag (0). A row is the
// tagged pressure row (tag, NaN marker, u16 version 5, values 0 to 2, u16
// minutes, u16 report-id count and the ids, u8 mark, range start,
// increment, dose increment, u16 equilibration interval); its value 1 is
// the relative pressure, the rest is 0.
std::uint32_t PressureTableRecordSize(std::size_t rows);
void WritePressureTableRecord(std::ostream& os, const std::vector<double>& relative);
// Reads the rows' value 1. Takes the record versions 1, 2 and 5 to 7 with
// tagged rows of version 2 to 5; anything else (a later version, the old
// point-table bodies of versions 3 and 4, untagged rows, a cut record) is
// refused, leaving values as they were.
bool ReadPressureTableRecord(std::istream& is, std::vector<double>& relative);

// The stored forms of option members of the surface-area types, each
// handed the member: a table of doubles as a count and its values (a
// std::vector<double>); the same table as a pressure-table record; a plot's
// x range (minimum x, maximum x) and its y range (minimum y, maximum y),
// each as a point record (a CPlotData).
extern const SStoredForm kValueTableForm;
extern const SStoredForm kPressureTableForm;
extern const SStoredForm kPlotXRangeForm;
extern const SStoredForm kPlotYRangeForm;

// Places the item 6 below previous (unanchored when previous is null).
void PlaceBelow(CReportDataItemBase& item, CReportDataItemBase* previous);
// Fixed bounds; x bounds given the wrong way round are exchanged and the
// axis marked reversed when exchangeX is set.
void FixedAxis(CRSGraphAxisData& axis, double low, double high, bool exchangeX);
// Lower bound fixed at 0, upper automatic.
void ZeroBasedAxis(CRSGraphAxisData& axis);
void AutomaticAxis(CRSGraphAxisData& axis);
// Called once a transform plot's curves are filled: an axis that starts at
// 0 (ZeroBasedAxis) floats at both ends when its data lie below 0 or
// within the top sixth of their distance from 0, where a range from 0
// would hide them or squeeze them onto one line.
void FloatZeroBasedAxesAwayFromData(CReportGraphData& graph);
// The resource text formatted with the quantity's units text.
CStr TitleWithUnit(int text, const TFormattedNumeric<double>& quantity);

// Below this correlation coefficient a model's straight line does not
// describe the points it went through (the BET and Langmuir checks use the
// same bound): what the line gives is no result.
constexpr double kPoorFitCorrelation = 0.9975;
// The standard error of a fitted line's intercept once its x axis moves by
// shift (x' = x + shift: the logarithm of a pressure shown in another unit).
// The intercept is then the line's value at x = -shift, known as well as
// the points near it make it: the error of the base unit's intercept,
// scaled, would say the same relative error in every unit.
double InterceptErrorAfterShift(const SLinearFit& fit, const std::vector<CKVPoint>& points, double shift);

// The scatter of the points about a fitted line: the square root of the
// summed squared residuals over the degrees of freedom (points less the
// line's two parameters); NaN for a line without degrees of freedom.
double FitStandardError(const SLinearFit& fit, const std::vector<CKVPoint>& points);
// The rows the "Fit statistics" switch of the model-fit reports adds to
// their summary: the points the line went through and their scatter about
// it, in the unit the caller gives (the fitted y quantity's).
void AddFitStatisticsRows(CReportOptionsTable& table, const SLinearFit& fit, const std::vector<CKVPoint>& points,
                          double scatterScale, const char16_t* unit);

// The span of the points a line went through, as its report fitted them:
// "low to high unit", measured values at their measured precision. The
// options' line-fit range may reach past the report's own range, which
// takes the points first; this row says what was fitted.
constexpr unsigned kTextRangeFitted = 57200;
void AddRangeFittedRow(CReportOptionsTable& table, unsigned label, const TFormattedNumeric<double>& low,
                       const TFormattedNumeric<double>& high);

// A valid line with points to spare whose correlation lies below the bound.
bool IsPoorFit(const SLinearFit& fit);
// The correlation row of a model line and what it means, on the report's
// own page: "n/a" and the reason for a line through as many points as it
// has parameters; the warning and its advice under a poor fit.
void AddFitQualityRows(CReportOptionsTable& table, unsigned label, std::int32_t digits, const SLinearFit& fit);
// The warning alone, under a value taken from a poor fit (the summary).
void AddPoorFitWarningRow(CReportOptionsTable& table, const SLinearFit& fit);

// The warning's text alone, for a summary that puts it in the value's place.
CStr PoorFitWarningText(const SLinearFit& fit);
// The same for a line known only by its correlation coefficient.
CStr PoorFitWarningText(double correlation);

} // namespace surfacearea
