/*
 * Turns the text of an edit control into a number of type T and back, checking it against limits
 * on the way. Two numbers may be in play: the formatted value, which parses and prints, and an
 * optional bound variable, which is then the real store and has to be kept in step with it. Text
 * goes through ReadValue, which parses and range-checks, and CommitChange, which stores; the way
 * back is UpdateControl, which prints the value, validates the printed text and sets hint and
 * error. Limits come from the formatter unless SetLimits has put them on the field itself.
 */
#include "forms/CKVNumericEditField.h"

#include "forms/CKVBaseView.h"
#include "foundation/CFormat.h"

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

// The result is a bit that Attach tests when it sizes the text. Only short gives 2; the unsigned
// types fall through to 4, which earns no extra room there.
template <typename T>
std::uint32_t DefaultMask(const TFormattedNumeric<T>* formatted, bool own)
{
    if constexpr (std::is_same_v<T, short>)
        return 2;
    else if constexpr (std::is_floating_point_v<T>) {
        // A field with its own formatter is built with fixed notation, so the scientific case can
        // arise only with a borrowed one.
        if (!own && formatted && formatted->GetFormatter().GetRawDisplayFormat().notation == SNumberFormat::kScientific)
            return 128;
        return 8;
    } else
        return 4;
}

template <typename T>
T LowestOf()
{
    return std::numeric_limits<T>::lowest();
}

CStr Trimmed(CStr s)
{
    s.Trim();
    return s;
}

} // namespace

// The formatter has to exist before the formatted value, which is built from it. Without a bound
// variable the default is zero and the formatted value itself holds the data.
template <typename T>
CKVNumericEditField<T>::CKVNumericEditField(unsigned controlId, T* value, int totalWidth, int digits,
                                            unsigned labelId, unsigned unitId, const CCompositeUnit& unit)
    : CKVEditField(controlId, labelId, unitId), m_ownFormatter(true), m_bound(value)
{
    SNumberFormat f;
    f.width = totalWidth;
    f.digits = digits;
    f.notation = SNumberFormat::kFixed;
    const T def = value ? *value : T{};
    m_formatter = std::make_unique<Formatter>(unit, LowestOf<T>(), std::numeric_limits<T>::max(), def, f, f);
    m_ownFormatted = std::make_unique<Formatted>(*m_formatter, def);
    m_formatted = m_ownFormatted.get();
    m_mask = DefaultMask<T>(m_formatted, true);
}

template <typename T>
CKVNumericEditField<T>::CKVNumericEditField(unsigned controlId, Formatted* value, unsigned labelId, unsigned unitId)
    : CKVEditField(controlId, labelId, unitId), m_ownFormatter(false), m_formatted(value)
{
    m_mask = DefaultMask<T>(m_formatted, false);
}

template <typename T>
CKVNumericEditField<T>::~CKVNumericEditField() = default;

// With a bound variable only that variable is written. The formatted value then still has its
// former number, so a caller that goes on using it must set it as well.
template <typename T>
void CKVNumericEditField<T>::StoreData(T value)
{
    if (m_bound)
        *m_bound = value;
    else
        m_formatted->SetValue(value);
}

// Value and limits all pass through the same display rounding before they are compared. A value is
// therefore judged as the user sees it, and a limit printed in the field is accepted when it is
// typed back, even if conversion to base units leaves a tiny difference.
template <typename T>
bool CKVNumericEditField<T>::InRange(T value) const
{
    const Formatter& f = GetFormatter();
    const double v = f.RoundedDisplayValue(value);
    const double lo = f.RoundedDisplayValue(GetLower());
    const double hi = f.RoundedDisplayValue(GetUpper());
    return lo <= v && v <= hi;
}

