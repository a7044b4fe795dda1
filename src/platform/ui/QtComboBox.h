#pragma once
// The window layer's drop-down list.
// Inside the window layer only: other libraries reach its controls through
// platform/ui/IControl.h.

#include <QtCore/QAbstractItemModel>
#include <QtCore/QRect>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>

namespace ui::qt {

// A drop-down list whose open list shows the chosen entry under the
// pointer, or leaves the box free. The style lines the chosen entry up over
// the box; a list that does not fit under it there (a box at the foot of a
// frame near the foot of the screen) is pushed up over the box, and the
// entry that then lay under the pointer (a frame's view box: "User Report
// 5", its last) took the highlight at the pointer's first move instead of
// the entry chosen. Such a list goes just above the box, or just below it,
// where the screen has room for it; otherwise it stays as the style put it.
class CQtComboBox final : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget* popup = view() ? view()->window() : nullptr;
        if (!popup || popup == window() || !popup->isVisible())
            return;
        const QRect box(mapToGlobal(QPoint(0, 0)), size());
        QRect list = popup->geometry();
        if (!list.contains(box.center()))
            return;
        const QModelIndex chosen = model()->index(currentIndex(), modelColumn(), rootModelIndex());
        if (chosen.isValid()) {
            const QRect item = view()->visualRect(chosen);
            const int top = view()->viewport()->mapToGlobal(item.topLeft()).y();
            if (box.center().y() >= top && box.center().y() < top + item.height())
                return;
        }
        const QRect room = screen() ? screen()->availableGeometry() : QRect();
        if (box.top() - room.top() >= list.height())
            list.moveBottom(box.top() - 1);
        else if (room.bottom() - box.bottom() >= list.height())
            list.moveTop(box.bottom() + 1);
        else
            return;
        popup->move(list.topLeft());
    }
};

} // namespace ui::qt
