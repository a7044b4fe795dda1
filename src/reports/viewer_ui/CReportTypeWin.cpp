#include "reports/viewer_ui/CReportTypeWin.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "foundation/CFormat.h"
#include "foundation/CLogger.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/viewer_ui/CReportItemWin.h"
#include "reports/viewer_ui/ReportOutput.h"

namespace {

// A report whose header leaves no body on the page, in the log.
constexpr int kTextPageUnusable = 3006;

} // namespace

CReportTypeWin::CReportTypeWin(int mode, QWidget* parent) : QAbstractScrollArea(parent), m_mode(mode)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    setFocusPolicy(Qt::StrongFocus);
}

CReportTypeWin::~CReportTypeWin()
{
    // Item windows go before the viewport that parents them.
    m_headerWin = nullptr;
    m_entries.clear();
    if (GetLinked())
        Detach();
}

CReportTypeData* CReportTypeWin::GetReport() const { return static_cast<CReportTypeData*>(GetLinked()); }

void CReportTypeWin::Detach()
{
    if (GetLinked())
        CLinkView::Detach();
}

void CReportTypeWin::SetReport(CReportTypeData* report)
{
    m_headerWin = nullptr;
    m_entries.clear();
    Detach();
    if (report)
        Attach(report);
    Layout(0);
}

CReportItemWin* CReportTypeWin::GetItemWindow(std::size_t i) const
{
    return i < m_entries.size() ? m_entries[i].window.get() : nullptr;
}

CReportItemWin* CReportTypeWin::FindItemWindow(std::int32_t id, const CStr& name) const
{
    CReportItemWin* byName = nullptr;
    for (const SEntry& e : m_entries) {
        const CReportDataItemBase* item = e.window->GetItem();
        if (!item)
            continue;
        if (id >= 0 && static_cast<std::int32_t>(item->GetId()) == id)
            return e.window.get();
        if (item->GetName() == name)
            byName = e.window.get();
    }
    return byName;
}

void CReportTypeWin::Layout(int code)
{
    CReportTypeData* report = GetReport();
    if (!report || m_inLayout)
        return;
    if (code == 5) {
        for (SEntry& e : m_entries)
            if (e.window->GetItem())
                e.window->OnItemChanged(5);
        return;
    }
    m_inLayout = true;
    // Windows whose item went away go with it.
    std::erase_if(m_entries, [this](const SEntry& e) {
        if (e.window->GetItem())
            return false;
        if (m_headerWin == e.window.get())
            m_headerWin = nullptr;
        return true;
    });
    CReportHeaderData* header = report->GetHeader();
    const CReportDataItemBase* offsetSource = m_mode == kBody ? nullptr : header;
    const CReportTypeData::ItemList& items = report->GetItemList();
    for (std::size_t i = 0; i < items.GetCount(); ++i) {
        CReportDataItemBase* item = items.GetAt(i);
        if (!item)
            continue;
        const bool isHeader = item == header;
        if ((m_mode == kBody && isHeader) || (m_mode == kHeaderOnly && !isHeader))
            continue;
        auto it = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const SEntry& e) { return e.key == item->GetName(); });
        CReportItemWin* win = nullptr;
        if (it != m_entries.end()) {
            win = it->window.get();
            if (offsetSource && offsetSource != item)
                win->SetVerticalOffset(offsetSource->GetRect().bottom + 1);
        } else {
            std::unique_ptr<CReportItemWin> made = CreateReportItemView(item->GetKind(), item->GetName());
            if (!made)
                continue;
            win = made.get();
            m_entries.push_back(SEntry{std::move(made), item->GetName()});
            if (offsetSource && offsetSource != item)
                win->SetVerticalOffset(offsetSource->GetRect().bottom + 1);
            win->CreateItemWindow(item, this);
            if (isHeader)
                win->OnItemChanged(0);
        }
        win->FitToContent();
        win->OnItemChanged(0);
        if (isHeader)
            m_headerWin = win;
    }
    ResolveAnchors();
    ArrangeItems(3);
    m_inLayout = false;
    UpdateScrollBars();
}

void CReportTypeWin::ResolveAnchors()
{
    for (SEntry& e : m_entries) {
        CReportItemWin* v = e.window.get();
        const CReportDataItemBase* item = v->GetItem();
        if (!item)
            continue;
        SItemLink& link = v->Link();
        if (item->HasNoAnchors() || item->GetPlacement() != CReportDataItemBase::kPlaceBelow) {
            link = SItemLink{};
            continue;
        }
        const SReportAnchor& a = item->GetAnchor(0);
        CReportItemWin* anchor = FindItemWindow(a.id, a.name);
        // The body already stands below the header (the vertical offset):
        // an item anchored to the header keeps its own place.
        if (anchor == v || (anchor && anchor->GetItem() == GetReport()->GetHeader()))
            anchor = nullptr;
        link.anchor = anchor;
        link.vertical = anchor ? SItemLink::kBelow : SItemLink::kNone;
        if (anchor)
            anchor->Link().followerBelow = v;
    }
}

