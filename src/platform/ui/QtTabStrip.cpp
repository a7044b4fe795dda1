// The tab strip over QTabBar: fixed-size tabs painted by the strip itself
// (button face, button shadow when selected, the error colour for a tab
// whose item data is not 0), with multi-line titles.
#include "platform/ui/TabStrip.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>

#include <algorithm>

namespace ui {

namespace {

// The strip's owner sets the public fields directly; painting and size hints read them afterwards.
// The listener is a raw pointer, not owned, and has to be cleared before it dies.
class CQtTabBar final : public QTabBar {
public:
    explicit CQtTabBar(QWidget* parent) : QTabBar(parent)
    {
        setDrawBase(false);
        setExpanding(false);
        // Without scroll buttons or elided titles, tabs that do not fit are simply cut off by the
        // bar's edge.
        setUsesScrollButtons(false);
        setElideMode(Qt::ElideNone);
        setFocusPolicy(Qt::StrongFocus);
        setFont(QApplication::font());
        connect(this, &QTabBar::currentChanged, this, [this](int index) {
            // Only the user's own choice is reported; changes made by the strip's methods raise
            // m_programmatic around the call and stay silent.
            if (m_programmatic == 0 && m_listener)
                m_listener->OnTabSelected(index);
        });
    }

    ITabStripListener* m_listener = nullptr;
    // Starts as an invalid size, for which tabSizeHint falls back to Qt's own measure.
    QSize m_itemSize;
    int m_textOffset = 0;
    QColor m_errorColour = Qt::red;
    // A counter rather than a flag, so nested changes stay silent until the outermost one ends.
    int m_programmatic = 0;

protected:
    QSize tabSizeHint(int index) const override
    {
        return m_itemSize.isValid() && !m_itemSize.isEmpty() ? m_itemSize : QTabBar::tabSizeHint(index);
    }
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    // Replaces Qt's drawing altogether, so hover and focus marks are not shown.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setFont(font());
        const QPalette pal = palette();
        for (int i = 0; i < count(); ++i) {
            const QRect r = tabRect(i);
            const bool error = tabData(i).toInt() != 0;
            QColor fill = pal.color(QPalette::Button);
            if (i == currentIndex())
                fill = pal.color(QPalette::Mid);
            // Tested after the selection, so a selected tab with an error shows the error colour.
            if (error)
                fill = m_errorColour;
            p.fillRect(r, fill);
            p.setPen(pal.color(QPalette::Dark));
            // A one-pixel outline reaches one pixel past the rect's width and height; the
            // reduction keeps it inside the tab.
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(pal.color(QPalette::ButtonText));
            // The text keeps 2 pixels free at either side, and the offset moves its top down.
            p.drawText(r.adjusted(2, m_textOffset, -2, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                       tabText(i));
        }
    }
    // QWidget's own event handling moves the focus on Tab before any key handler sees it, so the
    // key is caught here. The listener gets true for backwards. The key is consumed even without a
    // listener.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                if (m_listener)
                    m_listener->OnTabKey(k->key() == Qt::Key_Backtab || (k->modifiers() & Qt::ShiftModifier));
                return true;
            }
        }
        return QTabBar::event(e);
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QTabBar::focusInEvent(e);
        if (m_listener)
            m_listener->OnTabFocusIn();
    }
};

// The bar belongs to the parent widget and may be deleted with it before this object. Each method
// therefore checks m_bar and, once the bar is gone, does nothing or answers an empty value.
class CQtTabStrip final : public ITabStrip {
public:
    // The bar starts hidden until Show(true).
    explicit CQtTabStrip(QWidget* parent) : m_bar(new CQtTabBar(parent)) { m_bar->hide(); }
    ~CQtTabStrip() override
    {
        if (m_bar) {
            // Cleared first, so that nothing the bar does while being destroyed reaches the
            // listener.
            m_bar->m_listener = nullptr;
            delete m_bar.data();
        }
    }