template <typename T>
bool CKVNumericEditField<T>::Attach(CKVBaseView* view)
{
    // A second call must not repeat the set-up on a control that is already there. The base call
    // below comes first because the rest works on m_control.
    if (m_control)
        return true;
    if (!CKVEditField::Attach(view))
        return false;
    m_control->SetRightAligned(true);
    // A format without a width puts no limit on the text; one with a width
    // leaves room for a sign and separators (or an exponent) beyond it, and
    // for every number inside the field's limits as the field writes it (a
    // unit with more integer places than the format counts would otherwise
    // cut the value shown: 10,000.000 as "10,000.").
    int limit = GetFormatter().GetDisplayFormat().width;
    // 0xA covers the bits 8 and 2, that is fixed floating-point numbers and short. A width of 6
    // becomes 9 here; if an upper limit prints as "10,000.000", its 10 characters raise the result
    // to 10 below.
    if (limit > 0 && (m_mask & 0xA))
        limit += 3;
    if (limit > 0 && (m_mask & 0x80))
        limit += 8;
    // Limits are those set on the field or its formatter's own, not the
    // whole range of the type (which leaves the format's width in charge).
    const bool limited = !m_ownFormatter || m_limitsSet || GetLower() != LowestOf<T>() ||
                         GetUpper() != std::numeric_limits<T>::max();
    if (limit > 0 && limited) {
        for (const T bound : {GetLower(), GetUpper()})
            limit = std::max(limit, Trimmed(GetFormatter().FormatDisplay(bound)).GetLength());
    }
    m_control->SetTextLimit(limit > 0 ? limit : 0);
    // A stored value outside the limits is brought inside them.
    const T v = GetDataValue();
    // The side is chosen by the rounded values, as in InRange; what is not below the lower limit
    // takes the upper one.
    if (!InRange(v)) {
        const double rv = GetFormatter().RoundedDisplayValue(v);
        const T clamped = rv < GetFormatter().RoundedDisplayValue(GetLower()) ? GetLower() : GetUpper();
        if (GetErrorKind() == feRange)
            SetErrorKindRaw(0);
        StoreData(clamped);
        // StoreData may have written only the bound variable, so the formatted value is brought in
        // line here.
        if (m_ownFormatter)
            m_formatted->SetValue(clamped);
    }
    if (HasInvalidCharacter(m_control->GetText()))
        SetErrorKindRaw(feBadChar);
    // Prints the stored value over the control's text, so it has to follow the clamping above.
    UpdateControl();
    SetErrorText(GetErrorKind());
    ShowError();
    Repaint();
    return true;
}

// Returns 0 for a good number, otherwise feRequired, feBadChar or feRange, tested in that order.
// The out parameter is written for a number outside the limits too, but stays untouched when the
// text is empty or cannot be parsed.
template <typename T>
int CKVNumericEditField<T>::ReadValue(T& out)
{
    const CStr text = Trimmed(GetText());
    if (text.IsEmpty())
        return feRequired;
    T parsed{};
    if (!m_formatted->ParseText(text, parsed))
        return feBadChar;
    out = parsed;
    return InRange(parsed) ? 0 : feRange;
}

template <typename T>
int CKVNumericEditField<T>::Validate()
{
    T v{};
    return ReadValue(v);
}

// Kinds 0 and feRange share the code because both texts name the two limits: one as a hint, the
// other as an error. Other kinds go to the base class.
template <typename T>
void CKVNumericEditField<T>::SetErrorText(int kind)
{
    if (kind == 0 || kind == feRange) {
        // Each limit is written as the user types it and in the unit the
        // user chose, with that unit named: "from 0.0 to 1000.0" alone does
        // not say whether the field expects mmHg or kPa.
        const Formatter& f = GetFormatter();
        const CStr unit = Trimmed(f.GetUnitsText());
        auto limitText = [&](T limit) {
            CStr t = Trimmed(f.FormatEdit(limit));
            if (!unit.IsEmpty()) {
                t.Append(u" "_s);
                t.Append(unit);
            }
            return t;
        };
        CStr text = CFormat(CStr(kind == 0 ? kTextFieldRangeHint : kTextFieldRangeLimits)) % limitText(GetLower()) %
                    limitText(GetUpper());
        SetErrorTextRaw(text);
        return;
    }
    CKVEditField::SetErrorText(kind);
}

// The bound variable can be changed directly by its owner, so it is read again before printing.
// Validation then runs on the text just written, which is why SetText must come before Validate.
template <typename T>
void CKVNumericEditField<T>::UpdateControl()
{
    if (m_ownFormatter && m_bound)
        m_formatted->SetValueClamped(*m_bound);
    SetText(Trimmed(m_formatted->GetDisplayText()));
    const CStr unit = Trimmed(GetFormatter().GetUnitsText());
    // An empty unit text leaves the present label alone.
    if (!unit.IsEmpty())
        SetUnitText(unit);
    SetErrorKindRaw(Validate());
    SetErrorText(GetErrorKind());
    ShowError();
    Repaint();
}