void CReportTypeWin::ArrangeItems(int stretch)
{
    if (!GetReport() || m_entries.empty())
        return;
    const int w = viewport()->width();
    const int h = viewport()->height();
    if (m_entries.size() == 1) {
        CReportItemWin* v = m_entries.front().window.get();
        if (stretch == 0) {
            v->ReleaseItemRect();
            return;
        }
        const SPixelRect own = v->GetDisplayRect();
        const int width = v->FollowsWindowWidth() ? w : own.Width();
        const int height = v->FollowsWindowWidth() ? h : own.Height();
        v->FreezeItemRect();
        v->SetDisplayRect({0, 0, width, height}, true);
        return;
    }
    std::vector<CReportItemWin*> placed;
    std::vector<CReportItemWin*> busy;
    for (SEntry& e : m_entries)
        PlaceItem(e.window.get(), placed, busy, stretch);
}

void CReportTypeWin::PlaceItem(CReportItemWin* v, std::vector<CReportItemWin*>& placed,
                               std::vector<CReportItemWin*>& busy, int stretch)
{
    const auto contains = [](const std::vector<CReportItemWin*>& list, CReportItemWin* w) {
        return std::find(list.begin(), list.end(), w) != list.end();
    };
    if (!v->GetItem() || contains(placed, v) || contains(busy, v))
        return;
    SItemLink& link = v->Link();
    if (link.HasLink()) {
        busy.push_back(v);
        if (link.vertical == SItemLink::kBelow && link.anchor) {
            PlaceItem(link.anchor, placed, busy, stretch);
            // The row bottom of the anchor (inclusive bottom plus one) and
            // the item's own gap.
            const std::int32_t rowBottom = link.anchor->GetItemRect().bottom + 1;
            const std::int32_t gap = v->GetItem()->GetAnchor(0).gap;
            v->SetItemPosition(v->GetItemRect().left, rowBottom + gap, true);
            if (v->FollowsWindowWidth() && link.horizontal != SItemLink::kRightOf)
                Stretch(v, stretch);
        }
        busy.erase(std::remove(busy.begin(), busy.end(), v), busy.end());
    } else if (v->FollowsWindowWidth()) {
        Stretch(v, stretch);
    }
    placed.push_back(v);
}

void CReportTypeWin::Stretch(CReportItemWin* v, int stretch)
{
    if (stretch == 0) {
        v->ReleaseItemRect();
        return;
    }
    v->FreezeItemRect();
    // Client pixels are taken as hundredths here, as the stored layouts
    // expect.
    const int w = viewport()->width();
    const int h = viewport()->height();
    std::int32_t width = 700;
    if ((stretch == 2 || stretch == 3) && w - v->GetItemRect().left > 700)
        width = w - v->GetItemRect().left;
    std::int32_t height = 300;
    if ((stretch == 1 || stretch == 3) && h > 300)
        height = h;
    v->SetItemSize(width, height, true);
}

int CReportTypeWin::ScrollX() const { return horizontalScrollBar()->value(); }
int CReportTypeWin::ScrollY() const { return verticalScrollBar()->value(); }

void CReportTypeWin::UpdateScrollBars()
{
    int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
    for (const SEntry& e : m_entries) {
        if (!e.window->GetItem())
            continue;
        const SPixelRect r = e.window->GetDisplayRect();
        top = std::min(top, r.top);
        bottom = std::max(bottom, r.bottom);
        left = std::min(left, r.left);
        right = std::max(right, r.right);
    }
    // Nothing placed: the bounds are still at the integer limits.
    if (top >= bottom || left >= right)
        return;
    // A bar's positions: from the smaller of the position and the content's
    // start to the one that shows the content's last pixel row at the
    // window's edge (the position itself stays reachable); no scrolling
    // when everything fits. The end is measured from where the range
    // starts, not from the content's start: a table indented by its left
    // edge and reaching past the window's right edge by less than that
    // indent left its last column cut off with no bar to reach it. Ending a
    // page before the content's last row instead hid that row: the bottom
    // line of the last item's frame could never be scrolled into view.
    const auto setBar = [](QScrollBar* bar, int page, int pos, int lo, int hi) {
        const int minimum = std::min(pos, lo);
        const int last = std::max({hi - page, pos, minimum});
        bar->setPageStep(std::max(1, page));
        bar->setSingleStep(std::max(1, page / 8));
        bar->setRange(minimum, last);
    };
    setBar(verticalScrollBar(), viewport()->height(), ScrollY(), top, bottom);
    setBar(horizontalScrollBar(), viewport()->width(), ScrollX(), left, right);
    UpdateVisibleParts();
}

void CReportTypeWin::UpdateVisibleParts()
{
    const int x0 = ScrollX();
    const int y0 = ScrollY();
    const int w = viewport()->width();
    const int h = viewport()->height();
    for (SEntry& e : m_entries) {
        if (!e.window->GetItem())
            continue;
        const SPixelRect r = e.window->GetDisplayRect();
        const int topClip = r.top < y0 ? y0 - r.top : 0;
        int height = r.bottom - std::max(r.top, y0);
        if (r.bottom > y0 + h)
            height -= r.bottom - (y0 + h);
        const int leftClip = r.left < x0 ? x0 - r.left : 0;
        int width = r.right - std::max(r.left, x0);
        if (r.right > x0 + w)
            width -= r.right - (x0 + w);
        e.window->SetVisibleArea(topClip, std::max(0, height), leftClip, std::max(0, width));
    }
}

