// Feeds arbitrary bytes to the readers of report settings: the report
// options record, the report destination record and the report settings of
// foreign sample files. No crash, no read outside the input; a record read
// whole writes back and reads back with the same selection.
#include "datafiles/CReportDest.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/ForeignReportOptions.h"
#include "reports/framework/GasAdsReportList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CReportListBase* prototypes = [] {
        auto* list = new CReportListBase;
        BuildGasAdsReportList(*list);
        return list;
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    {
        std::istringstream in(bytes, std::ios::binary);
        CGasAdsReportOpt options(prototypes);
        if (options.Read(in)) {
            std::ostringstream out(std::ios::binary);
            if (!options.Write(out) || out.str().size() != options.GetSize())
                std::abort();
            std::istringstream again(out.str(), std::ios::binary);
            CGasAdsReportOpt copy(prototypes);
            if (!copy.Read(again) || copy.GetSelectedIdCount() != options.GetSelectedIdCount())
                std::abort();
        }
    }
    {
        std::istringstream in(bytes, std::ios::binary);
        CReportDest destination;
        destination.Read(in);
        std::ostringstream out(std::ios::binary);
        if (!destination.Write(out))
            std::abort();
    }
    {
        const std::span<const std::uint8_t> block(data, size);
        std::vector<CStr> errors;
        CGasAdsReportOpt options(prototypes);
        ImportMgdRecord(options, errors, block);
        ImportGasDatmRecord(options, errors, u"h"_s, block, u"N2"_s);
        ImportGasDatRecord(options, errors, u"h"_s, block, u"N2"_s);
        ImportHishRecord(options, errors, block);
    }
    return 0;
}
