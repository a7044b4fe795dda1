/*
 * Stores an id with two doubles as a fixed binary record, and gives gas-adsorption ids their
 * number formats, label texts and dialog order. The id drives everything else: it indexes a table
 * of formatter functions, and it is turned by arithmetic into a resource text number. GetLabel
 * joins the two by feeding the formatter's unit text into the resource text. User parameter names
 * come from a callback shared by all variables, which has to be installed before those labels can
 * show a name.
 */
#include "spc/CBaseSPCVariable.h"

#include <array>
#include <utility>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityFormatter.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"

void CBaseSPCVariable::SetDefaults()
{
    m_id = 0;
    m_first = 0.0;
    m_second = 0.0;
}

// Reads into locals and tests the stream once after the three reads, so a truncated record returns
// false and leaves the variable's previous id and values untouched.
bool CBaseSPCVariable::ReadBody(std::istream& is)
{
    const auto id = bin::Read<std::uint16_t>(is);
    const auto first = bin::Read<double>(is);
    const auto second = bin::Read<double>(is);
    if (!is)
        return false;
    // Ids from 0x8000 up were negative in older files: no variable.
    m_id = (id & 0x8000u) ? 0 : id;
    m_first = first;
    m_second = second;
    return true;
}

// The order and widths must mirror ReadBody: 2 + 8 + 8 bytes, the 18 that GetSize reports.
bool CBaseSPCVariable::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_id);
    bin::Write(os, m_first);
    bin::Write(os, m_second);
    return static_cast<bool>(os);
}

