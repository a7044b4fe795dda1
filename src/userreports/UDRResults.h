#pragma once
// The records of a report script's output list: one SUDRResult per graph,
// tabular report, summary report or output record (what the script printed
// when it complained), in the order the run appended them.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/CStr.h"

struct SUDROutput {
    CStr title;
    CStr standardOutput;
    CStr standardError;
    CStr message; // standard output, standard error and the last module error, joined
};

struct SUDRRange {
    bool lowAuto = true, highAuto = true;
    double low = 0.0, high = 0.0;
};

struct SUDRCurve {
    CStr name;
    bool leftAxis = true;
    std::int32_t color = -1; // negative: automatic; else r + 256 g + 65536 b
    std::int32_t lineStyle = 0;
    std::uint8_t marker = 10; // 10: automatic
    std::uint8_t graphType = 3;
    bool smoothed = false;
    std::vector<std::pair<double, double>> points;
};

struct SUDRGraph {
    CStr title, xLabel, yLabel, yyLabel, xBarsId;
    bool xLinear = true, yLinear = true, yyLinear = true;
    SUDRRange xRange, yRange, yyRange;
    std::vector<SUDRCurve> curves;
};

struct SUDRSubTable {
    CStr name;
    std::vector<std::vector<CStr>> columns; // header first
};

struct SUDRTable {
    CStr title;
    std::vector<SUDRSubTable> tables;
};

struct SUDRSummarySection {
    CStr name;
    std::vector<std::pair<CStr, CStr>> rows;
};

struct SUDRSummary {
    CStr title;
    std::vector<SUDRSummarySection> sections;
};

// One entry: at most one of the four is set.
struct SUDRResult {
    enum EKind : int { kOutput = 0, kGraph = 1, kTable = 2, kSummary = 3, kEmpty = 4 };
    std::shared_ptr<SUDROutput> output;
    std::shared_ptr<SUDRGraph> graph;
    std::shared_ptr<SUDRTable> table;
    std::shared_ptr<SUDRSummary> summary;

    int GetKind() const;
    // The title of the record held; empty for an empty entry.
    CStr GetTitle() const;
};

// A slot's output list.
using CUDRSubReport = std::vector<SUDRResult>;
