/*
 * Shows a document's reports as a row of tabs above a split pane. The tab row keeps its tabs and
 * selection in m_list: a change goes to the list first and is then copied into the bar by Mirror,
 * while a click in the bar comes back through SelectTab. The list's observer leads to
 * OnReportTabChanged, which turns the selected number into a report and builds a new pane for it.
 * Reports are held as plain pointers, so they are looked up in the current document before they
 * are shown.
 */
#include "reports/viewer_ui/CReportView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QVariant>

#include <algorithm>

#include "foundation/ResourceTexts.h"
#include "reports/viewer/ReportPane.h"
#include "reports/viewer/ReportSystemSettings.h"
#include "reports/viewer_ui/CReportTypeWin.h"
#include "reports/viewer_ui/QtReportMetrics.h"

// ---------------------------------------------------------------------------
// Tab row

CRptTabCtrl::CRptTabCtrl(QWidget* parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("Report Tab Control"));
    setExpanding(false);
    setDrawBase(true);
    setFocusPolicy(Qt::StrongFocus);
    QObject::connect(this, &QTabBar::currentChanged, this, [this](int index) {
        // A negative index means that the bar has no current tab, and an index the list has
        // already selected needs no second notice.
        if (!m_mirroring && index >= 0 && index != m_list.GetSelected())
            SelectTab(index);
    });
}

void CRptTabCtrl::SetObserver(std::function<void()> onChanged) { m_list.SetObserver(std::move(onChanged)); }

// Brings the bar in line with m_list and never the other way round, so m_list must be changed
// before this is called.
void CRptTabCtrl::Mirror()
{
    m_mirroring = true;
    // The bar makes the first added tab current by itself; with its signals blocked, that and
    // setCurrentIndex below do not come back as selections.
    const QSignalBlocker block(this);
    while (count() > m_list.GetCount())
        removeTab(count() - 1);
    // Only what differs is set: every change of a tab lays the whole bar out
    // again, and a report window takes its tabs one at a time.
    for (int i = 0; i < m_list.GetCount(); ++i) {
        const QString text = rview::ToQ(m_list.GetTab(i).text);
        if (i >= count())
            addTab(text);
        else if (tabText(i) != text)
            setTabText(i, text);
        if (tabData(i) != QVariant(m_list.GetTab(i).number))
            setTabData(i, m_list.GetTab(i).number);
    }
    // Done after the tabs are in place, so that the selected index exists in the bar.
    if (currentIndex() != m_list.GetSelected())
        setCurrentIndex(m_list.GetSelected());
    // The row's height is measured once, on the first real tab: asking for
    // a tab's rectangle lays the bar out at once.
    if (count() > 0 && !m_list.IsTabRowMeasured())
        m_list.MeasureTabRow(tabRect(0).height());
    m_mirroring = false;
}

void CRptTabCtrl::InsertTab(int position, const CStr& text, std::int32_t number)
{
    const int before = m_list.GetCount();
    m_list.InsertTab(position, text, number);
    // The usual case, one tab more at the place the list took it: the bar
    // inserts the same tab there instead of renaming every tab after it.
    const int at = std::clamp(position < 0 ? before : position, 0, before);
    // With 3 tabs before, position 1 gives 1, while -1 and 9 both give 3. The short way is taken
    // only if the bar had as many tabs as the list, the list grew by one and the new number stands
    // at that place; otherwise Mirror does all the work.
    if (count() == before && m_list.GetCount() == before + 1 && m_list.GetTab(at).number == number) {
        m_mirroring = true;
        {
            const QSignalBlocker block(this);
            insertTab(at, rview::ToQ(m_list.GetTab(at).text));
            setTabData(at, number);
        }
        m_mirroring = false;
    }
    // Still needed after the short way, for the selection and the first measuring of the row.
    Mirror();
}

void CRptTabCtrl::RemoveAllTabs()
{
    m_list.RemoveAllTabs();
    Mirror();
}

void CRptTabCtrl::SelectTab(int index)
{
    m_list.SelectTab(index);
    Mirror();
}

bool CRptTabCtrl::SelectTabByNumber(std::int32_t number)
{
    const bool found = m_list.SelectTabByNumber(number);
    Mirror();
    return found;
}