namespace {

// Formats of the values that have no quantity type of their own.
const TFormatter<double>& SpcConstantFormatter()
{
    static const TFormatter<double> f(CCompositeUnit(), 1.0, 900.0, 760.0, FixedNumberFormat(10, 6),
                                      FixedNumberFormat(10, 6));
    return f;
}
// The maximum 9.9999999 fills the format exactly: nine characters, seven of them decimals.
const TFormatter<double>& SpcCorrelationFormatter()
{
    static const TFormatter<double> f(CCompositeUnit(), 0.0, 9.9999999, 0.0, FixedNumberFormat(9, 7),
                                      FixedNumberFormat(9, 7));
    return f;
}
const TFormatter<double>& SpcParameterFormatter()
{
    static const TFormatter<double> f(CCompositeUnit(), 0.0, 10.0, 0.0, FixedNumberFormat(10, 3),
                                      FixedNumberFormat(10, 3));
    return f;
}
// The unit is borrowed from the DFT surface area's formatter when this is first called, not during
// static initialization. The maximum 9999.999999 takes the full width of 11 in the first format.
const TFormatter<double>& SpcSpecificAreaFormatter()
{
    static const TFormatter<double> f(DDFTSurfaceArea::GetStaticFormatter().GetUnit(), 0.000001, 9999.999999, 1.0,
                                      FixedNumberFormat(11, 6), FixedNumberFormat(0, 6));
    return f;
}
const TFormatter<double>& SpcSpecificVolumeFormatter()
{
    static const TFormatter<double> f(DDFTPoreVolume::GetStaticFormatter().GetUnit(), 0.0, 10.0, 0.0,
                                      FixedNumberFormat(10, 4), FixedNumberFormat(10, 4));
    return f;
}
const TFormatter<double>& UnknownFormatter()
{
    static const TFormatter<double> f(CCompositeUnit(), 0.0, 0.0, 0.0, FixedNumberFormat(5, 1),
                                      FixedNumberFormat(5, 1));
    return f;
}

using FormatterFn = const TFormatter<double>& (*)();

// The value type of each catalogue id, from 100 on.
const std::array<FormatterFn, CGasLibSPCVariable::kCatalogueSize> kValueTypes = {
    &DSampleMass::GetStaticFormatter,            // 100 sample mass
    &DFreespaceVolume::GetStaticFormatter,       // 101 analysis free space
    &DEquilibrationInterval::GetStaticFormatter, // 102
    &DEvacRate::GetStaticFormatter,              // 103
    &DEvacRateMin::GetStaticFormatter,           // 104
    &DBathTemp::GetStaticFormatter,              // 105
    &DPressureAbs::GetStaticFormatter,           // 106
    &DSurfaceArea::GetStaticFormatter,           // 107 single-point area
    &DSurfaceArea::GetStaticFormatter,           // 108 BET area
    &DSurfaceArea::GetStaticFormatter,           // 109 Langmuir area
    &DSurfaceArea::GetStaticFormatter,           // 110 t-plot micropore area
    &DSurfaceArea::GetStaticFormatter,           // 111 t-plot external area
    &DSurfaceArea::GetStaticFormatter,           // 112 BJH adsorption area
    &DSurfaceArea::GetStaticFormatter,           // 113 BJH desorption area
    &DPoreVolume::GetStaticFormatter,            // 114
    &DPoreVolume::GetStaticFormatter,            // 115
    &DPoreVolume::GetStaticFormatter,            // 116
    &DPoreVolume::GetStaticFormatter,            // 117
    &DPoreVolume::GetStaticFormatter,            // 118
    &SpcConstantFormatter,                       // 119 BET constant
    &DMonolayerCapacity::GetStaticFormatter,     // 120
    &SpcCorrelationFormatter,                    // 121
    &SpcConstantFormatter,                       // 122 Langmuir constant
    &DMonolayerCapacity::GetStaticFormatter,     // 123
    &SpcCorrelationFormatter,                    // 124
    &DPoreSize::GetStaticFormatter,              // 125
    &DPoreSize::GetStaticFormatter,              // 126
    &SpcSpecificAreaFormatter,                   // 127 Dubinin first model area
    &DPoreVolume::GetStaticFormatter,            // 128 Dubinin first model volume
    &SpcSpecificAreaFormatter,                   // 129 Dubinin second model area
    // 130 is the pore volume of the second Dubinin model, the same quantity
    // as 128: a pore volume, not a monolayer capacity.
    &DPoreVolume::GetStaticFormatter,            // 130
    &DSurfaceArea::GetStaticFormatter,           // 131
    &SpcSpecificVolumeFormatter,                 // 132
    &DLength::GetStaticFormatter,                // 133
    &DFreespaceVolume::GetStaticFormatter,       // 134
    &DFreespaceVolume::GetStaticFormatter,       // 135
    &DSurfaceArea::GetStaticFormatter,           // 136
    &DSurfaceArea::GetStaticFormatter,           // 137
    &DDFTSurfaceArea::GetStaticFormatter,        // 138
    &DDFTPoreVolume::GetStaticFormatter,         // 139
    &DDFTSurfaceArea::GetStaticFormatter,        // 140
    &DPoreVolume::GetStaticFormatter,            // 141
    &DLength::GetStaticFormatter,                // 142
    &SpcParameterFormatter,                      // 143
    &SpcParameterFormatter,                      // 144
    &SpcParameterFormatter,                      // 145
    &DNanoparticleSize::GetStaticFormatter,      // 146
    &DSurfaceArea::GetStaticFormatter,           // 147
    &DSurfaceArea::GetStaticFormatter,           // 148
    &DPoreVolume::GetStaticFormatter,            // 149
    &DPoreVolume::GetStaticFormatter,            // 150
    &DPoreSize::GetStaticFormatter,              // 151
    &DPoreSize::GetStaticFormatter,              // 152
    &DLength::GetStaticFormatter,                // 153
    &DLength::GetStaticFormatter,                // 154
    &DDFTSurfaceArea::GetStaticFormatter,        // 155
    &DDFTPoreVolume::GetStaticFormatter,         // 156
    &DPortVolume::GetStaticFormatter,            // 157
};

// One function-local instance serves both the setter and the getter. It starts as an empty
// function, which GetUserParameterName treats as no default sample.
CGasLibSPCVariable::UserParameterNames& UserNames()
{
    static CGasLibSPCVariable::UserParameterNames names;
    return names;
}

// Must agree with the resource texts: for these ids GetLabel supplies one more argument, ahead of
// the unit text.
bool TakesPoreDimension(std::uint16_t id)
{
    return id == 125 || id == 126 || (id >= 151 && id <= 154);
}

} // namespace