    int AddTab(const CStr& text) override
    {
        if (!m_bar)
            return -1;
        // The first tab added to an empty bar becomes the current one and emits currentChanged,
        // which must not look like a choice by the user.
        ++m_bar->m_programmatic;
        const int i = m_bar->addTab(ToQ(text));
        m_bar->setTabData(i, 0);
        --m_bar->m_programmatic;
        return i;
    }
    int GetCount() const override { return m_bar ? m_bar->count() : 0; }
    CStr GetTabText(int index) const override { return m_bar ? FromQ(m_bar->tabText(index)) : CStr(); }
    // Any value but 0 makes the bar paint the tab in the error colour; an index out of range is
    // ignored.
    void SetTabData(int index, int data) override
    {
        if (m_bar && index >= 0 && index < m_bar->count())
            m_bar->setTabData(index, data);
    }
    int GetTabData(int index) const override
    {
        return m_bar && index >= 0 && index < m_bar->count() ? m_bar->tabData(index).toInt() : 0;
    }
    void SetItemSize(const SSize& size) override
    {
        if (!m_bar)
            return;
        m_bar->m_itemSize = QSize(size.cx, size.cy);
        // Let the bar take the new tab sizes.
        m_bar->setIconSize(m_bar->iconSize());
        m_bar->updateGeometry();
        m_bar->update();
    }
    SSize GetItemSize() const override
    {
        // Until SetItemSize is called this gives -1 by -1, the invalid QSize.
        return m_bar ? SSize{m_bar->m_itemSize.width(), m_bar->m_itemSize.height()} : SSize{};
    }
    SRect GetItemRect(int index) const override
    {
        if (!m_bar || index < 0 || index >= m_bar->count())
            return SRect{};
        const QRect r = m_bar->tabRect(index);
        // The right and bottom edges are exclusive, whereas QRect::right() is the last pixel
        // inside: a tab at 10 with width 50 gives 60 here, not 59.
        return SRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    void SetTextOffset(int offset) override
    {
        // Takes effect at the next painting; Redraw asks for one.
        if (m_bar)
            m_bar->m_textOffset = offset;
    }
    void SetErrorColour(SColour colour) override
    {
        if (m_bar)
            m_bar->m_errorColour = ToQColour(colour);
    }
    // Selects without telling the listener, so a caller that needs the reaction has to run it
    // itself.
    void SetCurrent(int index) override
    {
        if (!m_bar)
            return;
        ++m_bar->m_programmatic;
        m_bar->setCurrentIndex(index);
        --m_bar->m_programmatic;
    }
    int GetCurrent() const override { return m_bar ? m_bar->currentIndex() : -1; }
    void Move(const SRect& rect) override
    {
        // A rect turned inside out gives a size of 0 instead of a negative one.
        if (m_bar)
            m_bar->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    }
    SRect GetRect() const override
    {
        if (!m_bar)
            return SRect{};
        const QRect r = m_bar->geometry();
        return SRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    int GetClientWidth() const override { return m_bar ? m_bar->width() : 0; }
    void Show(bool show) override
    {
        if (m_bar)
            m_bar->setVisible(show);
    }
    // Qt counts a widget as visible only when its parents are shown too, so this can be false
    // after Show(true).
    bool IsVisible() const override { return m_bar && m_bar->isVisible(); }
    void SetFocus() override
    {
        if (m_bar)
            m_bar->setFocus(Qt::OtherFocusReason);
    }
    bool HasFocus() const override { return m_bar && m_bar->hasFocus(); }
    void Redraw() override
    {
        if (m_bar)
            m_bar->update();
    }
    void SetListener(ITabStripListener* listener) override
    {
        if (m_bar)
            m_bar->m_listener = listener;
    }
    bool Exists() const override { return m_bar != nullptr; }
    bool SaveImage(const std::string& utf8Path) override
    {
        if (!m_bar)
            return false;
        // grab() renders the bar through its paintEvent, so it works while the bar is hidden as
        // well.
        const QPixmap pm = m_bar->grab();
        return !pm.isNull() && pm.save(QString::fromUtf8(utf8Path.c_str()), "PNG");
    }

private:
    // Becomes null by itself when the parent deletes the bar, which is what Exists reports.
    QPointer<CQtTabBar> m_bar;
};

} // namespace

// Null without a parent widget or a QApplication; otherwise the caller owns the strip, and the
// parent's native handle must be a QWidget.
std::unique_ptr<ITabStrip> CreateTabStrip(IWindow* parent)
{
    QWidget* parentWidget = parent ? static_cast<QWidget*>(parent->GetNativeHandle()) : nullptr;
    if (!parentWidget || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    return std::make_unique<CQtTabStrip>(parentWidget);
}

} // namespace ui
