#pragma once
// The SPC windows: the save question (template 1260), the control-limit
// dialog (1142), the variable dialog (5000), the chart editor (1140) and
// the options editor (1384, the view of an options file's document
// window), all forms on templates written with ui::CTemplateBuilder; and the
// program's SPC command (1085).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "forms/CKVFormDialog.h"
#include "forms/CKindChoiceDialog.h"
#include "forms/Editor.h"
#include "spc/CSPCControlData.h"

class CBaseSPCVarList;
class CContainer;
class CFileManager;
class CGasLibSPCOptFile;
class CGasLibSPCVarList;
class CReportDestSubEditor;
class CSPCGraphSet;
class CSPCTabularReport;
class CKVCheckListBoxField;
class CFileSelectComboField;
class CFileSpec;
class CSPCSampleList;
class CSPCReportOpt;

// The question before computed values are written with the options: OK
// keeps them; check 1023 stops the question for later saves.
class CSPCSaveMessageBox : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1260;
    static constexpr unsigned kDontAsk = 1023;
    explicit CSPCSaveMessageBox(ui::IWindow* parent);
    std::uint16_t GetDontAsk() const { return m_dontAsk; }

private:
    std::uint16_t m_dontAsk = 0;
};

// The centre line and limits of one control-chart graph; edits the record
// in place (CSPCControlData::Edit puts it back on Cancel). An edit is
// enabled only with its choice: 1240 with an entered centre (1236), 1249
// with sigma limits (1247), 1252 and 1253 with entered limits (1248).
class CSPCControlDataEdit : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1142;
    CSPCControlDataEdit(ui::IWindow* parent, CSPCControlData& data, int graphNumber);
    bool OnInitDialog() override;
    void UpdateControls();

private:
    CSPCControlData& m_data;
    int m_graph;
};

// The variables of the gas-adsorption catalogue as check boxes 1800 + i in
// dialog order (135 before 134). OK rebuilds the list: the id-0 entry, then
// every ticked id in dialog order with the reference pressure (760) as
// first value. Unused user parameters (1843 to 1845) are hidden.
class CGLSPCOptionsEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 5000;
    static constexpr unsigned kFirstCheck = 1800;
    // Positions 0 to 45 are on this dialog, the rest on the second (5004),
    // which button 1899 opens over the same flags.
    static constexpr int kFirstDialogPositions = 46;
    static constexpr unsigned kMoreButton = 1899;
    // The dialogs' own title, shown after the list's title text.
    static constexpr int kTextOwnTitle = 44201;
    CGLSPCOptionsEditor(ui::IWindow* parent, CBaseSPCVarList& list);
    bool OnInitDialog() override;
    bool CanAccept() override;
    std::array<std::uint16_t, 58>& Flags() { return m_flags; }

private:
    CBaseSPCVarList& m_list;
    std::array<std::uint16_t, 58> m_flags{};
};

// The variables that do not fit on the first dialog (template 5004), as
// check boxes over the first dialog's flags; Cancel puts back the flags as
// they were when it opened. Option switch 13 hides 1855, 1856 and the note
// 1858.
class CGLSPCMoreOptionsEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 5004;
    static constexpr unsigned kNote = 1858;
    CGLSPCMoreOptionsEditor(ui::IWindow* parent, std::array<std::uint16_t, 58>& flags, const CStr& title);
    bool OnInitDialog() override;
    bool CanCancel() override;

private:
    std::array<std::uint16_t, 58>& m_flags;
    std::array<std::uint16_t, 58> m_kept;
    CStr m_title;
};

// The choice of the kind of a new SPC options file: the shared kind choice
// (template 1371) captioned 1386, one button per offered kind in the order
// given (at most five) with the kind's family text and picture.
class CNewSPCTypeChoice : public CKindChoiceDialog {
public:
    CNewSPCTypeChoice(ui::IWindow* parent, const std::vector<std::uint16_t>& kinds);
    // The chosen kind; 0 while none was chosen.
    std::uint16_t GetChosenKind() const { return GetChosen(); }
};

// One chart slot: calculation (1242, 1243), order (1332 to 1336), the x
// and y variables (combos 1272 to 1275, the options' variables with their
// list labels), the axes (automatic scale 1346, 1326, 1339, 1352 with the
// fixed ranges 1344/1345, 1324/1325, 1337/1338, 1347/1348), and the control
// limits of each graph (1271, 1285, 1301). Enabling: the order only for a
// control chart; the x variable and the x axis only for a regression
// chart; a fixed range only while its automatic scale is off.
class CSPCGraphSetEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1140;
    CSPCGraphSetEditor(ui::IWindow* parent, CSPCGraphSet& chart);
    ~CSPCGraphSetEditor() override;
    bool OnInitDialog() override;
    void OnCancel() override;
    void UpdateControls();

private:
    CSPCGraphSet& m_chart;
};

