#pragma once
// CTPlotInteractiveEditor: the interactive editor of the t-plot report. Top
// left the t-plot as a range graph on which the user drags the thickness
// window of the line fit; top right the t-plot options form (TPlotEditor on
// template 5450: equation, area source, thickness window, correction
// factor); bottom left the results; bottom right the sample's isotherm in
// the interactive report's range window. A dragged window arrives in the
// thickness unit shown and is stored in ångström (clamped to the thickness
// formatter's limits) whatever unit the user chose; every change of the
// form or the drag recalculates and redraws.

#include <QWidget>

#include <memory>

#include "reports/editors_ui/CInteractiveReport.h"

class CTPlotReportType;
class TPlotEditor;

class CTPlotInteractiveEditor : public QWidget, public CInteractiveReport {
public:
    static constexpr int kPlotPane = 0, kFormPane = 1, kTablePane = 2;

    CTPlotInteractiveEditor(CTPlotReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                            QWidget* parent = nullptr);
    ~CTPlotInteractiveEditor() override;

    void Redraw() override;
    void OnPaneRangeChanged(int pane, double lower, double upper) override;
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int pane, CReportGraphData& graph) override;
    void FillTable(CReportOptionsTable& table) override;
    void OnUnitsReset() override;

    TPlotEditor* GetForm() const { return m_form.get(); }
    CReportGraphRangeWin* GetPlotRangeWindow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CTPlotReportType* m_type;
    std::unique_ptr<TPlotEditor> m_form;
};
