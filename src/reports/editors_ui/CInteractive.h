#pragma once
// CInteractive: the part of every interactive report editor that owns its
// panes. Beside the editor's form it shows up to four graph panes (range
// graphs on which the user drags a range, or plain graphs) and up to two
// result tables, in the four quadrants of the editor window (see
// CInteractiveLayout for the split), moves the form's own controls out of
// their way on every size change, turns a dragged range into a call of the
// editor (OnPaneRangeChanged), refreshes every pane after a recalculation,
// and can show an error report in place of a pane whose content failed.
//
// A derived editor fills the hooks: InitPaneGraph once per graph pane,
// FillPaneGraph / FillTable / FillSecondTable on every Refresh, and
// OnPaneRangeChanged for a dragged range. Live panes call the editor while
// the mouse still drags; others only when the button is released.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>
#include <memory>
#include <vector>

#include "foundation/CStr.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "reports/editors/CInteractiveLayout.h"
#include "reports/editors_ui/CContext.h"
#include "reports/editors_ui/CReportGraphRangeWin.h"

class CReportGraphData;
class CReportGraphWin;
class CRSGraphAxisData;
class CReportModel;
class CReportOptionsTable;
class CReportTypeData;
class CReportTypeWin;

class CInteractive : public CReportGraphRangeWinNotify, public CContext, public CUnitSelectionChangeNotify {
public:
    static constexpr int kPaneCount = CInteractiveLayout::kPaneCount;
    static constexpr int kNoPane = 4;
    static constexpr int kTextTableTitle = 1893;
    static constexpr int kTextError = 3111;

    // host: the editor's form window, parent of every pane window. Its
    // current size is taken as the form's design size.
    explicit CInteractive(QWidget* host);
    ~CInteractive() override;
    CInteractive(const CInteractive&) = delete;
    CInteractive& operator=(const CInteractive&) = delete;

    // ---- range windows
    void OnRangeChanged(int pane, bool final, double lower, double upper) override;

