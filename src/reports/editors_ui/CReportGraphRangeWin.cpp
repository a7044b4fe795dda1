#include "reports/editors_ui/CReportGraphRangeWin.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "reports/editors_ui/CContext.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/viewer/GraphAxisView.h"
#include "reports/viewer/GraphInteraction.h"

CReportGraphRangeWin::CReportGraphRangeWin(QWidget* parent) : CReportGraphWin(parent)
{
    setMouseTracking(false);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The range is part of the automatic x range once one is set (both
    // ends the high value on a logarithmic axis whose low end is 0).
    SetPresetRange([this](const CRSGraphAxisView& axis, double& minimum, double& maximum) {
        if (!m_rangeSet)
            return false;
        RangeWindowPreset(m_lower, m_upper, !axis.IsLinear(), minimum, maximum);
        return true;
    });
}

void CReportGraphRangeWin::SetRange(double lower, double upper, CReportGraphRangeWinNotify* notify, int id)
{
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
    m_rangeSet = true;
    if (notify != nullptr) {
        m_notify = notify;
        m_id = id;
    }
    update();
}

void CReportGraphRangeWin::SetRangeAndSelection(double lower, double upper, const std::vector<std::uint16_t>& selection,
                                                CReportGraphRangeWinNotify* notify, int id)
{
    m_selection = selection;
    SetRange(lower, upper, notify, id);
}

bool CReportGraphRangeWin::MarkPointAt(const QPoint& at)
{
    const CReportGraphData* graph = GetGraph();
    const CRSGraphCurveData* curve = graph != nullptr ? graph->GetCurveAt(0) : nullptr;
    const CRSGraphAxisView* h = HorizontalAxis();
    const CRSGraphAxisView* v = nullptr;
    for (const CRSGraphAxisView* view : GetPainter().GetAxisViews())
        if (view != nullptr && view->IsVertical() && v == nullptr)
            v = view;
    if (curve == nullptr || h == nullptr || v == nullptr || curve->slots[0].bound == nullptr ||
        curve->slots[1].bound == nullptr)
        return false;
    const std::vector<double>& xs = curve->slots[0].bound->Values();
    const std::vector<double>& ys = curve->slots[1].bound->Values();
    const std::size_t n = std::min(xs.size(), ys.size());
    std::vector<std::pair<int, int>> pixels;
    for (std::size_t i = 0; i < n; ++i) {
        bool inX = false, inY = false;
        const int px = h->ValueToPixelChecked(xs[i], inX);
        const int py = v->ValueToPixelChecked(ys[i], inY);
        // A point off the axes can never be marked.
        pixels.emplace_back(inX ? px : -100000, inY ? py : -100000);
    }
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    const int hit = NearestMarkablePoint(pixels, at.x(), at.y(), plot.left, plot.top, plot.right, plot.bottom);
    if (hit < 0)
        return false;
    if (m_selection.size() != xs.size())
        m_selection.assign(xs.size(), 0);
    m_selection[static_cast<std::size_t>(hit)] ^= 1;
    if (m_notify != nullptr)
        m_notify->OnReportRangeChanged(m_id, true, m_lower, m_upper, m_selection);
    update();
    return true;
}

bool CReportGraphRangeWin::AcceptsMouse() const
{
    const CReportGraphData* graph = GetGraph();
    return graph != nullptr && (graph->GetFlags() & kMouseFlag) != 0;
}

void CReportGraphRangeWin::AddContext(CContext* context)
{
    if (context != nullptr && std::find(m_contexts.begin(), m_contexts.end(), context) == m_contexts.end())
        m_contexts.push_back(context);
}

void CReportGraphRangeWin::RemoveContext(CContext* context)
{
    m_contexts.erase(std::remove(m_contexts.begin(), m_contexts.end(), context), m_contexts.end());
}

const CRSGraphAxisView* CReportGraphRangeWin::HorizontalAxis() const
{
    if (!GetPainter().IsLaidOut())
        return nullptr;
    for (const CRSGraphAxisView* view : GetPainter().GetAxisViews())
        if (view != nullptr && view->IsHorizontal())
            return view;
    return nullptr;
}

bool CReportGraphRangeWin::ValueToX(double value, int& x) const
{
    const CRSGraphAxisView* axis = HorizontalAxis();
    if (axis == nullptr)
        return false;
    bool inside = false;
    x = axis->ValueToPixelChecked(value, inside);
    return inside;
}

double CReportGraphRangeWin::XToValue(int x) const
{
    const CRSGraphAxisView* axis = HorizontalAxis();
    if (axis == nullptr)
        return 0.0;
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    const int pinned = std::clamp(x, std::min(plot.left, plot.right), std::max(plot.left, plot.right));
    const double value = axis->PixelToValue(pinned);
    // Pinned to the drawn ends of the axis (plain values on either kind).
    const double lo = axis->GetMinimum();
    const double hi = axis->GetMaximum();
    return std::clamp(value, std::min(lo, hi), std::max(lo, hi));
}

void CReportGraphRangeWin::paintEvent(QPaintEvent* event)
{
    CReportGraphWin::paintEvent(event);
    const CRSGraphAxisView* axis = HorizontalAxis();
    if (axis == nullptr || !(m_upper > m_lower))
        return;
    const SPixelRect& plot = GetPainter().GetLayout().plot;
    auto pixelOf = [&](double v) {
        int x = 0;
        if (ValueToX(v, x))
            return x;
        // Outside the axis: at the nearer end.
        return v < XToValue(plot.left) + (XToValue(plot.right) - XToValue(plot.left)) / 2 ? plot.left : plot.right;
    };
    const int a = pixelOf(m_lower), b = pixelOf(m_upper);
    QPainter p(this);
    const int top = std::min(plot.top, plot.bottom), bottom = std::max(plot.top, plot.bottom);
    p.fillRect(QRect(QPoint(std::min(a, b), top), QPoint(std::max(a, b), bottom)), QColor(0, 90, 200, 40));
    p.setPen(QPen(QColor(0, 70, 170), 1, Qt::DashLine));
    p.drawLine(a, top, a, bottom);
    p.drawLine(b, top, b, bottom);
}

void CReportGraphRangeWin::Notify(bool final)
{
    if (m_notify != nullptr)
        m_notify->OnRangeChanged(m_id, final, m_lower, m_upper);
}

void CReportGraphRangeWin::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || !AcceptsMouse() || HorizontalAxis() == nullptr) {
        CReportGraphWin::mousePressEvent(event);
        return;
    }
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        MarkPointAt(event->position().toPoint());
        return;
    }
    const int x = event->position().toPoint().x();
    int lowerX = 0, upperX = 0;
    const bool lowerShown = ValueToX(m_lower, lowerX), upperShown = ValueToX(m_upper, upperX);
    if (upperShown && std::abs(x - upperX) <= kGrabDistance) {
        m_drag = EDrag::kUpper;
    } else if (lowerShown && std::abs(x - lowerX) <= kGrabDistance) {
        m_drag = EDrag::kLower;
    } else {
        m_lower = m_upper = XToValue(x);
        m_drag = EDrag::kUpper;
    }
    update();
}

