#pragma once
// TFormattedNumeric: a value in base units together with the formatter of its
// quantity (unit, limits, default and text formats). Named quantity types
// (foundation/QuantityTypes.h) derive from it and differ only in the static
// formatter their constructors set. It stays a plain value holder: copies
// copy the value and share the formatter; a data record stores only the
// value (8 or 2 bytes).

#include "foundation/CStr.h"
#include "foundation/TFormatter.h"

#include <algorithm>
#include <limits>
#include <type_traits>

template <typename T>
class TFormattedNumeric {
public:
    using ValueType = T;
    using Formatter = TFormatter<T>;

    // A value without a quantity of its own: the process-wide default
    // formatter (no unit) and its default, 0.
    TFormattedNumeric() : m_formatter(&Formatter::GetDefaultFormatter()), m_value(m_formatter->GetDefault()) {}
    // The formatter's default value.
    explicit TFormattedNumeric(const Formatter& formatter) : m_formatter(&formatter), m_value(formatter.GetDefault()) {}
    // The value as given, unchanged.
    TFormattedNumeric(const Formatter& formatter, T value) : m_formatter(&formatter), m_value(value) {}
    TFormattedNumeric(const TFormattedNumeric&) = default;
    TFormattedNumeric& operator=(const TFormattedNumeric&) = default;
    virtual ~TFormattedNumeric() = default;

    // The value in display units, written with the display format.
    virtual CStr GetDisplayText() const { return m_formatter->FormatDisplay(m_value); }
    // The value in display units, written with the edit format (not clamped).
    virtual CStr GetEditText() const { return m_formatter->FormatEdit(m_value); }
    virtual CStr GetUnitsText() const { return m_formatter->GetUnitsText(); }
    // Parses the text (display units) and stores the result clamped; a text
    // that does not parse leaves the value. Returns the value held afterwards.
    virtual T SetFromText(const CStr& text)
    {
        T parsed = m_value;
        if (ParseText(text, parsed))
            SetValueClamped(parsed);
        return m_value;
    }
    // Parses a text in display units into a base value (the own value does
    // not change); false, with the out value untouched, when it is no number.
    virtual bool ParseText(const CStr& text, int& end, T& value) const { return m_formatter->ParseText(text, end, value); }

    bool ParseText(const CStr& text, T& value) const
    {
        int end = 0;
        return ParseText(text, end, value);
    }

    // Stores the value; when its rounded display value lies within the
    // rounded display limits, the stored value is then kept within the
    // limits (a value that shows as a limit is snapped onto it). A value
    // visibly outside stays as given, for the caller to report.
    T SetValueClamped(T value)
    {
        m_value = value;
        const double r = m_formatter->RoundedDisplayValue(value);
        const double rmin = m_formatter->RoundedDisplayValue(m_formatter->GetMinimum());
        const double rmax = m_formatter->RoundedDisplayValue(m_formatter->GetMaximum());
        if (rmin <= r && r <= rmax)
            m_value = std::max(std::min(value, m_formatter->GetMaximum()), m_formatter->GetMinimum());
        return m_value;
    }
    // The same for a value given in display units.
    T SetDisplayValueClamped(double displayValue)
    {
        if constexpr (std::is_floating_point_v<T>)
            return SetValueClamped(static_cast<T>(m_formatter->FromDisplay(displayValue)));
        else
            return SetValueClamped(SaturatedFromDisplay(displayValue));
    }

    // The edit text, a blank, then the resource text of that number, or the
    // units text when the number is 0.
    CStr GetTextWithLabel(int textNumber) const
    {
        CStr text = GetEditText();
        text.AppendChar(u' ');
        text.Append(textNumber != 0 ? CStr(textNumber) : GetUnitsText());
        return text;
    }

    T GetValue() const { return m_value; }
    void SetValue(T value) { m_value = value; }
    operator T() const { return m_value; }
    TFormattedNumeric& operator=(T value)
    {
        m_value = value;
        return *this;
    }
    double GetDisplayValue() const { return m_formatter->ToDisplay(m_value); }
    double GetRoundedDisplayValue() const { return m_formatter->RoundedDisplayValue(m_value); }

    const Formatter& GetFormatter() const { return *m_formatter; }
    void SetFormatter(const Formatter& formatter) { m_formatter = &formatter; }

    // Comparison at display precision: the two values give the same display
    // text through this number's formatter. Another quantity compares by its
    // value (through the conversion to T).
    bool operator==(T value) const { return m_formatter->FormatDisplay(value).Str() == GetDisplayText().Str(); }
    bool operator!=(T value) const { return !(*this == value); }
    // Equal at display precision, or this value is the greater.
    bool operator>=(T value) const { return *this == value || m_value > value; }

private:
    // An integer base value without overflow: out-of-range values saturate,
    // not-a-number keeps the current value.
    T SaturatedFromDisplay(double displayValue) const
    {
        const double base = m_formatter->FromDisplay(displayValue);
        if (!(base == base))
            return m_value;
        const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
        const double hi = static_cast<double>(std::numeric_limits<T>::max());
        return static_cast<T>(std::clamp(base, lo, hi));
    }

    const Formatter* m_formatter;
    T m_value;
};

class CFormat;

// A quantity fed to a composed text (foundation/CFormat.h) gives its display
// text; without this it would convert to its number and from there to a
// single character.
template <typename F, typename T>
    requires std::is_same_v<std::remove_cvref_t<F>, CFormat>
CFormat& operator%(F&& format, const TFormattedNumeric<T>& quantity)
{
    return format % quantity.GetDisplayText();
}

// A named quantity type: a TFormattedNumeric whose formatter is the type's
// static formatter (built once, never freed).
#define POROSA_QUANTITY_TYPE(Name, ValueT)                                                   \
    class Name : public TFormattedNumeric<ValueT> {                                          \
    public:                                                                                  \
        static const TFormatter<ValueT>& GetStaticFormatter();                               \
        Name() : TFormattedNumeric<ValueT>(GetStaticFormatter()) {}                          \
        Name(ValueT value) : TFormattedNumeric<ValueT>(GetStaticFormatter(), value) {}       \
        using TFormattedNumeric<ValueT>::operator=;                                          \
        using TFormattedNumeric<ValueT>::operator==;                                         \
        using TFormattedNumeric<ValueT>::operator!=;                                         \
    };
