#pragma once
// CUnitText: a label showing a unit text that follows the user's unit
// choices: either a composite unit's text, or one of three texts chosen by
// a category's active unit, between a prefix and a suffix.

#include "forms/CKVStaticField.h"
#include "foundation/CCompositeUnit.h"
#include "foundation/CUnitSelectionChangeNotify.h"

#include <array>
#include <cstdint>

class CUnitCategory;

class CUnitText : public CKVStaticField, public CUnitSelectionChangeNotify {
public:
    static constexpr std::int16_t kNoUnit = 0x7FFF;
    struct SUnitChoice {
        std::int16_t code = kNoUnit;
        std::uint16_t textId = 0;
    };

    CUnitText(unsigned controlId, const CCompositeUnit& unit, bool textFlag);
    CUnitText(unsigned controlId, const CUnitCategory* category, const std::array<SUnitChoice, 3>& choices,
              const CStr& prefix = CStr(), const CStr& suffix = CStr());

    bool Attach(CKVBaseView* view) override;
    void UpdateControl() override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override { UpdateControl(); }
    void OnUnitsReset() override {}

    CStr BuildText() const;

private:
    const CUnitCategory* m_category = nullptr;
    std::array<SUnitChoice, 3> m_choices{};
    CCompositeUnit m_unit;
    bool m_textFlag = true;
    bool m_composite = false;
    CStr m_prefix;
    CStr m_suffix;
};
