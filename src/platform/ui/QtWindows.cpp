// The window layer over Qt 6 Widgets: controls, dialogs, views and frames.
#include "platform/ui/Windows.h"
#include "platform/ui/DialogParent.h"
#include "platform/ui/QtProgramIcons.h"
#include "platform/ui/QtText.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <functional>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <vector>

namespace ui {

// The main window's multi-document area (QtMainWindow.cpp).
QWidget* WrapInMainWindowArea(QWidget* frame);

namespace {

// A combo's later items widen it when they are at most this many
// characters long (a long file name would widen the whole window).
constexpr int kComboGrowChars = 60;
// The width of a combo's arrow and frames beside its text, in pixels.
constexpr int kComboArrowRoom = 30;
// The margin a combo's field keeps around its text, in pixels.
constexpr int kComboTextMargin = 6;
// The margin an edit control keeps beside its text (two pixels each side)
// and the cursor after it, in pixels.
constexpr int kEditTextMargin = 6;
// The rows a list laid out in a form shows at its least without scrolling
// (more scroll). A form is sized to its fields' least room, and a list's own
// least is 70 pixels: four and a half rows, the last cut through.
constexpr int kListShownRows = 8;

class CQtWindow;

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

// The width a combo needs to show the text whole in its field, beside its
// arrow and frame, as the style measures it.
int ComboWidthFor(const QComboBox& combo, const QString& text)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QFontMetrics metrics = combo.fontMetrics();
    const QSize contents(metrics.horizontalAdvance(text) + kComboTextMargin, metrics.height());
    return combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, &combo).width();
}

// The width an edit control needs to show the text whole inside its frame
// and margins, with room for the cursor after it, as the style measures it.
int EditWidthFor(const QLineEdit& edit, const QString& text)
{
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const QFontMetrics metrics = edit.fontMetrics();
    const QMargins inner = edit.textMargins();
    const QMargins outer = edit.contentsMargins();
    const int width = metrics.horizontalAdvance(text) + kEditTextMargin + inner.left() + inner.right() + outer.left() +
                      outer.right();
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(width, metrics.height()), &edit).width();
}

// Drops the sizes a layout, its nested layouts and the layouts of the
// widgets it holds (group boxes) keep from their last measure.
void ForgetMeasuredSizes(QLayoutItem* item)
{
    item->invalidate();
    if (QWidget* w = item->widget(); w && w->layout())
        ForgetMeasuredSizes(w->layout());
    if (QLayout* l = item->layout())
        for (int i = 0; i < l->count(); ++i)
            ForgetMeasuredSizes(l->itemAt(i));
}

// One control: wraps its widget, filters its events and forwards user
// actions to the listener. A child object of the widget, so it dies with it.
class CQtControl final : public QObject, public IControl {
public:
    CQtControl(CQtWindow* window, QWidget* widget, EControlKind kind, unsigned id)
        : QObject(widget), m_window(window), m_widget(widget), m_kind(kind), m_id(id)
    {
        widget->installEventFilter(this);
        Connect();
    }

    unsigned GetId() const override { return m_id; }
    EControlKind GetKind() const override { return m_kind; }
    QWidget* Widget() const { return m_widget; }

