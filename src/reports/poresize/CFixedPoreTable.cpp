#include "reports/poresize/CFixedPoreTable.h"

#include "foundation/BinaryIO.h"

bool CFixedPoreTable::ReadBody(std::istream& is)
{
    std::uint16_t n = 0;
    if (!bin::ReadInto(is, n) || n > kMaxRows)
        return false;
    const std::int64_t left = bin::BytesLeft(is);
    if (left >= 0 && left < static_cast<std::int64_t>(n) * 8)
        return false;
    std::vector<double> read(n);
    for (double& d : read)
        if (!bin::ReadInto(is, d))
            return false;
    rows = std::move(read);
    return true;
}

bool CFixedPoreTable::WriteBody(std::ostream& os) const
{
    bin::Write(os, static_cast<std::uint16_t>(rows.size()));
    for (double d : rows)
        bin::Write(os, d);
    return static_cast<bool>(os);
}
