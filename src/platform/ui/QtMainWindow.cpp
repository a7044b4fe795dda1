// The main window over QMainWindow with a QMdiArea, the splash picture and
// the serial-device list.
#include "platform/ui/MainWindow.h"
#include "platform/ui/QtProgramIcons.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QUrl>
#include <QLabel>
#include <QListWidget>
#include <QKeySequence>
#include <QMainWindow>
#include <QSessionManager>
#include <QShortcut>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QGuiApplication>
#include <QSerialPortInfo>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace ui {

namespace {

// The multi-document area with the program's pictures behind the children.
class CPictureMdiArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;
    bool LoadBackground(const QString& path)
    {
        m_background = QImage(path);
        viewport()->update();
        return !m_background.isNull();
    }
    bool LoadCentre(const QString& path)
    {
        m_centre = QImage(path);
        viewport()->update();
        return !m_centre.isNull();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        const QRect area = viewport()->rect();
        // Without the picture: the system's dark 3-D shadow colour (the
        // darker of the two shadow colours, as behind the children of a
        // multi-document window elsewhere on the desktop).
        if (m_background.isNull())
            painter.fillRect(area, QApplication::palette().color(QPalette::Shadow));
        else
            painter.drawImage(area, m_background);
        if (!m_centre.isNull()) {
            // Integer halves, as the picture is centred in the area.
            const int left = area.width() / 2 - m_centre.width() / 2;
            const int top = area.height() / 2 - m_centre.height() / 2;
            painter.setOpacity(37.0 / 255.0);
            painter.drawImage(QPoint(left, top), m_centre);
        }
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QMdiArea::resizeEvent(e);
        // The viewport's resizes come here too: scroll bars that came for
        // children laid out past the area (Tile of windows larger than it)
        // leave the children where they are.
        if (size() != m_areaSize) {
            m_areaSize = size();
            KeepChildrenInView();
        }
        viewport()->update();
    }

public:
    // A smaller main window takes its children with it: a child that would
    // reach past the area moves back into it and, when still too large,
    // shrinks to it, so that the buttons along its bottom stay in reach.
    void KeepChildrenInView()
    {
        for (QMdiSubWindow* sub : subWindowList())
            FitChildIntoView(sub);
    }

    // The part of the viewport above the row of minimised children at its
    // foot (the whole viewport without them), unless that leaves too
    // little to work in. Frames are kept and laid out there: a minimised
    // window's icon stood over the Save and Close of a frame reaching down
    // to the foot, or hid under it where no one found it.
    QRect RoomAboveIcons() const
    {
        QRect room = viewport()->rect();
        int top = room.bottom() + 1;
        for (QMdiSubWindow* sub : subWindowList())
            if (sub->isVisible() && sub->isMinimized())
                top = std::min(top, sub->geometry().top());
        if (top > room.top() + room.height() / 2)
            room.setBottom(std::min(room.bottom(), top - 1));
        return room;
    }

    // The children in view that reach into the row of icons move up (or
    // shrink) above it; children laid out past the viewport for scrolling
    // stay where they are.
    void KeepChildrenOutOfIconRow()
    {
        const QRect view = viewport()->rect();
        const QRect room = RoomAboveIcons();
        for (QMdiSubWindow* sub : subWindowList()) {
            const QRect g = sub->geometry();
            if (view.contains(g) && g.bottom() > room.bottom())
                FitChildIntoView(sub);
        }
    }

    void FitChildIntoView(QMdiSubWindow* sub)
    {
        const QRect area = RoomAboveIcons();
        if (area.width() < 50 || area.height() < 50)
            return;
        if (!sub->isVisible() || sub->isMinimized() || sub->isMaximized())
            return;
        QRect g = sub->geometry();
        if (area.contains(g))
            return;
        const QSize least = LeastSize(*sub);
        g.setWidth(std::max(std::min(g.width(), area.width()), least.width()));
        g.setHeight(std::max(std::min(g.height(), area.height()), least.height()));
        g.moveLeft(std::max(0, std::min(g.left(), area.width() - g.width())));
        g.moveTop(std::max(0, std::min(g.top(), area.height() - g.height())));
        sub->setGeometry(g);
    }

