#pragma once
// CIsothermInteractiveEditor: the interactive editor of the isotherm
// report. The isotherm is shown twice, on a linear relative-pressure axis
// (top left) and on a logarithmic one (bottom left); each graph carries a
// pick line at the relative pressure of the summary report's chosen
// single-point item (adsorption total pore volume, desorption total pore
// volume or single-point surface area). Dropping the line looks the point
// up on the isotherm (the desorption branch for the desorption item) and
// stores its relative pressure in the summary report, which recalculates;
// the summary's single-point table is shown top right, the editor's
// choices bottom right (in place of the base's isotherm range window,
// which would only repeat the isotherm).
//
// Radio group 12200/12201 chooses the pressure axis: with absolute pressure
// no pick line is shown and the table stays empty. Group 12202 to 12204
// chooses the summary item; it is enabled while 12200 is chosen. An item
// without a pressure of its own (0) shows its line at 2/pi of the first
// measured relative pressure. Opening the editor changes nothing: only a
// drop that moves an item's pressure marks it modified.
//
// A sample of entered points (sample status 4) gets button 124, which reads
// isotherm points from the clipboard's plain text through the collected
// data's entered-point import (header and line rules there; a text without
// a valid header changes nothing and the import says what it expects).
// When points were read the main data set is rebuilt, the editor
// recalculates and is marked modified. Other samples show no such button.

#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/editors_ui/CReportGraphPointWin.h"

class CSummaryReportType;
class QButtonGroup;
class QPushButton;
class QRadioButton;

class CIsothermInteractiveEditor : public QWidget, public CInteractiveReport, public CReportGraphPointWinNotify {
public:
    static constexpr int kTitleText = 12205;
    // Panes: the linear graph, the summary table, the logarithmic graph,
    // the form (pane 3).
    static constexpr int kLinearPane = 0, kTablePane = 1, kLogPane = 2;
    static constexpr int kFormWidth = 440, kFormHeight = 170;

    CIsothermInteractiveEditor(CIsothermReportType* isotherm, CSummaryReportType* summary,
                               std::shared_ptr<GADList> dataSets, QWidget* parent = nullptr);
    ~CIsothermInteractiveEditor() override;

    void Redraw() override;
    void FillTable(CReportOptionsTable& table) override;
    void OnPointMoved(int index, bool final, double x) override;
    // The base's isotherm range window is not laid out (the form has its
    // quadrant), so the layout never shows it again.
    QWidget* GetMainRangeWindow() override { return nullptr; }

    // 0 relative pressure, 1 absolute pressure.
    int GetPressureAxis() const { return m_axis; }
    void SetPressureAxis(int axis);
    // The summary's single-point item 0, 1 or 2.
    int GetSummaryItem() const { return m_item; }
    void SetSummaryItem(int item);
    // The marker pressure of an item without a pressure of its own.
    double GetDefaultPressure() const { return m_defaultPressure; }
    CReportGraphPointWin* GetPointWindow(int i) const { return m_windows[static_cast<std::size_t>(i)].data(); }
    QRadioButton* GetRadio(int control) const;

    // Entered points: import reads a narrow text stream and answers the
    // number of points read; rebuild rebuilds the main data set from the
    // collected data. Shows button 124.
    void EnableEnteredPoints(std::function<std::uint16_t(std::istream&)> import, std::function<void()> rebuild);
    QPushButton* GetPasteButton() const { return m_paste; }
    // Button 124: the clipboard's plain text through the import; true when
    // points were read.
    bool PasteEnteredPoints();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Recalculate();
    void RebuildGraphs();

    CIsothermReportType* m_isotherm;
    CSummaryReportType* m_summary;
    int m_axis = 0;
    int m_item = 0;
    double m_defaultPressure = 0.0;
    std::unique_ptr<CReportModel> m_model;
    std::array<std::unique_ptr<CReportGraphData>, 2> m_graphs;
    std::array<QPointer<CReportGraphPointWin>, 2> m_windows;
    QButtonGroup* m_axisGroup = nullptr;
    QButtonGroup* m_itemGroup = nullptr;
    std::array<QRadioButton*, 5> m_radios{};
    bool m_recalculating = false;
    QPushButton* m_paste = nullptr;
    std::function<std::uint16_t(std::istream&)> m_import;
    std::function<void()> m_rebuild;
};
