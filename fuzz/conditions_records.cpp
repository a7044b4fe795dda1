// Reads arbitrary bytes as each record of the analysis conditions (header
// and body, as a sample file's section hands them over): dose options,
// pressure options, equilibration, backfill, preparation with its degas
// table, free space, Po and temperature, the pressure table. A record that
// reads must write again and read back; nothing may read outside the bytes
// given or allocate by an unchecked count; failures are plain results.

#include "conditions/CGasAdsAnalysisBackf.h"
#include "conditions/CGasAdsAnalysisEquil.h"
#include "conditions/CGasAdsAnalysisPrep.h"
#include "conditions/CGasAdsDoseOpt.h"
#include "conditions/CGasAdsFreespace.h"
#include "conditions/CGasAdsPressureOpt.h"
#include "conditions/CPressureTable.h"
#include "conditions/PoAndTDC.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Reads the record from the bytes; when it reads, what it writes must read
// again into a fresh record of the same kind.
template <typename Record, typename Make>
void ReadWriteRead(const std::string& bytes, Make make)
{
    Record record = make();
    std::istringstream is(bytes);
    if (!record.Read(is))
        return;
    std::ostringstream os;
    if (!record.Write(os))
        return;
    Record again = make();
    std::istringstream back(os.str());
    if (!again.Read(back))
        std::abort(); // what the record wrote it cannot read: lost data
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ReadWriteRead<CGasAdsDoseOpt>(bytes, [] { return CGasAdsDoseOpt(nullptr); });
    ReadWriteRead<CGasAdsPressureOpt>(bytes, [] { return CGasAdsPressureOpt(nullptr); });
    ReadWriteRead<CGasAdsAnalysisEquil>(bytes, [] { return CGasAdsAnalysisEquil(nullptr); });
    ReadWriteRead<CGasAdsAnalysisBackf>(bytes, [] { return CGasAdsAnalysisBackf(nullptr); });
    ReadWriteRead<CGasAdsAnalysisPrep>(bytes, [] { return CGasAdsAnalysisPrep(nullptr); });
    ReadWriteRead<CGasAdsFreespace>(bytes, [] { return CGasAdsFreespace(nullptr); });
    ReadWriteRead<PoAndTDC>(bytes, [] { return PoAndTDC(nullptr); });
    ReadWriteRead<CPressureTable>(bytes, [] { return CPressureTable(); });
    return 0;
}
