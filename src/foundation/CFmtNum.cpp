/*
 * Supplies the empty defaults of the expansion types, the compiled converter templates and the gas
 * expansion. TakesValue and TakesContext select one of four text methods, so a type overrides the
 * one its flags select and inherits the defaults here for the others.
 */
#include "foundation/CFmtNum.h"

namespace CFmtNum {

CStr CExpandContext::TextForValue(double) const { return CStr(); }

CStr CExpandContext::Text() const { return CStr(); }

// The number comes back unchanged even without a text, so a caller that records the number still
// has it.
SExpandedValue CExpandType::ExpandValue(double value) const { return SExpandedValue{CStr(), value}; }

CStr CExpandType::ExpandWithContext(double, const CExpandContext*) const { return CStr(); }

CStr CExpandType::GetUnitsText() const { return CStr(); }

CStr CExpandType::ExpandContext(const CExpandContext*) const { return CStr(); }

// These lines pair with the extern template declarations in the header. A quantity type added
// there needs its line here too, or uses of its converter can fail to link.
template class TBasicConverter<DCelsius0>;
template class TBasicConverter<DGeneric0>;
template class TBasicConverter<DMCVacLevel>;
template class TBasicConverter<DMCVacLevel1>;
template class TBasicConverter<DPressure0>;
template class TBasicConverter<DPressure1>;
template class TBasicConverter<DPressure2>;
template class TBasicConverter<DPressure3>;
template class TBasicConverter<DPressure4>;
template class TBasicConverter<DPressure5>;
template class TBasicConverter<DVolAds1>;
template class TBasicConverter<DVolAdsSpec2>;
template class TBasicUnitsConverter<DCelsius0>;
template class TBasicUnitsConverter<DGeneric0>;
template class TBasicUnitsConverter<DMCVacLevel>;
template class TBasicUnitsConverter<DMCVacLevel1>;
template class TBasicUnitsConverter<DPressure0>;
template class TBasicUnitsConverter<DPressure1>;
template class TBasicUnitsConverter<DPressure2>;
template class TBasicUnitsConverter<DPressure3>;
template class TBasicUnitsConverter<DPressure4>;
template class TBasicUnitsConverter<DPressure5>;
template class TBasicUnitsConverter<DVolAds1>;
template class TBasicUnitsConverter<DVolAdsSpec2>;

} // namespace CFmtNum

CStr CLog5130ExpandTypeGas::ExpandWithContext(double value, const CFmtNum::CExpandContext* context) const
{
    return context ? context->TextForValue(value) : CStr();
}

std::shared_ptr<CFmtNum::CExpandType> CLog5130ExpandTypeGas::Instance()
{
    // Built on the first call, with thread-safe initialization; every caller shares this one
    // object.
    static const std::shared_ptr<CFmtNum::CExpandType> instance = std::make_shared<CLog5130ExpandTypeGas>();
    return instance;
}
