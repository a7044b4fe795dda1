#pragma once
// The Langmuir interactive editor (template 5453): the Langmuir transform
// plot with the fit range as a draggable range (top left), the results
// table (top right) and the sample's isotherm range window (bottom right).
// A range dragged on the transform plot arrives in the user's pressure
// unit and is stored as the fit range in base units (clamped to the
// absolute-pressure limits); the report is recalculated and redrawn.
//
// The fit takes the points inside both the isotherm's band (the report's
// pressure range) and the transform plot's band (its fit range): in this
// view the two are one range, as in the BET view, so both bands show the
// points the result uses. A sample whose ranges differ opens with the
// bands on their overlap and keeps its ranges until a band is dragged.

#include <QtWidgets/QWidget>
#include <memory>
#include <vector>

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
    // The isotherm's band: the fit range follows it.
    void ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections) override;
    void OnUnitsReset() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The range the fit uses (base units) on the transform plot and, once
    // the view is built, on the isotherm, in the user's pressure unit.
    void ShowFitRange();
    CLangmuirReportType& m_type;
    bool m_bandsJoined = false;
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
