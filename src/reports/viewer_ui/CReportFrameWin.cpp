#include "reports/viewer_ui/CReportFrameWin.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>

#include "app/CMainFrameBase.h"
#include "foundation/CLogger.h"
#include "foundation/ResourceTexts.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/QtProgramIcons.h"
#include "platform/ui/Windows.h"
#include "datafiles/CFileSpec.h"
#include "datafiles/CReportDest.h"
#include "reports/framework/ReportMargins.h"
#include "reports/viewer/ItemPagination.h"
#include "reports/viewer/ReportExport.h"
#include "reports/viewer/ReportListBar.h"
#include "reports/viewer_ui/CRptDefStyleDialog.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/CReportView.h"
#include "reports/viewer_ui/QtReportMetrics.h"

namespace ui {
// The main window's multi-document area (QtMainWindow.cpp).
QWidget* WrapInMainWindowArea(QWidget* frame);
} // namespace ui

namespace {

constexpr int kTextPrintPreview = 49000;
// The list bar's buttons and question, and the log line of a build without
// printing.
constexpr int kTextShow = 51320;
constexpr int kTextDelete = 51321;
constexpr int kTextHide = 51322;
constexpr int kTextSaveAs = 51323;
constexpr int kTextPrint = 51324;
constexpr int kTextStyles = 51325;
constexpr int kTextClose = 51326;
constexpr int kTextDeleteQuestion = 51327;
constexpr int kTextNoPrinting = 51328;

// A title no other window of the main window's area shows: a second report
// of the same sample takes ":2" after it (":3" for a third), or the Window
// menu listed two alike.
CStr DistinctTitle(const CStr& title)
{
    const ui::IMainWindow* main = ui::GetMainWindow();
    if (!main)
        return title;
    std::vector<CStr> shown;
    for (void* child : main->GetChildrenByStacking())
        shown.push_back(main->GetChildTitle(child));
    CStr distinct = title;
    for (int n = 2; std::find(shown.begin(), shown.end(), distinct) != shown.end(); ++n)
        distinct = title + CStr::FromUtf8(":" + std::to_string(n));
    return distinct;
}

FReportPrintHandler& FramePrintHandler()
{
    static FReportPrintHandler handler;
    return handler;
}

FReportPreviewHandler& FramePreviewHandler()
{
    static FReportPreviewHandler handler;
    return handler;
}

FReportSaveHandler& FrameSaveHandler()
{
    static FReportSaveHandler handler;
    return handler;
}
FReportSaveAsHandler& FrameSaveAsHandler()
{
    static FReportSaveAsHandler handler;
    return handler;
}
FReportStylesHandler& FrameStylesHandler()
{
    static FReportStylesHandler handler;
    return handler;
}


} // namespace

void SetReportPrintHandler(FReportPrintHandler handler) { FramePrintHandler() = std::move(handler); }
void SetReportPreviewHandler(FReportPreviewHandler handler)
{
    FramePreviewHandler() = std::move(handler);
}
void SetReportSaveHandler(FReportSaveHandler handler) { FrameSaveHandler() = std::move(handler); }
void SetReportSaveAsHandler(FReportSaveAsHandler handler) { FrameSaveAsHandler() = std::move(handler); }
void SetReportStylesHandler(FReportStylesHandler handler) { FrameStylesHandler() = std::move(handler); }

// ---------------------------------------------------------------------------
// List bar

