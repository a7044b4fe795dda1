/*
 * Holds the settings for obtaining the free space of a sample tube, reads several stored layouts
 * of them, and writes them into a report. ReadBody converts older layouts to the present numbering
 * and units, so the rest of the code deals with one form. Stored values and values in use are kept
 * apart: TypeInUse and EnteredAnalysisInUse apply the limits of the model with field flag 1031 on
 * each call and leave the members alone. The report takes its type and its entered analysis volume
 * through them, while WriteBody saves the raw members.
 */
#include "conditions/CGasAdsFreespace.h"
#include "conditions/ConditionsReflection.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"

#include <cmath>

CStr EnumFreeSpaceTypeText(std::uint16_t type)
{
    switch (type) {
    case FreeSpaceMeasured: return CStr(8710);
    case FreeSpaceMeasuredPreset: return CStr(8711);
    case FreeSpaceEntered: return CStr(3460);
    case FreeSpaceQuasiHalvard: return CStr(8712);
    case FreeSpaceCalculated: return CStr(3461);
    case FreeSpaceCalculatedFromBlank: return CFormat("%s %s") % CStr(8714) % CStr(3461);
    case FreeSpaceMeasuredAlternate: return CStr(8713);
    // FreeSpaceNone has no case of its own and shares this text with values outside the
    // enumeration.
    default: return CStr(3433);
    }
}

// The CLinkSubsetOptions base is not assigned, so the target keeps its own owner, and with it the
// field flags that decide the values in use.
CGasAdsFreespace& CGasAdsFreespace::operator=(const CGasAdsFreespace& other)
{
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    type = other.type;
    evacuation = other.evacuation;
    evacuationTime = other.evacuationTime;
    outgasTest = other.outgasTest;
    outgasDuration = other.outgasDuration;
    enteredAmbient = other.enteredAmbient;
    enteredAnalysis = other.enteredAnalysis;
    presetEvacuationTime = other.presetEvacuationTime;
    presetAmbient = other.presetAmbient;
    presetAnalysis = other.presetAnalysis;
    return *this;
}

void CGasAdsFreespace::SetDefaults()
{
    LinkConditionsReflection();
    type = FreeSpaceMeasured;
    evacuation = 1;
    evacuationTime = 0.1;
    outgasTest = 0;
    outgasDuration = 180.0;
    enteredAmbient = 16.0;
    enteredAnalysis = 45.0;
    presetEvacuationTime = 0.1;
    presetAmbient = 16.0;
    presetAnalysis = 45.0;
}

namespace {

// Values of the first layout were stored unchecked: one outside its
// formatter's limits (compared at the displayed precision) takes its default.
template <typename Q>
void KeepInLimits(Q& quantity, double fallback)
{
    const auto& f = quantity.GetFormatter();
    // The value and both limits are rounded alike, so a difference too small to be displayed does
    // not cost the stored value. With a maximum of 10 shown to one decimal, 10.04 would stay and
    // 10.06 would be replaced.
    const double v = f.RoundedDisplayValue(quantity.GetValue());
    if (v < f.RoundedDisplayValue(f.GetMinimum()) || v > f.RoundedDisplayValue(f.GetMaximum()))
        quantity = fallback;
}

} // namespace

bool CGasAdsFreespace::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    type = bin::Read<std::uint16_t>(is);
    evacuation = bin::Read<std::uint16_t>(is);
    if (v >= 4) {
        evacuationTime = bin::Read<double>(is);
        outgasTest = bin::Read<std::uint16_t>(is);
        outgasDuration = bin::Read<double>(is);
        enteredAmbient = bin::Read<double>(is);
        enteredAnalysis = bin::Read<double>(is);
        presetEvacuationTime = bin::Read<double>(is);
        presetAmbient = bin::Read<double>(is);
        presetAnalysis = bin::Read<double>(is);
    } else {
        // Kind 1 was added later, so older kinds from 1 up move by one: a stored 1 becomes
        // FreeSpaceEntered (2), while 0 stays measured.
        if (type != 0)
            ++type;
        // The older layout has the two entered volumes before the outgas fields, so these reads
        // cannot be merged with the branch above.
        evacuationTime = bin::Read<double>(is);
        enteredAmbient = bin::Read<double>(is);
        enteredAnalysis = bin::Read<double>(is);
        outgasTest = bin::Read<std::uint16_t>(is);
        outgasDuration = static_cast<double>(bin::Read<std::uint16_t>(is));
        // These layouts hold no presets; setting the defaults here keeps values from an earlier
        // use of the object from remaining.
        presetEvacuationTime = 0.1;
        presetAmbient = 16.0;
        presetAnalysis = 45.0;
    }
    // Runs after both layouts have been brought into the members, so it checks converted values.
    // The presets need no check, having just been set to defaults.
    if (v < 2) {
        KeepInLimits(evacuationTime, 0.1);
        KeepInLimits(outgasDuration, 180.0);
        KeepInLimits(enteredAmbient, 16.0);
        KeepInLimits(enteredAnalysis, 45.0);
    }
    // Version 4 has the new field order but still ends with this value; it must be consumed so
    // that the stream stands at the end of the record for whatever is read next.
    if (v == 3 || v == 4)
        bin::Read<std::uint16_t>(is);
    return static_cast<bool>(is);
}

