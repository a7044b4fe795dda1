#pragma once
// A window of the window layer (dialog, form view, plain window or frame)
// over its Qt widgets.
// Inside the window layer only: other libraries reach its windows through
// platform/ui/Windows.h.

#include "platform/ui/IWindow.h"
#include "platform/ui/QtControl.h"
#include "platform/ui/Windows.h"

#include <QtCore/QEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtGui/QPixmap>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QScreen>
#include <QtWidgets/QScrollArea>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <functional>
#include <vector>

namespace ui::qt {

// Drops the sizes a layout, its nested layouts and the layouts of the
// widgets it holds (group boxes) keep from their last measure.
void ForgetMeasuredSizes(QLayoutItem* item);

class CQtDialogWidget;
class CQtFrameWidget;

// Tells of the moves of a frame's outer window in the main window's area;
// a child of that window, so it goes with it.
class CMoveWatch final : public QObject {
public:
    CMoveWatch(QObject* watched, std::function<void()> moved) : QObject(watched), m_moved(std::move(moved))
    {
        watched->installEventFilter(this);
    }
    // The window object lets go of its widgets: no more calls.
    void Stop() { m_moved = nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Move && m_moved)
            m_moved();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_moved;
};

class CQtWindow final : public IWindow {
public:
    enum class EType { Dialog, FormView, Plain, Frame };

    CQtWindow(EType type, const SDialogTemplate* tmpl, IWindow* parent, const SRect& rect, const CStr& title);
    ~CQtWindow() override { DestroyWidgets(false); }

    IControl* FindControl(unsigned id) const override
    {
        for (auto* c : m_controls)
            if (c->GetId() == id)
                return c;
        return nullptr;
    }
    std::vector<IControl*> GetControls() const override
    {
        return std::vector<IControl*>(m_controls.begin(), m_controls.end());
    }
    IControl* CreateControl(EControlKind kind, unsigned id, const CStr& caption, const SRect& rect) override;
    bool DestroyControl(unsigned id) override
    {
        auto it = std::find_if(m_controls.begin(), m_controls.end(), [id](CQtControl* c) { return c->GetId() == id; });
        if (it == m_controls.end())
            return false;
        CQtControl* c = *it;
        m_controls.erase(it);
        c->SetListener(nullptr);
        c->Widget()->hide();
        c->Widget()->deleteLater();
        return true;
    }
    void PlaceInTabOrder(IControl* control, bool first) override
    {
        auto it = std::find(m_controls.begin(), m_controls.end(), control);
        if (it == m_controls.end())
            return;
        CQtControl* moved = *it;
        m_controls.erase(it);
        m_controls.insert(first ? m_controls.begin() : m_controls.end(), moved);
        // The keyboard follows the toolkit's focus chain: only the control
        // moves in it, just before the window's first stop or just after its
        // last, so every other widget keeps its place.
        QWidget* w = moved->Widget();
        auto isStop = [w](const QWidget* other) { return other != w && (other->focusPolicy() & Qt::TabFocus); };
        if (!first) {
            for (auto c = m_controls.rbegin(); c != m_controls.rend(); ++c)
                if (isStop((*c)->Widget())) {
                    QWidget::setTabOrder((*c)->Widget(), w);
                    return;
                }
            return;
        }
        QWidget* firstStop = nullptr;
        for (auto* c : m_controls)
            if (isStop(c->Widget())) {
                firstStop = c->Widget();
                break;
            }
        if (!firstStop)
            return;
        // The widget that Shift+Tab reaches before the first stop (in this
        // window or the one before it): the control goes right after it.
        for (QWidget* before = firstStop->previousInFocusChain(); before && before != firstStop;
             before = before->previousInFocusChain()) {
            if (before == w)
                return;
            if (before->focusPolicy() != Qt::NoFocus) {
                QWidget::setTabOrder(before, w);
                return;
            }
        }
    }
    IControl* GetNextTabControl(IControl* from, bool previous) const override
    {
        std::vector<CQtControl*> stops;
        for (auto* c : m_controls)
            if (c->Widget()->focusPolicy() & Qt::TabFocus)
                stops.push_back(c);
        if (stops.empty())
            return nullptr;
        auto it = std::find(stops.begin(), stops.end(), from);
        if (it == stops.end())
            return previous ? stops.back() : stops.front();
        const auto n = static_cast<std::ptrdiff_t>(stops.size());
        std::ptrdiff_t i = it - stops.begin();
        i = previous ? (i + n - 1) % n : (i + 1) % n;
        return stops[static_cast<size_t>(i)];
    }