CReportListBar::CReportListBar(CReportFrameWin& frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_list(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setObjectName(QStringLiteral("1003"));
    // A name longer than the bar wraps onto a second line instead of being
    // cut or needing the list scrolled sideways (the bar gives its width to
    // the page on a small screen).
    m_list->setWordWrap(true);
    m_list->setTextElideMode(Qt::ElideNone);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->installEventFilter(this);
    layout->addWidget(m_list, 1);
    const std::pair<int, CStr> buttons[] = {
        {kShow, CStr(kTextShow)},     {kDelete, CStr(kTextDelete)}, {kHide, CStr(kTextHide)},
        {kSaveAs, CStr(kTextSaveAs)}, {kPrint, CStr(kTextPrint)},   {kPreview, CStr(kTextPrintPreview)},
        {kStyles, CStr(kTextStyles)}, {kClose, CStr(kTextClose)},
    };
    for (const auto& [id, text] : buttons) {
        auto* b = new QPushButton(rview::ToQ(text), this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        m_buttons.emplace_back(id, b);
        if (id == kClose)
            layout->addStretch(0);
        layout->addWidget(b);
    }
    QObject::connect(m_list, &QListWidget::itemDoubleClicked, this, [this]() { OnShow(); });
    QObject::connect(GetButton(kShow), &QPushButton::clicked, this, [this]() { OnShow(); });
    QObject::connect(GetButton(kDelete), &QPushButton::clicked, this, [this]() { OnDelete(); });
    QObject::connect(GetButton(kHide), &QPushButton::clicked, this, [this]() { OnHide(); });
    QObject::connect(GetButton(kSaveAs), &QPushButton::clicked, this, [this]() { m_frame.SaveAs(); });
    QObject::connect(GetButton(kPrint), &QPushButton::clicked, this, [this]() { m_frame.Print(true); });
    QObject::connect(GetButton(kPreview), &QPushButton::clicked, this, [this]() { m_frame.PrintPreview(); });
    QObject::connect(GetButton(kStyles), &QPushButton::clicked, this, [this]() { m_frame.EditDefaultStyles(); });
    QObject::connect(GetButton(kClose), &QPushButton::clicked, this,
                     [this]() { QTimer::singleShot(0, &m_frame, [f = &m_frame]() { f->close(); }); });
    confirmDelete = []() {
        return CLogger::Instance().Show(CStr(kTextDeleteQuestion), EMessageKind::OkCancel) == kAnswerYes;
    };
    setFixedWidth(kMinWidth);
}

QPushButton* CReportListBar::GetButton(int id) const
{
    for (const auto& [i, b] : m_buttons)
        if (i == id)
            return b;
    return nullptr;
}

void CReportListBar::Refresh()
{
    m_list->clear();
    std::shared_ptr<CReportModel> doc = m_frame.GetDocument();
    if (doc)
        for (CReportTypeData* report : ReportListRows(*doc)) {
            auto* row = new QListWidgetItem(rview::ToQ(report->GetName()), m_list);
            row->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(report)));
        }
    // A document locked against output stays unsaved however its list
    // changes: refilling after a delete must not free Save As again.
    GetButton(kSaveAs)->setEnabled(m_list->count() > 0 && !(doc && doc->IsMarked()));
    FitWidthToNames();
}

void CReportListBar::SetWidthLimit(int pixels)
{
    pixels = std::clamp(pixels, static_cast<int>(kMinWidth), static_cast<int>(kMaxWidth));
    if (pixels == m_widthLimit)
        return;
    m_widthLimit = pixels;
    FitWidthToNames();
}

void CReportListBar::FitWidthToNames()
{
    // The bar is as wide as its longest report name ("Isotherm Tabular
    // Report" showed as "Isotherm Tabular Repor"), within limits that keep
    // the report itself in view; a longer name wraps, and shows whole in its
    // tip too.
    const QFontMetrics metrics(m_list->font());
    int widest = 0;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* row = m_list->item(i);
        row->setToolTip(row->text());
        widest = std::max(widest, metrics.horizontalAdvance(row->text()));
    }
    const QMargins margins = layout()->contentsMargins();
    const int needed = widest + kNameRoom + 2 * m_list->frameWidth() + margins.left() + margins.right() +
                       m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int width = std::clamp(needed, static_cast<int>(kMinWidth), m_widthLimit);
    if (width == this->width() && minimumWidth() == maximumWidth())
        return;
    setFixedWidth(width);
    // The rows keep the heights they were laid out with: a name that now
    // wraps (or no longer does) needs them measured again.
    m_list->doItemsLayout();
}

std::vector<CReportTypeData*> CReportListBar::GetSelectedReports() const
{
    std::vector<CReportTypeData*> selected;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            selected.push_back(reinterpret_cast<CReportTypeData*>(m_list->item(i)->data(Qt::UserRole).value<quintptr>()));
    return selected;
}

