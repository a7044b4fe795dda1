#include "platform/ui/DialogParent.h"

#include "platform/ui/MainWindow.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include <QWindow>

namespace ui {

namespace {

bool Shown(const QWidget* w)
{
    return w && w->isVisible() && w->window()->isVisible();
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
                    if (owner && owner->window() != w && owner->window()->windowHandle())
                        w->windowHandle()->setTransientParent(owner->window()->windowHandle());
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
