#pragma once
// CInteractiveReport: the base that turns a report-option editor into an
// interactive one. Beside the editor's fields it shows the sample's
// isotherm in a range window on which the user drags a pressure range;
// each applied range is stored in the edited report type (base units; an
// absolute range for the Langmuir report and for the user-defined report
// of an absolute-pressure adsorptive), the point selections go into the
// main data set, and the editor recalculates and redraws.
//
// While it exists both report types are in interactive mode (their used
// sample count follows the overlay-samples switch alone). A sample without
// overlay files opens with the overlay switch off; the imported-data
// overlay is switched off except for pore-size reports whose options hold
// imported data. The editor's frame size is remembered under
// "PhysiReportSize" (950 x 700 at first). For a restricted user
// ("RestrictUser") the range cannot be dragged.
//
// The range window's context menu (34025 to 34030) toggles the report's
// selection and overlays and runs the overlay-file and imported-data
// choices (hooks of the editor; a missing one does nothing).
//
// An axis set in a view's axis dialog is kept for the session in the
// report type; an x axis whose range the options store (FindStoredCorners)
// also keeps its direction there, so a Reversed axis is saved with them.

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "reports/editors/CInteractiveSize.h"
#include "reports/editors/InteractiveReportRules.h"
#include "reports/editors_ui/CInteractive.h"
#include "reports/framework/CStoredAxisCorners.h"

class CContainer;
class CIsothermReportType;
class CReportOptionsBase;
class CReportType;
class GAD;
class GADList;

class CInteractiveReport : public CInteractive {
public:
    // editor: the form window (the panes' host); frame: the window whose
    // size is remembered (null: none). adsorptiveAbsolute: the main
    // sample's adsorptive asks for absolute pressures.
    CInteractiveReport(CReportType* reportType, CIsothermReportType* isothermType, std::shared_ptr<GADList> dataSets,
                       QWidget* frame, QWidget* editor, bool adsorptiveAbsolute = false);
    ~CInteractiveReport() override;

    // Called once at the end of the editor's construction, after its panes.
    void Initialize(bool liveRange);

    // The isotherm range window's notification (its id is kRangeWindowId).
    void OnRangeChanged(int id, bool final, double lower, double upper) override;
    // A point marked on the isotherm: the selections become the report's.
    void OnReportRangeChanged(int id, bool final, double lower, double upper,
                              const std::vector<std::uint16_t>& selection) override;
    const std::vector<std::uint16_t>& GetPointSelections() const { return m_pointSelections; }
    // Stores a range (display units when absolute), the selections, redraws,
    // marks the editor modified.
    virtual void ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections);
    // The editor's recalculation and redraw; the base redraws the panes and
    // the isotherm.
    virtual void Redraw();
    void Refresh() override { Redraw(); }
    // A failed calculation of the report type: its table says what the
    // report says (the cause), never zeros as if it were a result.
    bool FillFailure(CReportOptionsTable& table) override;
    // The axis choices live in the report type, which outlives its views.
    void KeepAxisChoice(int graph, const CRSGraphAxisData& axis) override;
    void RestoreAxisChoices(int graph, CReportGraphData& data) override;
    void SetEditing(bool on) override { SetInteractiveMode(on); }
    void SetInteractiveMode(bool on);
    QWidget* GetMainRangeWindow() override;
    CReportGraphRangeWin* GetRangeWindow() const { return m_rangeWindow.data(); }
    CReportGraphData& GetRangeGraph() { return *m_rangeGraph; }

    int AddMenuItems(QMenu& menu, int position) override;
    bool OnMenuCommand(unsigned command) override;
    void OnUnitsReset() override;

    const SInteractiveReportFlags& GetFlags() const { return m_flags; }
    CReportType* GetReportType() const { return m_reportType; }
    CIsothermReportType* GetIsothermReportType() const { return m_isothermType; }
    GADList& GetDataSets() { return *m_dataSets; }
    GAD* GetMainDataSet() const;
    CReportOptionsBase* GetMainReportOptions() const;
    bool IsPoreSizeReport() const { return m_flags.poreSize; }
    bool IsModified() const { return m_modified; }
    CInteractiveSize* GetWindowSize() const { return m_windowSize.get(); }
    // Gives the editor's window the size it opens at: the remembered one,
    // else the report editors' default.
    void ResizeToInitialSize(QWidget& window) const;
    // The editor's window reports its new size (ignored inside a document
    // frame, which reports its own).
    void OnFrameResized(int cx, int cy);

    // Hooks of the context commands; each answers whether it changed
    // anything. Unset: nothing changes.
    std::function<bool()> selectOverlayFiles; // 34027
    std::function<bool()> pasteImportedData;  // 34028
    std::function<bool()> editImportedData;   // 34030
    // Re-creates the editor with data sets that match the new overlays.
    std::function<void()> rebuildView;
    // Told when the editor becomes modified.
    std::function<void()> onModified;
    // The editor became a view of a document frame: the frame opens at the
    // remembered size and reports its sizes (the editor's own no longer
    // count) until the editor goes. Unless the editor set them itself,
    // "Select overlay files..." opens the overlay picker on the sample's
    // report options and a rebuild makes the frame's view again, so the
    // editor comes back on the data sets of the new overlays.
    void JoinFrame(CContainer* frame);

    static constexpr int kRangeWindowId = 100;

protected:
    void SetModified();
    void Rebuild();
    // A report whose line fit has a range of its own beside the isotherm's
    // (BET, Langmuir) fits the points inside both: the range of the fit is
    // where the two overlap (the fit's own range when they do not).
    static std::pair<double, double> RangeTheFitUses(double isothermLower, double isothermUpper, double fitLower,
                                                     double fitUpper);
    // Moves the isotherm's band and its selected points to a range (as
    // shown) without storing it.
    void ShowIsothermRange(double lower, double upper);
    // An editor whose table says each of its fits' failures itself (the
    // Dubinin editors, per method) keeps its own rows then.
    void SetOwnFailureRows(bool on) { m_ownFailureRows = on; }
    // The stored corners an axis of a graph (a pane, or kNoPane) is drawn
    // from, when the options keep its range; none: the axis dialog's
    // choice lasts for the session only.
    virtual std::optional<CStoredAxisCorners> FindStoredCorners(int graph, const CRSGraphAxisData& axis)
    {
        (void)graph, (void)axis;
        return std::nullopt;
    }

private:
    bool m_ownFailureRows = false;
    CReportType* m_reportType;
    CIsothermReportType* m_isothermType;
    std::shared_ptr<GADList> m_dataSets;
    std::vector<std::uint16_t> m_pointSelections;
    bool m_liveRange = true;
    SInteractiveReportFlags m_flags;
    std::unique_ptr<CReportGraphData> m_rangeGraph;
    QPointer<CReportGraphRangeWin> m_rangeWindow;
    std::unique_ptr<CInteractiveSize> m_windowSize;
    CContainer* m_sizeFrame = nullptr; // the frame that reports the remembered size
    bool m_modified = false;
};
