// Feeds arbitrary text to the imported pore-data table reader and arbitrary
// bytes to the stored list record: no crash, never more than 25 sets, and
// every stored set a valid distribution ordered from the largest width down
// (a width may repeat: an interval of no width).
#include "calc/CImportedPoreDataSet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(bytes, std::ios::binary);
        CImportedPoreDataSetList list;
        CStr message;
        ReadImportedDataSets(in, list, message, CStr(u"fuzz"));
        if (list.GetStoredCount() > CImportedPoreDataSetList::kMaxSets)
            std::abort();
        for (std::size_t i = 0; i < list.GetStoredCount(); ++i) {
            const CImportedPoreDataSet& set = list.GetDataSet(i);
            if (!set.IsValid())
                std::abort();
            for (std::uint32_t k = 1; k < set.boundaries.GetSize(); ++k)
                if (!(set.boundaries[k] <= set.boundaries[k - 1]))
                    std::abort();
        }
    }
    {
        std::istringstream in(bytes, std::ios::binary);
        CImportedPoreDataSetList list;
        list.Read(in);
        if (list.GetStoredCount() > CImportedPoreDataSetList::kMaxSets)
            std::abort();
    }
    return 0;
}