// Moves the ring first and then Qt's focus. The focusInEvent that follows calls the base version,
// so the two do not call each other in a circle.
void CRptTabCtrl::TakeFocus()
{
    CFocusItem::TakeFocus();
    if (!hasFocus() && isVisible())
        setFocus(Qt::TabFocusReason);
}

// Ctrl+Tab goes on to QTabBar, but the backward test comes first and ignores Ctrl, so
// Ctrl+Shift+Tab steps back through the ring.
void CRptTabCtrl::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && shift)) {
        FocusPrevious();
        return;
    }
    if (event->key() == Qt::Key_Tab && !ctrl) {
        FocusNext();
        return;
    }
    QTabBar::keyPressEvent(event);
}

void CRptTabCtrl::focusInEvent(QFocusEvent* event)
{
    CFocusItem::TakeFocus();
    QTabBar::focusInEvent(event);
}

// ---------------------------------------------------------------------------
// Report pane

CReportPaneWin::CReportPaneWin(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CReportTypeWinFrame"));
    // Child widgets inherit this cursor, which is why CreatePanes gives both report windows the
    // arrow again; the resize cursor is left for the part they do not cover.
    setCursor(Qt::SizeVerCursor);
    m_fraction = ReadSplitLocation();
}

CReportPaneWin::~CReportPaneWin()
{
    m_header.reset();
    m_body.reset();
}

// The old windows go first. A null report gives an empty body, and a report without a header item
// gives a body alone, which then has the whole say in GetReport.
void CReportPaneWin::CreatePanes(CReportTypeData* report)
{
    m_header.reset();
    m_body.reset();
    if (report && report->GetHeader()) {
        m_header = std::make_unique<CReportTypeWin>(CReportTypeWin::kHeaderOnly, this);
        m_header->setObjectName(rview::ToQ(report->GetName()));
        m_header->setCursor(Qt::ArrowCursor);
        m_header->show();
        // The onLaidOut callback is set after this call, so a layout made inside it does not reach
        // LayoutPanes before the body window exists.
        m_header->SetReport(report);
        // The header lays itself out again later (a scroll bar shown or
        // hidden a moment after a resize): its bottom edge follows.
        m_header->onLaidOut = [this]() { LayoutPanes(); };
    }
    m_body = std::make_unique<CReportTypeWin>(CReportTypeWin::kBody, this);
    m_body->setObjectName(report ? rview::ToQ(report->GetName()) : QStringLiteral("EmprtBottom"));
    m_body->setCursor(Qt::ArrowCursor);
    m_body->show();
    if (report)
        m_body->SetReport(report);
    LayoutPanes();
}

CReportTypeData* CReportPaneWin::GetReport() const
{
    if (m_header)
        return m_header->GetReport();
    return m_body ? m_body->GetReport() : nullptr;
}

void CReportPaneWin::LayoutPanes()
{
    // Placing the header can make it lay itself out and call back here through onLaidOut; the
    // nested call returns at once.
    if (m_laying)
        return;
    m_laying = true;
    SPaneGeometry g = LayoutReportPane(width(), height(), m_fraction, m_header != nullptr);
    if (m_header) {
        // The bar at the fraction cut a header line (the "Submitter:" row
        // at 1024 x 768) through the middle: it rises to the nearest line
        // boundary. Worked out from the fraction every time, so a header
        // laid out again lands on the same place and no layout feeds itself.
        const int scrollBars = m_header->height() - m_header->viewport()->height();
        // Only the viewport shows lines, so the height of a scroll bar is taken off first. A
        // header 160 high with a 15 pixel bar shows 145; with a line boundary at 132 the rise is
        // 13, and the body becomes 13 pixels taller.
        const int shown = g.header.Height() - scrollBars;
        const int fit = LineBoundaryAtOrAbove(shown, HeaderLineSpans());
        const int rise = shown - fit;
        g.header.bottom -= rise;
        g.bar.top -= rise;
        g.bar.bottom -= rise;
        g.body.top -= rise;
        m_header->setGeometry(rview::ToQRect(g.header));
    }
    // Kept for paintEvent and mousePressEvent, which must use the raised place and not the bare
    // fraction.
    m_barTop = g.bar.top;
    if (m_body)
        m_body->setGeometry(rview::ToQRect(g.body));
    update();
    m_laying = false;
}

