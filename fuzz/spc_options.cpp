// Feeds arbitrary bytes to the readers of an SPC options file ("*.SPC"):
// the options' record (report options, switches, sample list, variable
// list, destination, kept sample values) and the sections of its report
// types (the chart slots and the tabular report). No crash, no read outside
// the input, no allocation beyond what the input can hold; a record read
// whole writes back to its own size and reads back the same.
#include "spc/CSPCGraphSet.h"
#include "spc/CSPCReportOpt.h"
#include "spc/CSPCTabularReport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

const CReportListBase& Prototypes()
{
    static CReportListBase* list = [] {
        auto* l = new CReportListBase;
        BuildSPCReportList(*l);
        return l;
    }();
    return *list;
}

template <typename T>
void RoundTrip(T& record, T& copy)
{
    std::ostringstream out(std::ios::binary);
    if (!record.Write(out) || out.str().size() != record.GetSize())
        std::abort();
    std::istringstream again(out.str(), std::ios::binary);
    if (!copy.Read(again))
        std::abort();
    std::ostringstream second(std::ios::binary);
    if (!copy.Write(second) || second.str() != out.str())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(bytes, std::ios::binary);
        // Made once: building options builds their thirteen report types;
        // a read replaces every member (a failed one restores defaults).
        static CSPCReportOpt& options = *new CSPCReportOpt(&Prototypes(), std::make_unique<CGasLibSPCVarList>());
        static CSPCReportOpt& copy = *new CSPCReportOpt(&Prototypes(), std::make_unique<CGasLibSPCVarList>());
        if (options.Read(in))
            RoundTrip(options, copy);
    }
    {
        std::istringstream in(bytes, std::ios::binary);
        CSPCGraphSet chart(nullptr, CSPCGraphSet::kFirstSlot);
        if (chart.Read(in)) {
            CSPCGraphSet copy(nullptr, CSPCGraphSet::kFirstSlot);
            RoundTrip(chart, copy);
        }
    }
    {
        std::istringstream in(bytes, std::ios::binary);
        CSPCTabularReport table(nullptr);
        if (table.Read(in)) {
            CSPCTabularReport copy(nullptr);
            RoundTrip(table, copy);
        }
    }
    return 0;
}
