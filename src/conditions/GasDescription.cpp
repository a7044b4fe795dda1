/*
 * Keeps one gas record behind an owned pointer and moves it to and from a tagged binary stream.
 * WriteBody emits the current layout only, while ReadBody starts from the defaults and overlays
 * what the stream's version holds, so both must change together with the fixed byte count in
 * GetSize. The default names come from a shared object built on first use.
 */
#include "conditions/GasDescription.h"

#include "foundation/BinaryIO.h"

GasDescription::GasDescription() : m_data(std::make_unique<SAdsorptiveData>())
{
    SetDefaults();
}

// Does not call SetDefaults: that function takes its names from GetDefaultGasDescription, whose
// static object is built with this constructor, so the call would re-enter an initialization still
// in progress.
GasDescription::GasDescription(const CStr& description, const CStr& adsorptive)
    : m_data(std::make_unique<SAdsorptiveData>())
{
    m_data->description = description;
    m_data->adsorptive = adsorptive;
}

GasDescription::GasDescription(const GasDescription& other)
    : CBaseDataContainer(other), m_data(std::make_unique<SAdsorptiveData>(*other.m_data))
{
}

GasDescription& GasDescription::operator=(const GasDescription& other)
{
    // Assigns into the record already owned, so references obtained from GetData stay valid.
    if (this != &other)
        *m_data = *other.m_data;
    return *this;
}

GasDescription::~GasDescription() = default;

const GasDescription& GetDefaultGasDescription()
{
    static const GasDescription description(CStr(3358), CStr());
    return description;
}

void GasDescription::SetDefaults()
{
    m_data->SetDefaults();
    const GasDescription& fallback = GetDefaultGasDescription();
    m_data->description = fallback.m_data->description;
    m_data->adsorptive = fallback.m_data->adsorptive;
    m_data->compressibilityData.SetDefaults();
}

std::uint32_t GasDescription::GetSize() const
{
    const SAdsorptiveData& d = *m_data;
    // The 102 fixed bytes are the tag and version (2), twelve doubles (96) and two 16-bit values
    // (4): the dilution flag and the vapor-pressure relation.
    return d.description.GetStreamSize() + d.adsorptive.GetStreamSize() + d.fpiFileName.GetStreamSize() +
           d.carrierGas.GetStreamSize() + d.activeGas.GetStreamSize() + d.compressibilityData.GetSize() + 102u;
}

bool GasDescription::WriteBody(std::ostream& os) const
{
    const SAdsorptiveData& d = *m_data;
    bin::Write(os, std::uint8_t{0xE0});
    bin::Write(os, kVersion);
    d.description.Write(os);
    d.adsorptive.Write(os);
    bin::Write(os, d.mfcGasFactor.GetValue());
    bin::Write(os, d.hardSphereDiameter);
    bin::Write(os, d.manifoldPressure.GetValue());
    bin::Write(os, d.activeGasPercent.GetValue());
    d.compressibilityData.Write(os);
    d.activeGas.Write(os);
    d.carrierGas.Write(os);
    bin::Write(os, d.isDiluted);
    bin::Write(os, d.crossSectionalArea.GetValue());
    bin::Write(os, d.molecularWeight.GetValue());
    bin::Write(os, d.thermalConductivity.GetValue());
    d.fpiFileName.Write(os);
    bin::Write(os, d.vaporPressureRelation);
    for (double v : {d.vaporParamA.GetValue(), d.vaporParamB.GetValue(), d.vaporParamC.GetValue(),
                     d.vaporRangeLow.GetValue(), d.vaporRangeHigh.GetValue()})
        bin::Write(os, v);
    return static_cast<bool>(os);
}

bool GasDescription::ReadBody(std::istream& is)
{
    SetDefaults();
    SAdsorptiveData& d = *m_data;
    // The check leaves the tag unread, since the tagged path drops it below. An untagged stream
    // gives just the two fixed-width names; the other fields keep their defaults.
    if (!IsTaggedRecordNext(is)) {
        d.description.ReadLegacy(is, 41);
        d.adsorptive.ReadLegacy(is, 4);
        d.description.Trim();
        d.adsorptive.Trim();
        return static_cast<bool>(is);
    }
    bin::Read<std::uint8_t>(is);
    const std::uint8_t v = bin::Read<std::uint8_t>(is);
    d.description.Read(is);
    d.adsorptive.Read(is);
    d.mfcGasFactor = bin::Read<double>(is);
    d.hardSphereDiameter = bin::Read<double>(is);
    if (v >= 2)
        d.manifoldPressure = bin::Read<double>(is);
    // The dropped value must still be consumed, or the fields after it would be read two bytes
    // early. A version 5 record, for example, passes it, reads the percentage and the
    // compressibility record, and leaves the later fields at their defaults.
    if (v >= 3 && v <= 6)
        bin::Read<std::uint16_t>(is);
    if (v >= 4)
        d.activeGasPercent = bin::Read<double>(is);
    if (v >= 5 && is && !d.compressibilityData.Read(is))
        return false;
    if (v >= 6) {
        d.activeGas.Read(is);
        d.carrierGas.Read(is);
    }
    if (v >= 7) {
        d.isDiluted = bin::Read<std::uint16_t>(is);
        d.crossSectionalArea = bin::Read<double>(is);
        d.molecularWeight = bin::Read<double>(is);
        d.thermalConductivity = bin::Read<double>(is);
        d.fpiFileName.Read(is);
        d.vaporPressureRelation = bin::Read<std::uint16_t>(is);
        d.vaporParamA = bin::Read<double>(is);
        d.vaporParamB = bin::Read<double>(is);
        d.vaporParamC = bin::Read<double>(is);
        d.vaporRangeLow = bin::Read<double>(is);
        d.vaporRangeHigh = bin::Read<double>(is);
    }
    return static_cast<bool>(is);
}
