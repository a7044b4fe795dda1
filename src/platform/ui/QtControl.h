#pragma once
// One control of the window layer's windows over its Qt widget.
// Inside the window layer only: other libraries reach its windows through
// platform/ui/Windows.h.

#include "platform/ui/IControl.h"
#include "platform/ui/QtProgramIcons.h"
#include "platform/ui/QtText.h"
#include "platform/ui/Windows.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtCore/QEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtCore/QObject>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cctype>

namespace ui::qt {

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

// The width a combo needs to show the text whole in its field, beside its
// arrow and frame, as the style measures it.
int ComboWidthFor(const QComboBox& combo, const QString& text);
// The width an edit control needs to show the text whole inside its frame
// and margins, with room for the cursor after it, as the style measures it.
int EditWidthFor(const QLineEdit& edit, const QString& text);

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
        case EControlColour::Warning: m_widget->setStyleSheet(QStringLiteral("background-color: #ffff80;")); break;
        default: m_widget->setStyleSheet(QString()); break;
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
        return ReadListKind(
            0, [](const QComboBox& c) { return c.count(); }, [](const QListWidget& l) { return l.count(); },
            [](const QTableWidget& t) { return t.rowCount(); });
    }
    CStr GetItemText(int index) const override
    {
        if (index < 0 || index >= GetItemCount())
            return CStr();
        return ReadListKind(
            CStr(), [index](const QComboBox& c) { return FromQ(c.itemText(index)); },
            [index](const QListWidget& l) { return FromQ(l.item(index)->text()); },
            [index](const QTableWidget& t) { return t.item(index, 0) ? FromQ(t.item(index, 0)->text()) : CStr(); });
    }
    int GetCurSel() const override
    {
        return ReadListKind(
            -1, [](const QComboBox& c) { return c.currentIndex(); },
            [](const QListWidget& l) { return l.currentRow(); }, [](const QTableWidget& t) { return t.currentRow(); });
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
    // Reads a list-like control with the reader of its kind (a combo, a list
    // or a table); `none` for a control of another kind.
    template <class R, class OnCombo, class OnList, class OnTable>
    R ReadListKind(R none, OnCombo onCombo, OnList onList, OnTable onTable) const
    {
        if (const auto* c = qobject_cast<const QComboBox*>(m_widget))
            return onCombo(*c);
        if (const auto* l = qobject_cast<const QListWidget*>(m_widget))
            return onList(*l);
        if (const auto* t = qobject_cast<const QTableWidget*>(m_widget))
            return onTable(*t);
        return none;
    }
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

} // namespace ui::qt
