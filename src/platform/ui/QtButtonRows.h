#pragma once
// The rows of buttons at the foot of the window layer's windows: one that
// wraps in a frame, one that keeps one line in a dialog.
// Inside the window layer only: other libraries reach its windows through
// platform/ui/Windows.h.

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLayoutItem>

#include <algorithm>
#include <vector>

namespace ui::qt {

// The row of buttons at a window's foot, right-aligned, in as many lines as
// the window's width needs: a window narrower than the row (a frame tiled
// beside others) shows every button whole on a further line instead of
// cutting the last ones off.
class CWrappingButtonRow : public QLayout {
public:
    CWrappingButtonRow() { setContentsMargins(0, 0, 0, 0); }
    ~CWrappingButtonRow() override
    {
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { m_items.push_back(item); }
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override
    {
        return index >= 0 && index < count() ? m_items[static_cast<std::size_t>(index)] : nullptr;
    }
    QLayoutItem* takeAt(int index) override
    {
        if (index < 0 || index >= count())
            return nullptr;
        QLayoutItem* item = m_items[static_cast<std::size_t>(index)];
        m_items.erase(m_items.begin() + index);
        return item;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return Arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override
    {
        int width = 0;
        int height = 0;
        for (QLayoutItem* item : Shown()) {
            width += (width > 0 ? Gap() : 0) + item->sizeHint().width();
            height = std::max(height, item->sizeHint().height());
        }
        return QSize(width, height);
    }
    QSize minimumSize() const override
    {
        QSize size;
        for (QLayoutItem* item : Shown())
            size = size.expandedTo(item->minimumSize());
        return size;
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        Arrange(rect, true);
    }

private:
    int Gap() const { return std::max(0, spacing() >= 0 ? spacing() : 6); }
    std::vector<QLayoutItem*> Shown() const
    {
        std::vector<QLayoutItem*> shown;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty())
                shown.push_back(item);
        return shown;
    }
    // Lays the shown buttons out in lines within rect, each line
    // right-aligned; the height the lines take.
    int Arrange(const QRect& rect, bool place) const
    {
        const std::vector<QLayoutItem*> shown = Shown();
        int top = rect.top();
        int total = 0;
        std::size_t first = 0;
        while (first < shown.size()) {
            int width = shown[first]->sizeHint().width();
            int height = shown[first]->sizeHint().height();
            std::size_t end = first + 1;
            while (end < shown.size() && width + Gap() + shown[end]->sizeHint().width() <= rect.width()) {
                width += Gap() + shown[end]->sizeHint().width();
                height = std::max(height, shown[end]->sizeHint().height());
                ++end;
            }
            if (place) {
                int x = rect.right() + 1 - std::min(width, rect.width());
                for (std::size_t i = first; i < end; ++i) {
                    const QSize hint = shown[i]->sizeHint();
                    shown[i]->setGeometry(
                        QRect(QPoint(x, top), QSize(std::min(hint.width(), rect.width()), hint.height())));
                    x += hint.width() + Gap();
                }
            }
            top += height + Gap();
            total += (total > 0 ? Gap() : 0) + height;
            first = end;
        }
        return total;
    }

    std::vector<QLayoutItem*> m_items;
};

// The row of buttons at a dialog's foot, right-aligned on one line. A row
// that shows a single button (a message with only OK, its Cancel hidden)
// puts it in the middle, as a message box does: the row is laid out again
// whenever the dialog changes size or a button shows or hides, so a place
// given to the button by hand would not last.
class CDialogButtonRow : public QHBoxLayout {
public:
    void setGeometry(const QRect& rect) override
    {
        QHBoxLayout::setGeometry(rect);
        QLayoutItem* single = nullptr;
        int shown = 0;
        for (int i = 0; i < count(); ++i)
            if (QLayoutItem* item = itemAt(i); item->widget() && !item->isEmpty()) {
                single = item;
                ++shown;
            }
        if (shown != 1)
            return;
        const QRect placed = single->geometry();
        const int width = std::min(single->sizeHint().width(), rect.width());
        single->setGeometry(QRect(rect.left() + (rect.width() - width) / 2, placed.top(), width, placed.height()));
    }
};

} // namespace ui::qt
