/*
 * Builds the captions and hints of numeric grid columns by filling placeholders in the stored
 * texts. The stored texts stay unchanged and the filling is done at each call, so a caption or
 * hint shows the units and limits in force at that moment.
 */
#include "forms/CKVBaseColumnInfo.h"

#include "foundation/UnitCategories.h"

namespace {

// Every occurrence, once (a replacement that holds the token stays as it is).
CStr ReplaceAll(const CStr& text, const char16_t* token, const CStr& by)
{
    std::u16string s = text.Str();
    const std::u16string t(token);
    std::size_t pos = 0;
    while ((pos = s.find(t, pos)) != std::u16string::npos) {
        s.replace(pos, t.size(), by.Str());
        // The search goes on behind the inserted text; if it started there again, a replacement
        // holding its own token would never end.
        pos += by.Str().size();
    }
    return CStr(s);
}

} // namespace

template <typename T>
CStr CKVColumnInfo<T>::GetCaption() const
{
    CStr caption = ReplaceAll(m_caption, u"%Unit", m_formatter->GetUnitsText());
    if (m_flag != 0)
        caption = ReplaceAll(caption, u"%BJHDim", units::BJHPoreDim.GetUnitText());
    return caption;
}

template <typename T>
CStr CKVColumnInfo<T>::GetHint() const
{
    CStr hint = ReplaceAll(m_hint, u"%Unit", m_formatter->GetUnitsText());
    CStr minText = m_formatter->FormatDisplay(m_formatter->GetMinimum());
    CStr maxText = m_formatter->FormatDisplay(m_formatter->GetMaximum());
    // Blanks around the formatted limits would otherwise show up inside the hint sentence.
    minText.Trim();
    maxText.Trim();
    hint = ReplaceAll(hint, u"%min", minText);
    return ReplaceAll(hint, u"%max", maxText);
}

// The template bodies are in this file, so another value type needs its own line here and in the
// header.
template class CKVColumnInfo<double>;
template class CKVColumnInfo<unsigned short>;
