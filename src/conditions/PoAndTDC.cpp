/*
 * Holds the stored Po and temperature types with their values, and translates them between three
 * codings: the stored pair, the option of the separate form and the single choice of the combined
 * forms. PairInUse runs the stored pair through the coding of the form that the owner's field
 * flags select, and the report is built from that result rather than from the stored types.
 * Reading upgrades older layouts field by field; writing uses the newest layout only.
 */
#include "conditions/PoAndTDC.h"
#include "conditions/ConditionsPageForms.h"
#include "conditions/ConditionsReflection.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"

#include <array>

namespace {

// Types 0, 4 and 7 are left out: an entered Po, the one kept in samplePo, and the one calculated
// from the temperature. A new Po type must be placed here, because this decides whether calcTempPo
// is the field in use.
bool MeasuredPoType(std::uint16_t type)
{
    return type == 1 || type == 2 || type == 3 || type == 5 || type == 6 || type == 8;
}

} // namespace

std::uint16_t PoTypeFromPoOption(std::int32_t option)
{
    // Indexed by option, so the order must mirror the switch in PoOptionFromPoType. Option 3 gives
    // type 8, and type 8 gives option 3 again.
    static constexpr std::array<std::uint16_t, 8> kTypes{5, 4, 6, 8, 2, 7, 0, 1};
    return option >= 0 && option < 8 ? kTypes[static_cast<std::size_t>(option)] : 0;
}

// Type 3 has no option and falls to 6 with type 0 and unknown codes, so a round trip through
// PoTypeFromPoOption turns it into type 0.
std::int32_t PoOptionFromPoType(std::uint16_t poType)
{
    switch (poType) {
    case 5: return 0;
    case 4: return 1;
    case 6: return 2;
    case 8: return 3;
    case 2: return 4;
    case 7: return 5;
    case 1: return 7;
    default: return 6;
    }
}

std::uint16_t PoSelToPoType(std::uint16_t selection)
{
    // Two codes can share a Po type because the temperature type tells them apart: code 1 is type
    // 1 with a calculated temperature, code 4 is type 1 with an entered one. Codes 2 and 5 reach
    // type 0 through the default.
    switch (selection) {
    case 0:
    case 10: return 2;
    case 1:
    case 4: return 1;
    case 3: return 7;
    case 6: return 4;
    case 7: return 3;
    case 8: return 5;
    case 9: return 6;
    default: return 0;
    }
}

// The order of the tests decides when several flags are set. With 1024 and 1032 both set and 1049
// clear, the table editor gets the short form, because 1032 is tested first.
int PoAndTPageForm(const CSubsetOptions& o, bool tableEditor)
{
    using namespace conditionsforms;
    const bool noEach = o.GetFieldFlag(1054) || IsOptionKeySet(20);
    if (!tableEditor) {
        if (o.GetFieldFlag(1024))
            return kPoAndTCombinedAlt;
        if (o.GetFieldFlag(1029))
            return kPoAndTShort;
        return noEach ? kPoAndTCombinedNoEach : kPoAndTCombined;
    }
    if (o.GetFieldFlag(1049)) {
        // The separate editor (flag 1044) needs the separate layout.
        if (o.GetFieldFlag(1044))
            return kPoAndTSeparate;
        return noEach ? kPoAndTCombinedNoEach : kPoAndTCombined;
    }
    if (o.GetFieldFlag(1032))
        return kPoAndTShort;
    if (o.GetFieldFlag(1024))
        return kPoAndTCombinedAlt;
    return o.GetFieldFlag(1044) ? kPoAndTSeparate : kPoAndTCombinedTable;
}

int PoAndTPageFormInUse(const CSubsetOptions& o)
{
    // Flag 1028 opens the full conditions editor, else the table editor.
    return PoAndTPageForm(o, !o.GetFieldFlag(1028));
}

CStr PoSymbolText()
{
    // The unnamed two-unit category that follows the pressure-symbol choice.
    return units::SatPressureLabel.GetUnitText(false);
}

PoAndTDC::PoAndTDC(CCoordSubset* owner, std::function<CStr()> psatDescription)
    : CLinkSubsetOptions(owner), m_psatDescription(std::move(psatDescription))
{
    SetDefaults();
}

