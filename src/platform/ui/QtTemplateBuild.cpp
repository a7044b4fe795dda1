// A window of the window layer built from its dialog template: its controls
// made by kind, laid out in a grid with their group boxes and the button
// row at the foot, and a dialog too large for the smallest screen made to
// scroll its fields.
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/QtButtonRows.h"
#include "platform/ui/QtComboBox.h"
#include "platform/ui/QtText.h"
#include "platform/ui/QtWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace ui::qt {

CQtControl* CQtWindow::MakeControl(EControlKind kind, unsigned id, const CStr& caption, QWidget* parent)
{
    QWidget* w = nullptr;
    const QString text = ToQ(caption);
    switch (kind) {
    case EControlKind::Static: w = NewPlainLabel(text, parent); break;
    case EControlKind::Edit: w = new QLineEdit(text, parent); break;
    case EControlKind::MultiLineEdit: w = new QPlainTextEdit(text, parent); break;
    case EControlKind::PushButton:
        w = new QPushButton(text, parent);
        static_cast<QPushButton*>(w)->setAutoDefault(false);
        break;
    case EControlKind::DefPushButton:
        w = new QPushButton(text, parent);
        static_cast<QPushButton*>(w)->setDefault(true);
        break;
    case EControlKind::CheckBox: w = new QCheckBox(text, parent); break;
    case EControlKind::RadioButton: {
        auto* r = new QRadioButton(text, parent);
        r->setAutoExclusive(false); // the group field decides which button is checked
        w = r;
        break;
    }
    case EControlKind::ComboBox: w = new CQtComboBox(parent); break;
    case EControlKind::ListBox:
    case EControlKind::CheckList: w = new QListWidget(parent); break;
    case EControlKind::ListView:
    case EControlKind::Grid: {
        auto* t = new QTableWidget(parent);
        t->verticalHeader()->setVisible(kind == EControlKind::Grid);
        w = t;
        break;
    }
    case EControlKind::GroupBox: w = new QGroupBox(text, parent); break;
    case EControlKind::Spin: {
        w = new QWidget(parent);
        auto* arrows = new QVBoxLayout(w);
        arrows->setContentsMargins(0, 0, 0, 0);
        arrows->setSpacing(0);
        for (const auto& [name, type] : {std::pair{"up", Qt::UpArrow}, std::pair{"down", Qt::DownArrow}}) {
            auto* arrow = new QToolButton(w);
            arrow->setObjectName(QString::fromLatin1(name));
            arrow->setArrowType(type);
            arrow->setAutoRepeat(true);
            arrow->setFocusPolicy(Qt::NoFocus);
            arrow->setFixedSize(16, 11);
            arrows->addWidget(arrow);
        }
        w->setFixedWidth(16);
        break;
    }
    case EControlKind::TabStop:
        w = new QWidget(parent);
        w->setFocusPolicy(Qt::TabFocus);
        w->setFixedSize(0, 0);
        w->setWindowTitle(text);
        break;
    }
    if (kind == EControlKind::Static || kind == EControlKind::GroupBox)
        w->setFocusPolicy(Qt::NoFocus);
    w->setObjectName(QString::number(id));
    auto* c = new CQtControl(this, w, kind, id);
    m_controls.push_back(c);
    return c;
}

void CQtWindow::FitDialogToSmallScreen()
{
    // The smallest screen the program serves is 1024x768: a dialog taller or
    // wider than that, less its frame and title bar, would put its OK and
    // Cancel out of reach. Its fields then scroll, the button row stays.
    const QSize natural = m_top->sizeHint();
    if (!m_grid || !m_mainLayout || (natural.width() <= kMaxDialogClient.cx && natural.height() <= kMaxDialogClient.cy))
        return;
    WrapFieldsInScrollArea();
    const int bar = m_top->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_top->resize(std::min(natural.width() + bar, kMaxDialogClient.cx),
                  std::min(natural.height() + bar, kMaxDialogClient.cy));
}

