#pragma once
// The report choice shown before the printer's own dialog: a list of the
// document's reports (header text 3067) and buttons that select every
// report, none, the shown ones and the current one. OK with nothing
// selected shows message 3075 and keeps the dialog open.

#include <QtWidgets/QDialog>

#include "reports/viewer_ui/ReportPrinting.h"

class QPrintDialog;
class QPrintPreviewDialog;
class QListWidget;
class QPushButton;

class CReportPrintDialog : public QDialog {
    Q_OBJECT
public:
    CReportPrintDialog(const CReportModel& model, std::function<bool(const CStr&)> isShown, CStr current,
                       QWidget* parent = nullptr);

    const CReportPrintChoice& GetChoice() const { return m_choice; }
    QListWidget* GetList() const { return m_list; }
    QPushButton* GetButton(int which) const { return m_buttons[which]; } // 0 all, 1 none, 2 shown, 3 current

    void accept() override;

private:
    void ShowChoice();
    void TakeSelection();

    CReportPrintChoice m_choice;
    std::function<bool(const CStr&)> m_isShown;
    CStr m_current;
    QListWidget* m_list = nullptr;
    QPushButton* m_buttons[4] = {};
};

// The printer's dialog as the print command shows it: printer, copies and
// collation, paper; no page range, selection, current page or file.
void LimitReportPrinterDialog(QPrintDialog& dialog);

// The print command with its dialogs: the report choice, then the
// printer's dialog; prints the chosen reports. Answers the pages printed,
// 0 when cancelled or while a print runs.
int PrintReportsWithDialog(CReportPrintCommand& command, CReportModel& model,
                           std::function<bool(const CStr&)> isShown, const CStr& current, QWidget* parent);

// The print preview of the named reports: each paint request of the
// preview (its pages on the screen, and its own Print button) prints them
// through the print command on the printer it is given, so the preview
// shows the pages Print prints, numbered the same.
void ConnectReportPreview(QPrintPreviewDialog& preview, CReportPrintCommand& command, CReportModel& model,
                          std::vector<CStr> names);

// The print preview command: the report choice as Print shows it, then the
// preview of the chosen reports. Answers false when the choice was
// cancelled or a print runs.
bool PreviewReportsWithDialog(CReportPrintCommand& command, CReportModel& model,
                              std::function<bool(const CStr&)> isShown, const CStr& current, QWidget* parent);
