#pragma once
// The report frame: a report document in a child window of the main
// window (a top-level window without one), the report list bar at its left
// and the report view filling the rest. It keeps the document under shared
// ownership and one shown flag per report (CReportFrameReports); the view
// shows a tab per shown report.
//
// A document that can be made again (CReportModel::GetRemake: a sample's
// reports) is made again when the user picks another unit (Options >
// Units): the frame shows the new document without the reports the user
// deleted, with the same reports hidden and the same one displayed, when
// it holds as many reports as the frame first opened with.
//
// The frame is what the report dispatch opens: InstallReportViewer makes
// the dispatch's viewer factory give a handle on a new frame (the stand-in
// stays where no QApplication runs). Printing, the Save As dialog and file
// types other than the headless writers' plug in through handlers.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/CUnitSelectionChangeNotify.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/ReportDispatch.h"
#include "reports/framework/ReportFrameReports.h"

class QListWidget;
class QPushButton;
class CReportFrameWin;
class CReportView;

// The list bar: one row per report of the document, buttons to show,
// delete (asked once) and hide the selected reports, Save As, Print, Print
// Preview, the default styles and Close. Enter and Escape never close it.
class CReportListBar : public QWidget {
public:
    enum : int {
        kList = 1003,
        kShow = 1004,
        kDelete = 1005,
        kHide = 1006,
        kSaveAs = 1025,
        kPrint = 1026,
        kStyles = 1027,
        kClose = 1028,
        kPreview = 1029
    };
    // The bar's width: its buttons' at least, its longest report name's up
    // to 320 pixels and to what the frame leaves beside a page's width
    // (SetWidthLimit); a longer name wraps within its row.
    static constexpr int kMinWidth = 150, kMaxWidth = 320;
    // Room beside a name in its row (the item's own margins and focus frame).
    static constexpr int kNameRoom = 12;
    CReportListBar(CReportFrameWin& frame, QWidget* parent);

    void Refresh();
    // The most the bar may take (the frame's width less a page's room);
    // never below kMinWidth nor above kMaxWidth.
    void SetWidthLimit(int pixels);
    QListWidget* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;
    std::vector<CReportTypeData*> GetSelectedReports() const;
    // The button commands (also reachable from tests).
    void OnShow();
    void OnDelete();
    void OnHide();

    // Asks whether the selected reports are to be deleted (a test replaces
    // the question).
    std::function<bool()> confirmDelete;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitWidthToNames();

    CReportFrameWin& m_frame;
    int m_widthLimit = kMaxWidth;
    QListWidget* m_list;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
};

class CReportFrameWin : public QWidget, public CUnitSelectionChangeNotify {
public:
    CReportFrameWin(std::shared_ptr<CReportModel> document, const CStr& title);
    ~CReportFrameWin() override;

    // Builds the tabs: every report shown; on the screen the first selected.
    void Open(bool screen);
    std::shared_ptr<CReportModel> GetDocument() const { return m_document; }
    CReportView* GetView() const { return m_view; }
    CReportListBar* GetListBar() const { return m_bar; }
    CReportFrameReports& GetReports() { return *m_reports; }
    // The window the frame sits in (the main window's child, or itself).
    QWidget* GetOuterWindow() const { return m_outer ? m_outer.data() : const_cast<CReportFrameWin*>(this); }
    void SetOuterWindow(QWidget* outer) { m_outer = outer; }
    // The icon of the instrument family whose data the reports show (the
    // frame and its sub-window); the plain report icon for an unknown one.
    void SetFamilyIcon(std::int32_t familyCode);
    int GetIconNumber() const { return m_iconNumber; }

    const CStr& GetSavePath() const { return m_savePath; }
    void SetSavePath(const CStr& path) { m_savePath = path; }
    // Commands of the bar: 57604 Save As, 57607 Print (also Ctrl+P), 57608
    // print directly, the default-style dialog.
    void SaveAs();
    void Print(bool withDialog);
    // 57609: the pages Print would print, on the screen first.
    void PrintPreview();
    bool SaveReportsAs(const CStr& path);
    void EditDefaultStyles();

