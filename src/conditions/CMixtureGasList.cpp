/*
 * Stores a gas list as a count, then for each gas its name and two counted rows of doubles, and
 * loads it back. GetSize works out the same layout by arithmetic, so it, WriteBody and ReadBody
 * must change together. A failed load keeps the gases completed before the failure.
 */
#include "conditions/CMixtureGasList.h"

#include "foundation/BinaryIO.h"

namespace {

bool ReadRow(std::istream& is, std::vector<double>& row)
{
    const std::uint32_t n = bin::Read<std::uint32_t>(is);
    const std::int64_t left = bin::BytesLeft(is);
    // The count is checked against the bytes left before resize, so a damaged count cannot ask for
    // a huge block: 1000 values need 8000 bytes. A negative number of bytes left fails too.
    if (!is || left < 0 || std::int64_t(n) * 8 > left) {
        is.setstate(std::ios::failbit);
        return false;
    }
    row.resize(n);
    for (double& v : row)
        v = bin::Read<double>(is);
    return static_cast<bool>(is);
}

void WriteRow(std::ostream& os, const std::vector<double>& row)
{
    bin::Write(os, static_cast<std::uint32_t>(row.size()));
    for (double v : row)
        bin::Write(os, v);
}

} // namespace

std::uint32_t CMixtureGasList::GetSize() const
{
    std::uint32_t size = 3;
    for (const SMixtureGas& gas : gases)
        size += gas.name.GetStreamSize() + 8 + 8 * static_cast<std::uint32_t>(gas.intensities.size() + gas.masses.size());
    return size;
}

bool CMixtureGasList::ReadBody(std::istream& is)
{
    gases.clear();
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    for (std::uint16_t i = 0; i < count && is; ++i) {
        SMixtureGas gas;
        gas.name.Read(is);
        if (!is || !ReadRow(is, gas.intensities) || !ReadRow(is, gas.masses))
            return false;
        gases.push_back(std::move(gas));
    }
    return static_cast<bool>(is);
}

bool CMixtureGasList::WriteBody(std::ostream& os) const
{
    bin::Write(os, GetCount());
    for (const SMixtureGas& gas : gases) {
        gas.name.Write(os);
        WriteRow(os, gas.intensities);
        WriteRow(os, gas.masses);
    }
    return static_cast<bool>(os);
}
