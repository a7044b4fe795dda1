#pragma once
// The Langmuir interactive editor (template 5453): the Langmuir transform
// plot with the fit range as a draggable range (top left), the results
// table (top right) and the sample's isotherm range window (bottom right).
// A range dragged on the transform plot arrives in the user's pressure
// unit and is stored as the fit range in base units (clamped to the
// absolute-pressure limits); the report is recalculated and redrawn.

#include <QWidget>
#include <memory>

#include "reports/editors_ui/CInteractiveReport.h"

class CContainer;
class CLangmuirReportType;
class CReportType;

class CLangmuirInteractiveEditor : public QWidget, public CInteractiveReport {
public:
    static constexpr int kTemplate = 5453;
    CLangmuirInteractiveEditor(CLangmuirReportType& type, CIsothermReportType* isotherm,
                               std::shared_ptr<GADList> dataSets, QWidget* parent = nullptr);
    ~CLangmuirInteractiveEditor() override;

    void Redraw() override;
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int pane, CReportGraphData& graph) override;
    void FillTable(CReportOptionsTable& table) override;
    void OnPaneRangeChanged(int pane, double lower, double upper) override;
    void OnUnitsReset() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFitRange();
    CLangmuirReportType& m_type;
};

// The template's registration (once).
void RegisterLangmuirInteractiveTemplate();
// The Langmuir type's interactive editor n (only 0): a view of the sample's
// frame when the parent is a frame that owns its editors, else a window of
// its own; false for another type or n, or when template 5453 is not
// registered.
bool OpenLangmuirInteractiveEditor(CLangmuirReportType& type, unsigned n, CContainer* parent,
                                   std::shared_ptr<GADList> data);
// The empty form of the Langmuir editor's view in the sample's frame.
constexpr int kLangmuirInteractiveViewTemplate = 100000 + CLangmuirInteractiveEditor::kTemplate;
