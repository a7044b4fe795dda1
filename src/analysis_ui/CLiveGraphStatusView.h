#pragma once
// CLiveGraphStatusView: the live graph of an analysis window: the isotherm
// of every port of the analysis so far (quantity adsorbed against relative
// pressure), one series per port in port order, drawn by the report
// viewer's graph window from a report graph it rebuilds on every status of
// the operation channel. It reads the samples' reduced columns and shows
// them, with the axis titles, in the user's units: a change of the
// pressure, quantity or Po-symbol unit redraws it at once. With the
// unit's thermal-transpiration option on (and the samples' options
// allowing it) a sample is reduced with the correction for the drawing and
// then reduced again with its own choice, before anything else can read or
// save it: the graph never changes what the file holds, and no notice of
// the collected data fires. It is built again at once when the wizard
// changes state (Next empties it, Start shows the new run from nothing)
// and when a port took points, not only at the next status.
//
// Under the graph a band of message lines, "Port n:" and the port's
// message as the operation channel reports it (inside the error text after
// an error), one line for the port of a standard analysis, else one per
// port of the unit: what the analyzer is doing stays in sight beside the
// isotherm, without switching to the status tab.

#include "analysis/CGasAdsStatusData.h"
#include "analysis/CStatusViewSnk.h"
#include "forms/CKVDrawView.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "analysis/CAnalysisWizard.h"
#include "analysis/LiveGraphOptions.h"
#include "link/CCommOperationNotify.h"

#include <algorithm>
#include <memory>
#include <vector>

class CDataSetColumn;
class CReportGraphData;
class CReportGraphWin;

class CLiveGraphStatusView : public CKVDrawView,
                             public CCommOperationNotify,
                             public CUnitSelectionChangeNotify,
                             public IAnalysisSamplesView {
public:
    CLiveGraphStatusView(CKVViewFrame* frame, CAnalysisWizard& wizard);
    ~CLiveGraphStatusView() override;
    // Builds the graph from the samples now and repaints.
    void Rebuild();
    CReportGraphData* GetGraph() const { return m_graph.get(); }
    CReportGraphWin* GetGraphWindow() const { return m_window; }
    // Points of series n (port n; 0 without a sample). The x axis follows
    // the unit's live-graph options (relative or absolute pressure, linear
    // or logarithmic).
    std::size_t GetSeriesPoints(std::size_t n) const;
    std::size_t GetSeriesCount() const { return m_series.size(); }
    // The message lines under the graph, top to bottom.
    std::vector<CStr> GetMessageLines() const;
    const CGasAdsStatusData& GetStatus() const { return m_status; }
    // The height of the message band in pixels: its rows of dialog-font
    // lines and a margin of 6. (A band of at least four lines left
    // the graph so short in the analysis window's tab that its quantity
    // title wrapped inside a word.)
    static int MessageBandHeight(int listedPorts);
    // Its lines: one for one port, else the ports in two columns.
    static int MessageBandRows(int listedPorts);
    // The graph window fills the view above the message band (it paints
    // itself); Draw paints the band.
    void Draw(ui::IPainter& painter, int width, int height) override;
    void OnSized(int type, int width, int height) override;
    void OnStatusComplete() override { Rebuild(); }
    void OnSamplesChanged() override
    {
        Rebuild();
        Invalidate();
    }
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;
    // Rebuilds after the graph grid settings changed (message 1324).
    int GetGridChanges() const { return m_gridChanges; }
    // The options the graph was last drawn with.
    const SLiveGraphOptions& GetOptions() const { return m_options; }
    // Every open live graph of the unit redraws (its options changed).
    static void RebuildUnit(int unitNumber);

private:
    std::vector<int> ListedPorts() const;
    int GraphHeight(int height) const { return std::max(0, height - m_bandHeight); }

    CAnalysisWizard& m_wizard;
    CGasAdsStatusData m_status;
    std::unique_ptr<CStatusViewSnk> m_sink;
    int m_bandHeight = 0;
    std::unique_ptr<CReportGraphData> m_graph;
    std::vector<std::unique_ptr<CDataSetColumn>> m_columns;
    std::vector<std::size_t> m_series;
    CReportGraphWin* m_window = nullptr;   // a child of the view's window
    int m_gridHandler = 0;
    int m_gridChanges = 0;
    SLiveGraphOptions m_options;
};
