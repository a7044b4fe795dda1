#include "platform/os/SystemLocale.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QTime>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace os {

namespace {

// The locale name a category follows, by the environment's order of
// precedence.
QString LocaleNameFor(const char* category)
{
    for (const char* variable : {"LC_ALL", category, "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return QString::fromLocal8Bit(value);
    }
    return QStringLiteral("C");
}

QString NumericLocaleName()
{
    return LocaleNameFor("LC_NUMERIC");
}

bool IsCLocale(const QString& name)
{
    return name == QLatin1String("C") || name == QLatin1String("POSIX") || name.startsWith(QLatin1String("C."));
}

QStringView View(std::u16string_view text)
{
    return QStringView(text.data(), static_cast<qsizetype>(text.size()));
}

// A single UTF-16 unit, else 0 (a separator of several units is none the
// number fields could take).
char16_t SingleUnit(const QString& text)
{
    return text.size() == 1 ? static_cast<char16_t>(text.at(0).unicode()) : u'\0';
}

// A time format without its time-zone fields ("t" outside quotes) and the
// blanks they leave: a stamp is a local time whose zone is not stored.
QString WithoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    out.replace(QLatin1String("()"), QString());
    return out.simplified();
}

constexpr qsizetype kMaxDateTimeChars = 50;

} // namespace

SNumberCharacters GetSystemNumberCharacters()
{
    SNumberCharacters characters;
    const QString name = NumericLocaleName();
    if (IsCLocale(name))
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

TextCollation MakeSystemCollation()
{
    const QString name = LocaleNameFor("LC_COLLATE");
    if (IsCLocale(name))
        return {};
    struct SCollators {
        QCollator withCase;
        QCollator noCase;
    };
    const QLocale locale(name);
    auto collators = std::make_shared<SCollators>(SCollators{QCollator(locale), QCollator(locale)});
    collators->noCase.setCaseSensitivity(Qt::CaseInsensitive);
    // The first comparison sets a collator up; made here, the later ones
    // only read it, from whichever thread compares.
    collators->withCase.compare(QStringView(u"a"), QStringView(u"b"));
    collators->noCase.compare(QStringView(u"a"), QStringView(u"b"));
    return [collators](std::u16string_view a, std::u16string_view b, bool ignoreCase) {
        return (ignoreCase ? collators->noCase : collators->withCase).compare(View(a), View(b));
    };
}

DateTimeText MakeSystemDateTimeText()
{
    const QString name = LocaleNameFor("LC_TIME");
    if (IsCLocale(name))
        return {};
    const QLocale locale(name);
    const QString dateFormat = locale.dateFormat(QLocale::ShortFormat);
    const QString timeFormat = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
    return [locale, dateFormat, timeFormat](const std::tm& local, bool timeOfDay) -> std::u16string {
        QString text;
        if (timeOfDay) {
            // A leap second shows as the last second of its minute.
            const QTime time(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59));
            if (time.isValid())
                text = locale.toString(time, timeFormat);
        } else {
            const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
            if (date.isValid())
                text = locale.toString(date, dateFormat);
        }
        text.truncate(kMaxDateTimeChars);
        return text.toStdU16String();
    };
}

} // namespace os
