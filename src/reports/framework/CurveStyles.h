#pragma once
// Shared curve colours and symbols, colour desaturation, the standard way of
// adding a styled curve with its data columns to a graph, and the copy of a
// quantity's number format into a table column, so every report looks alike.

#include <cstdint>

#include "foundation/SNumberFormat.h"
#include "reports/framework/ReportBasics.h"

class CPlotData;
class CReportGraphData;
class CReportModel;
class CRSGraphCurveData;
struct STableColumnInfo;

// Colour of curve n (16 entries, repeating).
ReportColor GetDefaultCurveColor(unsigned n);
// Symbol of curve n: n modulo 9.
std::uint8_t GetDefaultCurveSymbol(std::uint16_t n);
// Moves each channel towards the mean m = (r + g + b) / 3 of the three:
// round(m + (c - m) * f) in single precision, halves away from zero,
// clamped to 0..255.
ReportColor ScaleColorSaturation(ReportColor c, float factor);
// Width, notation and digits of a quantity's number format into a column:
// fixed -> style 1, scientific -> 0, significant -> 2, by magnitude -> 4
// with both bounds and the scientific digits.
void SetColumnNumberFormat(STableColumnInfo& column, const SNumberFormat& format);

// Draws the curve as the plot's switches say: points and line (draw type
// 3), the first alone (1) or the second alone (2); with neither the curve
// is hidden and its draw type left as it was.
void SetPlotDrawType(CRSGraphCurveData& curve, const CPlotData& plot);

// Adds to the graph an empty curve on two new data-set columns of the model,
// styled by curve number n: default symbol and colour, or, for the
// interactive editors, the chain-mode styles. With the marker flag the curve
// gets a marker at (0, 0) in the desaturated colour and draw type 2; a chain
// mode other than 0 chains a second curve on two further new columns.
// Returns the first curve; the caller fills its columns.
CRSGraphCurveData* AddStyledPlotCurve(CReportGraphData& graph, CReportModel& model, const CStr& title,
                                      std::uint32_t xOption, std::uint32_t yOption, std::uint16_t n,
                                      std::int32_t chainMode, bool marker, std::uint16_t t, bool interactive);
