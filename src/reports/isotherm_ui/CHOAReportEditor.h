#pragma once
// The heat-of-adsorption report editor (template 5262, menu command 1178):
// a modal dialog that lists the samples measured at several bath
// temperatures (grid 120, in rising temperature; one check column per
// quantity adsorbed), the quantities (edited in CHOAVolumeEditor), the
// title, logo, outputs and destination, and calculates the report.
//
// Its whole state lives in the state file "hoastate" in the data root: read
// when the editor opens, written when it opens, on OK and on every
// Calculate; "*.HOA" files hold the same text. A tick set in the grid is
// stored in the sample's selection at once, so a rebuild of the grid
// (adding a sample, editing the quantities) keeps it. Cancel gives back the
// destination the dialog opened with. A state text that cannot be written
// is told with the file and the cause, and OK then keeps the dialog open.
// OK, like Calculate, makes the report; when none can be made it says
// what is missing and the dialog stays open (the state already written).

#include <functional>
#include <memory>

#include "datafiles/CReportDest.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKVGridSubEditor.h"
#include "foundation/CUnitSelectionChangeNotify.h"
#include "reports/isotherm/CHOAReport.h"
#include "reports/isotherm/HOAStateText.h"

class CReportDestSubEditor;
class CKVTextEditField;
class QWidget;

class CHOAGrid : public CKVGridSubEditor {
public:
    static constexpr unsigned kGridId = 120;
    // Data columns: 0 the sample's name, 1 its bath temperature, 2 + j the
    // tick of quantity j.
    static constexpr int kFirstQuantityColumn = 2;
    // The grid's width in average characters, whatever the quantities.
    static constexpr int kWidthChars = 46;
    CHOAGrid(CKVBaseView* view, SHOAState* state);

    void FillGrid() override;
    void Refresh() override { FillGrid(); }
    void OnCellEdited(int row, int column, const CStr& text) override;
    // The name shown for a sample path: the base name, or its first 30
    // characters and "..." when it has more than 40.
    static CStr ShownName(const CStr& path);

private:
    SHOAState* m_state;
};

class CHOAReportEditor : public CMessageFormDlg, public IHOAEditor, public CUnitSelectionChangeNotify {
public:
    static constexpr int kTemplate = 5262;
    static constexpr unsigned kMenuCommand = 1178;
    // Said after the cause when the state text could not be written.
    static constexpr int kTextNotSaved = 52703;
    enum : unsigned {
        kQuantityUnit = 99, kAdd = 121, kRemove = 122, kClear = 123, kQuantities = 124, kOutput1 = 125,
        kOutput2 = 126, kOutput3 = 127, kCalculate = 130, kLogoOn = 132, kLogoPath = 133, kBrowseLogo = 134,
        kLogoHeight = 136, kLogoWidth = 141, kTitleOn = 143, kTitle = 144, kSaveFile = 152, kOpenFile = 153,
    };

    explicit CHOAReportEditor(ui::IWindow* parent, int templateId = kTemplate);
    ~CHOAReportEditor() override;

    // Reads the state file; without one: one quantity (0.0001), the default
    // title and the logo beside the program.
    void LoadState();
    bool InitializeFields() override;
    bool CanAccept() override;
    bool CanCancel() override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

    // ---- commands
    // Adds sample files (skipping listed paths), each ticked for every quantity.
    void AddSampleFiles(const std::vector<CStr>& paths);
    int OnAddSamples();
    int OnRemoveSample();
    int OnClearSamples();
    int OnEditQuantities();
    int OnCalculate();
    int OnBrowseLogo();
    int OnSaveHoaFile();
    int OnOpenHoaFile();
    // Reads a "*.HOA" file into the editor; false (message 7192) when it
    // cannot be opened, the editor unchanged.
    bool OpenHoaFile(const CStr& path);
    // False when the file could not be written (the user was told why).
    bool SaveHoaFile(const CStr& path);
    // Writes the state file; closes the dialog with OK when closeAfter.
    // False when it could not be written (the user was told why).
    bool SaveState(bool closeAfter);
    void EnableControls(bool on);

    // ---- IHOAEditor (read by the report)
    std::size_t GetSampleCount() const override { return m_state.sampleFiles.size(); }
    CFileSpec GetSampleFile(std::size_t i) const override;
    double GetBathTemperature(std::size_t i) const override;
    std::size_t GetQuantityCount() const override { return m_state.quantities.size(); }
    double GetQuantity(std::size_t j) const override;
    bool IsTicked(std::size_t i, std::size_t j) const override { return m_state.IsSelected(i, j); }
    bool IsQuantityUsable(std::size_t j) const { return m_state.IsQuantityUsable(j); }
    bool GetOutputSwitch(int k) const override;
    const CReportDest& GetDestination() const override { return m_destination; }
    SHOAHeaderSettings GetHeaderSettings() const override;
    ELoad LoadDataSet(const CFileSpec& file, GAD& set, CStr& detail) override;
    void ShowError(const CStr& text, bool ownerEditor) override;

    SHOAState& GetState() { return m_state; }
    CReportDest& GetCurrentDestination() { return m_destination; }
    CHOAGrid* GetGrid() const { return m_grid; }
    bool HasReadFailure() const { return m_readFailure; }
    // The state file's path: "hoastate" in the data root.
    static std::string StateFilePath();
    // The bath temperature of a sample file (K; 0 without a source).
    static double ReadBathTemperature(const CStr& path);

    // Seams of the dialogs the editor runs (tests answer them): the quantity
    // editor (true: OK), the question of Clear (true: Yes).
    static std::function<bool(CHOAReportEditor& editor, std::vector<double>& list)>& QuantityRunner();
    static std::function<bool(const CStr& question)>& Confirm();

private:
    void ReadText(const std::string& text);
    // Calculates and, when that succeeds, makes and sends the report; its
    // controls stay disabled (the caller enables them again or closes).
    bool MakeReport();
    void RefreshAll();
    void ShowQuantityUnit();
    void SpanFormWidth(QWidget* table);

    SHOAState m_state;
    CReportDest m_destination;
    CReportDest m_savedDestination;
    CReportDestSubEditor* m_destEditor = nullptr;
    CHOAGrid* m_grid = nullptr;
    CKVTextEditField* m_logoField = nullptr;
    bool m_readFailure = false;
};

// Registers template 5262 (once).
void RegisterHOAReportTemplate();
// Command 1178 on the program's menu opens the editor modally over the main
// window (false: remove the handler).
void SetupHOAReportMenu(bool install);
// Opens the editor modally over the parent: state loaded, dialog run.
bool RunHOAReportEditor(ui::IWindow* parent);
