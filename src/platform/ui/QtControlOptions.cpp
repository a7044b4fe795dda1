/*
 * Gives list and edit controls extra behaviour by reaching the Qt widget behind their native
 * handle. Setting tab stops on a list installs a delegate that takes over the painting of its
 * rows, and the stops are later read back from that same delegate, so no other record of them is
 * kept. Password echo likewise lives in the edit widget itself. A null control or one over another
 * kind of widget is refused with false or an empty result.
 */
#include "platform/ui/ControlOptions.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QWidget>

namespace ui {

namespace {

// Paints a row's tab-separated pieces at the list's tab stops.
class CTabStopDelegate final : public QStyledItemDelegate {
public:
    CTabStopDelegate(std::vector<int> dialogUnits, QObject* parent)
        : QStyledItemDelegate(parent), m_dialogUnits(std::move(dialogUnits))
    {
    }

    // Converts quarters of the font's average character width to pixels: with an average of 7, a
    // stop at 10 gives 10 * 7 / 4 = 17. Multiplying first matters, as 7 / 4 alone would round down
    // to 1.
    std::vector<int> Pixels(const QFont& font) const
    {
        const int average = QFontMetrics(font).averageCharWidth();
        std::vector<int> pixels;
        pixels.reserve(m_dialogUnits.size());
        for (int du : m_dialogUnits)
            pixels.push_back(du * average / 4);
        return pixels;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const QString text = opt.text;
        if (!text.contains(QLatin1Char('\t'))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The text was copied above, so the style can draw the rest of the row without it.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The row's background, selection and focus without its text.
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        const std::vector<int> stops = Pixels(opt.font);
        const QFontMetrics metrics(opt.font);
        painter->save();
        painter->setFont(opt.font);
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                                          selected ? QPalette::HighlightedText : QPalette::Text));
        const QStringList pieces = text.split(QLatin1Char('\t'));
        int x = area.left();
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            QString piece = pieces[i];
            // Trailing blanks would count towards the piece's width and could push the next piece
            // past its stop.
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            const auto n = static_cast<std::size_t>(i);
            // Stop n belongs to piece n, so the first piece is moved too. With the area at 2 and
            // stops at 10 and 70, piece 0 starts at 12; if it ends at 92 and the average character
            // is 7, piece 1 starts at 99, not 72. Pieces beyond the last stop simply follow on.
            if (n < stops.size())
                x = std::max(x, area.left() + stops[n]);
            // A piece wider than its column pushes the next one on rather
            // than losing characters; only the row's end cuts it off.
            const int width = std::max(0, area.right() - x);
            const QString shown = metrics.elidedText(piece, Qt::ElideRight, width);
            painter->drawText(QRect(x, area.top(), width, area.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
            x += metrics.horizontalAdvance(shown) + metrics.averageCharWidth();
        }
        painter->restore();
    }

private:
    std::vector<int> m_dialogUnits;
};

QListWidget* ListOf(const IControl* control)
{
    // The handle is a void pointer made from a QWidget pointer, so it must go back to that type
    // before the checked cast.
    return control ? qobject_cast<QListWidget*>(static_cast<QWidget*>(control->GetNativeHandle())) : nullptr;
}

} // namespace

bool SetListTabStops(IControl* control, const std::vector<int>& dialogUnits)
{
    QListWidget* list = ListOf(control);
    if (!list)
        return false;
    QAbstractItemDelegate* old = list->itemDelegate();
    list->setItemDelegate(new CTabStopDelegate(dialogUnits, list));
    // A view does not delete a delegate it is no longer using. One parented to this list is
    // released here, so repeated calls do not pile them up; one owned elsewhere is left alone.
    if (old && old->parent() == list)
        old->deleteLater();
    list->viewport()->update();
    return true;
}

std::vector<int> GetListTabStopPixels(const IControl* control)
{
    QListWidget* list = ListOf(control);
    // The delegate class has no Q_OBJECT macro, so qobject_cast cannot identify it.
    auto* delegate = list ? dynamic_cast<CTabStopDelegate*>(list->itemDelegate()) : nullptr;
    // Measured with the list's own font, while painting uses each row's font, so a row with a font
    // of its own can have other stops.
    return delegate ? delegate->Pixels(list->font()) : std::vector<int>{};
}

bool SetPasswordEcho(IControl* control)
{
    auto* edit = control ? qobject_cast<QLineEdit*>(static_cast<QWidget*>(control->GetNativeHandle())) : nullptr;
    if (!edit)
        return false;
    // Only the display changes: the widget's text still reads back as typed.
    edit->setEchoMode(QLineEdit::Password);
    return true;
}

bool HasPasswordEcho(const IControl* control)
{
    auto* edit = control ? qobject_cast<QLineEdit*>(static_cast<QWidget*>(control->GetNativeHandle())) : nullptr;
    return edit && edit->echoMode() == QLineEdit::Password;
}

} // namespace ui