    CStr GetText() const override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            return FromQ(e->text());
        if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
            return FromQ(e->toPlainText());
        if (auto* b = qobject_cast<QAbstractButton*>(m_widget))
            return FromQ(m_picture != 0 ? m_pictureCaption : b->text());
        if (auto* l = qobject_cast<QLabel*>(m_widget))
            return FromQ(l->text());
        if (auto* g = qobject_cast<QGroupBox*>(m_widget))
            return FromQ(g->title());
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            return FromQ(c->currentText());
        return FromQ(m_widget->windowTitle());
    }

    void SetText(const CStr& text) override
    {
        // A button showing a picture keeps it as its face; the caption is
        // kept for who reads it.
        if (m_picture != 0 && qobject_cast<QAbstractButton*>(m_widget)) {
            m_pictureCaption = ToQ(text);
            return;
        }
        QSignalBlocker block(m_widget);
        ++m_programmatic;
        const QString q = ToQ(text);
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            e->setText(q);
        else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
            e->setPlainText(q);
        else if (auto* b = qobject_cast<QAbstractButton*>(m_widget))
            b->setText(q);
        else if (auto* l = qobject_cast<QLabel*>(m_widget))
            l->setText(q);
        else if (auto* g = qobject_cast<QGroupBox*>(m_widget))
            g->setTitle(q);
        else if (auto* c = qobject_cast<QComboBox*>(m_widget)) {
            if (c->isEditable())
                c->setEditText(q);
        } else
            m_widget->setWindowTitle(q);
        --m_programmatic;
        m_widget->updateGeometry();
    }

    bool SetPicture(int iconNumber) override
    {
        const QIcon icon = ProgramQtIcon(iconNumber);
        if (icon.isNull())
            return false;
        if (auto* label = qobject_cast<QLabel*>(m_widget)) {
            label->setPixmap(icon.pixmap(48, 48));
        } else if (auto* button = qobject_cast<QPushButton*>(m_widget)) {
            // The picture replaces the caption, as large as the button's
            // height allows (the caption stays its tool tip).
            const int side = std::max(16, std::min(button->width(), button->height()) - 8);
            if (m_picture == 0)
                m_pictureCaption = button->text();
            ++m_programmatic;
            button->setText(QString());
            --m_programmatic;
            button->setIcon(icon);
            button->setIconSize(QSize(side, side));
        } else {
            return false;
        }
        m_picture = iconNumber;
        m_widget->updateGeometry();
        return true;
    }
    int GetPicture() const override { return m_picture; }

    void Enable(bool enable) override { m_widget->setEnabled(enable); }
    bool IsEnabled() const override { return m_widget->isEnabled(); }
    void Show(bool show) override;
    bool IsVisible() const override { return !m_widget->isHidden() && m_widget->isVisibleTo(m_widget->window()); }
    bool HasFocus() const override { return m_widget->hasFocus(); }
    void SetFocus() override
    {
        QWidget* w = m_widget->window();
        if (w && w->isVisible())
            w->activateWindow();
        m_widget->setFocus(Qt::OtherFocusReason);
    }

    int GetCheck() const override
    {
        if (auto* c = qobject_cast<QCheckBox*>(m_widget))
            return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
        if (auto* b = qobject_cast<QAbstractButton*>(m_widget))
            return b->isChecked() ? 1 : 0;
        return 0;
    }
    void SetCheck(int state) override
    {
        QSignalBlocker block(m_widget);
        if (auto* c = qobject_cast<QCheckBox*>(m_widget))
            c->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        else if (auto* b = qobject_cast<QAbstractButton*>(m_widget))
            b->setChecked(state != 0);
    }

    void SetColour(EControlColour colour) override
    {
        if (colour == m_colour)
            return;
        m_colour = colour;
        switch (colour) {
        case EControlColour::Error:
            // A caption in error shows its text in red; an input control
            // shows a red field.
            m_widget->setStyleSheet(qobject_cast<QLabel*>(m_widget)
                                        ? QStringLiteral("color: #ff0000; background: transparent;")
                                        : QStringLiteral("background-color: #ff8080;"));
            break;
        case EControlColour::Warning:
            m_widget->setStyleSheet(QStringLiteral("background-color: #ffff80;"));
            break;
        default:
            m_widget->setStyleSheet(QString());
            break;
        }
    }
    EControlColour GetColour() const override { return m_colour; }

    void SetTextLimit(int chars) override
    {
        m_limit = chars;
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            e->setMaxLength(chars > 0 ? chars : 32767);
    }
    int GetTextLimit() const override { return m_limit; }
    void SetRightAligned(bool right) override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            e->setAlignment(right ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    void SetCaseStyle(int style) override { m_case = style; }
    void SetReadOnly(bool readOnly) override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            e->setReadOnly(readOnly);
        else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
            e->setReadOnly(readOnly);
    }
    void SelectAll() override
    {
        if (auto* e = qobject_cast<QLineEdit*>(m_widget))
            e->selectAll();
    }

    SRect GetRect() const override
    {
        const QRect r = m_widget->geometry();
        return SRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    void SetRect(const SRect& rect) override;
    int MeasureText(const CStr& text) const override
    {
        return QFontMetrics(m_widget->font()).horizontalAdvance(ToQ(text));
    }
    int GetLineHeight() const override { return QFontMetrics(m_widget->font()).height(); }
    void SetToolTip(const CStr& text) override { m_widget->setToolTip(PlainToolTip(ToQ(text))); }
    CStr GetToolTip() const override { return FromQ(m_widget->toolTip()); }
    void WidenToText(int maxChars) override
    {
        // A push button takes the width its caption needs in this style.
        if (auto* button = qobject_cast<QPushButton*>(m_widget)) {
            const int needed = button->minimumSizeHint().width();
            if (needed > button->minimumWidth())
                button->setMinimumWidth(needed);
            if (button->width() < needed)
                button->resize(needed, button->height());
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(m_widget);
        if (!edit || edit->text().size() > maxChars)
            return;
        const int needed = EditWidthFor(*edit, edit->text());
        if (needed > edit->minimumWidth())
            edit->setMinimumWidth(needed);
    }

    int AddItem(const CStr& text) override { return InsertItem(GetItemCount(), text); }
    int InsertItem(int index, const CStr& text) override
    {
        QSignalBlocker block(m_widget);
        const int n = GetItemCount();
        if (index < 0 || index > n)
            index = n;
        if (auto* c = qobject_cast<QComboBox*>(m_widget)) {
            c->insertItem(index, ToQ(text));
            // A combo is at least as wide as each of its items, up to a long
            // file name, so a choice is not shown cut to its first letters
            // ("1 - SPC C"): its smallest width holds the item, so no layout
            // squeezes it below that, whether the item came before the
            // window was first shown or later (lists filled from the
            // document or the disk).
            const QString added = c->itemText(index);
            if (added.size() <= kComboGrowChars) {
                const int needed = ComboWidthFor(*c, added);
                if (needed > c->minimumWidth())
                    c->setMinimumWidth(needed);
            }
            if (added.size() <= kComboGrowChars &&
                c->fontMetrics().horizontalAdvance(added) > c->width() - kComboArrowRoom) {
                // A change of the policy is what makes the combo measure its
                // items again.
                const QComboBox::SizeAdjustPolicy policy = c->sizeAdjustPolicy();
                c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                c->setSizeAdjustPolicy(policy);
            }
            return index;
        }
        if (auto* l = qobject_cast<QListWidget*>(m_widget)) {
            auto* item = new QListWidgetItem(ToQ(text));
            if (m_kind == EControlKind::CheckList) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(Qt::Unchecked);
            }
            l->insertItem(index, item);
            FitListRows();
            return index;
        }
        if (auto* t = qobject_cast<QTableWidget*>(m_widget)) {
            t->insertRow(index);
            if (t->columnCount() == 0)
                t->setColumnCount(1);
            t->setItem(index, 0, new QTableWidgetItem(ToQ(text)));
            return index;
        }
        return -1;
    }
    void DeleteItem(int index) override
    {
        QSignalBlocker block(m_widget);
        if (index < 0 || index >= GetItemCount())
            return;
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            c->removeItem(index);
        else if (auto* l = qobject_cast<QListWidget*>(m_widget))
            delete l->takeItem(index);
        else if (auto* t = qobject_cast<QTableWidget*>(m_widget))
            t->removeRow(index);
        FitListRows();
    }
    void ClearItems() override
    {
        QSignalBlocker block(m_widget);
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            c->clear();
        else if (auto* l = qobject_cast<QListWidget*>(m_widget))
            l->clear();
        else if (auto* t = qobject_cast<QTableWidget*>(m_widget))
            t->setRowCount(0);
        FitListRows();
    }
    int GetItemCount() const override
    {
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            return c->count();
        if (auto* l = qobject_cast<QListWidget*>(m_widget))
            return l->count();
        if (auto* t = qobject_cast<QTableWidget*>(m_widget))
            return t->rowCount();
        return 0;
    }
    CStr GetItemText(int index) const override
    {
        if (index < 0 || index >= GetItemCount())
            return CStr();
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            return FromQ(c->itemText(index));
        if (auto* l = qobject_cast<QListWidget*>(m_widget))
            return FromQ(l->item(index)->text());
        if (auto* t = qobject_cast<QTableWidget*>(m_widget))
            return t->item(index, 0) ? FromQ(t->item(index, 0)->text()) : CStr();
        return CStr();
    }
    int GetCurSel() const override
    {
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            return c->currentIndex();
        if (auto* l = qobject_cast<QListWidget*>(m_widget))
            return l->currentRow();
        if (auto* t = qobject_cast<QTableWidget*>(m_widget))
            return t->currentRow();
        return -1;
    }
    void SetCurSel(int index) override
    {
        QSignalBlocker block(m_widget);
        if (auto* c = qobject_cast<QComboBox*>(m_widget))
            c->setCurrentIndex(index);
        else if (auto* l = qobject_cast<QListWidget*>(m_widget))
            l->setCurrentRow(index);
        else if (auto* t = qobject_cast<QTableWidget*>(m_widget))
            t->setCurrentCell(index, 0);
    }
    int GetItemCheck(int index) const override
    {
        if (auto* l = qobject_cast<QListWidget*>(m_widget))
            if (index >= 0 && index < l->count())
                return l->item(index)->checkState() == Qt::Checked ? 1 : 0;
        return 0;
    }
    void SetItemCheck(int index, int state) override
    {
        QSignalBlocker block(m_widget);
        if (auto* l = qobject_cast<QListWidget*>(m_widget))
            if (index >= 0 && index < l->count())
                l->item(index)->setCheckState(state ? Qt::Checked : Qt::Unchecked);
    }

    void SetListener(IControlListener* listener) override { m_listener = listener; }
    IControlListener* GetListener() const override { return m_listener; }

    void Click() override
    {
        if (!m_widget->isEnabled())
            return;
        if (auto* b = qobject_cast<QAbstractButton*>(m_widget))
            b->click();
    }
    void Type(const CStr& text) override
    {
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t ch = text.GetAt(i);
            if (m_listener && !m_listener->OnControlChar(ch))
                continue;
            InsertAsUser(CStr(GetText()).AppendChar(ApplyCase(ch)));
        }
    }
    void ReplaceTextAsUser(const CStr& text) override { InsertAsUser(text); }
    void Paste(const CStr& text) override
    {
        if (m_listener)
            m_listener->OnControlPaste(text);
        InsertAsUser(CStr(GetText()).Append(text));
    }
    void SendFocus(bool gained) override
    {
        QFocusEvent ev(gained ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
        eventFilter(m_widget, &ev);
    }
    void ChooseItem(int index) override
    {
        SetCurSel(index);
        if (m_listener)
            m_listener->OnControlSelChanged(index);
    }

    bool IsEditable() const override
    {
        auto* c = qobject_cast<QComboBox*>(m_widget);
        return c && c->isEditable();
    }
    // Lets the user type into a combo: the typed text neither joins the
    // list nor picks an entry, and each keystroke notifies as in an edit.
    void MakeEditable()
    {
        auto* c = qobject_cast<QComboBox*>(m_widget);
        if (!c || c->isEditable())
            return;
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setCompleter(nullptr);
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, this, [this]() {
            if (m_listener)
                m_listener->OnControlTextEdited();
        });
    }

    void* GetNativeHandle() const override { return m_widget; }

    // Not inlined: inlined into SendFocus, g++ 12 at -O3 follows the key
    // branch with a focus event and warns of reads out of bounds that the
    // event type rules out.
    [[gnu::noinline]] bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Connect();
    char16_t ApplyCase(char16_t ch) const
    {
        if (m_case == 1 && ch < 128)
            return static_cast<char16_t>(std::toupper(ch));
        if (m_case == 2 && ch < 128)
            return static_cast<char16_t>(std::tolower(ch));
        return ch;
    }
    void InsertAsUser(const CStr& text)
    {
        {
            QSignalBlocker block(m_widget);
            CStr t = text;
            if (m_limit > 0 && t.GetLength() > m_limit)
                t = t.Left(m_limit);
            if (auto* e = qobject_cast<QLineEdit*>(m_widget))
                e->setText(ToQ(t));
            else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget))
                e->setPlainText(ToQ(t));
            else if (auto* c = qobject_cast<QComboBox*>(m_widget); c && c->isEditable())
                c->setEditText(ToQ(t));
        }
        if (m_listener)
            m_listener->OnControlTextEdited();
    }

    CQtWindow* m_window;
    QWidget* m_widget;
    EControlKind m_kind;
    unsigned m_id;
    IControlListener* m_listener = nullptr;
    EControlColour m_colour = EControlColour::Normal;
    int m_limit = 0;
    int m_case = 0;
    int m_programmatic = 0;
    int m_picture = 0;
    // A pictured button's caption, which its face does not show.
    QString m_pictureCaption;
    bool m_fitRows = false;