const TFormatter<double>& CGasLibSPCVariable::FormatterOf(std::uint16_t id)
{
    // The check has to come before the subtraction: id 99 would give -1, which the cast turns into
    // a huge index. Id 157 gives 57, the last of the 58 slots.
    if (!IsCatalogueId(id))
        return UnknownFormatter();
    return kValueTypes[static_cast<std::size_t>(id - kFirstId)]();
}

TFormattedNumeric<double> CGasLibSPCVariable::MakeNumeric() const
{
    return TFormattedNumeric<double>(FormatterOf(GetId()));
}

std::unique_ptr<CBaseSPCVariable> CGasLibSPCVariable::Clone() const
{
    return std::make_unique<CGasLibSPCVariable>(*this);
}

bool CGasLibSPCVariable::IsValidId(std::uint16_t id) const
{
    // Id 0 is valid as the empty choice although it has no slot in the catalogue.
    return id == 0 || IsCatalogueId(id);
}

int CGasLibSPCVariable::LabelTextNumber(std::uint16_t id, int form)
{
    // Besides guarding the array lookups, this stops the sums from running into a neighbour's
    // texts: id 153 with form 4 would give 8098, which is id 154 with form 0.
    if (form < 0 || form > 3)
        return 0;
    // Each form has its own run of 43 consecutive texts, so the bases lie 43 apart: id 142 in form
    // 0 is 7672, and form 1 starts at 7673.
    if (id >= 100 && id <= 142) {
        static constexpr std::array<int, 4> kBase = {7630, 7673, 7716, 7759};
        return kBase[static_cast<std::size_t>(form)] + (id - 100);
    }
    if (id == 146) {
        static constexpr std::array<int, 4> kParticle = {8158, 7823, 8156, 8157};
        return kParticle[static_cast<std::size_t>(form)];
    }
    // Six texts per form, grouped by form: id 149 in form 2 is 8070 + 12 + 2 = 8084.
    if (id >= 147 && id <= 152)
        return 8070 + form * 6 + (id - 147);
    // Grouped the other way round, four forms per id: id 154 in form 3 is 8094 + 4 + 3 = 8101.
    if (id >= 153 && id <= 156)
        return 8094 + (id - 153) * 4 + form;
    if (id == 157)
        return 8824 + form;
    return 0;
}

CStr CGasLibSPCVariable::GetLabel(int form) const
{
    const std::uint16_t id = GetId();
    if (id == 0)
        return CStr(kNoVariableText);
    // Must precede the text lookup, where these ids have number 0. The form is ignored, and a
    // missing name becomes an empty label.
    if (id >= 143 && id <= 145)
        return GetUserParameterName(id - 143).value_or(CStr());
    const int text = LabelTextNumber(id, form);
    if (text == 0)
        return CStr();
    CFormat format = FormatFromResource(text);
    if (TakesPoreDimension(id))
        format % units::BJHPoreDim.GetUnitText();
    format % FormatterOf(id).GetUnitsText();
    return format.Str();
}

std::uint16_t CGasLibSPCVariable::DialogOrderId(int position)
{
    if (position < 0 || position >= kCatalogueSize)
        return 0;
    // Positions count from 0, so 34 and 35 would otherwise give 134 and 135; these two cases swap
    // them.
    if (position == 34)
        return 135;
    if (position == 35)
        return 134;
    return static_cast<std::uint16_t>(kFirstId + position);
}

void CGasLibSPCVariable::SetUserParameterNames(UserParameterNames names)
{
    // Replaces the previous callback; passing an empty function returns to having no names.
    UserNames() = std::move(names);
}

std::optional<CStr> CGasLibSPCVariable::GetUserParameterName(int index)
{
    // The emptiness test comes first because calling an empty std::function throws.
    if (!UserNames() || index < 0 || index > 2)
        return std::nullopt;
    return UserNames()(index);
}
