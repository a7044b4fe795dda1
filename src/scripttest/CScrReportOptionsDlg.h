#pragma once
// CScrReportOptionsDlg: the dialog of a script test's report options
// (template 1124): the report items as a check list (checked: the item is
// produced). OK takes the checks over; Cancel changes nothing.

#include "forms/CKVFormDialog.h"

#include <vector>

class CKVCheckListBoxField;
class CScrReportOpt;

class CScrReportOptionsDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1124;
    static constexpr unsigned kItemList = 1685;

    CScrReportOptionsDlg(ui::IWindow* parent, CScrReportOpt& options);

    bool OnInitDialog() override;
    // Writes the checks into the items.
    bool CanAccept() override;
    // Whether OK changed an item.
    bool HasChanged() const { return m_changed; }
    CKVCheckListBoxField* GetItemList() const { return m_list; }

private:
    CScrReportOpt& m_options;
    CKVCheckListBoxField* m_list = nullptr;
    bool m_changed = false;
};

// Declares template 1124 (once per process).
void RegisterScrReportOptionsTemplate();
// Makes the dialog, run modally under the main window, the report options'
// dialog (CScrReportOpt::SetOptionsDialog).
void InstallScrReportOptionsDialog();
