#pragma once
// The curves of the imported pore data sets of the main sample's report
// options, added to a pore-size plot (at most 25, curve numbers from 1).

#include <cstddef>
#include <cstdint>

#include "calc/CImportedPoreDataSet.h"

class CReportGraphData;
class CReportModel;
class CReportType;
class GADList;

// Adds one curve per imported set, named by the set, filled with the given
// plot-data kind. A cumulative kind is summed from the widest pores down with
// fromFirst, else from the narrowest up: the direction of the plot's own
// curve. Gives the number of curves added. The widths are in angstroms, or
// with userLengthUnit in the user's length unit (and a distribution per width
// per that unit), as the plot's own curves; with poreDimension as well the
// widths follow the pore dimension of Options > Units (a radius is half the
// width).
std::size_t AddImportedPoreCurves(CReportType& type, CReportGraphData& graph, CReportModel& model, const GADList& list,
                                  SPoreDataKind kind, bool fromFirst, bool smooth, bool userLengthUnit = false,
                                  bool poreDimension = false);
