#pragma once
// CCalReportDlg: the unit's calibration report in a modeless dialog
// (template 41170, caption 39728 with the unit's title): the record's text
// report, read-only, in control 100. It only reads the record; opening it
// again shows the record as it is then.

#include "forms/CKVFormDialog.h"

class CCalSystem;

class CCalReportDlg : public CKVFormDialog {
public:
    // 30034 is the calibration display's (CDispCalDlg).
    static constexpr int kTemplate = 41170;
    static constexpr unsigned kReportText = 100;

    CCalReportDlg(ui::IWindow* parent, const CCalSystem& service);
    bool OnInitDialog() override;
    const CStr& GetReportText() const { return m_text; }
    static void RegisterTemplate();

private:
    CStr m_text;
};