public:
    // A list laid out in a form: its least height follows its rows.
    void FitRowsInLayout()
    {
        m_fitRows = true;
        FitListRows();
    }

private:
    void FitListRows()
    {
        auto* l = qobject_cast<QListWidget*>(m_widget);
        if (!m_fitRows || l == nullptr)
            return;
        l->setMinimumHeight(0);
        const int rows = std::min(l->count(), kListShownRows);
        const int height = rows > 0 ? rows * l->sizeHintForRow(0) + 2 * l->frameWidth() : 0;
        l->setMinimumHeight(std::max(height, l->minimumSizeHint().height()));
    }
};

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
        if (m_top)
            m_top->setWindowTitle(ToQ(title));
        if (m_outer)
            m_outer->setWindowTitle(ToQ(title));
    }
    CStr GetTitle() const override { return m_top ? FromQ(m_top->windowTitle()) : CStr(); }
    bool SetIcon(int iconNumber) override
    {
        const QIcon icon = ProgramQtIcon(iconNumber);
        if (icon.isNull() || !m_top)
            return false;
        m_top->setWindowIcon(icon);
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
        if (show)
            WidenToScrolledFields();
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

class CQtDialogWidget final : public QDialog {
public:
    CQtDialogWidget(CQtWindow* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
    void Detach() { m_owner = nullptr; }
    // A window manager cuts a title wider than the window in its middle
    // ("Set the... ssword"): the dialog widens to show it whole.
    void WidenForTitle()
    {
        const int need = DialogWidthForTitle(FromQ(windowTitle()));
        if (width() < need)
            resize(need, height());
    }
    void accept() override
    {
        if (m_owner && m_owner->Listener())
            m_owner->Listener()->OnWindowOk();
    }
    void reject() override
    {
        if (m_owner && m_owner->Listener())
            m_owner->Listener()->OnWindowCancel();
        else
            QDialog::reject();
    }
    void Finish(int r) { QDialog::done(r); }

protected:
    void showEvent(QShowEvent* e) override
    {
        WidenForTitle();
        QDialog::showEvent(e);
    }
    void changeEvent(QEvent* e) override
    {
        QDialog::changeEvent(e);
        if (e->type() == QEvent::WindowTitleChange && isVisible())
            WidenForTitle();
    }

private:
    CQtWindow* m_owner;
};

class CQtFrameWidget final : public QWidget {
public:
    CQtFrameWidget(CQtWindow* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}
    void Detach() { m_owner = nullptr; }
    // The frame became the active child of the main window: once the area
    // has given back the focus it remembers, a frame that holds none is
    // told (its focus-in), so that it can place the focus by its own rule.
    void OnActivated()
    {
        QTimer::singleShot(0, this, [this] {
            QWidget* focus = QApplication::focusWidget();
            if (m_owner && m_owner->Listener() && !(focus && isAncestorOf(focus)))
                m_owner->Listener()->OnWindowFocusIn();
        });
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        if (m_owner && m_owner->Listener() && !m_owner->Listener()->OnWindowCloseQuery()) {
            e->ignore();
            return;
        }
        QWidget::closeEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QWidget::resizeEvent(e);
        if (m_owner && m_owner->Listener())
            m_owner->Listener()->OnWindowResized(width(), height());
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        if (m_owner && m_owner->Listener())
            m_owner->Listener()->OnWindowFocusIn();
    }

private:
    CQtWindow* m_owner;
};

void CQtControl::SetRect(const SRect& rect)
{
    // A window that places a control itself takes it out of the template's
    // layout: left there, the layout would put it back at its next pass
    // (the instrument log's entry list sat in a narrow first column).
    m_window->ReleaseFromLayout(m_widget);
    m_widget->setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
}

void CQtControl::Show(bool show)
{
    m_widget->setVisible(show);
}

void CQtControl::Connect()
{
    if (m_kind == EControlKind::Spin) {
        // The two arrows are the spin control's children "up" and "down".
        for (auto* arrow : m_widget->findChildren<QToolButton*>()) {
            const int delta = arrow->objectName() == QStringLiteral("up") ? 1 : -1;
            QObject::connect(arrow, &QToolButton::clicked, this, [this, delta]() {
                if (m_listener)
                    m_listener->OnControlSpin(delta);
            });
        }
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(m_widget)) {
        QObject::connect(b, &QAbstractButton::clicked, this, [this]() {
            if (m_kind == EControlKind::RadioButton)
                m_window->UncheckRadioSiblings(this);
            if (m_listener)
                m_listener->OnControlClicked();
            m_window->OnControlCommand(this);
        });
    } else if (auto* e = qobject_cast<QLineEdit*>(m_widget)) {
        QObject::connect(e, &QLineEdit::textEdited, this, [this]() {
            if (m_listener)
                m_listener->OnControlTextEdited();
        });
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(m_widget)) {
        QObject::connect(e, &QPlainTextEdit::textChanged, this, [this]() {
            if (m_programmatic == 0 && m_listener)
                m_listener->OnControlTextEdited();
        });
    } else if (auto* c = qobject_cast<QComboBox*>(m_widget)) {
        QObject::connect(c, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
            if (m_listener)
                m_listener->OnControlSelChanged(i);
        });
    } else if (auto* l = qobject_cast<QListWidget*>(m_widget)) {
        QObject::connect(l, &QListWidget::currentRowChanged, this, [this](int i) {
            if (m_listener)
                m_listener->OnControlSelChanged(i);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, this, [this, l](QListWidgetItem* item) {
            if (m_listener)
                m_listener->OnControlDoubleClicked(l->row(item));
        });
        QObject::connect(l, &QListWidget::itemChanged, this, [this, l](QListWidgetItem* item) {
            if (m_listener)
                m_listener->OnControlItemChecked(l->row(item));
        });
    }
}

bool CQtControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (m_listener)
            m_listener->OnControlFocusIn();
        break;
    case QEvent::FocusOut:
        if (m_listener)
            m_listener->OnControlFocusOut();
        break;
    case QEvent::MouseButtonPress:
        if (m_kind == EControlKind::ComboBox && m_listener)
            m_listener->OnControlDropDown();
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->matches(QKeySequence::Paste)) {
            if (m_listener)
                m_listener->OnControlPaste(FromQ(QApplication::clipboard()->text()));
            break;
        }
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            qobject_cast<QAbstractButton*>(m_widget)) {
            Click();
            return true;
        }
        const QString t = k->text();
        if (m_listener && t.size() == 1 && t.at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            if (!m_listener->OnControlChar(static_cast<char16_t>(t.at(0).unicode())))
                return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

QWidget* NativeOf(IWindow* w)
{
    return w ? static_cast<QWidget*>(w->GetNativeHandle()) : nullptr;
}

CQtWindow::CQtWindow(EType type, const SDialogTemplate* tmpl, IWindow* parent, const SRect& rect, const CStr& title)
    : m_type(type)
{
    QWidget* parentWidget = NativeOf(parent);
    if (type == EType::Dialog) {
        // Without a parent it is still owned by the window that asks when
        // it shows (never by the toolkit's invisible leader window, which
        // under a window manager may leave it behind the main window).
        auto* d = new CQtDialogWidget(this, parentWidget);
        BringToFrontWhenShown(d);
        m_top = d;
    } else {
        auto* f = new CQtFrameWidget(this, type == EType::Frame ? nullptr : parentWidget);
        m_top = f;
        if (type != EType::Frame)
            f->setFocusPolicy(Qt::StrongFocus);
    }
    m_top->setFont(QApplication::font());
    m_destroyedConn = QObject::connect(m_top.data(), &QObject::destroyed, [this]() { WidgetGone(); });
    if (tmpl) {
        BuildFromTemplate(*tmpl);
        m_top->setWindowTitle(ToQ(tmpl->GetCaption()));
        m_top->adjustSize();
        if (type == EType::Dialog)
            FitDialogToSmallScreen();
    } else {
        m_top->setWindowTitle(ToQ(title));
    }
    if (type == EType::Frame)
        m_outer = WrapInMainWindowArea(m_top);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_outer.data()))
        if (auto* frame = dynamic_cast<CQtFrameWidget*>(m_top.data()))
            QObject::connect(sub, &QMdiSubWindow::windowStateChanged, frame,
                             [this, frame](Qt::WindowStates was, Qt::WindowStates now) {
                                 if ((now & Qt::WindowActive) && !(was & Qt::WindowActive))
                                     frame->OnActivated();
                                 if ((was & Qt::WindowMinimized) && !(now & Qt::WindowMinimized) && m_listener)
                                     m_listener->OnWindowRestored();
                             });
    if (m_outer)
        m_moveWatch = new CMoveWatch(m_outer, [this]() {
            if (m_listener)
                m_listener->OnWindowMoved();
        });
    if (!rect.IsEmpty())
        Move(rect);
    if (type == EType::FormView || type == EType::Plain) {
        if (parentWidget)
            m_top->show();
    }
}