// Tests isHidden and not isVisible, because CreatePanes lays out before the pane itself is shown,
// when no child counts as visible yet.
std::vector<SLineSpan> CReportPaneWin::HeaderLineSpans() const
{
    std::vector<SLineSpan> spans;
    if (!m_header)
        return spans;
    // The item windows stand in the viewport, moved by the scroll position.
    for (const CReportItemWin* item : m_header->viewport()->findChildren<CReportItemWin*>(Qt::FindDirectChildrenOnly))
        if (!item->isHidden())
            for (const SLineSpan& s : item->GetLineSpans())
                spans.push_back({item->y() + s.top, item->y() + s.bottom});
    return spans;
}

void CReportPaneWin::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutPanes();
}

void CReportPaneWin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(0, m_barTop, width(), 5), m_header ? QColor(192, 192, 192) : QColor(Qt::white));
}

void CReportPaneWin::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    const int y = static_cast<int>(event->position().y());
    // The bar stands where it was laid out (raised off a header line).
    const bool onBar = m_header ? y >= m_barTop && y <= m_barTop + 5 : HitsSplitBar(y, height(), m_fraction);
    // Without a header there is no raised bar, so the hit test falls back to the fraction. A
    // second button pressed during a drag does not move its start.
    if (!m_dragging && onBar) {
        m_dragging = true;
        m_dragStart = y;
        // Keeps the release coming to the pane even when the pointer is over one of the report
        // windows.
        grabMouse();
    }
}

void CReportPaneWin::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!m_dragging)
        return;
    m_dragging = false;
    releaseMouse();
    // No live tracking: the bar moves once, where the button came up.
    if (DragSplitLocation(m_fraction, m_dragStart, static_cast<int>(event->position().y()), height())) {
        // Reached only when DragSplitLocation returns true; otherwise nothing is laid out or
        // stored.
        LayoutPanes();
        WriteSplitLocation(m_fraction);
    }
}

// Accepting the event keeps it from going on to the parent widget.
void CReportPaneWin::wheelEvent(QWheelEvent* event) { event->accept(); }

// ---------------------------------------------------------------------------
// Report view

CReportView::CReportView(std::function<std::shared_ptr<CReportModel>()> document,
                         std::function<bool(const CReportTypeData*)> isShown, QWidget* parent)
    : QWidget(parent), m_document(std::move(document)), m_isShown(std::move(isShown)), m_tabs(new CRptTabCtrl(this))
{
    setObjectName(QStringLiteral("Report View"));
    m_tabs->SetObserver([this]() { OnReportTabChanged(); });
    ShowNoReport();
}

CReportView::~CReportView()
{
    // The tab row is a child widget and outlives this body, so the observer, which captures this,
    // is taken off first. The pane goes next, while the tab row its windows joined for the focus
    // ring still exists.
    m_tabs->SetObserver(nullptr);
    m_pane.reset();
}

// The shared pointer is dropped on return, so the reference is good only while the owner keeps the
// document. Without a document, one default model serves as the answer.
CReportModel& CReportView::GetModel() const
{
    static CReportModel empty;
    if (m_document)
        if (std::shared_ptr<CReportModel> doc = m_document())
            return *doc;
    return empty;
}

// Compares addresses and never reads through the pointer, so it can be asked about a report that
// has already been deleted.
bool CReportView::InDocument(const CReportTypeData* report) const
{
    if (!report)
        return false;
    const CReportModel& model = GetModel();
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        if (model.GetReportAt(i) == report)
            return true;
    return false;
}

CReportTypeData* CReportView::ReportOfNumber(std::int32_t number) const
{
    const auto it = m_numbers.find(number);
    return it != m_numbers.end() && InDocument(it->second) ? it->second : nullptr;
}

// Numbers start at 1, because 0 belongs to the placeholder tab, and are not used again: if reports
// 1 and 2 are dropped, the next one gets 3.
std::int32_t CReportView::NumberOf(CReportTypeData* report)
{
    for (const auto& [number, r] : m_numbers)
        if (r == report)
            return number;
    m_numbers[m_nextNumber] = report;
    return m_nextNumber++;
}

