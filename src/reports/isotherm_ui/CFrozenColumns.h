#pragma once
// CFrozenColumns: keeps the leading columns of a table in view while the
// rest scrolls sideways. A table with a column per quantity soon grows
// wider than its window; scrolled to the right, the rows would lose the
// columns that tell them apart (a sample's name and temperature).
//
// A second view over the same model and selection lies over the table's
// left edge and shows only the leading columns; it follows the table's
// column widths, row heights and vertical scrolling, and the columns the
// model gains or loses. Clicks and selections in it are the table's.

#include <QtCore/QObject>

class QTableView;

class CFrozenColumns : public QObject {
public:
    // Made a child of the table; count columns stay in view.
    CFrozenColumns(QTableView* table, int count);

    QTableView* GetView() const { return m_view; }
    int GetCount() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowColumns();
    void UpdateGeometry();

    QTableView* m_table;
    QTableView* m_view;
    int m_count;
    int m_keepScroll = -1; // the table's sideways scroll at a click on the view
};
