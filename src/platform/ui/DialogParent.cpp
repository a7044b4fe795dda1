#include "platform/ui/DialogParent.h"

#include "platform/ui/MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

bool Shown(const QWidget* w)
{
    return w && w->isVisible() && w->window()->isVisible();
}

// Moves a window so that its middle is its owner's, kept on the owner's
// screen. The move counts as the window's placement: the toolkit's own
// (the middle of the screen for a dialog without a parent widget) is
// skipped, and a window shown again stays where it was.
void CentreOver(QWidget& window, const QWidget& owner)
{
    QRect r = window.frameGeometry();
    r.moveCenter(owner.frameGeometry().center());
    if (const QScreen* screen = owner.screen()) {
        const QRect desk = screen->availableGeometry();
        r.moveLeft(std::max(desk.left(), std::min(r.left(), desk.right() + 1 - r.width())));
        r.moveTop(std::max(desk.top(), std::min(r.top(), desk.bottom() + 1 - r.height())));
    }
    window.move(r.topLeft());
}

// As its dialog shows: a dialog without a parent widget is given the
// window that asks as its owner (transient parent) before the window
// system maps it; then it is raised and activated. The owner is set on the
// native window alone: a parent widget given later would restyle and
// re-lay out a dialog already laid out (labels were cut).
class CFrontOnShow final : public QObject {
public:
    explicit CFrontOnShow(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isWindow()) {
                if (!w->parentWidget() && w->windowHandle()) {
                    QWidget* owner = DialogParentFor();
                    if (owner && owner->window() == w)
                        owner = NativeWidget(GetMainWindow());
                    if (owner && owner->window() != w && owner->window()->windowHandle()) {
                        w->windowHandle()->setTransientParent(owner->window()->windowHandle());
                        // Without a parent widget the toolkit would put it
                        // in the middle of the screen, wherever the main
                        // window stands: it comes up over its owner, as a
                        // dialog with a parent does, unless the program
                        // placed it itself.
                        if (!w->testAttribute(Qt::WA_Moved))
                            CentreOver(*w, *owner->window());
                    }
                }
                w->raise();
                w->activateWindow();
            }
        }
        return false;
    }
};

} // namespace

QWidget* DialogParentFor(QWidget* preferred)
{
    if (Shown(preferred))
        return preferred;
    if (QWidget* modal = QApplication::activeModalWidget(); Shown(modal))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); Shown(active))
        return active;
    if (QWidget* main = NativeWidget(GetMainWindow()); Shown(main))
        return main;
    return nullptr;
}

void BringToFrontWhenShown(QWidget* dialog)
{
    // Once a dialog: its filter is its child and goes with it.
    static constexpr const char* kWatched = "porosaFrontOnShow";
    if (dialog && !dialog->property(kWatched).toBool()) {
        dialog->setProperty(kWatched, true);
        new CFrontOnShow(dialog);
    }
}

} // namespace ui