void CReportTypeWin::wheelEvent(QWheelEvent* event)
{
    // Whole notches only (120 each); a touchpad's small steps and a sideways
    // or modified turn keep the scroll area's own handling.
    const QPoint delta = event->angleDelta();
    const int notches = delta.y() / 120;
    if (delta.x() != 0 || event->modifiers() != Qt::NoModifier || std::abs(notches) < 2) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    const auto action = notches > 0 ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd;
    for (int i = 0; i < std::abs(notches); ++i)
        verticalScrollBar()->triggerAction(action);
    event->accept();
}

void CReportTypeWin::scrollContentsBy(int dx, int dy)
{
    viewport()->scroll(dx, dy);
    UpdateVisibleParts();
}

void CReportTypeWin::ScrollVerticallyTo(int position)
{
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    UpdateScrollBars();
}

void CReportTypeWin::ScrollIntoView(CReportItemWin* window)
{
    if (!window)
        return;
    const SPixelRect r = window->GetDisplayRect();
    int pos = ScrollY();
    if (r.bottom > pos + viewport()->height())
        pos = r.bottom - viewport()->height();
    if (r.top < pos)
        pos = r.top;
    ScrollVerticallyTo(pos);
}

void CReportTypeWin::ScrollHorizontallyBy(int pixels)
{
    QScrollBar* bar = horizontalScrollBar();
    bar->setValue(std::clamp(bar->value() + pixels, bar->minimum(), bar->maximum()));
    UpdateScrollBars();
}

bool CReportTypeWin::ScrollByKey(int key, bool ctrl)
{
    QScrollBar* bar = ctrl ? horizontalScrollBar() : verticalScrollBar();
    switch (key) {
    case Qt::Key_Down:
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return true;
    case Qt::Key_Up:
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return true;
    case Qt::Key_PageDown:
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        return true;
    case Qt::Key_PageUp:
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        return true;
    case Qt::Key_Home:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
        return true;
    case Qt::Key_End:
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        return true;
    default:
        return false;
    }
}

void CReportTypeWin::JoinFocusRing(CFocusItem& focus)
{
    // Appended at the ring's end (just before the focus item), so Tab
    // walks the windows in report order.
    for (SEntry& e : m_entries)
        focus.Previous()->JoinRing(*e.window);
    Layout(0);
}

void CReportTypeWin::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (viewport()->width() == 0 && viewport()->height() == 0)
        return;
    ArrangeItems(3);
    // A report scrolled down whose content now fits the window scrolls back
    // to its top: the position alone would keep the top out of sight with
    // no bar left to reach it.
    int top = INT_MAX, bottom = INT_MIN;
    for (const SEntry& e : m_entries) {
        if (!e.window->GetItem())
            continue;
        const SPixelRect r = e.window->GetDisplayRect();
        top = std::min(top, r.top);
        bottom = std::max(bottom, r.bottom);
    }
    if (top < bottom && top < ScrollY() && bottom - top < viewport()->height()) {
        QScrollBar* bar = verticalScrollBar();
        bar->setMinimum(std::min(bar->minimum(), top));
        bar->setValue(top);
    }
    UpdateScrollBars();
    if (onLaidOut)
        onLaidOut();
}

void CReportTypeWin::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    for (SEntry& e : m_entries)
        if (e.window->HasFocusMark()) {
            e.window->TakeFocus();
            return;
        }
}

CReportItemWin* CReportTypeWin::WindowOfItem(const CReportDataItemBase* item) const
{
    for (const SEntry& e : m_entries)
        if (item && e.window->GetItem() == item)
            return e.window.get();
    return nullptr;
}

int CReportTypeWin::PreparePages(const IDeviceMetrics& device, const SDeviceRect& pageRect)
{
    m_plan = SReportPagePlan{};
    CReportTypeData* report = GetReport();
    if (!report)
        return 0;
    m_plan = PlanReportPages(*report, device, pageRect);
    if (!m_plan.usable) {
        // A header band as tall as the page: nothing would fit below it.
        CLogger::Instance().Show((FormatFromResource(kTextPageUnusable) % report->GetName()).Str(),
                                 EMessageKind::LogOnly);
        return 0;
    }
    return m_plan.pageCount;
}

void CReportTypeWin::DrawPage(QPainter& painter, const IDeviceMetrics& device, int page, int number, int total)
{
    CReportTypeData* report = GetReport();
    if (!report || !m_plan.usable || page < 0 || page >= m_plan.pageCount)
        return;
    // The same page drawing as printing and PDF, with this window's items.
    DrawReportOutputPage(device, *report, m_plan, page, number + 1, total,
                         [&](CReportDataItemBase& item, const SPagePlacement& at) {
                             if (CReportItemWin* win = WindowOfItem(&item))
                                 win->DrawPage(painter, device, at);
                         });
}