CQtControl* CQtWindow::MakeControl(EControlKind kind, unsigned id, const CStr& caption, QWidget* parent)
{
    QWidget* w = nullptr;
    const QString text = ToQ(caption);
    switch (kind) {
    case EControlKind::Static: w = NewPlainLabel(text, parent); break;
    case EControlKind::Edit:
        w = new QLineEdit(text, parent);
        break;
    case EControlKind::MultiLineEdit:
        w = new QPlainTextEdit(text, parent);
        break;
    case EControlKind::PushButton:
        w = new QPushButton(text, parent);
        static_cast<QPushButton*>(w)->setAutoDefault(false);
        break;
    case EControlKind::DefPushButton:
        w = new QPushButton(text, parent);
        static_cast<QPushButton*>(w)->setDefault(true);
        break;
    case EControlKind::CheckBox:
        w = new QCheckBox(text, parent);
        break;
    case EControlKind::RadioButton: {
        auto* r = new QRadioButton(text, parent);
        r->setAutoExclusive(false);  // the group field decides which button is checked
        w = r;
        break;
    }
    case EControlKind::ComboBox:
        w = new QComboBox(parent);
        break;
    case EControlKind::ListBox:
    case EControlKind::CheckList:
        w = new QListWidget(parent);
        break;
    case EControlKind::ListView:
    case EControlKind::Grid: {
        auto* t = new QTableWidget(parent);
        t->verticalHeader()->setVisible(kind == EControlKind::Grid);
        w = t;
        break;
    }
    case EControlKind::GroupBox:
        w = new QGroupBox(text, parent);
        break;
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
    std::map<unsigned, std::pair<QGridLayout*, int>> groups;  // group id -> its grid and next row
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

IControl* CQtWindow::CreateControl(EControlKind kind, unsigned id, const CStr& caption, const SRect& rect)
{
    if (!m_top || (id != 0 && FindControl(id)))
        return nullptr;
    CQtControl* c = MakeControl(kind, id, caption, m_top);
    QWidget* w = c->Widget();
    if (!rect.IsEmpty()) {
        c->SetRect(rect);
    } else if (m_grid) {
        m_grid->addWidget(w, m_grid->rowCount(), 0, 1, 4);
    } else {
        w->adjustSize();
    }
    if (kind == EControlKind::TabStop && !rect.IsEmpty())
        w->setFixedSize(0, 0);
    w->show();
    return c;
}

void CQtWindow::OnControlCommand(CQtControl* control)
{
    if (m_type != EType::Dialog || !m_listener)
        return;
    const unsigned id = control->GetId();
    if (id == kIdOk || id == 2124)
        m_listener->OnWindowOk();
    else if (id == kIdCancel)
        m_listener->OnWindowCancel();
}

void CQtWindow::UncheckRadioSiblings(CQtControl* control)
{
    // Radio buttons that follow each other in the list form one group.
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    if (it == m_controls.end())
        return;
    auto first = it, last = it;
    while (first != m_controls.begin() && (*(first - 1))->GetKind() == EControlKind::RadioButton)
        --first;
    while (last + 1 != m_controls.end() && (*(last + 1))->GetKind() == EControlKind::RadioButton)
        ++last;
    for (auto i = first; i <= last; ++i)
        if (*i != control)
            (*i)->SetCheck(0);
    control->SetCheck(1);
}

int CQtWindow::RunModal()
{
    auto* d = dynamic_cast<CQtDialogWidget*>(m_top.data());
    if (!d)
        return -1;
    m_modal = true;
    WidenToScrolledFields();
    const CAskingPointer pointer;
    const int r = d->exec();
    m_modal = false;
    return r;
}

void CQtWindow::EndModal(int result)
{
    if (auto* d = dynamic_cast<CQtDialogWidget*>(m_top.data()); d && m_modal)
        d->Finish(result);
}

void CQtWindow::DestroyWidgets(bool tell)
{
    if (!m_top)
        return;
    QObject::disconnect(m_destroyedConn);
    if (m_moveWatch)
        m_moveWatch->Stop();
    for (auto* c : m_controls)
        c->SetListener(nullptr);
    m_controls.clear();
    QWidget* top = m_top;
    m_top = nullptr;
    if (auto* d = dynamic_cast<CQtDialogWidget*>(top)) {
        d->Detach();
        if (m_modal)
            d->Finish(QDialog::Rejected);
    }
    if (auto* f = dynamic_cast<CQtFrameWidget*>(top))
        f->Detach();
    top->hide();
    top->deleteLater();
    if (m_outer) {
        m_outer->hide();
        m_outer->deleteLater();
        m_outer = nullptr;
    }
    if (tell && m_listener) {
        IWindowListener* l = m_listener;
        m_listener = nullptr;
        l->OnWindowDestroyed();
    }
}

} // namespace

bool HasApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

std::unique_ptr<IWindow> CreateDialogWindow(int templateId, IWindow* parent)
{
    const SDialogTemplate* t = FindDialogTemplate(templateId);
    if (!t)
        return nullptr;
    return CreateDialogWindowFrom(*t, parent);
}

std::unique_ptr<IWindow> CreateDialogWindowFrom(const SDialogTemplate& dialogTemplate, IWindow* parent)
{
    if (!HasApplication())
        return nullptr;
    return std::make_unique<CQtWindow>(CQtWindow::EType::Dialog, &dialogTemplate, parent, SRect{}, CStr());
}

std::unique_ptr<IWindow> CreateFormViewWindow(int templateId, IWindow* parent)
{
    const SDialogTemplate* t = FindDialogTemplate(templateId);
    if (!t || !HasApplication())
        return nullptr;
    return std::make_unique<CQtWindow>(CQtWindow::EType::FormView, t, parent, SRect{}, CStr());
}

std::unique_ptr<IWindow> CreatePlainWindow(IWindow* parent, const SRect& rect)
{
    if (!HasApplication())
        return nullptr;
    return std::make_unique<CQtWindow>(CQtWindow::EType::Plain, nullptr, parent, rect, CStr());
}

std::unique_ptr<IWindow> CreateFrameWindow(const CStr& title, int width, int height)
{
    if (!HasApplication())
        return nullptr;
    auto w = std::make_unique<CQtWindow>(CQtWindow::EType::Frame, nullptr, nullptr, SRect{0, 0, width, height}, title);
    return w;
}

int DialogWidthForTitle(const CStr& title)
{
    if (!HasApplication() || title.IsEmpty())
        return 0;
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The icon at the left, three buttons at the right (the decorations of
    // the common window managers) and the margins around the text.
    const int frame = std::max(140, 7 * QFontMetrics(bold).height());
    return std::min(QFontMetrics(bold).horizontalAdvance(ToQ(title)) + frame, kMaxDialogClient.cx);
}

bool MeasureTemplate(int templateId, SSize& size)
{
    size = SSize{};
    const SDialogTemplate* t = FindDialogTemplate(templateId);
    if (!t || !HasApplication())
        return false;
    CQtWindow w(CQtWindow::EType::FormView, t, nullptr, SRect{}, CStr());
    const SRect r = w.GetClientRect();
    size = SSize{r.Width(), r.Height()};
    return true;
}

STextMetrics GetDialogTextMetrics()
{
    if (!HasApplication())
        return STextMetrics{13, 0, 6};
    const QFontMetrics fm(QApplication::font());
    return STextMetrics{fm.height(), fm.leading(), fm.averageCharWidth()};
}

int GetDialogLineHeight()
{
    return HasApplication() ? QFontMetrics(QApplication::font()).height() : 13;
}

int GetDialogTextWidth(const CStr& text)
{
    return HasApplication() ? QFontMetrics(QApplication::font()).horizontalAdvance(ToQ(text)) : 6 * text.GetLength();
}

void PostTask(std::function<void()> task)
{
    if (!task)
        return;
    if (!QCoreApplication::instance()) {
        task();
        return;
    }
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(task));
}

void ProcessEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool IsModalOpen()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QApplication::activeModalWidget() != nullptr;
}

QWidget* NativeWidget(const IWindow* window)
{
    // Every window of this layer is a widget underneath.
    return window ? static_cast<QWidget*>(window->GetNativeHandle()) : nullptr;
}

} // namespace ui
