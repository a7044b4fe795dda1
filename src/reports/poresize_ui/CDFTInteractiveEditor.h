#pragma once
// CDFTInteractiveEditor: the interactive editor of the DFT report types.
// Its options form (CDFTReportEditor) sits in the top right quadrant;
// beside it the DFT result graph of every used data set (top left), the
// graph of fit quality against the regularization parameter (bottom left)
// on which a red pick line marks the selected regularization, and the
// sample's isotherm with its draggable relative-pressure range (bottom
// right).
//
// A DFT fit is slow (one per data set and fifteen more for the
// regularization scan), so nothing is computed all at once: the first fit
// runs when the calculation starts, then one fit per idle step of the file
// subsystem's idle queue (CDFTStepwiseCalculation), each followed by a
// redraw; the scan graph's subtitle counts the fits. A new model, a toggled
// smoothing flag or a new range drops every result and starts again; a new
// user regularization value recomputes only its own scan entry; choosing
// another entry (in the list or by dragging the pick line, which jumps from
// entry to entry) recomputes nothing: the shown result is the scan's.
//
// The dual-model editor's isotherm (log x axis from 1e-10 to 1) holds four
// curves: the first sample's points (symbols) and its fitted isotherm (a
// black line), the dual sample's whole isotherm (symbols, its points inside
// the dual range marked) and its fitted isotherm (a black line). A failed
// fit leaves the two fitted curves empty rather than showing an older fit.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <memory>

#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/poresize_ui/CDFTReportEditor.h"
#include "reports/poresize_ui/CModelSpecChangeNotify.h"
#include "reports/editors_ui/CReportGraphPointWin.h"

class CDFTInteractiveResultGraph;
class CDFTReportEditor;
class CDFTReportType;
class CDFTScanGraph;
class CDFTStepwiseCalculation;
class CInteruptQueue;
class CReportGraphData;
class CReportGraphWin;
class QRadioButton;
class QScrollArea;

class CDFTInteractiveEditor : public QWidget,
                              public CInteractiveReport,
                              public CModelSpecChangeNotify,
                              public CReportGraphPointWinNotify {
public:
    // queue: the idle queue the steps go to (the file subsystem's).
    CDFTInteractiveEditor(CDFTReportType* type, CIsothermReportType* isotherm, std::shared_ptr<GADList> dataSets,
                          CInteruptQueue* queue, QWidget* parent = nullptr);
    ~CDFTInteractiveEditor() override;

    // Starts the calculation when the report holds no results, then redraws.
    void Recalculate();
    void StartCalculation();
    void RestartCalculation();
    // Redraws every pane from the report type's present results.
    void ShowResults();

    // ---- hooks of the form
    void ModelChanged() override { Recalculate(); }
    void ParameterChanged() override { RestartCalculation(); }
    void SelectionChanged() override { ShowResults(); }
    // ---- the scan graph's pick line
    void OnPointMoved(int index, bool final, double x) override;
    // ---- the interactive report
    void Redraw() override { Recalculate(); }
    void ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections) override;
    void OnRangeChanged(int id, bool final, double lower, double upper) override;

    // ---- the dual-model report: which sample's range the isotherm edits
    enum ERangeFilter : std::uint16_t { kMainRange = 0, kDualRange = 1 };
    // The radios' press: the range window shows the chosen sample's range.
    void ApplyRangeFilter(ERangeFilter filter);
    ERangeFilter GetRangeFilter() const { return m_rangeFilter; }
    // The two radios (null unless the report is the dual-model type).
    QRadioButton* GetRangeRadio(ERangeFilter filter) const { return m_rangeRadios[filter == kDualRange ? 1 : 0]; }

    bool IsCalculationPending() const;
    CDFTReportEditor* GetForm() const { return m_form; }
    CReportGraphPointWin* GetScanWindow() const { return m_scanWindow.data(); }
    CReportGraphWin* GetResultWindow() const { return m_resultWindow.data(); }
    CReportGraphData* GetScanGraph() const { return m_scanGraph.get(); }
    CReportGraphData* GetResultGraph() const { return m_resultGraph.get(); }
    CDFTReportType* GetDFTReportType() const { return m_type; }

    // The form's width in pixels (the right column).
    static constexpr int kFormWidth = 440;
    static constexpr int kFormHeight = 520;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CDFTReportType* m_type;
    QPointer<QScrollArea> m_formScroll;
    QPointer<CDFTReportEditor> m_form;
    std::unique_ptr<CReportModel> m_paneModel;
    std::unique_ptr<CReportGraphData> m_resultGraph;
    std::unique_ptr<CDFTInteractiveResultGraph> m_result;
    QPointer<CReportGraphWin> m_resultWindow;
    std::unique_ptr<CReportGraphData> m_scanGraph;
    std::unique_ptr<CDFTScanGraph> m_scan;
    QPointer<CReportGraphPointWin> m_scanWindow;
    std::unique_ptr<CDFTStepwiseCalculation> m_steps;
    // The dual-model isotherm's curves: set up once, refilled by ShowResults.
    void SetUpDualIsothermGraph();
    void ShowDualIsotherms();

    bool m_showing = false;
    ERangeFilter m_rangeFilter = kMainRange;
    QRadioButton* m_rangeRadios[2] = {nullptr, nullptr};
};
