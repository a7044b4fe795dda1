#pragma once
// The report selection dialog (template 1198): the report types of a
// sample's report options, one check box each (list 1148); checking or
// unchecking a type selects or deselects it in the options at once. The
// list (and the dialog) widen for the longest name, by at most 600 pixels.

#include <memory>
#include <vector>

#include "forms/CKVFormDialog.h"

class CKVCheckListBoxField;
class CReportOptionsBase;

class CReportSelectDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1198;
    static constexpr unsigned kList = 1148;

    CReportSelectDlg(ui::IWindow* parent, CReportOptionsBase& options);
    static void RegisterTemplate();
    bool InitializeFields() override;
    bool CanAccept() override { return !HasErrors(); }

    // The check-list's change: the entry's report type follows its check.
    int OnReportChecked(zEvent* event);
    CKVCheckListBoxField* GetList() const { return m_list; }

private:
    // Widens the list and the dialog for the widest name, once the dialog
    // is laid out on the screen.
    void WidenForNames();

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CReportOptionsBase& m_options;
    CKVCheckListBoxField* m_list;
    std::vector<CStr> m_names;
};

// The extra width a list needs for its widest name (name width + 30 less
// the list's width), limited to 600; 0 when it fits.
int ReportSelectExtraWidth(int widestName, int listWidth);

bool RunReportSelectDialog(ui::IWindow* parent, CReportOptionsBase& options);
