#pragma once
// The interactive Horvath-Kawazoe editor (template 5454): the options form
// (CHKEditor) beside the report's graph (pane 0: cumulative pore volume and
// dV/dw over the pore width) and its results (pane 2: total pore volume,
// the pressure it is reached at, the median pore width), with the sample's
// isotherm in the interactive report's range window. Every option change
// recalculates the report and redraws; nothing is dragged on the graph.

#include <memory>

#include <QtWidgets/QWidget>

#include "forms/CContainer.h"
#include "reports/editors_ui/CInteractiveReport.h"

class CHKEditor;
class CHKReportType;
class CIsothermReportType;

class CHKInteractiveEditor : public QWidget, public CInteractiveReport {
public:
    CHKInteractiveEditor(CHKReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                         QWidget* parent);
    ~CHKInteractiveEditor() override;

    void Redraw() override;
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int pane, CReportGraphData& graph) override;
    void FillTable(CReportOptionsTable& table) override;

    CHKEditor* GetForm() const { return m_form.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CHKReportType* m_type;
    CContainer m_formHost;
    std::unique_ptr<CHKEditor> m_form;
    bool m_ready = false;
};