    // Cascade giving every child one usable size: the area less one step
    // per window behind it, so each title bar shows and the window in
    // front is large enough to work in. Keeping each child's own size left
    // windows that Tile had made small (or the toolkit's cascade, a bare
    // title bar for a window without a layout of its own) too small to
    // use. When many windows would leave too small a size, the cascade
    // starts again at the top left.
    void CascadeKeepingSizes()
    {
        ScrollToStart();
        const QRect area = RoomAboveIcons();
        const int step = std::max(20, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4);
        QList<QMdiSubWindow*> stacked;
        for (QMdiSubWindow* sub : subWindowList(QMdiArea::StackingOrder))
            if (sub->isVisible() && !sub->isMinimized())
                stacked.push_back(sub);
        if (stacked.isEmpty())
            return;
        // At most as many steps as leave two thirds of the area.
        const int fitting = 1 + std::min(area.width(), area.height()) / 3 / step;
        const int perRound = std::max(1, std::min(static_cast<int>(stacked.size()), fitting));
        const QSize size(std::max(area.width() - (perRound - 1) * step, 1),
                         std::max(area.height() - (perRound - 1) * step, 1));
        QMdiSubWindow* active = activeSubWindow();
        int index = 0;
        for (QMdiSubWindow* sub : stacked) {
            if (sub->isMaximized())
                sub->showNormal();
            const int at = (index % perRound) * step;
            // A frame whose least size is larger than its step leaves goes
            // left and up, so its title bar's buttons stay in the area
            // (its close box was cut at the area's right edge).
            const QSize own = size.expandedTo(LeastSize(*sub));
            sub->setGeometry(QRect(QPoint(std::max(0, std::min(at, area.width() - own.width())),
                                          std::max(0, std::min(at, area.height() - own.height()))),
                                   own));
            sub->raise();
            ++index;
        }
        if (active)
            setActiveSubWindow(active);
    }

