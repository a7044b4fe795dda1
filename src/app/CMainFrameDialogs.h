#pragma once
// The main frame's small dialogs: the chooser of a new sample's type
// (template 1371), the balance settings (1385) and the selective-adsorption
// signal tags (1386). Each is a form dialog over the main window; the
// settings dialogs read and write section "private" and section "Selective
// Adsorption" of the settings file.

#include "forms/CKVFormDialog.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

// Registers templates 999, 1371, 1383, 1385 and 1386 (once a window layer
// exists).
void RegisterMainFrameDialogTemplates();

// The type chooser: one button per offered template (ids 100 to 104); the
// window shrinks to the buttons it shows.
class CNewSampleTypeChoice : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1371;
    static constexpr unsigned kFirstButton = 100;
    static constexpr int kPlaces = 5;

    CNewSampleTypeChoice(ui::IWindow* parent, bool captionFlag, const std::vector<std::uint16_t>& templates);
    bool OnInitDialog() override;
    // A button was clicked: its template is chosen and the dialog ends with OK.
    void OnChoice(unsigned controlId);
    std::uint16_t GetChosenTemplate() const { return m_chosen; }
    // The client height of the five places, before the window shrank.
    int GetPlacesHeight() const { return m_placesHeight; }
    // The client height for n of the five places (4 + n x ((h - 4) / 5)).
    static int ShrunkHeight(int clientHeight, int shown);

private:
    std::vector<std::uint16_t> m_templates;
    std::uint16_t m_chosen = 0;
    int m_placesHeight = 0;
};

// The balance's serial settings: "Balances" (0 or 1, radio buttons 100 and
// 101), "BalanceParam" (edit 103, 25 characters) and "BalancePort" (combo
// 102: the serial devices the platform knows; a stored port outside them is
// added at the end).
class CCommBalanceEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1385;
    explicit CCommBalanceEditor(ui::IWindow* parent);
    bool CanAccept() override;

private:
    int m_choice = 0;
    CStr m_params;
    class CKVComboBoxField* m_ports = nullptr;
};

// One selective-adsorption signal: its key, default tag, tag and suffix.
struct SSelectiveAdsSignal {
    CStr name;
    CStr defaultTag;
    CStr tag;
    CStr suffix;
    std::uint8_t enabled = 0;
};
struct SSelectiveAdsSignals {
    std::vector<SSelectiveAdsSignal> list;
    CStr separator;
};
// Reads the signals and the separator ("SuffixSeparator"): a tag holding
// the separator is split into tag and suffix at its first occurrence.
SSelectiveAdsSignals LoadSelectiveAdsSignals();
// Writes each signal as tag, separator and suffix (the tag alone when the
// tag or the separator is empty), splitting a typed separator off first.
void SaveSelectiveAdsSignals(SSelectiveAdsSignals& loaded);

class CSelectiveAdsSignalEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1386;
    static constexpr unsigned kFirstEdit = 600;
    static constexpr unsigned kFirstName = 700;
    explicit CSelectiveAdsSignalEditor(ui::IWindow* parent);
    bool CanAccept() override;

private:
    SSelectiveAdsSignals m_signals;
};

// Command 1294: a new folder, one level below a parent folder (field 10016,
// the program's folder at first) with a name of at most 20 characters
// (field 10017). OK creates it and tells whether it was created (messages
// 3660 and 3692); the dialog closes either way.
class CreateDirectoryDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1383;
    static constexpr unsigned kParent = 10016;
    static constexpr unsigned kName = 10017;
    explicit CreateDirectoryDlg(ui::IWindow* parent, const CStr& parentFolder);
    bool CanAccept() override;
    // The folder made of the parent and the name ("parent/name/").
    CStr GetNewFolder() const;

private:
    CStr m_parent;
    CStr m_name;
};

// The about box (template 999): product, company, version with the build's
// revision, copyright and trademarks from the version texts.
class CAboutDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 999;
    explicit CAboutDlg(ui::IWindow* parent);
    bool InitializeFields() override;
};

// The option commands' dialogs, modal over the main window.
void RunBalanceOptionsDialog();
void RunSelectiveAdsSignalDialog();
