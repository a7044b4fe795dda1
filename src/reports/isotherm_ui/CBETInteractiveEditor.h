#pragma once
// CBETInteractiveEditor: the interactive editor of the BET surface-area
// report. Top left the BET transform plot, bottom left the second plot
// (quantity adsorbed x (1 - p/p°) against p/p°), both range graphs on
// which the user drags the line-fit range; top right the BET results of the
// main sample; bottom right the sample's isotherm in the interactive
// report's range window. Every movement of a drag stores the range in the
// report type (relative pressures, clamped to 0 to 1), moves the marks of
// the other plot to it, recalculates and redraws, and marks the editor
// modified; the sample saves it with its report options.
//
// The fit takes the points inside both the report's pressure range and its
// line-fit range. A band dragged here, on the isotherm or on either plot,
// sets the line-fit range, as the options form's fields do; the report
// range stays as the report-pressures dialog left it. Once the drag ends,
// every band shows the range the fit uses (the overlap), so a band pulled
// past the report range stops at it, and the results table says why
// (CBETReportType::FitRangeNote).

// The editor has no option fields of its own. When the report type cannot
// calculate (no usable data set, too few points in the range) the panes
// show what it then produces and the table its "cannot calculate" row; the
// editor shows no message of its own.

#include <QtWidgets/QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "reports/editors_ui/CInteractiveReport.h"

class CBETReportType;

class CBETInteractiveEditor : public QWidget, public CInteractiveReport {
public:
    static constexpr int kTemplate = 5452;
    // Panes: the transform plot, the table, the second plot (the isotherm
    // range window takes pane 3).
    static constexpr int kTransformPane = 0, kTablePane = 1, kSecondPane = 2;

    CBETInteractiveEditor(CBETReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                          QWidget* parent = nullptr);
    ~CBETInteractiveEditor() override;

    // The report type calculates with the data sets it uses, then every
    // pane and the isotherm are redrawn.
    void Redraw() override;
    // The isotherm's band: the line-fit range follows it; the report range
    // and the point selections are stored as the base stores them.
    void ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections) override;
    // After the base: a finished drag puts every band on the range the fit
    // uses.
    void OnRangeChanged(int id, bool final, double lower, double upper) override;
    void OnPaneRangeChanged(int pane, double lower, double upper) override;
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int pane, CReportGraphData& graph) override;
    void FillTable(CReportOptionsTable& table) override;

    CBETReportType* GetBETReportType() const { return m_type; }
    // The range window of a pane (0 or 2).
    CReportGraphRangeWin* GetPaneRangeWindow(int pane) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The transform plot's x axis keeps its direction in the options.
    std::optional<CStoredAxisCorners> FindStoredCorners(int graph, const CRSGraphAxisData& axis) override;

private:
    // The range the fit uses, clamped to relative pressures.
    std::pair<double, double> FitRangeShown() const;
    // Both plots' bands on a range.
    void ShowPlotRange(double lower, double upper);

    CBETReportType* m_type;
    // The bands move together once the view is built (not while it opens).
    bool m_bandsJoined = false;
};
