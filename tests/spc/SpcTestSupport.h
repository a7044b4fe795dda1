/*
 * Sets up options, samples and serialized records for tests. Each options object from MakeOptions
 * points at one shared prototype list, while Chart and Table look up reports by id in the list the
 * options return, so a test can edit them in place. Bytes and ReadBytes carry a record through its
 * own Write and Read in memory, so a round trip needs no file.
 */
#pragma once
// Small builders shared by the SPC tests: options over the SPC report list,
// and series records made in memory.

#include <memory>
#include <sstream>
#include <string>

#include "datafiles/CReportListBase.h"
#include "spc/CBaseSPCVarList.h"
#include "spc/CSPCGraphSet.h"
#include "spc/CSPCReportOpt.h"
#include "spc/CSPCTabularReport.h"

namespace spctest {

inline const CReportListBase& Prototypes()
{
    // Built on first use and never deleted, so the pointer given to the options stays valid until
    // the process ends.
    static CReportListBase* list = [] {
        auto* l = new CReportListBase;
        BuildSPCReportList(*l);
        return l;
    }();
    return *list;
}

inline std::unique_ptr<CSPCReportOpt> MakeOptions()
{
    auto options = std::make_unique<CSPCReportOpt>(&Prototypes(), std::make_unique<CGasLibSPCVarList>());
    options->SetDefaults();
    return options;
}

// A record for a sample named name, analysed at t (seconds), with values.
inline std::shared_ptr<CSPCData> Sample(const std::u16string& name, std::int64_t t,
                                        std::initializer_list<std::pair<std::uint16_t, double>> values = {})
{
    auto data = std::make_shared<CSPCData>(CFileSpec(CStr(u"/data/" + name + u".SMP")));
    data->SetTime(t);
    data->SetText(CStr(u"desc " + name));
    for (const auto& [id, v] : values)
        data->SetValue(id, v);
    return data;
}

template <typename T>
std::string Bytes(const T& record)
{
    std::ostringstream os(std::ios::binary);
    record.Write(os);
    return os.str();
}

template <typename T>
bool ReadBytes(T& record, const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::binary);
    return record.Read(is);
}

inline CSPCGraphSet& Chart(CSPCReportOpt& options, int n)
{
    // n counts from 1: 1 gives report 3001.
    return *dynamic_cast<CSPCGraphSet*>(options.GetReportList().FindReport(static_cast<std::uint16_t>(3000 + n)));
}

inline CSPCTabularReport& Table(CSPCReportOpt& options)
{
    return *dynamic_cast<CSPCTabularReport*>(options.GetReportList().FindReport(CSPCTabularReport::kReportId));
}

} // namespace spctest
