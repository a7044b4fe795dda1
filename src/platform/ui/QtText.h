#pragma once
// Conversions between the program's UTF-16 strings and colours and Qt's, for
// the sources that talk to Qt widgets directly. Both strings hold UTF-16
// code units, so the conversions copy without re-encoding.
//
// Text is never markup: a label left to Qt's default (AutoText) renders a
// name read from a file or a server as HTML when it looks like HTML, so a
// file could restyle or hide the words around it. Labels, message boxes and
// tool tips of the program show text as it stands; the window layer's own
// controls do so, and a source that makes a label itself uses NewPlainLabel.

#include "foundation/CStr.h"
#include "platform/ui/Painting.h"

#include <QtGui/QColor>
#include <QtWidgets/QLabel>
#include <QtCore/QString>

#include <string_view>

namespace ui {

inline QString ToQ(const CStr& s)
{
    return QString::fromUtf16(s.GetWide(), s.GetLength());
}

inline CStr FromQ(const QString& s)
{
    return CStr(std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())));
}

inline QColor ToQColour(SColour c)
{
    return QColor(c.r, c.g, c.b);
}

// A label that shows its text as plain text.
inline QLabel* NewPlainLabel(const QString& text, QWidget* parent = nullptr)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// A tool tip's text that Qt shows as it stands (a tool tip has no format
// of its own: text that looks like markup is escaped).
inline QString PlainToolTip(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

// A window's title; setting it on no widget does nothing, and no widget has
// an empty title.
inline void SetWindowTitleOf(QWidget* widget, const CStr& title)
{
    if (widget)
        widget->setWindowTitle(ToQ(title));
}
inline CStr WindowTitleOf(const QWidget* widget)
{
    return widget ? FromQ(widget->windowTitle()) : CStr();
}

} // namespace ui
