#pragma once
// CDFTInteractiveResultGraph: the result pane of the interactive DFT
// editor. Per used data set two curves drawn as lines: the cumulative
// quantity (pore volume, or surface area for a surface-energy model) on the
// left axis and its derivative per width (dV/dW, dS/dW) on the right axis,
// against pore width in angstrom (logarithmic) or adsorption energy (linear,
// kJ/mol), in the user's units as the report's own graphs draw them.
// With the report's imported-data overlay on, a pore-size graph also shows
// each imported distribution of the main sample (at most 25): its
// cumulative pore volume and its dV/dW, after the data sets' curves.

#include <cstddef>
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

    // Axes, title, two empty curves per used data set and the imported
    // distributions' curves (filled here: they do not change with the fit).
    void Build(const CDFTReportType& type, const GADList& dataSets, CReportModel& model, CReportGraphData& graph);
    // Curves 2i and 2i + 1 from calculation i; data sets without a
    // calculation yet stay empty.
    void Fill(const CDFTReportType& type);

    CReportGraphData* GetGraph() const { return m_graph; }
    std::size_t GetCurvePairs() const { return m_columns.size(); }
    std::size_t GetImportedCurveCount() const { return m_importedCurves; }

private:
    void AddImportedCurves(const GADList& dataSets, CReportModel& model, CReportGraphData& graph);

    struct SPair {
        CDataSetColumn* x[2] = {nullptr, nullptr};
        CDataSetColumn* y[2] = {nullptr, nullptr};
    };
    CReportGraphData* m_graph = nullptr;
    std::vector<SPair> m_columns;
    std::size_t m_importedCurves = 0;
};
