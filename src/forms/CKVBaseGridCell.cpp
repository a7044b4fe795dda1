/*
 * Checks typed cell texts and turns numbers into text and back for the grid. ValidateText parses a
 * text, stores the number in the cell and answers an error code; Reformat writes the stored number
 * back in display form. A plain cell accepts any text and has no value to format, and a combo cell
 * compares the text with its options.
 */
#include "forms/CKVBaseGridCell.h"

int CKVBaseGridCell::ValidateText(const CStr&) { return gcValid; }

int CKVGridCellCombo::FindOption(const CStr& text) const
{
    for (std::size_t i = 0; i < options.size(); ++i)
        if (options[i] == text)
            return static_cast<int>(i);
    return -1;
}

int CKVGridCellCombo::ValidateText(const CStr& text)
{
    // The empty text is settled before the list is searched, so it need not be among the options.
    if (text.IsEmpty())
        return choiceRequired ? gcEmpty : gcValid;
    if (listOnly && FindOption(text) < 0)
        return gcRange;
    return gcValid;
}

bool CKVBaseGridCell::Reformat(CStr&) const { return false; }

bool CKVBaseGridCell::IsCharAllowed(char16_t) const { return true; }

// What derived cells add (value, formatter, options) stays untouched. On a number cell the copied
// mask and text limit replace those that SetFormatter set.
void CKVBaseGridCell::CopySettings(const CKVBaseGridCell& other)
{
    errorCode = other.errorCode;
    errorMark = other.errorMark;
    fixedColour = other.fixedColour;
    charMask = other.charMask;
    checkLimits = other.checkLimits;
    textLimit = other.textLimit;
    rightAligned = other.rightAligned;
}

template <typename T>
void CKVNumericGridCell<T>::SetFormatter(const TFormatter<T>* formatter)
{
    m_formatter = formatter;
    charMask = std::is_same_v<T, double> ? 8u : 4u;
    if (formatter) {
        const int width = formatter->GetDisplayFormat().width;
        // A display width of 8 allows 9 characters; a width of 0 means no limit. Without a
        // formatter the earlier limit stays.
        textLimit = width > 0 ? width + 1 : 0;
    }
}

template <typename T>
int CKVNumericGridCell<T>::ValidateText(const CStr& text)
{
    CStr t = text;
    t.Trim();
    if (t.IsEmpty()) {
        // Here an empty text overwrites the value with zero; in the other case the old value
        // survives the error.
        if (emptyMeansZero) {
            value = T();
            return gcValid;
        }
        return gcEmpty;
    }
    const TFormatter<T>& f = m_formatter ? *m_formatter : TFormatter<T>::GetDefaultFormatter();
    // Parsing goes into a copy, so that a text that is no number leaves the cell's value alone.
    T parsed = value;
    if (!f.ParseText(t, parsed))
        return gcNotANumber;
    // The value is stored before the limits are checked: after gcRange the cell holds the number
    // outside the limits.
    value = parsed;
    if (checkLimits && !f.IsInRange(value))
        return gcRange;
    return gcValid;
}

template <typename T>
bool CKVNumericGridCell<T>::Reformat(CStr& text) const
{
    // The counterpart of ValidateText: where an empty text counts as zero, zero is shown as an
    // empty text.
    if (emptyMeansZero && value == T()) {
        text = CStr();
        return true;
    }
    const TFormatter<T>& f = m_formatter ? *m_formatter : TFormatter<T>::GetDefaultFormatter();
    text = f.FormatDisplay(value);
    text.Trim();
    return true;
}

template <typename T>
bool CKVNumericGridCell<T>::IsCharAllowed(char16_t ch) const
{
    // The leading :: is needed because the member of the same name hides the free function.
    return ::IsCharAllowed(ch, charMask);
}

template class CKVNumericGridCell<double>;
template class CKVNumericGridCell<unsigned short>;