PoAndTDC& PoAndTDC::operator=(const PoAndTDC& other)
{
    if (this == &other)
        return *this;
    // Only the container base and the data fields are copied. The link to the owner and the
    // description callback stay those of the target.
    CDataContainer::operator=(other);
    PoType = other.PoType;
    temperatureType = other.temperatureType;
    poInterval = other.poInterval;
    enteredPo = other.enteredPo;
    enteredTemperature = other.enteredTemperature;
    samplePo = other.samplePo;
    ambientTemperature = other.ambientTemperature;
    psatGasName = other.psatGasName;
    psatGasDescription = other.psatGasDescription;
    psatGasPsatVsT = other.psatGasPsatVsT;
    psatGasManifoldPressure = other.psatGasManifoldPressure;
    calcTempPo = other.calcTempPo;
    return *this;
}

void PoAndTDC::SetDefaults()
{
    LinkConditionsReflection();
    PoType = PoEntered;
    temperatureType = TempEntered;
    poInterval = poInterval.GetFormatter().GetDefault();
    enteredPo = enteredPo.GetFormatter().GetDefault();
    enteredTemperature = enteredTemperature.GetFormatter().GetDefault();
    samplePo = samplePo.GetFormatter().GetDefault();
    ambientTemperature = ambientTemperature.GetFormatter().GetDefault();
    psatGasName = u"N2"_s;
    psatGasDescription = u"Nitrogen"_s;
    psatGasPsatVsT.SetDefaults();
    psatGasManifoldPressure = 900.0;
    calcTempPo = calcTempPo.GetFormatter().GetDefault();
}

std::uint32_t PoAndTDC::GetSize() const
{
    // Two 16-bit types and seven doubles make 60 of the 61 fixed bytes; the remaining one is not
    // written by WriteBody.
    return 61u + psatGasName.GetStreamSize() + psatGasDescription.GetStreamSize() + psatGasPsatVsT.GetSize();
}

bool PoAndTDC::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    PoType = bin::Read<std::uint16_t>(is);
    temperatureType = bin::Read<std::uint16_t>(is);
    if (v >= 7) {
        poInterval = bin::Read<double>(is);
        enteredPo = bin::Read<double>(is);
        enteredTemperature = bin::Read<double>(is);
        samplePo = bin::Read<double>(is);
        ambientTemperature = bin::Read<double>(is);
    } else {
        // Before version 7 the interval was a 16-bit number and no sample Po was stored; the
        // ambient temperature, where present, comes after the manifold pressure and is read
        // further down.
        poInterval = static_cast<double>(bin::Read<std::uint16_t>(is));
        enteredPo = bin::Read<double>(is);
        enteredTemperature = bin::Read<double>(is);
        samplePo = samplePo.GetFormatter().GetDefault();
    }
    if (v < 5)
        psatGasName.ReadLegacy(is, 4);
    else if (v == 5)
        psatGasName.ReadLegacy(is, 6);
    else
        psatGasName.Read(is);
    // Version 1 stores no description, so nothing may be consumed here before the
    // saturation-pressure list.
    if (v == 1)
        psatGasDescription = u"Old Sample File"_s;
    else if (v >= 2 && v <= 5)
        psatGasDescription.ReadLegacy(is, 41);
    else if (v >= 6)
        psatGasDescription.Read(is);
    if (!is || !psatGasPsatVsT.Read(is))
        return false;
    if (v < 3)
        psatGasManifoldPressure = 900.0;
    else
        psatGasManifoldPressure = bin::Read<double>(is);
    // Versions 4 to 6 hold the ambient temperature at this place and versions up to 3 lack it.
    // From version 7 it has already been read with the other doubles.
    if (is && v <= 6) {
        if (v <= 3)
            ambientTemperature = ambientTemperature.GetFormatter().GetDefault();
        else
            ambientTemperature = bin::Read<double>(is);
    }
    // Before version 8, type 2 with an entered temperature is converted: a stored pair (2, 0)
    // becomes (7, 0). From version 8 the same pair is kept as read.
    if (v < 8 && PoType == PoCalculateFromPsat && temperatureType == TempEntered)
        PoType = PoCalculateFromT;
    if (psatGasManifoldPressure < 1.0)
        psatGasManifoldPressure = 900.0;
    // Values below 1 are raised to 1, whereas a manifold pressure below 1 is replaced by its
    // default of 900.
    if (enteredTemperature.GetValue() < 1.0)
        enteredTemperature = 1.0;
    calcTempPo = v == 9 ? bin::Read<double>(is) : calcTempPo.GetFormatter().GetDefault();
    return static_cast<bool>(is);
}

