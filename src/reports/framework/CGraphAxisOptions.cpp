/*
 * Holds the scaling of one graph axis and carries it through defaults, copying, the binary stream
 * and the text listing. The two bounds take their formatters from the quantity given at
 * construction, and SetDefaults draws the full range from those formatters, so no limits are fixed
 * here. ReadBody and WriteBody share one field order, with the version byte deciding whether a
 * scale choice follows the bounds. A static registration exposes the four stored fields to the
 * listings.
 */
#include "reports/framework/CGraphAxisOptions.h"

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

CGraphAxisOptions::CGraphAxisOptions() = default;

// Clears m_defaultBuilt, which is how IsDefaultBuilt tells an axis given a quantity from a
// default-constructed one.
CGraphAxisOptions::CGraphAxisOptions(const TFormattedNumeric<double>& quantity)
    : minimum(quantity), maximum(quantity), m_defaultBuilt(false)
{
}

CGraphAxisOptions::CGraphAxisOptions(const CGraphAxisOptions& other)
    : CDataContainer(other), automatic(other.automatic), minimum(other.minimum), maximum(other.maximum),
      scaleChoice(other.scaleChoice), m_defaultBuilt(other.m_defaultBuilt)
{
}

CGraphAxisOptions& CGraphAxisOptions::operator=(const CGraphAxisOptions& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    automatic = other.automatic;
    minimum = other.minimum;
    maximum = other.maximum;
    scaleChoice = other.scaleChoice;
    // The mark follows the source, so after assignment IsDefaultBuilt answers for the object
    // copied from.
    m_defaultBuilt = other.m_defaultBuilt;
    return *this;
}

void CGraphAxisOptions::SetDefaults()
{
    automatic = 1;
    // The formatter's own limits need no clamping; clamping would format
    // both to text and read them back, on every axis of every report run.
    minimum.SetValue(minimum.GetFormatter().GetMinimum());
    maximum.SetValue(maximum.GetFormatter().GetMaximum());
    scaleChoice = 0;
}

bool CGraphAxisOptions::ReadBody(std::istream& is)
{
    const auto automaticRead = bin::Read<std::int16_t>(is);
    const double lower = bin::Read<double>(is);
    const double upper = bin::Read<double>(is);
    std::int16_t choice = 0;
    // A version 1 body ends after the maximum; reading two more bytes would eat into whatever
    // follows it in the stream.
    if (GetVersionByte() >= 2)
        choice = bin::Read<std::int16_t>(is);
    // The fields change only after this check, so a failed read leaves the former scaling intact.
    if (!is)
        return false;
    automatic = automaticRead;
    minimum.SetValue(lower);
    maximum.SetValue(upper);
    scaleChoice = choice;
    return true;
}

bool CGraphAxisOptions::WriteBody(std::ostream& os) const
{
    bin::Write(os, automatic);
    bin::Write(os, minimum.GetValue());
    bin::Write(os, maximum.GetValue());
    bin::Write(os, scaleChoice);
    return static_cast<bool>(os);
}

namespace {

// An axis's scale as the listings name it: linear or logarithmic.
CStr AxisScaleText(std::int32_t choice)
{
    switch (choice) {
    case 0: return CStr(3594);
    case 1: return CStr(3593);
    // ReadBody accepts any 16-bit choice, so a value other than 0 or 1 can arrive here and gets
    // text 3433.
    default: return CStr(3433);
    }
}

// Option listings and the audit of secured files read an axis's scaling
// through this description: automatic, minimum, maximum, scale choice.
[[maybe_unused]] const bool s_axisOptionsRegistered = NMeta::RegisterType(
    typeid(CGraphAxisOptions),
    NMeta::MakeStructDesc({}, {
                                  NMeta::MakeMemberEntry(&CGraphAxisOptions::automatic, DescriberFromValue(3573),
                                                         NMeta::MakeFlagSerializer<std::int16_t>()),
                                  NMeta::MakeMemberEntry(&CGraphAxisOptions::minimum, DescriberFromValue(3574),
                                                         NMeta::MakeQuantitySerializer<TFormattedNumeric<double>>()),
                                  NMeta::MakeMemberEntry(&CGraphAxisOptions::maximum, DescriberFromValue(3575),
                                                         NMeta::MakeQuantitySerializer<TFormattedNumeric<double>>()),
                                  NMeta::MakeMemberEntry(&CGraphAxisOptions::scaleChoice, DescriberFromValue(3571),
                                                         NMeta::MakeEnumSerializer<std::int16_t>(AxisScaleText)),
                              }));

} // namespace