    // The least size of a child: its own minimum, or what its contents ask
    // (a frame's least client size with its title bar and border).
    // Fields that scroll up and down count with the width they need (a
    // sideways bar hid the right part of an analysis window's port rows),
    // and no child goes below a few lines of a few words.
    static QSize LeastSize(const QMdiSubWindow& sub)
    {
        QSize least = sub.minimumSize().expandedTo(sub.minimumSizeHint());
        const QFontMetrics metrics = sub.fontMetrics();
        least = least.expandedTo(QSize(30 * metrics.averageCharWidth(), 8 * metrics.lineSpacing()));
        for (const QScrollArea* fields : sub.findChildren<QScrollArea*>(QStringLiteral("dialogScroll"))) {
            if (!fields->widget() || !fields->isVisibleTo(&sub))
                continue;
            const int bar = fields->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, fields);
            const int around = sub.width() - fields->width();
            least.setWidth(std::max(least.width(), fields->widget()->minimumSizeHint().width() + bar +
                                                       2 * fields->frameWidth() + std::max(0, around)));
        }
        return least;
    }

    // Tile giving every child at least its least size: the children go
    // into columns, each to the column with the least height so far (the
    // tallest first), a column as wide as its widest child asks and each
    // child as tall as it asks, the room left over shared out. Of the
    // numbers of columns that fit the area, the one nearest a square grid
    // wins (the toolkit's tiling cut a child to a cell too small for its
    // contents). When none fits, the children go into rows as wide as the
    // area and it scrolls up and down only: columns laid out past both
    // edges left frames out of sight to the right as well as below.
    void TileKeepingLeastSizes()
    {
        ScrollToStart();
        QList<QMdiSubWindow*> shown;
        QMdiSubWindow* active = activeSubWindow();
        if (active && active->isVisible() && !active->isMinimized())
            shown.push_back(active);
        for (QMdiSubWindow* sub : subWindowList(QMdiArea::CreationOrder))
            if (sub != active && sub->isVisible() && !sub->isMinimized())
                shown.push_back(sub);
        if (shown.isEmpty())
            return;
        const int n = static_cast<int>(shown.size());
        std::vector<QSize> least;
        for (QMdiSubWindow* sub : shown) {
            if (sub->isMaximized())
                sub->showNormal();
            least.push_back(LeastSize(*sub));
        }
        std::vector<int> tallestFirst(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            tallestFirst[static_cast<std::size_t>(i)] = i;
        std::stable_sort(tallestFirst.begin(), tallestFirst.end(), [&](int a, int b) {
            return least[static_cast<std::size_t>(a)].height() > least[static_cast<std::size_t>(b)].height();
        });
        int square = 1;
        while (square * square < n)
            ++square;
        struct SLayout {
            std::vector<std::vector<int>> columns;
            int pastRight = 0;
            int pastBottom = 0;
        };
        const auto choose = [&](int roomWidth, int roomHeight) {
            SLayout best;
            bool found = false;
            for (int c = 1; c <= n; ++c) {
                SLayout layout;
                layout.columns.resize(static_cast<std::size_t>(c));
                std::vector<int> heights(static_cast<std::size_t>(c), 0);
                for (int i : tallestFirst) {
                    const auto lowest = std::min_element(heights.begin(), heights.end()) - heights.begin();
                    layout.columns[static_cast<std::size_t>(lowest)].push_back(i);
                    heights[static_cast<std::size_t>(lowest)] += least[static_cast<std::size_t>(i)].height();
                }
                int width = 0;
                for (const std::vector<int>& column : layout.columns) {
                    int w = 0;
                    for (int i : column)
                        w = std::max(w, least[static_cast<std::size_t>(i)].width());
                    width += w;
                }
                const int height = *std::max_element(heights.begin(), heights.end());
                layout.pastRight = std::max(0, width - roomWidth);
                layout.pastBottom = std::max(0, height - roomHeight);
                const auto rank = [&](const SLayout& l, int count) {
                    return std::make_tuple(l.pastRight, l.pastBottom, std::abs(count - square));
                };
                if (!found || rank(layout, c) < rank(best, static_cast<int>(best.columns.size()))) {
                    best = std::move(layout);
                    found = true;
                }
            }
            return best;
        };
        // The room is the area's without scroll bars, above the icons.
        QRect area = contentsRect();
        area.moveTopLeft(QPoint(0, 0));
        area.setBottom(std::min(area.bottom(), RoomAboveIcons().bottom()));
        SLayout best = choose(area.width(), area.height());
        if (best.pastRight > 0 || best.pastBottom > 0) {
            TileInRows(shown, least, tallestFirst, area);
            if (active)
                setActiveSubWindow(active);
            return;
        }
        // Columns in the order of their first child; in each, the children
        // in the order they came.
        for (std::vector<int>& column : best.columns)
            std::sort(column.begin(), column.end());
        std::erase_if(best.columns, [](const std::vector<int>& column) { return column.empty(); });
        std::sort(best.columns.begin(), best.columns.end(),
                  [](const std::vector<int>& a, const std::vector<int>& b) { return a.front() < b.front(); });
        const int columns = static_cast<int>(best.columns.size());
        std::vector<int> widths;
        int widthSum = 0;
        for (const std::vector<int>& column : best.columns) {
            int w = 0;
            for (int i : column)
                w = std::max(w, least[static_cast<std::size_t>(i)].width());
            widths.push_back(w);
            widthSum += w;
        }
        const int spareWidth = std::max(0, area.width() - widthSum);
        int left = 0;
        for (int c = 0; c < columns; ++c) {
            const std::vector<int>& column = best.columns[static_cast<std::size_t>(c)];
            int width = widths[static_cast<std::size_t>(c)] + spareWidth / columns;
            if (c == columns - 1)
                width += spareWidth % columns;
            int heightSum = 0;
            for (int i : column)
                heightSum += least[static_cast<std::size_t>(i)].height();
            const int rows = static_cast<int>(column.size());
            const int spareHeight = std::max(0, area.height() - heightSum);
            int top = 0;
            for (int r = 0; r < rows; ++r) {
                const int i = column[static_cast<std::size_t>(r)];
                int height = least[static_cast<std::size_t>(i)].height() + spareHeight / rows;
                if (r == rows - 1)
                    height += spareHeight % rows;
                shown[i]->setGeometry(QRect(left, top, width, height));
                top += height;
            }
            left += width;
        }
        if (active)
            setActiveSubWindow(active);
    }

    // Rows as wide as the area, the tallest child first into the first row
    // with room for its least width; each row as tall as its tallest child,
    // the room left over shared out. Rows reaching past the bottom are
    // made for the width the up-and-down bar leaves, or its coming would
    // push each row's last child past the edge and bring the sideways bar
    // after all.
    void TileInRows(const QList<QMdiSubWindow*>& shown, const std::vector<QSize>& least,
                    const std::vector<int>& tallestFirst, const QRect& area)
    {
        const auto at = [&](int i) { return least[static_cast<std::size_t>(i)]; };
        const auto rowsFor = [&](int width) {
            std::vector<std::vector<int>> rows;
            std::vector<int> used;
            for (int i : tallestFirst) {
                std::size_t r = 0;
                while (r < rows.size() && used[r] + at(i).width() > width)
                    ++r;
                if (r == rows.size()) {
                    rows.emplace_back();
                    used.push_back(0);
                }
                rows[r].push_back(i);
                used[r] += at(i).width();
            }
            return rows;
        };
        const auto rowHeight = [&](const std::vector<int>& row) {
            int h = 0;
            for (int i : row)
                h = std::max(h, at(i).height());
            return h;
        };
        const auto heightOf = [&](const std::vector<std::vector<int>>& rows) {
            int sum = 0;
            for (const std::vector<int>& row : rows)
                sum += rowHeight(row);
            return sum;
        };
        int width = area.width();
        std::vector<std::vector<int>> rows = rowsFor(width);
        if (heightOf(rows) > area.height()) {
            width = std::max(1, width - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
            rows = rowsFor(width);
        }
        // Rows in the order of their first child; in each, the children in
        // the order they came.
        for (std::vector<int>& row : rows)
            std::sort(row.begin(), row.end());
        std::sort(rows.begin(), rows.end(),
                  [](const std::vector<int>& a, const std::vector<int>& b) { return a.front() < b.front(); });
        const int count = static_cast<int>(rows.size());
        const int spareHeight = std::max(0, area.height() - heightOf(rows));
        int top = 0;
        for (int r = 0; r < count; ++r) {
            const std::vector<int>& row = rows[static_cast<std::size_t>(r)];
            int height = rowHeight(row) + spareHeight / count;
            if (r == count - 1)
                height += spareHeight % count;
            int used = 0;
            for (int i : row)
                used += at(i).width();
            const int cells = static_cast<int>(row.size());
            const int spareWidth = std::max(0, width - used);
            int left = 0;
            for (int k = 0; k < cells; ++k) {
                const int i = row[static_cast<std::size_t>(k)];
                int w = at(i).width() + spareWidth / cells;
                if (k == cells - 1)
                    w += spareWidth % cells;
                shown[i]->setGeometry(QRect(left, top, w, height));
                left += w;
            }
            top += height;
        }
    }

    // The area unscrolled before an arrangement lays its children out in
    // the viewport: scroll bars left where the user scrolled moved every
    // arranged child by their offset once the area took its new range.
    void ScrollToStart()
    {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }

    // Scrolls the area so that as much of the child as the viewport holds
    // is in view, its top left corner first: a frame chosen from the Window
    // menu that Tile had laid out past the area was marked, out of sight.
    void ScrollIntoView(QMdiSubWindow* sub)
    {
        if (!sub || !sub->isVisible() || sub->isMaximized())
            return;
        const QRect area = viewport()->rect();
        const QRect g = sub->geometry();
        const auto shift = [](int low, int high, int size) {
            if (low < 0)
                return low;
            if (high > size)
                return std::min(low, high - size);
            return 0;
        };
        const int dx = shift(g.left(), g.left() + g.width(), area.width());
        const int dy = shift(g.top(), g.top() + g.height(), area.height());
        if (dx != 0)
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
        if (dy != 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
    }

    // The child the user or the program put in front. The main window's
    // own activation (back from a dialog, a file chooser or another
    // program) does not choose: the area then brought the child whose
    // widget had the focus last back over the one in front, on an X server
    // the unit's window over a frame just opened.
    void Chose(QMdiSubWindow* sub) { m_front = sub; }
    void OnActivated(QMdiSubWindow* sub)
    {
        if (!m_mainActivating && sub)
            m_front = sub;
    }
    void OnMainWindowActivated()
    {
        m_mainActivating = true;
        QTimer::singleShot(0, this, [this]() {
            m_mainActivating = false;
            QMdiSubWindow* front = m_front;
            if (front && front->mdiArea() == this && front->isVisible() && !front->isMinimized() &&
                activeSubWindow() != front)
                setActiveSubWindow(front);
        });
    }

private:
    QImage m_background;
    QImage m_centre;
    QSize m_areaSize;
    QPointer<QMdiSubWindow> m_front;
    bool m_mainActivating = false;
};

// A press of the mouse anywhere in a frame brings the frame to the front,
// as a click into a window does on the desktop. The area activates a frame
// only when the focus goes into it, and a click into a frame's drawn view
// (the instrument and status windows) takes no focus: the frame stayed
// behind, and the Window menu kept its mark on the frame in front before.
class CFrameClickActivator final : public QObject {
public:
    explicit CFrameClickActivator(CPictureMdiArea* area) : QObject(area), m_area(area)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A frame minimised goes under every other frame: its icon at the
        // foot of the area stood over the Save and Close of the frames
        // reaching down there.
        // The frames in view then move up out of the icons' row, and a
        // frame shown or restored keeps out of it, so that neither covers
        // the other.
        if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Show)
            if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->mdiArea() == m_area)
                QTimer::singleShot(0, sub, [sub, area = m_area]() {
                    if (!sub->isMinimized()) {
                        area->FitChildIntoView(sub);
                        return;
                    }
                    sub->lower();
                    area->KeepChildrenOutOfIconRow();
                });
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        for (auto* w = static_cast<QWidget*>(watched); w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                if (sub->mdiArea() == m_area && !sub->isMinimized()) {
                    m_area->Chose(sub);
                    if (m_area->activeSubWindow() != sub)
                        m_area->setActiveSubWindow(sub);
                }
                break;
            }
        return false;
    }

