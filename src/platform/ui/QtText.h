#pragma once
// Conversions between the program's UTF-16 strings and colours and Qt's, for
// the sources that talk to Qt widgets directly. Both strings hold UTF-16
// code units, so the conversions copy without re-encoding.

#include "foundation/CStr.h"
#include "platform/ui/Painting.h"

#include <QColor>
#include <QString>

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

} // namespace ui
