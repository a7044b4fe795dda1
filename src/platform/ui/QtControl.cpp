// One control of the window layer's windows: its measures, its signals and
// its events.
#include "platform/ui/QtControl.h"
#include "platform/ui/QtWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace ui::qt {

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
        // Enter on a push button presses it; on a check box or a radio
        // button it goes on to the dialog, which presses its default button
        // (OK), as a user expects from the choices of a dialog.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && qobject_cast<QPushButton*>(m_widget)) {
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
    default: break;
    }
    return false;
}

} // namespace ui::qt