void CQtWindow::WrapFieldsInScrollArea()
{
    // A window without fields in its grid (a form that adopted a widget of
    // its own) has nothing to scroll: an empty area would only take room.
    if (!m_grid || !m_mainLayout || m_grid->count() == 0)
        return;
    struct SPlaced {
        QWidget* widget;
        int row, column, rowSpan, columnSpan;
    };
    std::vector<SPlaced> placed;
    for (int i = 0; i < m_grid->count(); ++i) {
        SPlaced p{m_grid->itemAt(i)->widget(), 0, 0, 1, 1};
        m_grid->getItemPosition(i, &p.row, &p.column, &p.rowSpan, &p.columnSpan);
        if (p.widget)
            placed.push_back(p);
    }
    auto* content = new QWidget();
    auto* grid = new QGridLayout(content);
    // The fields keep the place they had inside the window's margins: a
    // grid of a widget of its own would add margins of its own, and the
    // fields, measured without them, scrolled sideways by their width.
    grid->setContentsMargins(0, 0, 0, 0);
    for (const SPlaced& p : placed) {
        m_grid->removeWidget(p.widget);
        grid->addWidget(p.widget, p.row, p.column, p.rowSpan, p.columnSpan);
    }
    grid->setRowStretch(grid->rowCount(), 1);
    m_mainLayout->removeItem(m_grid);
    delete m_grid;
    m_grid = grid;
    // The stretch below the fields gives its room to the scrolling area.
    for (int i = m_mainLayout->count() - 1; i >= 0; --i)
        if (m_mainLayout->itemAt(i)->spacerItem())
            delete m_mainLayout->takeAt(i);
    auto* scroll = new QScrollArea(m_top);
    scroll->setObjectName(QStringLiteral("dialogScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    m_mainLayout->insertWidget(0, scroll, 1);
    // A form in a document frame asks for the width of its fields and of
    // the scroll bar beside them, so they scroll up and down only (a
    // dialog widens itself for them, WidenToScrolledFields).
    if (m_type != EType::Dialog)
        scroll->setMinimumWidth(content->minimumSizeHint().width() +
                                m_top->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The layout's minimum, taken when the dialog was first sized, still
    // holds the whole height: it is taken again before the dialog shrinks.
    m_mainLayout->invalidate();
    m_mainLayout->activate();
}

void CQtWindow::MeasureFieldsBeforeShowing()
{
    // A dialog is sized from its template before its fields are filled. A
    // field that grew since (a folder field widened to its path) tells the
    // box around it, but the box's own size is still the one measured for
    // the empty template until the box is laid out, after the dialog
    // shows: the dialog showed too narrow for the field, and grew and moved
    // OK the first time a click laid it out again (picking File). Every
    // widget measured afresh before the dialog shows, it takes that width
    // from the start.
    if (m_type != EType::Dialog || !m_top || m_top->isVisible() || !m_top->layout())
        return;
    const QList<QWidget*> widgets = m_top->findChildren<QWidget*>();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        (*it)->updateGeometry();
}

void CQtWindow::WidenToScrolledFields()
{
    // The dialog was sized from its empty template; fields filled since (a
    // folder field widened to its path, a grid column to its widest cell)
    // may need more width than the scrolling area gives. The dialog widens
    // for them, up to the largest dialog, so they scroll up and down only.
    if (m_type != EType::Dialog || !m_top)
        return;
    auto* scroll = m_top->findChild<QScrollArea*>(QStringLiteral("dialogScroll"));
    if (!scroll || !scroll->widget() || !m_top->layout())
        return;
    m_top->layout()->activate();
    const int bar = m_top->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int needed = scroll->widget()->minimumSizeHint().width() + bar + 2 * scroll->frameWidth() +
                       (m_top->width() - scroll->width());
    const int width = std::min(needed, kMaxDialogClient.cx);
    if (needed > m_top->width())
        m_top->resize(width, m_top->height());
    // Fields the dialog is wide enough for never scroll sideways: the dialog
    // keeps that width, and the area shows no sideways bar, not even the one
    // a field filled before the widening asked for until the area is laid
    // out again.
    if (needed <= kMaxDialogClient.cx) {
        m_minimumTrack.cx = std::max(m_minimumTrack.cx, width);
        m_top->setMinimumWidth(std::max(m_top->minimumWidth(), width));
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void CQtWindow::BuildFromTemplate(const SDialogTemplate& t)
{
    m_mainLayout = new QVBoxLayout(m_top);
    m_grid = new QGridLayout();
    m_mainLayout->addLayout(m_grid);
    std::map<unsigned, std::pair<QGridLayout*, int>> groups; // group id -> its grid and next row
    int row = -1, col = 0;
    QGridLayout* lastGrid = m_grid;
    std::vector<CQtControl*> buttons;
    for (const auto& c : t.controls) {
        const bool isButtonRow = (c.foot || (t.buttonRow && (c.id == kIdOk || c.id == kIdCancel || c.id == 2124))) &&
                                 (c.kind == EControlKind::PushButton || c.kind == EControlKind::DefPushButton);
        QGridLayout* grid = m_grid;
        int* gridRow = &row;
        auto g = groups.find(c.group);
        if (c.group != 0 && g != groups.end()) {
            grid = g->second.first;
            gridRow = &g->second.second;
        }
        CQtControl* qc = MakeControl(c.kind, c.id, c.GetCaption(), m_top);
        QWidget* w = qc->Widget();
        if (c.widthChars > 0)
            w->setMinimumWidth(QFontMetrics(w->font()).averageCharWidth() * c.widthChars);
        if (!c.tabStop)
            w->setFocusPolicy(Qt::NoFocus);
        if (c.hidden)
            w->hide();
        if (c.disabled)
            w->setEnabled(false);
        if (c.editable)
            qc->MakeEditable();
        if (isButtonRow) {
            buttons.push_back(qc);
            continue;
        }
        if (c.sameRow && grid == lastGrid && *gridRow >= 0) {
            ++col;
        } else {
            ++*gridRow;
            col = 0;
        }
        lastGrid = grid;
        if (c.kind == EControlKind::GroupBox) {
            grid->addWidget(w, *gridRow, 0, 1, 4);
            auto* inner = new QGridLayout(w);
            groups[c.id] = {inner, -1};
        } else if (c.kind == EControlKind::ListView && col == 0) {
            // A list of rows on a row of its own takes the form's width,
            // not the labels' column.
            grid->addWidget(w, *gridRow, 0, 1, 4);
        } else if ((c.kind == EControlKind::ListBox || c.kind == EControlKind::CheckList) && col == 0 &&
                   !(&c + 1 != t.controls.data() + t.controls.size() && (&c)[1].sameRow)) {
            // So does a list of choices, and it shows its rows uncut.
            grid->addWidget(w, *gridRow, 0, 1, 4);
            qc->FitRowsInLayout();
        } else if (c.wrap) {
            if (auto* label = qobject_cast<QLabel*>(w))
                label->setWordWrap(true);
            grid->addWidget(w, *gridRow, col, 1, 4 - col);
        } else if (col == 0 && (c.kind == EControlKind::PushButton || c.kind == EControlKind::DefPushButton) &&
                   !(&c + 1 != t.controls.data() + t.controls.size() && (&c)[1].sameRow)) {
            // A button that starts its row may reach into the next column, so
            // wide combos beside the labels never squeeze its text.
            grid->addWidget(w, *gridRow, col, 1, 2, Qt::AlignLeft);
        } else {
            grid->addWidget(w, *gridRow, col);
            // A label takes the control after it on its row as its buddy,
            // so its mnemonic shows and moves the focus there.
            if (c.sameRow && col > 0) {
                if (auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(*gridRow, col - 1)
                                                            ? grid->itemAtPosition(*gridRow, col - 1)->widget()
                                                            : nullptr))
                    if (!label->buddy() && c.kind != EControlKind::Static)
                        label->setBuddy(w);
            }
        }
    }
    m_mainLayout->addStretch(1);
    if (!buttons.empty()) {
        // The foot row of a window in a frame wraps; a dialog's row keeps
        // one line (the dialog is as wide as its row asks).
        const bool foot = std::any_of(t.controls.begin(), t.controls.end(), [](const auto& c) { return c.foot; });
        if (foot) {
            m_buttons = new CWrappingButtonRow();
        } else {
            auto* row = new CDialogButtonRow();
            row->addStretch(1);
            m_buttons = row;
        }
        for (auto* b : buttons)
            m_buttons->addWidget(b->Widget());
        m_mainLayout->addLayout(m_buttons);
    }
}

} // namespace ui::qt
