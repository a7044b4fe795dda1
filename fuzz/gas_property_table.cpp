// Feeds arbitrary text to the gas-property table reader and arbitrary bytes
// to its binary reader: no crash; a table read with a usable status has the
// shape its lookups rely on, and its lookups and packing stay in bounds.
#include "gasprops/CGasCompressibilityTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void CheckShape(CGasCompressibilityTable& table)
{
    const std::uint32_t np = table.pressures.GetSize();
    const std::uint32_t nt = table.temperatures.GetSize();
    if (np != 0 && (table.z.GetRowCount() != np || table.z.GetColumnCount() != nt))
        std::abort();
    for (const CNumVector<double>* row : {&table.psat, &table.psub, &table.gamma, &table.vliquid})
        if (row->GetSize() != nt)
            std::abort();
    for (double p : {-1.0, 0.0, 50.0, 1e6})
        for (double t : {-1.0, 77.35, 300.0}) {
            table.GetZ(p, t);
            double v = 0.0;
            table.GetSaturationPressure(v, t, p > 10.0);
            table.GetLiquidMolarVolume(t);
        }
    std::vector<std::byte> block(CGasCompressibilityTable::kPackedSize);
    (void)table.PackForInstrument(block);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        CGasCompressibilityTable table;
        const std::int32_t status = table.Parse(std::string_view(bytes));
        if (status < 0 || status > CGasCompressibilityTable::kTooLarge)
            std::abort();
        if (status <= CGasCompressibilityTable::kOldVersion)
            CheckShape(table);
    }
    {
        std::istringstream in(bytes, std::ios::binary);
        CGasCompressibilityTable table;
        if (table.ReadBinary(in))
            CheckShape(table);
        else if (!table.IsEmpty())
            std::abort();
    }
    return 0;
}