bool PoAndTDC::WriteBody(std::ostream& os) const
{
    // The order must match the version 7 and later path of ReadBody, as the stream carries no
    // field names.
    bin::Write(os, PoType);
    bin::Write(os, temperatureType);
    bin::Write(os, poInterval.GetValue());
    bin::Write(os, enteredPo.GetValue());
    bin::Write(os, enteredTemperature.GetValue());
    bin::Write(os, samplePo.GetValue());
    bin::Write(os, ambientTemperature.GetValue());
    psatGasName.Write(os);
    psatGasDescription.Write(os);
    psatGasPsatVsT.Write(os);
    bin::Write(os, psatGasManifoldPressure);
    bin::Write(os, calcTempPo.GetValue());
    return static_cast<bool>(os);
}

bool PoAndTDC::IsCalculatedTemperaturePo() const
{
    return temperatureType == TempCalculatedFromPo && MeasuredPoType(PoType);
}

DPoPress& PoAndTDC::GetPoValue()
{
    // Returns a reference, so SetPoValue writes to whichever field the types select at that
    // moment; set the types before the value. The pair (1, 1) selects calcTempPo, (1, 0) enteredPo
    // and (4, 0) samplePo.
    if (IsCalculatedTemperaturePo())
        return calcTempPo;
    return PoType == PoMeasureSample ? samplePo : enteredPo;
}

bool PoAndTDC::IsCalculatedTemperaturePo(SPair pair)
{
    return pair.temperatureType == TempCalculatedFromPo && MeasuredPoType(pair.poType);
}

const DPoPress& PoAndTDC::GetPoValue(SPair pair) const
{
    if (IsCalculatedTemperaturePo(pair))
        return calcTempPo;
    return pair.poType == PoMeasureSample ? samplePo : enteredPo;
}

PoAndTDC::SPair PoAndTDC::PairInUse(bool absolute) const
{
    // Without an owner, default-constructed options choose the form.
    const CCoordSubset* owner = GetOwnerSubset();
    const CSubsetOptions none;
    const CSubsetOptions& o = owner ? owner->GetSubsetOptions() : none;
    if (PoAndTPageFormInUse(o) == conditionsforms::kPoAndTSeparate) {
        // The Po option and the temperature type side by side.
        std::uint16_t po = PoType;
        // An absolute analysis keeps type 7 on this form; other types become entered. The combined
        // forms below go straight to choice 5, which is the pair (0, 0).
        if (absolute && po != PoEntered && po != PoCalculateFromT)
            po = PoEntered;
        if (po == PoMeasureEach && (o.GetFieldFlag(1054) || IsOptionKeySet(20)))
            po = PoMeasureInterval;
        // Going to the option and back replaces a type that has no button: type 3 becomes option 6
        // and then type 0.
        const std::int32_t option = PoOptionFromPoType(po);
        SPair pair{PoTypeFromPoOption(option), temperatureType <= 1 ? temperatureType : std::uint16_t{TempEntered}};
        // Po cannot be calculated from a temperature that is itself calculated from Po.
        if (pair.poType == PoCalculateFromT)
            pair.temperatureType = TempEntered;
        return pair;
    }
    // One choice for both; the field shows a code it has no button for
    // (10, or 9 and 10 on the short form) as its first.
    std::uint16_t selection = absolute ? 5 : GetPoSelection(temperatureType, PoType);
    // A stored pair (2, 0) has choice 10, becomes 0 and yields (2, 1), so its temperature now
    // counts as calculated. Type 6 with an entered temperature has choice 9, which is kept except
    // under flag 1032.
    if (selection >= (o.GetFieldFlag(1032) ? 9 : 10))
        selection = 0;
    return {PoSelToPoType(selection), PoSelToTempType(selection)};
}