private:
    CPictureMdiArea* m_area;
};

class CQtMainWindow;
QPointer<CPictureMdiArea> g_mdiArea;
CQtMainWindow* g_mainWindow = nullptr;

class CQtMainWidget final : public QMainWindow {
public:
    explicit CQtMainWidget(IMainWindowListener** listener) : m_listener(listener) {}
    void SetArea(CPictureMdiArea* area) { m_area = area; }

protected:
    bool event(QEvent* e) override
    {
        // Before the children hear of it and the focus comes back.
        if (e->type() == QEvent::WindowActivate && m_area)
            m_area->OnMainWindowActivated();
        return QMainWindow::event(e);
    }
    void closeEvent(QCloseEvent* e) override
    {
        if (*m_listener && !(*m_listener)->OnMainCloseQuery()) {
            e->ignore();
            return;
        }
        QMainWindow::closeEvent(e);
    }

private:
    IMainWindowListener** m_listener;
    QPointer<CPictureMdiArea> m_area;
};

class CQtMainWindow final : public IMainWindow {
public:
    explicit CQtMainWindow(const CStr& title)
    {
        m_widget = new CQtMainWidget(&m_listener);
        m_widget->setWindowTitle(ToQ(title));
        m_area = new CPictureMdiArea(m_widget);
        m_widget->SetArea(m_area);
        m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A closing window or dialog hands the focus back to the child used
        // last, not to the first one opened (the instrument window).
        m_area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        // A frame maximised stays so when another comes in front of it (an
        // editor opened from it, a window chosen from the Window menu): the
        // toolkit restored it to its normal size, and the user came back to
        // a small frame.
        m_area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        new CFrameClickActivator(m_area);
        m_widget->setCentralWidget(m_area);
        m_widget->resize(1024, 720);
        QObject::connect(m_area, &QMdiArea::subWindowActivated, [this](QMdiSubWindow* sub) {
            if (m_area)
                m_area->OnActivated(sub);
            if (m_listener)
                m_listener->OnChildActivated(sub ? sub->widget() : nullptr);
        });
        // A desktop log-out asks like File > Exit: a unit that is busy
        // may keep the session (the desktop is asked to cancel it).
        QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_widget, [this](QSessionManager& manager) {
            if (m_listener == nullptr)
                return;
            const bool interact = manager.allowsInteraction();
            if (!m_listener->OnSessionEndQuery())
                manager.cancel();
            if (interact)
                manager.release();
        });
        g_mdiArea = m_area;
        g_mainWindow = this;
    }
    ~CQtMainWindow() override
    {
        if (g_mainWindow == this)
            g_mainWindow = nullptr;
        m_listener = nullptr;
        if (m_widget) {
            QWidget* w = m_widget;
            m_widget = nullptr;
            delete w;
        }
    }

    void SetListener(IMainWindowListener* listener) override { m_listener = listener; }
    void SetHelpKeyCommand(unsigned id) override
    {
        if (!m_widget)
            return;
        if (m_helpKey == nullptr) {
            m_helpKey = new QShortcut(QKeySequence(Qt::Key_F1), m_widget, nullptr, nullptr, Qt::ApplicationShortcut);
            QObject::connect(m_helpKey, &QShortcut::activated, m_widget, [this]() {
                if (m_listener && m_helpCommand != 0)
                    m_listener->OnMainCommand(m_helpCommand, 1);
            });
        }
        m_helpCommand = id;
        m_helpKey->setEnabled(id != 0);
    }
    void SetTitle(const CStr& title) override { SetWindowTitleOf(m_widget, title); }
    CStr GetTitle() const override { return WindowTitleOf(m_widget); }
    bool SetIcon(int iconNumber) override
    {
        const QIcon icon = SetProgramWindowIcon(m_widget, iconNumber);
        if (icon.isNull())
            return false;
        // The program's dialogs and boxes carry it too.
        QApplication::setWindowIcon(icon);
        m_iconNumber = iconNumber;
        return true;
    }
    int GetIconNumber() const override { return m_iconNumber; }

    void SetMenuBar(const SMenuNode& bar) override
    {
        if (!m_widget)
            return;
        QMenuBar* menuBar = m_widget->menuBar();
        menuBar->clear();
        for (std::size_t i = 0; i < bar.children.size(); ++i) {
            const SMenuNode& node = bar.children[i];
            QMenu* menu = menuBar->addMenu(ToQ(node.text));
            FillMenu(menu, node);
            const int index = static_cast<int>(i);
            QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu, index]() {
                if (!m_listener)
                    return;
                const SMenuNode now = m_listener->OnMenuOpening(index);
                if (index < static_cast<int>(now.children.size()))
                    FillMenu(menu, now.children[static_cast<std::size_t>(index)]);
            });
        }
    }

    void Show(bool show) override
    {
        if (m_widget)
            m_widget->setVisible(show);
    }
    bool IsVisible() const override { return m_widget && m_widget->isVisible(); }
    bool IsMinimized() const override { return m_widget && m_widget->isMinimized(); }
    void RestoreFromMinimized() override
    {
        if (m_widget && m_widget->isMinimized())
            m_widget->showNormal();
    }
    SRect GetGeometry() const override
    {
        if (!m_widget)
            return SRect{};
        const QRect g = m_widget->geometry();
        return SRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    void SetGeometry(const SRect& rect) override
    {
        if (m_widget && !rect.IsEmpty())
            m_widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
    bool IsMaximized() const override { return m_widget && m_widget->isMaximized(); }
    SRect GetNormalGeometry() const override
    {
        if (!m_widget)
            return SRect{};
        const QRect g = m_widget->isMaximized() && m_widget->normalGeometry().isValid() ? m_widget->normalGeometry()
                                                                                        : m_widget->geometry();
        return SRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    }
    void ShowMaximized() override
    {
        if (m_widget)
            m_widget->showMaximized();
    }
    SSize GetClientAreaSize() const override
    {
        if (!m_area)
            return SSize{};
        return SSize{m_area->viewport()->width(), m_area->viewport()->height()};
    }
    bool LoadBackground(const std::string& path) override
    {
        return m_area && m_area->LoadBackground(QString::fromUtf8(path.c_str()));
    }
    bool LoadCentrePicture(const std::string& path) override
    {
        return m_area && m_area->LoadCentre(QString::fromUtf8(path.c_str()));
    }

    std::vector<void*> GetChildrenByStacking() const override
    {
        std::vector<void*> result;
        if (!m_area)
            return result;
        QMdiSubWindow* active = m_area->activeSubWindow();
        if (active && active->isVisible() && active->widget())
            result.push_back(active->widget());
        const QList<QMdiSubWindow*> list = m_area->subWindowList(QMdiArea::StackingOrder);
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            QMdiSubWindow* sub = *it;
            if (sub != active && sub->isVisible() && sub->widget())
                result.push_back(sub->widget());
        }
        return result;
    }
    void* GetActiveChild() const override
    {
        QMdiSubWindow* sub = m_area ? m_area->activeSubWindow() : nullptr;
        return sub ? sub->widget() : nullptr;
    }
    void ActivateChild(void* child) override
    {
        if (QMdiSubWindow* sub = FindSub(child)) {
            if (sub->isMinimized())
                sub->showNormal();
            m_area->Chose(sub);
            m_area->setActiveSubWindow(sub);
            m_area->ScrollIntoView(sub);
        }
    }
    void StackChildUnder(void* child, void* above) override
    {
        QMdiSubWindow* sub = FindSub(child);
        QMdiSubWindow* top = FindSub(above);
        if (sub && top && sub != top)
            sub->stackUnder(top);
    }
    int GetChildState(void* child) const override
    {
        const QMdiSubWindow* sub = FindSub(child);
        if (!sub)
            return kChildUnknown;
        return sub->isMinimized() ? kChildMinimized : (sub->isMaximized() ? kChildMaximized : kChildNormal);
    }
    void SetChildState(void* child, int state) override
    {
        QMdiSubWindow* sub = FindSub(child);
        if (!sub)
            return;
        if (sub->widget() && !sub->widget()->isVisible())
            sub->widget()->show();
        if (state == kChildMinimized)
            sub->showMinimized();
        else if (state == kChildMaximized)
            sub->showMaximized();
        else
            sub->showNormal();
    }
    CStr GetChildTitle(void* child) const override
    {
        QMdiSubWindow* sub = FindSub(child);
        return sub && sub->widget() ? FromQ(sub->widget()->windowTitle()) : CStr();
    }
    void CascadeChildren() override
    {
        if (m_area)
            m_area->CascadeKeepingSizes();
    }
    void TileChildren() override
    {
        if (m_area)
            m_area->TileKeepingLeastSizes();
    }
    void RunWindowsDialog() override
    {
        if (!m_widget || !m_area)
            return;
        QDialog dialog(m_widget);
        dialog.setWindowTitle(m_widget->windowTitle());
        auto* layout = new QVBoxLayout(&dialog);
        auto* list = new QListWidget(&dialog);
        const std::vector<void*> children = GetChildrenByStacking();
        for (void* child : children)
            list->addItem(ToQ(GetChildTitle(child)));
        if (!children.empty())
            list->setCurrentRow(0);
        layout->addWidget(list);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
        if (dialog.exec() == QDialog::Accepted) {
            const int row = list->currentRow();
            if (row >= 0 && row < static_cast<int>(children.size()))
                ActivateChild(children[static_cast<std::size_t>(row)]);
        }
    }

    void Destroy() override
    {
        m_listener = nullptr;
        if (m_widget)
            m_widget->hide();
    }
    bool SaveImage(const std::string& utf8Path) override
    {
        if (!m_widget)
            return false;
        const QPixmap pm = m_widget->grab();
        return !pm.isNull() && pm.save(QString::fromUtf8(utf8Path.c_str()), "PNG");
    }
    void* GetNativeHandle() const override { return m_widget.data(); }

private:
    QMdiSubWindow* FindSub(void* child) const
    {
        if (!m_area || !child)
            return nullptr;
        for (QMdiSubWindow* sub : m_area->subWindowList())
            if (sub->widget() == child)
                return sub;
        return nullptr;
    }

    void FillMenu(QMenu* menu, const SMenuNode& node)
    {
        menu->clear();
        for (const SMenuNode& child : node.children) {
            if (child.separator) {
                menu->addSeparator();
            } else if (child.IsPopup()) {
                QMenu* sub = menu->addMenu(ToQ(child.text));
                FillMenu(sub, child);
            } else {
                QAction* action = menu->addAction(ToQ(child.text));
                action->setEnabled(child.enabled);
                if (child.checked) {
                    action->setCheckable(true);
                    action->setChecked(true);
                }
                const unsigned id = child.id;
                QObject::connect(action, &QAction::triggered, menu, [this, id]() {
                    if (m_listener)
                        m_listener->OnMainCommand(id, 0);
                });
            }
        }
    }

    QPointer<CQtMainWidget> m_widget;
    CPictureMdiArea* m_area = nullptr;
    IMainWindowListener* m_listener = nullptr;
    int m_iconNumber = 0;
    QShortcut* m_helpKey = nullptr; // owned by the widget
    unsigned m_helpCommand = 0;
};

