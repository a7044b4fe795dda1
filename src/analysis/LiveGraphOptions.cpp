/*
 * Loads and stores one unit's graph options in the shared settings file and works out whether the
 * thermal transpiration correction is offered. Reader and writer take that availability as an
 * argument, which IsLiveGraphThermTransAvailable can supply.
 */
#include "analysis/LiveGraphOptions.h"

#include "analysis/CGasAnalysisSamplesData.h"
#include "datafiles/CSubsetOptions.h"
#include "foundation/CStr.h"
#include "sample/CGasAdsSample.h"
#include "platform/os/CIniFile.h"

#include <string>

namespace {

std::string Section(int unit)
{
    return "Unit " + std::to_string(unit);
}

bool SameNoCase(const std::string& text, const char16_t* word)
{
    // The cut to 16 bytes cannot cause a false match: "Relative" has 8 letters and "Linear" 6, so
    // a longer text still differs.
    return CStr::FromUtf8(text.substr(0, 16)).CompareNoCase(CStr(word)) == 0;
}

} // namespace

SLiveGraphOptions ReadLiveGraphOptions(int unitNumber, bool thermalTranspirationAvailable)
{
    os::CIniFile& ini = os::GetSettingsFile();
    SLiveGraphOptions o;
    o.relative = SameNoCase(ini.GetString(Section(unitNumber), "LiveGraphPressMode", "Relative"), u"Relative");
    o.linear = SameNoCase(ini.GetString(Section(unitNumber), "LiveGraphPressScale", "Linear"), u"Linear");
    // When skipped, the flag stays false, the default of the fresh o.
    if (thermalTranspirationAvailable)
        o.thermalTranspiration = ini.GetInt(Section(unitNumber), "LiveGraphThermTrans", 0) != 0;
    return o;
}

void WriteLiveGraphOptions(int unitNumber, const SLiveGraphOptions& o, bool thermalTranspirationAvailable)
{
    os::CIniFile& ini = os::GetSettingsFile();
    // The reader tests only for "Relative" and "Linear".
    ini.WriteString(Section(unitNumber), "LiveGraphPressMode", o.relative ? "Relative" : "Absolute");
    ini.WriteString(Section(unitNumber), "LiveGraphPressScale", o.linear ? "Linear" : "Logarithmic");
    if (thermalTranspirationAvailable)
        ini.WriteString(Section(unitNumber), "LiveGraphThermTrans", o.thermalTranspiration ? "1" : "0");
}

bool IsLiveGraphThermTransAvailable(const CGasAnalysisSamplesData& samples)
{
    constexpr std::int32_t kOptionThermTrans = 8207;
    bool available = true;
    // Each loaded sample overwrites the result: port 0 on and port 2 off gives false.
    for (std::uint32_t p = 0; p < samples.GetPortCount(); ++p)
        if (auto sample = samples.GetGasSample(p))
            available = sample->GetSubsetOptions().GetFieldFlag(kOptionThermTrans);
    return available;
}