const DPoPress& PoAndTDC::GetPoValue() const
{
    // The cast is harmless because the other overload only selects a field and changes nothing.
    return const_cast<PoAndTDC*>(this)->GetPoValue();
}

double PoAndTDC::GetAmbientTemperature() const
{
    return GetFieldFlag(1051) ? ambientTemperature.GetValue() : 298.0;
}

void PoAndTDC::ForceEnteredPo(bool force)
{
    // Overwrites the stored type, unlike PairInUse, which only substitutes one in its result. The
    // temperature type is left alone.
    if (force)
        PoType = PoEntered;
}

// The temperature type comes first; both parameters have the same type, so swapped arguments would
// still compile.
std::uint16_t PoAndTDC::GetPoSelection(std::uint16_t t, std::uint16_t p)
{
    if (t == 0) {
        switch (p) {
        case 1: return 4;
        case 2: return 10;
        case 3: return 7;
        case 4: return 6;
        case 5: return 8;
        case 6: return 9;
        case 7: return 3;
        default: return 5;
        }
    }
    // Types 0, 1 and 2 give choices 2, 1 and 0. Higher types with a calculated temperature have no
    // choice and fall to 5, entered.
    if (t == 1 && p <= 2)
        return static_cast<std::uint16_t>(2 - p);
    return 5;
}

CStr PoAndTDC::FormatPoLabel(std::uint16_t choice, bool collected)
{
    // Choice 4 uses text 6264; choice 3 uses 6263, or 6253 when collected is set.
    const int text = collected && choice == 3 ? 6253 : 6260 + choice;
    const CStr po = PoSymbolText();
    return FormatFromResource(text) % po % po % po % po;
}

void PoAndTDC::AddReportTables(SReportTables& out, bool listing, bool absolute) const
{
    const SPair inUse = PairInUse(absolute);
    const CStr po = PoSymbolText();
    SReportTable& table = NewOptionsTable(out, FormatFromResource(6230) % po, listing);
    int valueText = 0;
    CStr detailLabel;
    CStr detailValue;
    // Types without a detail leave both detail strings empty, which suppresses the second row
    // below.
    switch (inUse.poType) {
    case 0:
        valueText = 6232;
        detailLabel = FormatFromResource(6237) % po;
        detailValue = enteredPo.GetTextWithLabel(0);
        break;
    case 1:
        if (GetFieldFlag(1032)) {
            valueText = 6334;
        } else {
            valueText = 6330;
            detailLabel = CStr(6240);
            detailValue = poInterval.GetTextWithLabel(0);
        }
        break;
    case 2:
        valueText = 8260;
        detailLabel = CStr(6332);
        // The callback gives the description held by the Psat gas's own part; the stored copy
        // serves when no callback was supplied.
        detailValue = m_psatDescription ? m_psatDescription() : psatGasDescription;
        break;
    case 3: valueText = 6236; break;
    case 4:
        valueText = 6235;
        detailLabel = FormatFromResource(8262) % po;
        detailValue = samplePo.GetTextWithLabel(0);
        break;
    case 5: valueText = 6331; break;
    case 6: valueText = 8259; break;
    case 7: valueText = 6234; break;
    case 8: valueText = 8261; break;
    default: valueText = 3433; break;
    }
    table.AddRow(FormatFromResource(6231) % po, CStr(valueText));
    if (!detailValue.IsEmpty())
        table.AddRow(detailLabel, detailValue);
    // Follows the pair in use, so a stored entered temperature is not listed when the form's
    // choice implies a calculated one.
    if (inUse.temperatureType == TempEntered) {
        table.AddRowId(8263, 6232);
        table.AddValue(6335, enteredTemperature);
    } else {
        table.AddRow(8263, FormatFromResource(6333) % po);
    }
    if (GetFieldFlag(1051))
        table.AddValue(6252, ambientTemperature);
}
