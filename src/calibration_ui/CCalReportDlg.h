#pragma once
// CCalReportDlg: the unit's calibration report in a modeless dialog
// (template 30034, caption 39728 with the unit's title): the record's text
// report, read-only, in control 100. It only reads the record; opening it
// again shows the record as it is then.

#include "forms/CKVFormDialog.h"

class CCalSystem;

class CCalReportDlg : public CKVFormDialog {
public:
    static constexpr int kTemplate = 30034;
    static constexpr unsigned kReportText = 100;

    CCalReportDlg(ui::IWindow* parent, const CCalSystem& service);
    bool OnInitDialog() override;
    const CStr& GetReportText() const { return m_text; }
    static void RegisterTemplate();

private:
    CStr m_text;
};