void CReportListBar::OnShow()
{
    const std::vector<CReportTypeData*> selected = GetSelectedReports();
    for (CReportTypeData* report : selected)
        m_frame.GetReports().ShowReport(report);
    if (!selected.empty())
        m_frame.GetView()->SelectReport(selected.front());
}

void CReportListBar::OnHide()
{
    for (CReportTypeData* report : GetSelectedReports())
        m_frame.GetReports().HideReport(report);
}

void CReportListBar::OnDelete()
{
    std::vector<CReportTypeData*> selected = GetSelectedReports();
    // Asked once, and only with something selected.
    if (selected.empty() || !confirmDelete || !confirmDelete())
        return;
    for (CReportTypeData* report : selected)
        m_frame.GetReports().DeleteReport(report);
    Refresh();
}

void CReportListBar::keyPressEvent(QKeyEvent* event)
{
    // The bar never closes itself.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CReportListBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnDelete();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Frame

namespace {

// The size a report frame opens at (smaller where the main window is).
constexpr int kFrameWidth = 900;
constexpr int kFrameHeight = 650;

// The report frames open now, in the order they were made.
std::vector<CReportFrameWin*>& OpenFrames()
{
    static std::vector<CReportFrameWin*> frames;
    return frames;
}

} // namespace

std::vector<CReportFrameWin*> GetOpenReportFrames()
{
    return OpenFrames();
}

void RemakeReportFramesOf(const CStr& path)
{
    if (path.IsEmpty())
        return;
    for (CReportFrameWin* frame : GetOpenReportFrames())
        if (const auto& document = frame->GetDocument();
            document && !document->GetLiveSource().IsEmpty() && CFileSpec(document->GetLiveSource()).IsSamePathAs(path))
            frame->OnSourceChanged();
}

void CloseAllReportFrames()
{
    // Closing a frame's window (its own, or the main window's sub-window
    // around it) closes the frame, which deletes itself once the close has
    // been handled.
    for (CReportFrameWin* frame : GetOpenReportFrames())
        frame->GetOuterWindow()->close();
}

CReportFrameWin::CReportFrameWin(std::shared_ptr<CReportModel> document, const CStr& title)
    : m_document(std::move(document))
{
    OpenFrames().push_back(this);
    setWindowTitle(rview::ToQ(title));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new CReportListBar(*this, this);
    m_view = new CReportView([this]() { return m_document; }, nullptr, this);
    layout->addWidget(m_bar);
    layout->addWidget(m_view, 1);
    m_reports = std::make_unique<CReportFrameReports>(m_document, *m_view);
    m_bar->Refresh();
    if (m_document && m_document->IsMarked()) {
        // A document locked against output is neither saved nor printed.
        m_bar->GetButton(CReportListBar::kSaveAs)->setEnabled(false);
        m_bar->GetButton(CReportListBar::kPrint)->setEnabled(false);
        m_bar->GetButton(CReportListBar::kPreview)->setEnabled(false);
    }
    resize(GetOpeningSize(QSize()));
}

int CReportFrameWin::GetPageRoomWidth() const
{
    const SPixelRect band = ItemToDisplayRect({reportpage::kTableLeft, 0, reportpage::kTableRight, 0}, logicalDpiX(),
                                              logicalDpiY(), 0);
    const CReportPaneWin* pane = m_view->GetPane();
    const int frame = pane && pane->GetBodyWindow() ? pane->GetBodyWindow()->frameWidth()
                                                    : style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return band.right + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * frame;
}

QSize CReportFrameWin::GetOpeningSize(const QSize& area) const
{
    // Room for the sub-window's own frame and title beside the page.
    constexpr int kDecoration = 24;
    const int wanted = std::max(kFrameWidth, m_bar->width() + GetPageRoomWidth() + kDecoration);
    if (area.isEmpty())
        return QSize(wanted, kFrameHeight);
    // A page beside the list does not fit (a 1024-pixel screen): the report
    // takes the whole area, and the list gives up width to the page.
    if (wanted > area.width())
        return area;
    return QSize(wanted, std::min(kFrameHeight, area.height()));
}

void CReportFrameWin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bar->SetWidthLimit(width() - GetPageRoomWidth());
}

CReportFrameWin::~CReportFrameWin()
{
    auto& frames = OpenFrames();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
}

