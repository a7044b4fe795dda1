#include "platform/os/SystemLocale.h"

#include <QLocale>
#include <QString>

#include <cstdlib>

namespace os {

namespace {

// The locale name numbers follow, by the environment's order of precedence.
QString NumericLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return QString::fromLocal8Bit(value);
    }
    return QStringLiteral("C");
}

// A single UTF-16 unit, else 0 (a separator of several units is none the
// number fields could take).
char16_t SingleUnit(const QString& text)
{
    return text.size() == 1 ? static_cast<char16_t>(text.at(0).unicode()) : u'\0';
}

} // namespace

SNumberCharacters GetSystemNumberCharacters()
{
    SNumberCharacters characters;
    const QString name = NumericLocaleName();
    if (name == QLatin1String("C") || name == QLatin1String("POSIX") || name.startsWith(QLatin1String("C.")))
        return characters;
    const QLocale locale(name);
    const char16_t decimal = SingleUnit(locale.decimalPoint());
    if (decimal == u'\0')
        return characters;
    characters.decimalPoint = decimal;
    const char16_t group = SingleUnit(locale.groupSeparator());
    characters.thousands = group != u'\0' && group != decimal ? group : decimal == u',' ? u'.' : u',';
    return characters;
}

} // namespace os