// The splash dialog: the movie plays once with its sound, then the dialog
// closes and the sound stops (a click stops both). The dialog steps the
// frames itself: a frame shows for its own delay when that is above 40 ms,
// else for 100 ms (a picture made for players that slow the shortest delays
// down would otherwise run by too fast), the last frame included.
class CSplashDialog final : public QDialog {
public:
    CSplashDialog(QWidget* parent, const QString& path, const SSplashSound& sound)
        : QDialog(parent), m_movie(path), m_sound(sound)
    {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_label = new QLabel(this);
        layout->addWidget(m_label);
        m_label->setMovie(&m_movie);
        m_step.setSingleShot(true);
        m_step.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_step, &QTimer::timeout, this, [this]() {
            if (m_movie.currentFrameNumber() + 1 >= m_movie.frameCount() || !m_movie.jumpToNextFrame()) {
                accept();
                return;
            }
            ShowFrameFor();
        });
    }
    bool Valid() { return m_movie.isValid(); }
    void Start()
    {
        m_movie.jumpToFrame(0);
        m_label->setFixedSize(m_movie.currentImage().size());
        adjustSize();
        if (m_movie.frameCount() > 1) {
            if (m_sound.start) {
                m_sound.start();
                m_playing = true;
            }
            ShowFrameFor();
        }
    }
    void done(int result) override
    {
        StopSound();
        QDialog::done(result);
    }
    ~CSplashDialog() override { StopSound(); }

