#pragma once
// Exporting data files as listings: the export options dialog
// (CExportOptionsEditor: the six listing flags and a report destination)
// and the export of chosen files (ExportDocuments): each file lists its
// contents into a report document of its own, which then goes to the
// destination like any report.

#include "forms/CKVFormDialog.h"
#include "datafiles/CExportOptions.h"
#include "datafiles/CReportDest.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CCoordSubset;
class CKVCheckField;
class CReportDestSubEditor;
class CReportModel;

class CExportOptionsEditor : public CMessageFormDlg {
public:
    // The dialog the main frame's export command opens.
    static constexpr int kTemplate = 1128;
    // Check boxes of flags 1 to 6.
    static constexpr std::array<unsigned, 6> kFlagBoxes{125, 124, 120, 122, 123, 121};

    // sample: the chosen files hold a sample (every listing flag applies);
    // any: they hold a kind whose parts take flag 6.
    CExportOptionsEditor(CReportDest& destination, CExportOptions& options, bool sample, bool any,
                         int templateId = kTemplate, ui::IWindow* parent = nullptr);

    bool InitializeFields() override;
    bool CanAccept() override;
    CKVCheckField* GetFlagBox(int flag) const;
    CReportDestSubEditor* GetDestinationEditor() const { return m_destEditor; }

private:
    CReportDest& m_dest;
    CExportOptions& m_options;
    bool m_sample;
    bool m_any;
    // The flags as the boxes edit them (0 or 1), written back on OK.
    std::array<std::uint16_t, 6> m_flags{};
    std::array<CKVCheckField*, 6> m_boxes{};
    CReportDestSubEditor* m_destEditor = nullptr;
};

// Declares the export options template (again: registering replaces).
void RegisterExportOptionsTemplate(int templateId = CExportOptionsEditor::kTemplate);

// Loads the destination and flags from the settings (remember clear: the
// fixed flags instead), runs the dialog and, when accepted and remember is
// set, stores them again. True when the user accepted.
bool RunExportOptionsDialog(CReportDest& destination, CExportOptions& options, bool remember, bool sample,
                            bool any, int templateId, const CStr& title);

// How a dialog is run: the real one by default, a test's answer instead.
using FExportOptionsRunner = std::function<bool(CExportOptionsEditor& editor)>;
void SetExportOptionsRunner(FExportOptionsRunner runner);

// The export of chosen files: the options dialog (what the files hold
// decides what it offers), then for each file that opens a report
// document listing it, sent to the chosen destination (file output names
// it after the file with text 3746 appended). False when the dialog was
// cancelled; files that do not open are skipped.
bool ExportDocuments(const std::vector<CFileSpec>& paths, CReportDest& destination, CExportOptions& options,
                     int templateId, const CStr& title);
