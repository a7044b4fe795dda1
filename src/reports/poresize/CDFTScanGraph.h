#pragma once
// CDFTScanGraph: the interactive DFT editor's graph of fit quality against
// the regularization parameter. One point per computed scan entry: x the
// entry's parameter on a logarithmic axis from 1e-6 to 10, the fit's
// standard deviation (cm3/g STP, display units) on the left axis and the
// distribution's roughness on the right. Entry 0 (no regularization, x = 0)
// cannot be shown on a logarithmic axis and is left out; the user entry 14,
// computed last, is moved to its place in ascending x once the scan is
// complete. The subtitle counts the entries computed so far of fifteen: the
// progress the user sees while the idle steps run.

#include <cstdint>
#include <vector>

class CDataSetColumn;
class CDFTReportType;
class CReportGraphData;
class CReportModel;

class CDFTScanGraph {
public:
    enum EKind : std::uint16_t { kStandardDeviation = 2, kRoughness = 3 };

    // Axes and the two empty curves, their columns new in the model.
    void Build(CReportModel& model, CReportGraphData& graph);
    // The points of the type's present scan; the subtitle and axis titles.
    void Fill(const CDFTReportType& type);

    // The points of one curve kind, in drawing order (entry 0 left out, the
    // user entry of a complete scan in its sorted place).
    static void ScanPoints(const CDFTReportType& type, EKind kind, std::vector<double>& x, std::vector<double>& y);

    CReportGraphData* GetGraph() const { return m_graph; }

private:
    CReportGraphData* m_graph = nullptr;
    CDataSetColumn* m_x[2] = {nullptr, nullptr};
    CDataSetColumn* m_y[2] = {nullptr, nullptr};
};