protected:
    void mousePressEvent(QMouseEvent*) override { accept(); }

private:
    // The shown frame stays for its delay, then the next one comes.
    void ShowFrameFor()
    {
        const int delay = m_movie.nextFrameDelay();
        m_step.start(delay > 40 ? delay : 100);
    }

    void StopSound()
    {
        if (m_playing && m_sound.stop)
            m_sound.stop();
        m_playing = false;
    }

    QMovie m_movie;
    SSplashSound m_sound;
    bool m_playing = false;
    QLabel* m_label = nullptr;
    QTimer m_step;
};

} // namespace

// Wraps a frame window into a child of the main window's multi-document
// area; nullptr when there is no main window.
QWidget* WrapInMainWindowArea(QWidget* frame)
{
    if (!g_mdiArea)
        return nullptr;
    QMdiSubWindow* sub = g_mdiArea->addSubWindow(frame);
    // Closing a frame hides it, as a top-level frame window; its owner
    // destroys it.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    return sub;
}

std::unique_ptr<IMainWindow> CreateMainWindow(const CStr& title)
{
    if (!HasApplication())
        return nullptr;
    return std::make_unique<CQtMainWindow>(title);
}

IMainWindow* GetMainWindow()
{
    return g_mainWindow;
}

bool BringMainWindowForward()
{
    auto* widget = g_mainWindow ? static_cast<QWidget*>(g_mainWindow->GetNativeHandle()) : nullptr;
    if (!widget)
        return false;
    if (widget->isMinimized())
        widget->showNormal();
    widget->show();
    widget->raise();
    widget->activateWindow();
    return true;
}

