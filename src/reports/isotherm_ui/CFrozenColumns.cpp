#include "reports/isotherm_ui/CFrozenColumns.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QRect>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

CFrozenColumns::CFrozenColumns(QTableView* table, int count)
    : QObject(table), m_table(table), m_view(new QTableView(table)), m_count(count < 0 ? 0 : count)
{
    m_view->setObjectName(QStringLiteral("frozenColumns"));
    m_view->setModel(table->model());
    m_view->setSelectionModel(table->selectionModel());
    m_view->setSelectionBehavior(table->selectionBehavior());
    m_view->setSelectionMode(table->selectionMode());
    m_view->setEditTriggers(table->editTriggers());
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(table->verticalScrollMode());
    m_view->setFrameShape(QFrame::NoFrame);
    // Beneath the table's scroll bars, above its cells.
    table->viewport()->stackUnder(m_view);

    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int size) {
        if (column < m_count) {
            m_view->setColumnWidth(column, size);
            UpdateGeometry();
        }
    });
    connect(table->verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int size) { m_view->setRowHeight(row, size); });
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, table->verticalScrollBar(), &QScrollBar::setValue);
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, m_view->verticalScrollBar(), &QScrollBar::setValue);
    if (QAbstractItemModel* model = table->model()) {
        // After the change, not inside it: a table being destroyed clears
        // its model, and this object goes with the table before the call.
        const auto later = [this] { QTimer::singleShot(0, this, [this] { ShowColumns(); }); };
        connect(model, &QAbstractItemModel::columnsInserted, this, later);
        connect(model, &QAbstractItemModel::columnsRemoved, this, later);
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
    }
    // The row header widens with the row numbers; the view stays beside it.
    connect(table->verticalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { QTimer::singleShot(0, this, [this] { UpdateGeometry(); }); });
    // A click on a kept column makes its cell current; the table would
    // scroll back to the left to show it, although it is in view already.
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (m_keepScroll >= 0 && current.column() < m_count)
            m_table->horizontalScrollBar()->setValue(m_keepScroll);
        m_keepScroll = -1;
    });
    m_view->viewport()->installEventFilter(this);
    table->installEventFilter(this);
    ShowColumns();
    m_view->show();
}

void CFrozenColumns::ShowColumns()
{
    const QAbstractItemModel* model = m_table->model();
    const int columns = model != nullptr ? model->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        m_view->setColumnHidden(c, c >= m_count);
        if (c < m_count)
            m_view->setColumnWidth(c, m_table->columnWidth(c));
    }
    const int rows = model != nullptr ? model->rowCount() : 0;
    for (int r = 0; r < rows; ++r)
        m_view->setRowHeight(r, m_table->rowHeight(r));
    UpdateGeometry();
}

void CFrozenColumns::UpdateGeometry()
{
    int width = 0;
    const QAbstractItemModel* model = m_table->model();
    const int columns = model != nullptr ? model->columnCount() : 0;
    for (int c = 0; c < m_count && c < columns; ++c)
        width += m_table->columnWidth(c);
    // The cells start where the table's viewport does: after its frame and
    // its row header, below its column header.
    const QRect cells = m_table->viewport()->geometry();
    const int top = m_table->frameWidth();
    m_view->setGeometry(cells.x(), top, width, cells.bottom() + 1 - top);
    m_view->setVisible(width > 0);
}

bool CFrozenColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        m_keepScroll = m_table->horizontalScrollBar()->value();
    if (watched == m_table &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest))
        UpdateGeometry();
    return QObject::eventFilter(watched, event);
}
