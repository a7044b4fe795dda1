#pragma once
// The program's graph-grid settings as report graphs take them: a report
// type gives the x axis of a new graph the horizontal-grid styles and each
// y axis the vertical-grid ones, after the axis's scale kind is set (the
// settings differ for linear and logarithmic axes). The settings belong to
// the program's defaults, above this library; the program wires their
// source at start. Without a source an axis keeps the styles it has.

#include <functional>

class CRSGraphAxisData;
class CReportGraphData;
class CReportTypeData;

// Fills the axis's major and minor grid styles; horizontal: the axis runs
// across the graph (an x axis).
using ReportGridDefaultsFn = std::function<void(CRSGraphAxisData& axis, bool horizontal)>;

void SetReportGridDefaults(ReportGridDefaultsFn source);
void ApplyHorzGridDefaults(CRSGraphAxisData& axis);
void ApplyVertGridDefaults(CRSGraphAxisData& axis);
// Every axis of a finished graph: an axis across the graph (bottom or top) takes the horizontal-grid
// styles, the left and right axes the vertical ones, each for the scale
// kind the axis has by then.
void ApplyGraphGridDefaults(CReportGraphData& graph);
// The same for every graph of a report.
void ApplyReportGridDefaults(CReportTypeData& report);

// The program's histogram-fill setting: a histogram made while it is on
// fills its bars solid, else the bars take the curves' default hatch
// (without a source: off).
void SetReportHistogramFill(std::function<bool()> source);
bool IsReportHistogramFill();