// The typed text is tried on a copy, so the held value stays as it was if the base class refuses
// the commit. Text that does not parse leaves the copy at the held value, and a number beyond the
// limits is clamped before it becomes the candidate.
template <typename T>
bool CKVNumericEditField<T>::CommitChange()
{
    Formatted copy = *m_formatted;
    T parsed{};
    if (copy.ParseText(Trimmed(GetText()), parsed))
        copy.SetValueClamped(parsed);
    const CStr candidate = Trimmed(GetFormatter().FormatEdit(copy.GetValue()));
    if (m_ownFormatter && m_bound)
        m_formatted->SetValueClamped(*m_bound);
    // Comparing printed forms avoids a commit when only the spelling differs: with two digits,
    // "12.5" typed over 12.50 gives "12.50" on both sides. The shortcut is barred when storing
    // while typing, because OnTextEdited may already have stored the number and equal texts would
    // then prove nothing.
    if (!m_storeWhileTyping && candidate == Trimmed(m_formatted->GetDisplayText())) {
        SetModified(false);
        return true;
    }
    if (!CKVField::CommitChange())
        return false;
    const T stored = m_formatted->SetFromText(candidate);
    StoreData(stored);
    UpdateControl();
    return true;
}

// Stores and reports the edit at once, but does not call UpdateControl: reprinting here would
// replace the text under the user's hands.
template <typename T>
void CKVNumericEditField<T>::OnTextEdited()
{
    const T stored = m_formatted->SetFromText(Trimmed(GetText()));
    StoreData(stored);
    FireEvent(this, evValueCommitted, m_controlId);
}

// A borrowed formatter belongs to the data, so its limits are left alone and the new ones are kept
// in the field. An own formatter takes them directly, provided that upper is not below lower;
// otherwise it keeps its former limits. The data value is then checked again but not changed, and
// only a range error is cleared, so that other errors survive.
template <typename T>
void CKVNumericEditField<T>::SetLimits(T lower, T upper)
{
    if (!m_ownFormatter) {
        m_lower = lower;
        m_upper = upper;
        m_limitsSet = true;
    } else {
        m_limitsSet = false;
        if (upper >= lower)
            m_formatter->SetLimits(lower, upper);
    }
    const bool inside = InRange(GetDataValue());
    if (!inside)
        SetError(false, feRange, false);
    else if (GetErrorKind() == feRange)
        SetError(true, 0, false);
    SetErrorText(GetErrorKind());
    Repaint();
    ShowError();
}

// The range check looks at the value as given, while the data receives what SetValueClamped
// returns.
template <typename T>
void CKVNumericEditField<T>::SetValue(T value)
{
    if (!InRange(value))
        SetError(false, feRange, false);
    else if (GetErrorKind() == feRange)
        SetError(true, 0, false);
    const T held = m_formatted->SetValueClamped(value);
    StoreData(held);
    SetErrorText(GetErrorKind());
    Repaint();
    ShowError();
    UpdateControl();
    // The event comes last, so that a listener reading the field finds data and text already
    // updated.
    if (!HasError())
        FireEvent(this, evValueCommitted, m_controlId);
}

// The arguments are not examined: a change in another category merely prints the same value again.
// A field without a unit has nothing to convert and leaves at once.
template <typename T>
void CKVNumericEditField<T>::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    if (GetFormatter().GetUnit().IsEmpty())
        return;
    if (ui::IControl* c = GetWnd())
        c->SetTextLimit(GetFormatter().GetDisplayFormat().width);
    UpdateControl();
    SetErrorText(GetErrorKind());
    ShowError();
}

// The member bodies are visible only here, so a further number type needs a line in this list and
// a matching extern declaration in the header.
template class CKVNumericEditField<unsigned short>;
template class CKVNumericEditField<short>;
template class CKVNumericEditField<unsigned long>;
template class CKVNumericEditField<double>;
