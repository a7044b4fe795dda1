#pragma once
// CDubininInteractiveEditor: the interactive editors of the Dubinin report,
// editor 0 for the Radushkevich fit and 1 for the Astakhov fit. The options
// form sits top right; the transform plot (log of the quantity adsorbed
// against (log10(Po/P))^n, one curve per used data set) top left, on which
// the user drags the fit range; the fit's results bottom left; the
// isotherm bottom right. Every change recalculates the report and redraws.
// The Radushkevich editor follows the drag live; the Astakhov editor waits
// for the release, because its plot's x axis moves with the fitted exponent
// (its range pane is placed again after every calculation).
//
// The isotherm's band is the editor's fit range, as the transform plot's
// band is: it shows the range the fit takes its points from (where the
// report's pressure range and the fit range overlap; the filled points),
// placed again whenever the fit range moves, and a band dragged there
// becomes the fit range the form's fields show (rounded to their decimals,
// inside the pressure range, above 0). The report's pressure range, which
// both fits and the printed report share, is left to the form's pressure
// button. A band reported again unchanged changes nothing.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <utility>
#include <vector>

#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/poresize_ui/CDubininReportEditor.h"

class CDataSetColumn;
class CDubininReportEditor;
class CDubininReportType;

class CDubininInteractiveEditor : public QWidget, public CInteractiveReport {
public:
    CDubininInteractiveEditor(CDubininReportType* type, CIsothermReportType* isotherm,
                              std::shared_ptr<GADList> dataSets, int editor, QWidget* parent = nullptr);
    ~CDubininInteractiveEditor() override;

    void Redraw() override;
    void InitPaneGraph(int pane, CReportModel& model, CReportGraphData& graph) override;
    void FillPaneGraph(int pane, CReportGraphData& graph) override;
    void FillTable(CReportOptionsTable& table) override;
    void OnPaneRangeChanged(int pane, double lower, double upper) override;
    // The isotherm's band (and a point marked on it) after the editor is
    // built: the band is the fit range.
    void OnRangeChanged(int id, bool final, double lower, double upper) override;
    void OnUnitsReset() override;
    // Pane 0's range and the isotherm's band from the editor's fit range.
    void UpdateRangePane();
    // The relative pressures the fit takes its points from.
    std::pair<double, double> FitRangeUsed() const;

    int GetEditorNumber() const { return m_editor; }
    CDubininReportEditor* GetForm() const { return m_form; }

    static constexpr int kFormWidth = 440;
    static constexpr int kFormHeight = 430;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CDubininReportType* m_type;
    int m_editor;
    QPointer<CDubininReportEditor> m_form;
    bool m_built = false;
    // Set once the base applied the stored pressure range at its start:
    // from then on the isotherm's band stands for the fit range.
    bool m_bandIsFitRange = false;
};
