#include "manualcontrol_ui/CManualControlViewBase.h"

#include <algorithm>

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

#include "manualcontrol_ui/CMCPainterCanvas.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/QtText.h"

namespace {
CManualControlViewBase::MenuChooser& Chooser()
{
    static CManualControlViewBase::MenuChooser chooser;
    return chooser;
}

QWidget* WidgetOf(ui::IWindow* w)
{
    return w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
}

int KeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kMCKeyTab;
    case Qt::Key_Space: return kMCKeySpace;
    case Qt::Key_Left: return kMCKeyLeft;
    case Qt::Key_Up: return kMCKeyUp;
    case Qt::Key_Right: return kMCKeyRight;
    case Qt::Key_Down: return kMCKeyDown;
    case Qt::Key_F9: return kMCKeyF9;
    default:
        // Letters and digits keep their codes (the platform's virtual keys).
        if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
            return qtKey;
        return 0;
    }
}
} // namespace

// Hands the window's mouse and key events to the schematic.
class CManualControlViewBase::CInputFilter : public QObject {
public:
    explicit CInputFilter(CManualControlViewBase& view) : m_view(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        CManualControlGraph* graph = m_view.GetGraph();
        if (!graph)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                graph->OnLButtonDown(m->position().toPoint().x(), m->position().toPoint().y());
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton)
                graph->OnLButtonDblClk(m->position().toPoint().x(), m->position().toPoint().y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::RightButton)
                graph->OnRButtonUp(m->position().toPoint().x(), m->position().toPoint().y());
            return true;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            graph->OnMouseMove(m->position().toPoint().x(), m->position().toPoint().y());
            return false;
        }
        case QEvent::FocusIn:
            if (!graph->HasKeyboardFocus())
                graph->TakeFocus();
            return false;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            SMCKey key;
            key.code = KeyCode(k->key());
            key.shift = (k->modifiers() & Qt::ShiftModifier) || k->key() == Qt::Key_Backtab;
            key.ctrl = (k->modifiers() & Qt::ControlModifier) != 0;
            key.alt = (k->modifiers() & Qt::AltModifier) != 0;
            if (key.code == 0)
                return false;
            graph->OnKeyDown(key);
            return true;
        }
        default:
            return false;
        }
        (void)watched;
    }

private:
    CManualControlViewBase& m_view;
};

CManualControlViewBase::CManualControlViewBase(CKVViewFrame* frame)
    : CKVDrawView(frame, ui::SRect{}, ui::SColour{255, 255, 255}), m_filter(std::make_unique<CInputFilter>(*this))
{
    if (QWidget* w = WidgetOf(GetWnd())) {
        w->installEventFilter(m_filter.get());
        w->setMouseTracking(true);
        w->setFocusPolicy(Qt::StrongFocus);
    }
}

CManualControlViewBase::~CManualControlViewBase()
{
    if (QWidget* w = WidgetOf(GetWnd()))
        w->removeEventFilter(m_filter.get());
    m_graph = nullptr;
}

void CManualControlViewBase::SetMenuChooser(MenuChooser chooser)
{
    Chooser() = std::move(chooser);
}

void CManualControlViewBase::SetGraph(CManualControlGraph* graph)
{
    m_graph = graph;
    InvalidateAll();
}

ui::SSize CManualControlViewBase::GetSchematicSize() const
{
    ui::SSize size;
    if (!m_graph)
        return size;
    for (int i = 0; i < m_graph->GetElementCount(); ++i) {
        const SMCRect r = m_graph->GetElement(i)->GetPaintRect();
        size.cx = std::max(size.cx, r.right);
        size.cy = std::max(size.cy, r.bottom);
    }
    size.cx += 8;
    size.cy += 8;
    return size;
}

void CManualControlViewBase::Draw(ui::IPainter& painter, int, int)
{
    if (!m_graph)
        return;
    CMCPainterCanvas canvas(painter);
    painter.Save();
    m_graph->DrawAll(canvas);
    painter.Restore();
}

void CManualControlViewBase::InvalidateRect(const SMCRect& r)
{
    // Qt paints only the region asked for: the whole schematic is drawn
    // again through the clip, which the raster engine discards cheaply.
    if (QWidget* w = WidgetOf(GetWnd()))
        w->update(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
}

void CManualControlViewBase::InvalidateAll()
{
    Invalidate();
}

void CManualControlViewBase::TakeKeyboardFocus()
{
    if (QWidget* w = WidgetOf(GetWnd()))
        if (!w->hasFocus())
            w->setFocus(Qt::OtherFocusReason);
}

unsigned CManualControlViewBase::TrackMenu(const std::vector<SMCMenuItem>& items, int x, int y)
{
    if (Chooser())
        return Chooser()(items);
    QWidget* w = WidgetOf(GetWnd());
    if (!w)
        return 0;
    QMenu menu(w);
    for (const SMCMenuItem& item : items) {
        QAction* action = menu.addAction(ui::ToQ(CStr(item.text)));
        action->setData(item.id);
        action->setEnabled(item.enabled);
    }
    QAction* chosen = menu.exec(w->mapToGlobal(QPoint(x, y)));
    return chosen ? chosen->data().toUInt() : 0;
}

void CManualControlViewBase::MoveFocusToNextView(bool previous)
{
    if (QWidget* w = WidgetOf(GetWnd()))
        if (QWidget* next = previous ? w->previousInFocusChain() : w->nextInFocusChain())
            if (next != w)
                next->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}

void CManualControlViewBase::SetCursor(int cursorId)
{
    if (QWidget* w = WidgetOf(GetWnd())) {
        if (cursorId != 0)
            w->setCursor(Qt::PointingHandCursor);
        else
            w->unsetCursor();
    }
}

void CManualControlViewBase::FocusFirst()
{
    if (m_graph && m_graph->IsFocusShown())
        m_graph->FocusFirst();
}

void CManualControlViewBase::FocusLast()
{
    if (m_graph && m_graph->IsFocusShown())
        m_graph->FocusLast();
}
