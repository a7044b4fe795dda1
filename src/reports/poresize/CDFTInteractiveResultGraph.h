#pragma once
// CDFTInteractiveResultGraph: the result pane of the interactive DFT
// editor. Per used data set two curves drawn as lines: the cumulative
// quantity (pore volume, or surface area for a surface-energy model) on the
// left axis and its derivative per width (dV/dW, dS/dW) on the right axis,
// against pore width in angstrom (logarithmic) or adsorption energy (linear,
// kJ/mol). Values are in base units, as the report's own graphs draw them.

#include <cstdint>
#include <vector>

class CDataSetColumn;
class CDFTReportType;
class CReportGraphData;
class CReportModel;
class GADList;

class CDFTInteractiveResultGraph {
public:
    // The plot kinds of the two curves (CDFTReportType::FillDistributionColumns).
    static unsigned MainKind(const CDFTReportType& type);
    static unsigned DerivativeKind(const CDFTReportType& type);

    // Axes, title and two empty curves per used data set.
    void Build(const CDFTReportType& type, const GADList& dataSets, CReportModel& model, CReportGraphData& graph);
    // Curves 2i and 2i + 1 from calculation i; data sets without a
    // calculation yet stay empty.
    void Fill(const CDFTReportType& type);

    CReportGraphData* GetGraph() const { return m_graph; }
    std::size_t GetCurvePairs() const { return m_columns.size(); }

private:
    struct SPair {
        CDataSetColumn* x[2] = {nullptr, nullptr};
        CDataSetColumn* y[2] = {nullptr, nullptr};
    };
    CReportGraphData* m_graph = nullptr;
    std::vector<SPair> m_columns;
};