void CReportGraphRangeWin::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == EDrag::kNone) {
        CReportGraphWin::mouseMoveEvent(event);
        return;
    }
    const double v = XToValue(event->position().toPoint().x());
    if (m_drag == EDrag::kUpper)
        m_upper = v;
    else
        m_lower = v;
    if (m_lower > m_upper) {
        std::swap(m_lower, m_upper);
        m_drag = m_drag == EDrag::kUpper ? EDrag::kLower : EDrag::kUpper;
    }
    update();
    Notify(false);
}

void CReportGraphRangeWin::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        ShowContextMenu(event->position().toPoint());
        return;
    }
    if (m_drag == EDrag::kNone) {
        CReportGraphWin::mouseReleaseEvent(event);
        return;
    }
    m_drag = EDrag::kNone;
    update();
    Notify(true);
}

void CReportGraphRangeWin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F9 && (event->modifiers() & Qt::ShiftModifier) != 0) {
        ShowContextMenu(QPoint(0, 0));
        return;
    }
    CReportGraphWin::keyPressEvent(event);
}

void CReportGraphRangeWin::ShowContextMenu(const QPoint& at)
{
    if (m_contexts.empty())
        return;
    QMenu menu(this);
    for (CContext* context : m_contexts)
        context->AddMenuItems(menu, static_cast<int>(menu.actions().size()));
    if (menu.actions().isEmpty())
        return;
    unsigned command = 0;
    if (runMenu) {
        command = runMenu(menu);
    } else if (QAction* chosen = menu.exec(mapToGlobal(at)); chosen != nullptr) {
        command = chosen->data().toUInt();
    }
    if (command == 0)
        return;
    for (CContext* context : m_contexts)
        if (context->OnMenuCommand(command))
            break;
}