void CReportFrameWin::Open(bool screen) { m_reports->Open(screen); }

void CReportFrameWin::SetFamilyIcon(std::int32_t familyCode)
{
    const int number = CMainFrameBase::GetFamilyIcon(familyCode);
    const QIcon icon = ui::ProgramQtIcon(number);
    if (icon.isNull())
        return;
    setWindowIcon(icon);
    // Inside the main window the sub-window shows its own icon.
    if (m_outer)
        m_outer->setWindowIcon(icon);
    m_iconNumber = number;
}

void CReportFrameWin::SaveAs()
{
    if (FrameSaveAsHandler()) {
        FrameSaveAsHandler()(*this);
        return;
    }
    const QString path = QFileDialog::getSaveFileName(this, QString(), rview::ToQ(m_savePath),
                                                      QStringLiteral("Reports (*.REP);;Text (*.TXT);;"
                                                                     "Table data (*.ECD);;XML (*.XML);;"
                                                                     "Spreadsheet (*.XLS)"));
    if (!path.isEmpty())
        SaveReportsAs(rview::FromQ(path));
}

void CReportFrameWin::Print(bool withDialog)
{
    if (FramePrintHandler()) {
        FramePrintHandler()(*this, withDialog);
        return;
    }
    CLogger::Instance().Show(CStr(kTextNoPrinting), EMessageKind::LogOnly);
}

void CReportFrameWin::PrintPreview()
{
    if (FramePreviewHandler()) {
        FramePreviewHandler()(*this);
        return;
    }
    CLogger::Instance().Show(CStr(kTextNoPrinting), EMessageKind::LogOnly);
}

bool CReportFrameWin::SaveReportsAs(const CStr& path)
{
    if (!m_document)
        return false;
    if (FrameSaveHandler())
        return FrameSaveHandler()(*this, path);
    std::string error;
    CStr notice;
    if (!SaveDocumentAs(*m_document, path, &error, &notice)) {
        CLogger::Instance().Show(path + u": "_s + CStr::FromUtf8(error), EMessageKind::Error);
        return false;
    }
    if (!notice.IsEmpty())
        CLogger::Instance().Show(notice, EMessageKind::Notice);
    return true;
}

void CReportFrameWin::EditDefaultStyles()
{
    const bool edited = FrameStylesHandler() ? FrameStylesHandler()(this) : ::EditDefaultStyles(nullptr);
    if (!edited)
        return;
    // New styles take effect on the report shown again.
    if (CReportPaneWin* pane = m_view->GetPane())
        if (CReportTypeData* report = pane->GetReport())
            m_view->ShowReport(report);
}

void CReportFrameWin::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    ScheduleRemake();
}

void CReportFrameWin::OnUnitsReset()
{
    ScheduleRemake();
}

void CReportFrameWin::ScheduleRemake()
{
    if (m_remakePending || !m_document || !m_document->GetRemake())
        return;
    m_remakePending = true;
    QTimer::singleShot(0, this, [this]() { RemakeDocument(); });
}

bool CReportFrameWin::RemakeDocument()
{
    m_remakePending = false;
    if (!m_document || !m_document->GetRemake())
        return false;
    std::shared_ptr<CReportModel> fresh = m_document->GetRemake()();
    if (!fresh || fresh->GetReportCount() == 0)
        return false;
    // What the user chose to see: the reports deleted and hidden, and the
    // one displayed, found again by their places in the document as it was
    // opened, when the sample still gives as many reports.
    int displayed = -1;
    if (CReportPaneWin* pane = m_view->GetPane())
        for (std::size_t i = 0; i < m_document->GetReportCount(); ++i)
            if (pane->GetReport() && m_document->GetReportAt(i) == pane->GetReport())
                displayed = static_cast<int>(i);
    std::unique_ptr<CReportFrameReports> earlier = std::move(m_reports);
    m_earlier.push_back(m_document);
    m_document = std::move(fresh);
    m_view->Reset();
    m_reports = std::make_unique<CReportFrameReports>(m_document, *m_view);
    m_reports->Open(false);
    const bool same = m_reports->TakeOverChoices(*earlier);
    earlier.reset();
    CReportTypeData* show = nullptr;
    if (same && displayed >= 0 && static_cast<std::size_t>(displayed) < m_document->GetReportCount() &&
        m_reports->IsReportShown(m_document->GetReportAt(static_cast<std::size_t>(displayed))) == 1)
        show = m_document->GetReportAt(static_cast<std::size_t>(displayed));
    if (!show)
        for (std::size_t i = 0; i < m_document->GetReportCount() && !show; ++i)
            if (m_reports->IsReportShown(m_document->GetReportAt(i)) == 1)
                show = m_document->GetReportAt(i);
    if (show)
        m_view->SelectReport(show);
    m_bar->Refresh();
    // A document locked against output is neither saved nor printed.
    m_bar->GetButton(CReportListBar::kPrint)->setEnabled(!m_document->IsMarked());
    m_bar->GetButton(CReportListBar::kPreview)->setEnabled(!m_document->IsMarked());
    if (m_document->IsMarked())
        m_bar->GetButton(CReportListBar::kSaveAs)->setEnabled(false);
    return true;
}

