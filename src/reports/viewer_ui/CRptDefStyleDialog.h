#pragma once
// The default-style dialog (template 1057): the nine named report styles
// (list 1534; Modify, 1537 or a double click, edits the marked style in the
// font dialog, in memory at once) and the graph curve defaults (line width
// 1557, fill hatch 1559, frame width 1561, whole numbers 1 to 9). Save
// (1536) writes "font.dta" and "curve.dta" and ends the dialog, or stays
// open with an error box naming what failed; Close (8) reads "font.dta"
// again, dropping unsaved style changes.

#include <functional>

#include "forms/CKVFormDialog.h"
#include "reports/viewer/ReportFonts.h"

class CKVListBoxField;
class CKVComboBoxField;

class CRptDefStyleDialog : public CKVFormDialog {
public:
    static constexpr int kTemplate = 1057;
    static constexpr int kResultClosed = 8;
    enum : unsigned {
        kList = 1534, kSave = 1536, kModify = 1537, kLineWidth = 1557, kFill = 1559, kFrameWidth = 1561, kClose = 8
    };

    explicit CRptDefStyleDialog(ui::IWindow* parent);
    static void RegisterTemplate();
    bool OnInitDialog() override;

    // The style of the marked row (1 to 9), or 0.
    int GetMarkedStyle() const;
    void Modify();
    // False (dialog left open, error shown) when a file was not written.
    bool Save();
    void CloseAndReload();

    // The font dialog for a style and the error box; tests replace them.
    std::function<bool(SReportStyle&)> editStyle;
    std::function<void(int textNumber)> showError;

private:
    int OnButton(zEvent* event);
    void End();

    std::int16_t m_lineWidth = 2;
    std::int16_t m_frameWidth = 1;
    CKVListBoxField* m_list = nullptr;
    CKVComboBoxField* m_fill = nullptr;
};

// Runs the dialog modally; always true.
bool EditDefaultStyles(ui::IWindow* parent);
