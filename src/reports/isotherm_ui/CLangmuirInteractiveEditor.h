#pragma once
// The Langmuir interactive editor (template 5453): the Langmuir transform
// plot with the fit range as a draggable range (top left), the results
// table (top right) and the sample's isotherm range window (bottom right).
// A range dragged on the transform plot arrives in the user's pressure
// unit and is stored as the fit range in base units (clamped to the
// absolute-pressure limits); the report is recalculated and redrawn.
//
// The fit takes the points inside both the report's pressure range and its
// own fit range. Both bands of this view show the range the fit uses (where
// the two overlap), as in the BET view; a drag on either band stores the
// fit range only, as the options form's fields do, and the report range
// stays (Report Pressures... sets it). A fit range reaching outside the
// report range is said under the results, and the bands go back to what is
// fitted when a drag ends.
//
// Reversed set on the transform plot's x axis is kept in the plot's stored
// corners, so it is saved with the options.

#include <QtWidgets/QWidget>
#include <memory>
#include <optional>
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
    // The isotherm's band: the fit range follows it; the report range and
    // the point selections are stored as the base stores them.
    void ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections) override;
    // After the base: a finished drag puts both bands on the range the fit
    // uses.
    void OnRangeChanged(int id, bool final, double lower, double upper) override;
    void OnUnitsReset() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    std::optional<CStoredAxisCorners> FindStoredCorners(int graph, const CRSGraphAxisData& axis) override;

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
