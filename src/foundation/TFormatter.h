#pragma once
// Formatters: a value held in base units to the text the user sees and
// edits, and a typed text back to a base value.
//
// A formatter knows the quantity's composite unit, its minimum, maximum and
// default (base units) and two number formats: the display format for
// read-only texts and the edit format for edit controls. Every conversion
// uses the categories' current units at the moment of the call. Texts are
// written in the user's number locale (foundation/UserLocale.h).
//
// Instances: double, short (signed 16-bit), unsigned short (unsigned 16-bit)
// and unsigned long (an unsigned 32-bit quantity; texts beyond 32 bits are
// refused).

#include "foundation/CCompositeUnit.h"
#include "foundation/CStr.h"
#include "foundation/SNumberFormat.h"

class CBaseFormatter {
public:
    explicit CBaseFormatter(const CCompositeUnit& unit) : m_unit(unit) {}
    virtual ~CBaseFormatter() = default;
    CBaseFormatter(const CBaseFormatter&) = default;
    CBaseFormatter& operator=(const CBaseFormatter&) = default;

    // The composite unit's text with labels.
    virtual CStr GetUnitsText() const;

    const CCompositeUnit& GetUnit() const { return m_unit; }

    // A fixed format adapted to the current units: the integer places needed
    // for the largest value the format holds in base units, and decimals
    // shifted by the unit's factor (a factor from 7*10^k up counts as
    // 10^(k+1), one of 10^-k/7 and below as 10^(-k-1)). Formats that are not
    // fixed, and every format of a dimensionless formatter, are unchanged.
    SNumberFormat AdjustFormat(const SNumberFormat& format) const;

protected:
    CCompositeUnit m_unit;
};

template <typename T>
class TFormatter : public CBaseFormatter {
public:
    using ValueType = T;

    TFormatter(const CCompositeUnit& unit, T minimum, T maximum, T def, const SNumberFormat& display,
               const SNumberFormat& edit)
        : CBaseFormatter(unit), m_min(minimum), m_max(maximum), m_default(def), m_display(display), m_edit(edit) {}

    T GetMinimum() const { return m_min; }
    T GetMaximum() const { return m_max; }
    T GetDefault() const { return m_default; }
    // Edit fields that own their formatter may change its limits.
    void SetLimits(T minimum, T maximum) { m_min = minimum; m_max = maximum; }

    CStr GetUnitsText() const override { return CBaseFormatter::GetUnitsText(); }

    // The display format resolved for a display value (magnitude or
    // significant-digit notations become fixed or scientific).
    virtual SNumberFormat GetDisplayFormatForValue(double displayValue) const;
    // The stored display format adapted to the current units.
    virtual SNumberFormat GetDisplayFormat() const;
    virtual CStr FormatDisplay(T value) const;
    virtual SNumberFormat GetRawDisplayFormat() const { return m_display; }
    virtual CStr FormatEdit(T value) const;
    virtual SNumberFormat GetEditFormatForValue(double displayValue) const;
    virtual SNumberFormat GetEditFormat() const;
    virtual SNumberFormat GetRawEditFormat() const { return m_edit; }
    virtual double ToDisplay(T value) const;
    virtual double FromDisplay(double displayValue) const;
    // Reads a text typed in display units: thousands separators removed, the
    // whole text must be a number (an empty text is none). On success the out
    // value is the base value; on failure it is left unchanged. end receives
    // the position where reading stopped (in the text without separators).
    virtual bool ParseText(const CStr& text, int& end, T& value) const;
    // The value in display units after rounding to the displayed precision.
    virtual double RoundedDisplayValue(T value) const;
    // The value rounded to the displayed precision (base units): its display
    // text read back; the value itself when that text does not read.
    virtual T RoundToDisplay(T value) const;

    bool ParseText(const CStr& text, T& value) const
    {
        int end = 0;
        return ParseText(text, end, value);
    }
    // minimum <= value <= maximum, all three rounded to the displayed
    // precision and compared in display units; not-a-number is outside.
    bool IsInRange(T value) const;

    // Resolves notations 2 and 3 for a value; 0 and 1 are returned as they are.
    static SNumberFormat ResolveFormat(const SNumberFormat& format, double value);

    // A formatter for values that have none of their own: no unit, the whole
    // range of the type, default 0.
    static const TFormatter& GetDefaultFormatter();

private:
    T m_min;
    T m_max;
    T m_default;
    SNumberFormat m_display;
    SNumberFormat m_edit;
};

extern template class TFormatter<double>;
extern template class TFormatter<short>;
extern template class TFormatter<unsigned short>;
extern template class TFormatter<unsigned long>;

// Whether an edit control whose character filter has these bits accepts a
// typed character. Flags 0 accept everything; otherwise the double quote is
// always refused and the first set bit of 0x01, 0x02, 0x04, 0x08, 0x80, 0x10,
// 0x20, 0x40, 0x100, 0x200, 0x400 decides.
bool IsCharAllowed(char16_t ch, std::uint32_t flags);