void CReportView::PlacePane()
{
    if (!m_pane)
        return;
    m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
    const SPixelRect r = m_tabs->GetList().GetDisplayRect({0, 0, width(), height()}, 0, 0);
    // The pane starts below whichever reaches lower, the list's measured row or the bar itself: 21
    // and 24 give 24. In a view only 20 high the pane gets height 0, not -4.
    const int top = std::max(r.top, m_tabs->height());
    m_pane->setGeometry(0, top, width(), std::max(0, height() - top));
}

void CReportView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlacePane();
}

void CReportView::ShowNoReport()
{
    m_pane.reset();
    // Numbers of reports gone from the document are not kept.
    std::erase_if(m_numbers, [this](const auto& entry) { return !InDocument(entry.second); });
    // The strip is rebuilt with the observer off, so that OnReportTabChanged does not run on a
    // half-built strip.
    m_tabs->SetObserver(nullptr);
    m_tabs->RemoveAllTabs();
    m_tabs->InsertTab(-1, CStr(FindResourceText(3074)), 0);
    m_tabs->SelectTab(0);
    m_tabs->SetObserver([this]() { OnReportTabChanged(); });
    m_pane = std::make_unique<CReportPaneWin>(this);
    m_pane->CreatePanes(nullptr);
    m_pane->show();
    m_tabMode = 0;
    PlacePane();
}

void CReportView::AddReportTab(CReportTypeData* report)
{
    if (!InDocument(report))
        return;
    const std::int32_t number = NumberOf(report);
    // In mode 0 the strip holds the placeholder, so an existing tab is looked for only in mode 1.
    if (m_tabMode != 0 && m_tabs->FindTab(number) >= 0)
        return;
    EnterReportTabMode();
    // At the report's place in the document (past the end appends).
    const CReportModel& model = GetModel();
    // The place is the index plus one: the report at index 2 asks for position 3, and with a
    // single tab in the strip it is appended.
    int position = 0;
    for (std::size_t i = 0; i < model.GetReportCount(); ++i)
        if (model.GetReportAt(i) == report)
            position = static_cast<int>(i) + 1;
    m_tabs->InsertTab(position, report->GetName(), number);
}

void CReportView::EnterReportTabMode()
{
    // The strip leaves the document's tab list for one tab per shown report.
    if (m_tabMode != 0)
        return;
    m_tabs->SetObserver(nullptr);
    m_tabs->RemoveAllTabs();
    m_tabs->SetObserver([this]() { OnReportTabChanged(); });
    m_tabMode = 1;
}

void CReportView::SelectReport(CReportTypeData* report)
{
    if (!InDocument(report))
        return;
    EnterReportTabMode();
    const std::int32_t number = NumberOf(report);
    if (m_tabs->FindTab(number) < 0)
        m_tabs->InsertTab(-1, report->GetName(), number);
    // The pane is not touched here; it follows through the observer, OnReportTabChanged and
    // ShowReport.
    m_tabs->SelectTabByNumber(number);
}

bool CReportView::IsDisplayed(const CReportTypeData* report) const
{
    const CReportTypeData* shown = m_pane ? m_pane->GetReport() : nullptr;
    return shown == report;
}

void CReportView::OnReportTabChanged()
{
    if (CReportTypeData* report = ReportOfNumber(m_tabs->GetFocusedNumber())) {
        ShowReport(report);
        return;
    }
    // The selected tab's report is gone from the document. Choosing tab 0 leads back here, and the
    // test for a selection other than 0 ends the round.
    if (m_tabMode == 1 && m_tabs->GetList().GetCount() > 0 && m_tabs->GetList().GetSelected() != 0) {
        m_tabs->SelectTab(0);
        return;
    }
    if (m_tabMode == 1 && m_tabs->GetList().GetCount() == 0)
        ShowNoReport();
}

void CReportView::ShowReport(CReportTypeData* report)
{
    if (!InDocument(report))
        return;
    m_pane.reset();
    m_pane = std::make_unique<CReportPaneWin>(this);
    // The pane gets its size before its windows are made, so that CreatePanes splits the final
    // height.
    PlacePane();
    m_pane->CreatePanes(report);
    m_pane->show();
    for (CReportTypeWin* win : {m_pane->GetHeaderWindow(), m_pane->GetBodyWindow()})
        if (win)
            win->JoinFocusRing(*m_tabs);
    // The base version is named on purpose: the tab row becomes the ring's current item without
    // pulling Qt's keyboard focus to it.
    m_tabs->CFocusItem::TakeFocus();
}
