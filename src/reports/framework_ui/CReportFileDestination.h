#pragma once
// The report destination as the file dialog's destination: the file dialog
// points it at the chosen file and lets the user edit it, either in the
// destination dialogs or, in the program's own file-list form, through the
// destination sub-editor placed into that form.

#include <memory>

#include "datafiles/CReportDest.h"
#include "forms/IFileDestination.h"

class CReportFileDestination : public IFileDestination {
public:
    CReportFileDestination() = default;
    explicit CReportFileDestination(const CReportDest& destination) : m_dest(destination) {}

    std::unique_ptr<IFileDestination> Clone() const override
    {
        return std::make_unique<CReportFileDestination>(m_dest);
    }
    void SetPath(const CStr& path) override { m_dest.SetPath(path); }
    CStr GetPath() const override { return m_dest.GetPath(); }
    // The report destination dialog with the file-name field (template
    // 1264), or the export destination dialog whose export-kind list first
    // gets text 1809 with value 0, selected.
    bool RunDialog(bool exportDialog, bool severalFiles) override;
    // The report or the export variant's controls, without check box and
    // file name (the form has its own).
    void AddFormControls(ui::CTemplateBuilder& builder, bool exportEditor) override;
    CSubEditor* CreateSubEditor(CKVBaseView* view, bool exportEditor) override;

    CReportDest& GetDestination() { return m_dest; }
    const CReportDest& GetDestination() const { return m_dest; }

private:
    CReportDest m_dest;
};
