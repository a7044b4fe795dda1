#pragma once
// CAlphaSInteractiveEditor: the interactive editor of the alpha-s report.
// Top left the alpha-s plot as a range graph on which the user drags the
// alpha-s window of the line fit; top right the alpha-s options form
// (CAlphaSEditor on template 5463: reference table and files, window,
// reference area and quantity at 0.4); bottom left the results; bottom
// right the sample's isotherm in the interactive report's range window. A
// dragged window is stored clamped to 0 to 1000; every change of the form
// or the drag recalculates and redraws.

#include <QWidget>

#include <memory>

#include "reports/editors_ui/CInteractiveReport.h"

class CAlphaSReportType;
class CAlphaSEditor;

class CAlphaSInteractiveEditor : public QWidget, public CInteractiveReport {
public:
    static constexpr int kPlotPane = 0, kFormPane = 1, kTablePane = 2;

    CAlphaSInteractiveEditor(CAlphaSReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                            QWidget* parent = nullptr);
    ~CAlphaSInteractiveEditor() override;

    void Redraw() override;
    void OnPaneRangeChanged(int pane, double lower, double upper) override;
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int pane, CReportGraphData& graph) override;
    void FillTable(CReportOptionsTable& table) override;

    CAlphaSEditor* GetForm() const { return m_form.get(); }
    CReportGraphRangeWin* GetPlotRangeWindow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CAlphaSReportType* m_type;
    std::unique_ptr<CAlphaSEditor> m_form;
};