// Writes the version 5 layout whatever version was read. The fields take 62 bytes, one less than
// GetSize reports, so a change here needs the same change there and a new version branch in
// ReadBody.
bool CGasAdsFreespace::WriteBody(std::ostream& os) const
{
    bin::Write(os, type);
    bin::Write(os, evacuation);
    bin::Write(os, evacuationTime.GetValue());
    bin::Write(os, outgasTest);
    bin::Write(os, outgasDuration.GetValue());
    bin::Write(os, enteredAmbient.GetValue());
    bin::Write(os, enteredAnalysis.GetValue());
    bin::Write(os, presetEvacuationTime.GetValue());
    bin::Write(os, presetAmbient.GetValue());
    bin::Write(os, presetAnalysis.GetValue());
    return static_cast<bool>(os);
}

std::uint16_t CGasAdsFreespace::TypeInUse() const
{
    // With the flag set, kinds 5, 6 and 7 come back as 0 and kinds 0 to 4 pass unchanged; without
    // it the stored type is returned as it is.
    return GetFieldFlag(1031) && type > FreeSpaceCalculated ? std::uint16_t{FreeSpaceMeasured} : type;
}

DFreespaceVolume CGasAdsFreespace::EnteredAnalysisInUse() const
{
    // The magnitude is compared because the correction may be negative: -3 and 10 are kept, while
    // 45 and -12 give 0.
    if (GetFieldFlag(1031) && std::fabs(enteredAnalysis.GetValue()) > kClassicAnalysisLimit)
        return DFreespaceVolume{0.0};
    return enteredAnalysis;
}

void CGasAdsFreespace::AddReportLines(SReportTables& out, bool listing) const
{
    SReportTable& table = NewOptionsTable(out, CStr(6730), listing);
    const bool f1031 = GetFieldFlag(1031);
    const bool f8204 = GetFieldFlag(8204);
    // Switching on the type in use makes the report agree with what a run does, even when the
    // stored kind is one the model does not offer.
    switch (TypeInUse()) {
    case FreeSpaceMeasured:
        table.AddRowId(6687, 0);
        // With flag 1031 the measured kind is reported by its heading row alone, without
        // evacuation or outgas settings.
        if (!f1031) {
            table.AddYesNo(6695, evacuation != 0);
            table.AddValue(6671, evacuationTime);
            table.AddYesNo(6696, outgasTest != 0);
            if (outgasTest != 0)
                table.AddValue(6697, outgasDuration);
        }
        break;
    case FreeSpaceMeasuredPreset:
        table.AddRowId(8249, 0);
        table.AddValue(6671, presetEvacuationTime);
        table.AddValue(8250, presetAmbient);
        table.AddValue(8251, presetAnalysis);
        break;
    case FreeSpaceEntered:
        table.AddRowId(6692, 0);
        if (!f1031)
            table.AddValue(f8204 ? 6720 : 6693, enteredAmbient);
        // Flag 8204 changes the label and not the value; the value passes through the limit, so
        // under flag 1031 a stored 45 is reported as 0.
        table.AddValue(f8204 ? 6721 : 6694, EnteredAnalysisInUse());
        break;
    case FreeSpaceQuasiHalvard: table.AddRowId(6690, 0); break;
    case FreeSpaceMeasuredAlternate: table.AddRowId(6700, 0); break;
    case FreeSpaceNone: table.AddRowId(6701, 0); break;
    // Both calculated kinds give the same row, although EnumFreeSpaceTypeText tells them apart.
    case FreeSpaceCalculated:
    case FreeSpaceCalculatedFromBlank: table.AddRowId(6691, 0); break;
    default: break;
    }
}
