// Feeds arbitrary bytes to the readers of report settings: the report
// options record, the report destination record and the report settings of
// foreign sample files, and the stored options of a report type of the list
// (the isotherm and pore-size types as the program makes them, whose
// declared fields read the record; the first byte picks the type, the
// seeds "type-*" are the stored-options fixtures behind their type's byte).
// No crash, no read outside the input; a record read whole writes back and
// reads back with the same selection, and a report type's record read whole
// writes its declared size and writes the same bytes again once read back.
#include "datafiles/CReportDest.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/ForeignReportOptions.h"
#include "reports/framework/GasAdsReportList.h"
#include "reports/isotherm/IsothermReportTypes.h"
#include "reports/poresize/PoreSizeReportTypes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CReportListBase* prototypes = [] {
        InstallIsothermReportTypes();
        InstallPoreSizeReportTypes();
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
    // The report type at the first byte's position in the list reads the
    // rest as its stored options record (one type per input keeps the
    // executions fast).
    if (size > 0) {
        const std::uint16_t id = kGasAdsReportOrder[data[0] % kGasAdsReportOrder.size()];
        std::istringstream in(bytes.substr(1), std::ios::binary);
        std::unique_ptr<CReportType> type = MakeGasAdsReportType(id);
        if (!type->Read(in))
            return 0;
        std::ostringstream out(std::ios::binary);
        if (!type->Write(out) || out.str().size() != type->GetSize())
            std::abort();
        std::istringstream again(out.str(), std::ios::binary);
        std::unique_ptr<CReportType> copy = MakeGasAdsReportType(id);
        std::ostringstream outAgain(std::ios::binary);
        if (!copy->Read(again) || !copy->Write(outAgain) || outAgain.str() != out.str())
            std::abort();
    }
    return 0;
}
