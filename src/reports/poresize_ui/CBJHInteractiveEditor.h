#pragma once
// The interactive BJH and Dollimore-Heal editor (templates 5451 and 5460):
// the options form (CBJHEditor) beside two live range graphs, pane 0
// (cumulative pore volume and dV/dlog(D)) and pane 2 (cumulative pore area
// and dA/dlog(D)), and the sample's isotherm in the interactive report's
// range window. Every option change recalculates the report and redraws;
// a pore-size range dragged on either graph is shown on both and stored as
// the report's lowest and highest pore size. The graphs plot the report's
// own pore diameters in Å, so the dragged range is in Å too (held within
// 1 to 99999.999); the form shows it in the user's unit. A sample that
// gives no distribution (no desorption branch, too few points) shows the
// report's line saying why in place of both graphs.

#include <memory>

#include <QtWidgets/QWidget>

#include "forms/CContainer.h"
#include "reports/editors_ui/CInteractiveReport.h"

class CBJHBaseReportType;
class CBJHEditor;
class CIsothermReportType;

class CBJHInteractiveEditor : public QWidget, public CInteractiveReport {
public:
    CBJHInteractiveEditor(CBJHBaseReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                          QWidget* parent);
    ~CBJHInteractiveEditor() override;
    static int TemplateFor(const CBJHBaseReportType& type);

    void Redraw() override;
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int pane, CReportGraphData& graph) override;
    void OnPaneRangeChanged(int pane, double lower, double upper) override;
    void OnUnitsReset() override;

    CBJHEditor* GetForm() const { return m_form.get(); }
    CBJHBaseReportType* GetBJHType() const { return m_type; }
    // Shows the report's pore-size range on both panes (Å, the graphs' x).
    void ShowPoreSizeRange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows why the main data set gave no distribution in place of both
    // graphs, or the graphs again once it gives one.
    void ShowFailure();

    CBJHBaseReportType* m_type;
    CContainer m_formHost;
    std::unique_ptr<CBJHEditor> m_form;
    bool m_ready = false;
    CStr m_failureShown;
};
