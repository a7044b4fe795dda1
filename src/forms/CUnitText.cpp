/*
 * Sets a label's text from the unit in use and builds it anew on each UpdateControl call. The
 * constructor chosen fixes the source: a composite unit's own text, or a lookup of the category's
 * active code among three choices. UpdateControl does nothing without an owner, so Attach writes
 * the first text.
 */
#include "forms/CUnitText.h"

#include "foundation/CUnitCategory.h"

CUnitText::CUnitText(unsigned controlId, const CCompositeUnit& unit, bool textFlag)
    : CKVStaticField(controlId), m_unit(unit), m_textFlag(textFlag), m_composite(true)
{
}

CUnitText::CUnitText(unsigned controlId, const CUnitCategory* category, const std::array<SUnitChoice, 3>& choices,
                     const CStr& prefix, const CStr& suffix)
    : CKVStaticField(controlId), m_category(category), m_choices(choices), m_prefix(prefix), m_suffix(suffix)
{
}

bool CUnitText::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!CKVStaticField::Attach(view))
        return false;
    UpdateControl();
    return true;
}

CStr CUnitText::BuildText() const
{
    CStr unit;
    if (m_composite) {
        unit = m_unit.GetText(m_textFlag);
    } else if (m_category) {
        const std::int16_t active = m_category->GetActiveUnit();
        for (const auto& c : m_choices) {
            // Slots holding kNoUnit are skipped. With no match, the label shows just prefix and
            // suffix.
            if (c.code != kNoUnit && c.code == active) {
                unit = CStr(static_cast<int>(c.textId));
                break;
            }
        }
    }
    return m_prefix + unit + m_suffix;
}

void CUnitText::UpdateControl()
{
    if (!m_owner)
        return;
    SetText(BuildText());
}
