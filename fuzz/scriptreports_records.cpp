// Reads arbitrary bytes as the stored records of the script-test reports,
// as a report list hands them over: every item kind (table, graph, one- and
// two-variable statistics, histogram) in every version, the data and log
// reports, and a whole report list. A record that reads must write again
// and read back; nothing may read outside the bytes given or allocate by
// an unchecked count; failures are plain results.

#include "analysisscripts/CScrShowIfData.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

template <typename Make>
void ReadWriteRead(const std::string& bytes, Make make)
{
    auto record = make();
    std::istringstream is(bytes);
    if (!record->Read(is))
        return;
    std::ostringstream os;
    if (!record->Write(os))
        return;
    auto again = make();
    std::istringstream back(os.str());
    if (!again->Read(back))
        std::abort(); // what the record wrote it cannot read: lost data
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool registered = [] {
        RegisterShowIfVersions(0, {0, 7, 8});
        return true;
    }();
    (void)registered;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (std::uint16_t kind = 0; kind <= 4; ++kind)
        ReadWriteRead(bytes, [kind] { return CreateScrRptItem(kind, 0); });
    ReadWriteRead(bytes, [] { return std::make_unique<CScrRptData>(0); });
    ReadWriteRead(bytes, [] { return std::make_unique<CScrRptLog>(); });
    (void)ReadScrReportList(0, bytes);
    return 0;
}
