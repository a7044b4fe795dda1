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
// A sample of entered points (sample status 4) gets button 122, which reads
// isotherm points from a "*.TXT" file, and button 124, which reads them from
// the clipboard's plain text, both through the collected data's
// entered-point import (header and line rules there; a text without a
// valid header changes nothing and the import says what it expects; a file
// that cannot be opened says why and changes nothing). When points were
// read the main data set is rebuilt, the editor recalculates and is marked
// modified. Other samples show neither button.
//
// Attached to its sample (AttachSample, done by the program's opener) the
// editor also edits the sample's collected data: the free-space form of the
// collected data sits under the choices (every change rebuilds the main
// data set and recalculates), button 121 opens the collected Po and
// temperature editor in a child window of the sample's frame, and field 241
// edits the sample mass (a mass outside the mass limits is refused with the
// range message and the field shows the stored mass again). The editor
// watches the collected data: whatever changes them (an analysis adding
// points, the Po editor, an import) rebuilds the main data set and redraws.
// Attaching rebuilds it once as well (without marking anything modified),
// so a sample whose points cannot be reduced says why from the start.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

#include "collected/CGasAdsCollectedData.h"
#include "reports/editors_ui/CInteractiveReport.h"
#include "reports/editors_ui/CReportGraphPointWin.h"

class CFileSpec;
class CIsothermFreeSpaceForm;
class CSampleMass;
class CSummaryReportType;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// What the editor edits of its sample beside the report options.
struct SIsothermEditorSample {
    CGasAdsCollectedData* collected = nullptr;
    // The sample information's mass (grams).
    CSampleMass* mass = nullptr;
    // Rebuilds the main data set from the collected data.
    std::function<void()> rebuild;
    // Button 121: shows the collected Po and temperature editor; false when
    // none can be shown.
    std::function<bool()> openPoEditor;
};

class CIsothermInteractiveEditor : public QWidget,
                                   public CInteractiveReport,
                                   public CReportGraphPointWinNotify,
                                   public ICollectedDataObserver {
public:
    static constexpr int kTitleText = 12205;
    // Panes: the linear graph and the form beside it on top, the
    // logarithmic graph and the summary table below.
    static constexpr int kLinearPane = 0, kFormPane = 1, kLogPane = 2, kTablePane = 3;
    static constexpr int kFormWidth = 440, kFormHeight = 170;
    // 122 saves the isotherm's points as text; 125 reads entered points
    // from such a file (a sample of entered points only).
    static constexpr int kPoButton = 121, kSaveButton = 122, kPasteButton = 124, kImportButton = 125, kMassField = 241;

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

    // Entered points: import reads a narrow text stream (from the named
    // file, or pasted without one) and answers the number of points read;
    // rebuild rebuilds the main data set from the collected data. Shows
    // buttons 125 and 124.
    using FEnteredPointsImport = std::function<std::uint16_t(std::istream&, const CFileSpec*)>;
    void EnableEnteredPoints(FEnteredPointsImport import, std::function<void()> rebuild);
    QPushButton* GetPasteButton() const { return m_paste; }
    QPushButton* GetImportButton() const { return m_importButton; }
    // Button 124: the clipboard's plain text through the import; true when
    // points were read.
    bool PasteEnteredPoints();
    // Button 125: one existing "*.TXT" file chosen in the samples' folder,
    // then ImportEnteredPointsFrom; false when cancelled or nothing read.
    bool ImportEnteredPointsFromFile();
    // The file through the import; a file that cannot be opened shows why
    // and changes nothing. True when points were read.
    bool ImportEnteredPointsFrom(const CFileSpec& path);
    // Button 122: a "*.TXT" file named in the save dialog, then
    // SavePointsTo; false when cancelled or not written.
    bool SavePointsToFile();
    // Writes every point of the isotherm, in the order taken, as relative
    // pressure and quantity adsorbed (cm3/g STP) under a header the entered-
    // points import reads, so the file can be edited and read back. A
    // failure shows its cause; false then, and with no points.
    bool SavePointsTo(const CFileSpec& path);
    QPushButton* GetSaveButton() const { return m_saveButton; }
    // Points were read: marks the editor modified, rebuilds the main data
    // set and recalculates.
    void OnPointsLoaded();

    // Ties the editor to its sample (see above); once, after construction.
    void AttachSample(SIsothermEditorSample sample);
    // The collected data changed: the main data set is rebuilt and the
    // editor recalculates. While the last rebuild could not reduce the
    // isotherm the table shows why.
    int OnCollectedDataChanged(CGasAdsCollectedData& data) override;
    // Field 241: stores a mass in grams into the sample information,
    // rebuilds and recalculates; a mass outside the limits shows the range
    // message and changes nothing (false).
    bool SetSampleMass(double grams);
    // Button 121.
    bool OpenPoEditor();
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;

    QPushButton* GetPoButton() const { return m_poButton; }
    QLineEdit* GetMassField() const { return m_massEdit; }
    CIsothermFreeSpaceForm* GetFreeSpaceForm() const { return m_freeSpace.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Recalculate();
    void RebuildGraphs();
    // The editor graphs' pressure kind (EInterPlotType) of the axis shown.
    int PlotKind() const;
    // Shows the graph panes' error pane while the isotherm cannot be
    // calculated (a failed reduction or report), hides it once it can.
    void ShowCalculationError(bool isothermOk);
    void Layout();
    void RebuildMainDataSet();
    // Watches the collected data and lays out their free-space form.
    void JoinCollectedData(CGasAdsCollectedData& collected);
    void CommitMassText();
    void ShowMass();
    void UpdatePoCaption();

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
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_paste = nullptr;
    QPushButton* m_importButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_poButton = nullptr;
    QWidget* m_massRow = nullptr;
    QLineEdit* m_massEdit = nullptr;
    QLabel* m_massUnit = nullptr;
    FEnteredPointsImport m_import;
    std::function<void()> m_rebuild;
    std::function<bool()> m_openPoEditor;
    CGasAdsCollectedData* m_collected = nullptr;
    // Status of the last rebuild from the collected data (0: reduced).
    int m_dataSetStatus = 0;
    bool m_errorShown = false;
    CStr m_errorText;
    CSampleMass* m_mass = nullptr;
    std::unique_ptr<CIsothermFreeSpaceForm> m_freeSpace;
};