// The tabular report's variables (check list 1244: the options' variables
// with their list labels, ticked when chosen) and its order (1332 date,
// 1333 file name). OK makes the ticked ids the chosen ones; Cancel puts the
// report back.
class CSPCTabularEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1141;
    static constexpr unsigned kList = 1244;
    CSPCTabularEditor(ui::IWindow* parent, CSPCTabularReport& report);
    ~CSPCTabularEditor() override;
    bool CanAccept() override;
    void OnCancel() override;

private:
    CSPCTabularReport& m_report;
    CKVCheckListBoxField* m_list = nullptr;
};

// The entries of an SPC series' sample list (template 48800): each listed
// sample file with a tick (OK drops the unticked ones) and the switch that
// takes every sample file of the first sample's folder instead of the list.
// Cancel leaves the list as it was.
class CSPCSampleListEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 48800;
    static constexpr unsigned kList = 48801;
    static constexpr unsigned kWholeFolder = 48802;
    CSPCSampleListEditor(ui::IWindow* parent, CSPCSampleList& list);
    bool CanAccept() override;

private:
    CSPCSampleList& m_list;
    CKVCheckListBoxField* m_entries = nullptr;
    std::uint16_t m_wholeFolder = 0;
};

// The SPC options editor, the view of an options file's document window:
// options from another SPC file of the same group (1171), samples (1238
// chooses the sample files in the sample-list dialog, whose check box takes
// every analysed sample of the folder it shows instead, 1343 edits the
// list's entries, enabled while it has any), variables (1218), the two switches (1241 recalculate, 1219
// point labels), which reports run (1221, a tick taken at once), the
// selected report's editor (1220), the destination, and the report run
// (1393). Every change marks the window changed; the window's Save writes
// the file and its Close asks about unsaved changes.
class CGasLibSPCOptEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 1384;
    enum : unsigned {
        kVariables = 1218,
        kPointLabels = 1219,
        kAddSamples = 1238,
        kRecalculate = 1241,
        kEditSamples = 1343,
        kRunReport = 1393,
        kSampleCount = 1394,
        // The reports: one checked row per report of the options (the
        // table, then the chart slots), and the selected row's editor.
        kReportList = 1221,
        kEditReport = 1220,
    };
    // The whole-folder switch's caption in the sample-list dialog.
    static constexpr int kTextWholeFolderShown = 48701;
    static constexpr unsigned kChartSlots = 12;
    // The sample chooser's title, fed with the variable list's title text.
    static constexpr int kTextChooseSamples = 2286;
    CGasLibSPCOptEditor(CGasLibSPCOptFile& document, CContainer* host);
    ~CGasLibSPCOptEditor() override;
    // The series becomes the sample files chosen in the file dialog (in
    // their order, each once); false when the dialog was cancelled.
    bool AddSamples();
    // Edits the sample list's entries (CSPCSampleListEditor); true when
    // the user confirmed.
    bool EditSamples();
    // Takes the options of another SPC file (the options-file combo): only
    // a file of the options' own group that reads whole is taken; the
    // editor then shows what it holds. False (with a message naming the
    // cause) when nothing was taken.
    bool LoadOptionsFrom(const CFileSpec& path);
    // Runs the SPC report to the options' destination.
    bool RunReport();
    // Shows the number of samples and enables Edit Samples while any.
    void ShowSampleCount();
    // Opens the editor of the report of the list's row (the table's or a
    // chart's); false for no row or when the editor was cancelled.
    bool EditReportOfRow(int row);
    // Ticks (or unticks) the report of the list's row for the run.
    void ChooseReportOfRow(int row, bool chosen);
    // Numbers the charts that are alike, then shows every field and the
    // report rows as the options now are.
    void UpdateAllFields() override;

private:
    // The rows' checks from the options' report choice.
    void ReadReportChoice();
    // The report list: the table, then the chart slots numbered and titled,
    // each checked as the editor holds it.
    void FillReportList();
    CStr RowText(std::uint16_t id) const;
    CSPCGraphSet* Chart(unsigned slot) const;

    CGasLibSPCOptFile& m_document;
    // The report id of each row; a tick is the options' report choice.
    std::vector<std::uint16_t> m_rowIds;
    std::unique_ptr<CReportDestSubEditor> m_destination;
    CFileSelectComboField* m_optionsFile = nullptr;
};

// Registers the templates and installs the dialogs as the SPC core's
// seams (save question, control limits, variable dialog, the options
// document's editor).
void InstallSPCWindows();
// The options editor as the view of an options document's window (the
// document's OpenEditor); 0 without a host.
int OpenSPCOptionsEditor(CGasLibSPCOptFile& document, CContainer* host);
// The program's SPC command (1085): chooses an SPC options file in the SPC
// folder and shows it in a document window: the window that already holds
// it is brought forward, an existing file is opened, a new one is made of
// the kind the registered sample groups offer (asked when they offer more
// than one). Greyed while the file subsystem restricts the user.
void InstallSPCCommand();
void RemoveSPCCommand();
// The command's work, for the program's menu and the tests: true when a
// window shows the chosen options file.
bool RunSPCCommand(ui::IWindow* parent);