SRect GetAvailableScreenArea()
{
    if (!HasApplication())
        return SRect{};
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return SRect{};
    const QRect a = screen->availableGeometry();
    return SRect{a.left(), a.top(), a.left() + a.width(), a.top() + a.height()};
}

bool CreateApplication()
{
    if (HasApplication())
        return true;
    if (QCoreApplication::instance())
        return false;
    static int argc = 1;
    static char name[] = "porosa";
    static char* argv[] = {name, nullptr};
    // A QApplication without a display would end the process: ask first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    static QApplication* app = new QApplication(argc, argv);
    // The application switches the C library to the user's locale. Numbers
    // in files, settings and messages to the analyzer are written and read
    // with a full stop, so the numeric part goes back to "C"; what the user
    // sees takes the user's separators from the system locale's names
    // (SystemLocale), not from the C library.
    std::setlocale(LC_NUMERIC, "C");
    return app != nullptr;
}

bool OpenShellTarget(const CStr& target)
{
    const QString text = ToQ(target);
    QUrl url;
    if (text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive) ||
        text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive))
        url = QUrl(text, QUrl::StrictMode);
    else if (QFileInfo(text).isAbsolute() && QFileInfo::exists(text))
        url = QUrl::fromLocalFile(text);
    if (!url.isValid() || url.isEmpty())
        return false;
    return QDesktopServices::openUrl(url);
}

std::vector<CStr> ListSerialPorts()
{
    std::vector<CStr> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.push_back(FromQ(info.portName()));
    return ports;
}

bool RunSplashPicture(const std::string& picturePath, IMainWindow* owner, const SSplashSound& sound)
{
    if (!HasApplication())
        return false;
    QWidget* parent = owner ? static_cast<QWidget*>(owner->GetNativeHandle()) : nullptr;
    CSplashDialog dialog(parent, QString::fromUtf8(picturePath.c_str()), sound);
    if (!dialog.Valid())
        return false;
    dialog.Start();
    dialog.exec();
    return true;
}

QWidget* NativeWidget(const IMainWindow* window)
{
    return window ? static_cast<QWidget*>(window->GetNativeHandle()) : nullptr;
}

} // namespace ui
