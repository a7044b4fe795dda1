#pragma once
// The destination dialogs. They edit their destinations in place; Cancel
// puts back the values the destinations had when the dialog opened (the
// openers may keep copies of their own as well).
//
// CReportDestDlg, one destination: template 1262 with the report check box
// or 1264 with the file-name field. Accepting it remembers a destination
// and file type that differ from the settings' as the new defaults
// ("ReportDestination", "ReportFileType" in section "private"), each key
// written only when its stored value differs.
// CReportDestDlg, two destinations (template 1253): a report destination
// with its check box and an export destination with its check box and
// export kind (the analysis's choice of what follows it).
// CExportDestDlg (template 1266): an export destination with a file-name
// field; it writes no settings.

#include "datafiles/CReportDest.h"
#include "forms/CKVFormDialog.h"

class CExportDestSubEditor;
class CReportDestSubEditor;
template <typename T>
class CKVComboBoxTypedField;

// Registers the four templates (again: registering replaces).
void RegisterDestinationTemplates();

class CReportDestDlg : public CKVFormDialog {
public:
    static constexpr int kTemplateTwo = 1253;
    static constexpr int kTemplateCheck = 1262;
    static constexpr int kTemplateName = 1264;

    CReportDestDlg(ui::IWindow* parent, CReportDest* destination, CReportDest* second);
    CReportDestDlg(ui::IWindow* parent, CReportDest* destination, bool withCheck, bool severalFiles);

    // Runs modally; false (the destinations as they were) when cancelled.
    bool Run();
    // The export sub-editor's export-kind list; null in the one-destination form.
    CKVComboBoxTypedField<short>* GetExportKindList() const;
    CReportDestSubEditor* GetReportEditor() const { return m_report; }
    CExportDestSubEditor* GetExportEditor() const { return m_export; }

    bool InitializeFields() override;
    bool CanAccept() override;
    void OnCancel() override;

private:
    void Restore();

    CReportDest* m_dest;
    CReportDest* m_second;
    CReportDestSubEditor* m_report = nullptr;
    CExportDestSubEditor* m_export = nullptr;
    CReportDest m_saved;
    CReportDest m_savedSecond;
    CReportDest m_reference;
};

class CExportDestDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1266;

    CExportDestDlg(ui::IWindow* parent, CReportDest* destination, bool severalFiles);

    bool Run();
    CKVComboBoxTypedField<short>* GetExportKindList() const;
    CExportDestSubEditor* GetExportEditor() const { return m_export; }

    bool InitializeFields() override;
    bool CanAccept() override;
    void OnCancel() override;

private:
    CReportDest* m_dest;
    CExportDestSubEditor* m_export = nullptr;
    CReportDest m_saved;
};