    // The user picked other units: the document is made again once the
    // current message has been handled (several changes, one remake).
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;
    // Makes the document again now (GetRemake); false, showing what it
    // showed, when it cannot be made again.
    bool RemakeDocument();
    // The document the reports follow changed: made again soon.
    void OnSourceChanged() { ScheduleRemake(); }

    // The width the report view needs to show a page across without
    // scrolling sideways: the page's table band, the vertical scroll bar
    // and the report window's frame.
    int GetPageRoomWidth() const;
    // The size the frame opens at in an area of the given size (none: a
    // top-level window): 900 x 650, widened to hold the list bar beside a
    // page; an area too narrow for that is filled whole.
    QSize GetOpeningSize(const QSize& area) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The list bar gives up width the page needs.
    void resizeEvent(QResizeEvent* event) override;
    // Ctrl+P anywhere in the frame is the Print button (when it is enabled).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ScheduleRemake();

    // Documents shown before a remake: windows opened on their items (a
    // graph window) keep drawing them until the frame goes.
    std::vector<std::shared_ptr<CReportModel>> m_earlier;
    bool m_remakePending = false;
    std::shared_ptr<CReportModel> m_document;
    CReportView* m_view;
    CReportListBar* m_bar;
    std::unique_ptr<CReportFrameReports> m_reports;
    QPointer<QWidget> m_outer;
    CStr m_savePath;
    int m_iconNumber = 0;
};

// Printing of a frame's document: with the dialog (the Print command) or
// directly on the default printer (every report, once).
using FReportPrintHandler = std::function<void(CReportFrameWin& frame, bool withDialog)>;
void SetReportPrintHandler(FReportPrintHandler handler);
// The print preview of a frame's document.
using FReportPreviewHandler = std::function<void(CReportFrameWin& frame)>;
void SetReportPreviewHandler(FReportPreviewHandler handler);
// Writing the document to a file: answers whether it was written; it
// reports its own failures. Without a handler the headless writers serve
// ".REP", ".TXT", ".ECD", ".XML" and ".XLS".
using FReportSaveHandler = std::function<bool(CReportFrameWin& frame, const CStr& path)>;
void SetReportSaveHandler(FReportSaveHandler handler);
// The Save As command (its dialog and remembered type); without a handler
// a plain file dialog asks for the path.
using FReportSaveAsHandler = std::function<void(CReportFrameWin& frame)>;
void SetReportSaveAsHandler(FReportSaveAsHandler handler);
// The default-style dialog of the bar (1027).
using FReportStylesHandler = std::function<bool(QWidget* parent)>;
void SetReportStylesHandler(FReportStylesHandler handler);

// The report frames that exist now (a closed frame leaves the list when it
// is deleted, just after its close), and the Close Reports command: every
// one of them closes.
std::vector<CReportFrameWin*> GetOpenReportFrames();
void CloseAllReportFrames();
// The data of the open document of a file changed: every report frame that
// follows that document (CReportModel::GetLiveSource) is made again once the
// current message has been handled (several changes, one remake).
void RemakeReportFramesOf(const CStr& path);

// The dispatch's report window on a frame.
class CQtReportViewer : public IReportViewer {
public:
    bool Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t fileGroup) override;
    void Show(const CStr& savePath) override;
    void PrintAll() override;
    bool SaveReportsAs(const CFileSpec& path) override;
    void PostClose() override;
    void Refill() override;
    CReportFrameWin* GetFrame() const { return m_frame.data(); }

private:
    QPointer<CReportFrameWin> m_frame;
};

// The program's one report viewer: report documents open in report frames
// from now on (the stand-in where no QApplication runs); graphs show in
// graph windows; the list bar's Print, Print Preview and Save As and the printer, file
// and PDF destinations reach the printing, Save As and file writers; output
// pages draw every item kind as the report windows draw it; the PDF type
// is offered.
void InstallReportViewer();
