#include "analysis/LiveGraphOptions.h"

#include "foundation/CStr.h"
#include "platform/os/CIniFile.h"

#include <string>

namespace {

std::string Section(int unit)
{
    return "Unit " + std::to_string(unit);
}

bool SameNoCase(const std::string& text, const char16_t* word)
{
    return CStr::FromUtf8(text.substr(0, 16)).CompareNoCase(CStr(word)) == 0;
}

} // namespace

SLiveGraphOptions ReadLiveGraphOptions(int unitNumber)
{
    os::CIniFile& ini = os::GetSettingsFile();
    SLiveGraphOptions o;
    o.relative = SameNoCase(ini.GetString(Section(unitNumber), "LiveGraphPressMode", "Relative"), u"Relative");
    o.linear = SameNoCase(ini.GetString(Section(unitNumber), "LiveGraphPressScale", "Linear"), u"Linear");
    o.thermalTranspiration = ini.GetInt(Section(unitNumber), "LiveGraphThermTrans", 0) != 0;
    return o;
}

void WriteLiveGraphOptions(int unitNumber, const SLiveGraphOptions& o)
{
    os::CIniFile& ini = os::GetSettingsFile();
    ini.WriteString(Section(unitNumber), "LiveGraphPressMode", o.relative ? "Relative" : "Absolute");
    ini.WriteString(Section(unitNumber), "LiveGraphPressScale", o.linear ? "Linear" : "Logarithmic");
    ini.WriteString(Section(unitNumber), "LiveGraphThermTrans", o.thermalTranspiration ? "1" : "0");
}