    // ---- hooks of the editors
    // Redraws every pane from the current calculation.
    virtual void Refresh();
    virtual void OnPaneRangeChanged(int pane, double lower, double upper) { (void)pane, (void)lower, (void)upper; }
    virtual void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph)
    {
        (void)pane, (void)model, (void)graph;
    }
    virtual void FillPaneGraph(int pane, CReportGraphData& graph) { (void)pane, (void)graph; }
    // An axis the user set in the axis dialog of graph (a pane, or kNoPane
    // for the isotherm range graph), and the choices kept so far put back
    // on a graph just built; the editor decides where they outlive it.
    virtual void KeepAxisChoice(int graph, const CRSGraphAxisData& axis) { (void)graph, (void)axis; }
    virtual void RestoreAxisChoices(int graph, CReportGraphData& data) { (void)graph, (void)data; }
    // The window's axis dialog, its OK kept through KeepAxisChoice.
    void KeepAxisChoicesOf(CReportGraphWin& window, int graph);
    virtual void FillTable(CReportOptionsTable& table) { (void)table; }
    // Fills the results table with what a failed calculation says in place
    // of its results; false (the table untouched) when nothing failed.
    virtual bool FillFailure(CReportOptionsTable& table)
    {
        (void)table;
        return false;
    }
    virtual void FillSecondTable(CReportOptionsTable& table) { (void)table; }
    virtual void RebuildSecondTable(CReportOptionsTable& table) { (void)table; }
    // The window placed in pane 3 when the editor names none (the
    // interactive report's isotherm range window).
    virtual QWidget* GetMainRangeWindow() { return nullptr; }
    virtual void SetEditing(bool on) = 0;

    // ---- context menu and units
    int AddMenuItems(QMenu& menu, int position) override
    {
        (void)menu, (void)position;
        return 0;
    }
    bool OnMenuCommand(unsigned command) override
    {
        (void)command;
        return true;
    }
    void OnUnitsReset() override;

    // ---- panes
    void CreateRangeGraphPane(int pane, bool live);
    void CreateGraphPane(int pane, bool live);
    void CreateTablePane(int pane, double labelShare);
    void CreateTablePane(int pane, double labelShare, const CStr& title);
    // A second result table in another quadrant.
    void CreateSecondTablePane(int pane, double labelShare, const CStr& title);
    void CreateErrorPane(int pane, const CStr& message);
    // Shows a one-row report in place of the pane: the message labelled
    // "INTERNAL ERROR", or the label given (an empty message leaves the
    // report blank).
    void ShowPaneError(const CStr& message, const CStr& title, int pane);
    void ShowPaneError(const CStr& message, const CStr& title, int pane, const CStr& label);
    void HidePaneError(int pane);
    bool IsPaneErrorShown(int pane) const { return pane >= 0 && pane < kPaneCount && m_panes[pane].errorShown; }
    void SetPaneRange(int pane, double lower, double upper);
    QWidget* GetPaneWindow(int pane) const;
    CReportGraphData* GetPaneGraph(int pane) const;
    CReportOptionsTable* GetTable() const { return m_table.table.get(); }
    // Places a window in quadrant i whatever the pane holds (null clears).
    void SetOverrideWindow(int pane, QWidget* window);
    // A top pane (0 or 1) whose window takes its whole column, the quadrant
    // below it too (an editor with nothing of its own there).
    void SetFullColumnPane(int pane) { m_fullColumnPane = pane; }

    // Lays the panes out for a cx x cy editor window and moves the form's
    // own controls by the change of the split; extra windows take their
    // quadrant (pane 3 falls back to GetMainRangeWindow).
    void LayoutPanes(int cx, int cy, const std::array<QWidget*, kPaneCount>& extra = {});
    // Controls that follow the split: mode 1 with the column split, 2 with
    // the row split, 3 with both. Without groups every other child of the
    // host follows the column split.
    void AddAnchoredGroup(std::vector<QWidget*> windows, int mode);
    // Shows a form window of the editor's own in a frameless scroll area at
    // the host's top left corner: the form at its size hint, the area as
    // wide as the form and its scroll bar and at most maxHeight high. That
    // area is the form's quadrant in the layout.
    void PlaceScrolledForm(QWidget* form, int maxHeight);
    const CInteractiveLayout& GetLayout() const { return m_layout; }
    CInteractiveLayout& GetLayout() { return m_layout; }

    CReportModel& GetReportModel() { return *m_model; }
    QWidget* GetHost() const { return m_host; }

    // Marks the points of the curve's x values in [lower, upper] (and not
    // excluded) in its point-selection column (data slot 4).
    void SelectPointsInRange(CReportGraphData& graph, std::size_t curve, double lower, double upper,
                             const std::vector<std::uint16_t>& exclusions = {});

protected:
    struct STablePane {
        int pane = kNoPane;
        std::unique_ptr<CReportOptionsTable> table;
        QPointer<CReportTypeWin> window;
    };
    struct SPane {
        bool live = true;
        std::unique_ptr<CReportGraphData> graph;
        QPointer<CReportGraphWin> window;
        std::unique_ptr<CReportOptionsTable> errorTable;
        QPointer<CReportTypeWin> errorWindow;
        bool errorShown = false;
        QPointer<QWidget> override;
    };

    void FinishGraphPane(int pane, CReportGraphWin* window);
    bool IsPaneWindow(const QWidget* w) const;
    // Whether the mouse may change the pane graphs ("RestrictUser" off).
    static bool MouseAllowed();

    QPointer<QWidget> m_host;
    std::unique_ptr<CReportModel> m_model;
    std::array<SPane, kPaneCount> m_panes;
    STablePane m_table;
    STablePane m_secondTable;
    CInteractiveLayout m_layout;
    int m_fullColumnPane = kNoPane;
    std::vector<std::pair<std::vector<QPointer<QWidget>>, int>> m_groups;
};
