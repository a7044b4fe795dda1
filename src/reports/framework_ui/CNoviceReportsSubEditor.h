#pragma once
// CNoviceReportsSubEditor: the report options on a simple sample form. It
// shows no report types, only a combo of the stored report-options files
// ("*.RPO"); the file the user picks replaces the sample's options
// (selected reports, overlays, header, logo and every report type's own
// options). A file that cannot be read is reported with its path and
// changes nothing.

#include "forms/CKVBaseView.h"
#include "foundation/CStr.h"

class CFileSelectComboField;
class CFileSpec;
class CSampleReportOptions;

class CNoviceReportsSubEditor : public CSubEditor {
public:
    CNoviceReportsSubEditor(CKVBaseView* view, CSampleReportOptions* options, unsigned controlId);

    CFileSelectComboField* GetCombo() const { return m_combo; }
    // What choosing a file runs: true when the options were replaced (the
    // form then shows them and is marked modified).
    bool TakeFile(const CFileSpec& path);
    // The form shows its parts again (a method or another file's parameters
    // were taken): the combo names the options the sample holds now.
    void Refresh() override;

private:
    CSampleReportOptions* m_options;
    CFileSelectComboField* m_combo = nullptr;
    CStr m_text;
};

// Makes this group the report options' part of the simple sample forms
// (CSampleReportOptions::AttachSimpleEditor asks the section editor hook,
// sample/SectionEditorHooks.h). The program calls it once at start.
void InstallReportOptionsEditors();