void CReportFrameWin::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Print)) {
        event->accept();
        if (QPushButton* print = m_bar->GetButton(CReportListBar::kPrint); print && print->isEnabled())
            Print(true);
        return;
    }
    QWidget::keyPressEvent(event);
}

void CReportFrameWin::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // The frame (and its sub-window) go once the close is handled.
    QWidget* outer = GetOuterWindow();
    QTimer::singleShot(0, outer, [outer]() { outer->deleteLater(); });
}

// ---------------------------------------------------------------------------
// Dispatch handle

bool CQtReportViewer::Open(std::shared_ptr<CReportModel> document, std::uint16_t destination, std::int32_t fileGroup)
{
    if (!document)
        return false;
    const CStr title = destination != kDestScreen ? CStr(FindResourceText(3067)) : DistinctTitle(document->GetTitle());
    auto* frame = new CReportFrameWin(std::move(document), title);
    if (destination == kDestScreen)
        if (QWidget* outer = ui::WrapInMainWindowArea(frame)) {
            frame->SetOuterWindow(outer);
            // The sub-window starts at its child's smallest size, which
            // shows the list bar and no report: give the report its room,
            // within the main window's area.
            const QWidget* area = outer->parentWidget();
            QSize size = frame->GetOpeningSize(area ? area->size() : QSize());
            if (area)
                size = size.boundedTo(area->size());
            outer->resize(size);
            // The area placed the window where its smallest size overlapped
            // the other windows least, often beside a sample's frame: grown,
            // it reached past the area's edge with its buttons out of view.
            if (area) {
                const int x = std::clamp(outer->x(), 0, std::max(0, area->width() - outer->width()));
                const int y = std::clamp(outer->y(), 0, std::max(0, area->height() - outer->height()));
                outer->move(x, y);
            }
        }
    // The file group is the instrument family of the reported data.
    frame->SetFamilyIcon(fileGroup);
    m_frame = frame;
    frame->Open(destination == kDestScreen);
    return true;
}

void CQtReportViewer::Show(const CStr& savePath)
{
    if (!m_frame)
        return;
    m_frame->SetSavePath(savePath);
    QWidget* outer = m_frame->GetOuterWindow();
    outer->show();
    m_frame->show();
    outer->raise();
    outer->activateWindow();
}

void CQtReportViewer::PrintAll()
{
    if (m_frame)
        m_frame->Print(false);
}

bool CQtReportViewer::SaveReportsAs(const CFileSpec& path)
{
    return m_frame && m_frame->SaveReportsAs(path.GetFullPath());
}

void CQtReportViewer::Refill()
{
    if (!m_frame)
        return;
    m_frame->GetListBar()->Refresh();
    if (CReportPaneWin* pane = m_frame->GetView()->GetPane())
        for (CReportTypeWin* window : {pane->GetHeaderWindow(), pane->GetBodyWindow()})
            if (window) {
                window->Layout(0);
                window->viewport()->update();
            }
}

void CQtReportViewer::PostClose()
{
    if (!m_frame)
        return;
    QWidget* outer = m_frame->GetOuterWindow();
    QTimer::singleShot(0, outer, [outer]() {
        outer->close();
        outer->deleteLater();
    });
}