    void SetTitle(const CStr& title) override
    {
        SetWindowTitleOf(m_top, title);
        SetWindowTitleOf(m_outer, title);
    }
    CStr GetTitle() const override { return WindowTitleOf(m_top); }
    bool SetIcon(int iconNumber) override
    {
        const QIcon icon = SetProgramWindowIcon(m_top, iconNumber);
        if (icon.isNull())
            return false;
        // The frame inside the main window shows its wrapper's icon.
        if (m_outer)
            m_outer->setWindowIcon(icon);
        m_iconNumber = iconNumber;
        return true;
    }
    int GetIconNumber() const override { return m_iconNumber; }
    void Enable(bool enable) override
    {
        if (m_top)
            m_top->setEnabled(enable);
    }
    bool IsEnabled() const override { return m_top && m_top->isEnabled(); }
    void Show(bool show) override
    {
        if (show) {
            MeasureFieldsBeforeShowing();
            WidenToScrolledFields();
        }
        if (m_top)
            m_top->setVisible(show);
        if (m_top && m_outer)
            m_outer->setVisible(show);
    }
    bool IsVisible() const override { return m_top && m_top->isVisible() && (!m_outer || m_outer->isVisible()); }
    void SetFocus() override
    {
        if (m_top)
            m_top->setFocus(Qt::OtherFocusReason);
    }
    SRect GetClientRect() const override
    {
        if (!m_top)
            return SRect{};
        return SRect{0, 0, m_top->width(), m_top->height()};
    }
    SSize GetMinimumSize() const override
    {
        if (!m_top || !m_top->layout())
            return SSize{};
        // Sizes kept from an earlier pass may predate items and texts that
        // came since (a hidden window's layout is not told of them).
        ForgetMeasuredSizes(m_top->layout());
        const QSize least = m_top->layout()->totalMinimumSize();
        return SSize{least.width(), least.height()};
    }
    void SetMinimumTrackSize(const SSize& size) override
    {
        // Never beyond the screen: a window larger than it could not be
        // dragged smaller to fit; a dialog never beyond the program's
        // largest dialog.
        SSize least = size;
        if (m_type == EType::Dialog) {
            least.cx = std::min(least.cx, kMaxDialogClient.cx);
            least.cy = std::min(least.cy, kMaxDialogClient.cy);
        }
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect room = screen->availableGeometry();
            least.cx = std::min(least.cx, room.width());
            least.cy = std::min(least.cy, room.height());
        }
        m_minimumTrack = SSize{std::max(0, least.cx), std::max(0, least.cy)};
        if (m_top)
            m_top->setMinimumSize(m_top->minimumSize().expandedTo(QSize(m_minimumTrack.cx, m_minimumTrack.cy)));
    }
    void Resize(int width, int height) override
    {
        // A dialog may be made smaller than its layout asks (controls hidden
        // by code leave their room to be taken away).
        if (m_top && m_type == EType::Dialog && m_top->layout()) {
            m_top->layout()->setSizeConstraint(QLayout::SetNoConstraint);
            m_top->setMinimumSize(m_minimumTrack.cx, m_minimumTrack.cy);
        }
        if (m_top)
            m_top->resize(width, height);
        if (m_top && m_outer) {
            // The multi-document child adds its frame and title bar.
            QStyle* style = m_outer->style();
            const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, m_outer);
            const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, m_outer);
            m_outer->resize(width + 2 * frame, height + title + frame);
        }
    }
    void Move(const SRect& rect) override
    {
        QWidget* w = m_outer ? m_outer.data() : m_top.data();
        if (w)
            w->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    }
    SRect GetFrameRect() const override
    {
        const QWidget* w = m_outer ? m_outer.data() : m_top.data();
        if (!w)
            return SRect{};
        const QRect g = w->geometry();
        return SRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    void SetStatusText(const CStr& text) override
    {
        if (!m_top)
            return;
        if (!m_status) {
            m_status = NewPlainLabel(QString(), m_top);
            m_status->setFrameShape(QFrame::StyledPanel);
            // Hidden, the strip keeps its room: a hint that comes and goes
            // moves neither the fields nor the buttons.
            QSizePolicy policy = m_status->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            m_status->setSizePolicy(policy);
            if (m_mainLayout)
                m_mainLayout->addWidget(m_status);
        }
        m_status->setText(ToQ(text));
        // An empty strip under the buttons would read as a progress bar
        // that never moves: the strip shows only while it has a message.
        m_status->setVisible(!text.IsEmpty());
    }
    CStr GetStatusText() const override { return m_status ? FromQ(m_status->text()) : CStr(); }
    void Relayout() override
    {
        if (m_top && m_top->layout())
            m_top->layout()->activate();
    }
    void ScrollFieldsWhenCut() override
    {
        if (m_type != EType::Dialog && !m_top.isNull() &&
            !m_top->findChild<QScrollArea*>(QStringLiteral("dialogScroll")))
            WrapFieldsInScrollArea();
    }
    void SetListener(IWindowListener* listener) override { m_listener = listener; }
    IWindowListener* Listener() const { return m_listener; }

    int RunModal() override;
    void EndModal(int result) override;
    bool IsModal() const override { return m_modal; }
    void Close() override { DestroyWidgets(true); }
    bool SaveImage(const std::string& utf8Path) override
    {
        if (!m_top)
            return false;
        m_top->adjustSize();
        const QPixmap pm = m_top->grab();
        return !pm.isNull() && pm.save(QString::fromUtf8(utf8Path.c_str()), "PNG");
    }
    bool Exists() const override { return m_top != nullptr; }
    void* GetNativeHandle() const override { return m_top; }

    // Called by the widgets.
    void OnControlCommand(CQtControl* control);
    void UncheckRadioSiblings(CQtControl* control);
    void WidgetGone()
    {
        // The toolkit deleted the top widget (e.g. with its parent).
        m_top = nullptr;
        if (m_moveWatch)
            m_moveWatch->Stop();
        m_controls.clear();
        if (m_listener) {
            IWindowListener* l = m_listener;
            m_listener = nullptr;
            l->OnWindowDestroyed();
        }
    }
    bool IsDialog() const { return m_type == EType::Dialog; }

private:
    void BuildFromTemplate(const SDialogTemplate& t);
    void FitDialogToSmallScreen();
    // Moves the template's fields into a scrolling area.
    void WrapFieldsInScrollArea();
    // Widens a dialog whose fields scroll to the width its fields now need.
    void WidenToScrolledFields();
    void MeasureFieldsBeforeShowing();

public:
    void ReleaseFromLayout(QWidget* widget)
    {
        if (m_grid && m_grid->indexOf(widget) >= 0)
            m_grid->removeWidget(widget);
    }

private:
    CQtControl* MakeControl(EControlKind kind, unsigned id, const CStr& caption, QWidget* parent);
    void DestroyWidgets(bool tell);

    EType m_type;
    QPointer<QWidget> m_top;
    // The smallest client size the user may drag the window to.
    SSize m_minimumTrack;
    // The multi-document child that holds a frame inside the main window.
    QPointer<QWidget> m_outer;
    QVBoxLayout* m_mainLayout = nullptr;
    QGridLayout* m_grid = nullptr;
    QLayout* m_buttons = nullptr;
    QLabel* m_status = nullptr;
    std::vector<CQtControl*> m_controls;
    IWindowListener* m_listener = nullptr;
    int m_iconNumber = 0;
    bool m_modal = false;
    QMetaObject::Connection m_destroyedConn;
    QPointer<CMoveWatch> m_moveWatch;
};

} // namespace ui::qt
