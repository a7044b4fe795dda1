#include "reports/poresize/CBJHPlotData.h"

#include "foundation/BinaryIO.h"

void CBJHPlotData::SetDefaults()
{
    OverlayPlotData::SetDefaults();
    // The framework's x range (0 to 1) is no pore width: a user who turns
    // the automatic x scale off starts from 1 to 300 nm (stored in Å), the
    // mesopores and small macropores these methods size.
    minimum.x = kDefaultMinimumWidth;
    maximum.x = kDefaultMaximumWidth;
    logX = 0;
    kind = kBJHCumulativeVolume;
}

bool CBJHPlotData::ReadBody(std::istream& is)
{
    if (!OverlayPlotData::ReadBody(is) || !bin::ReadInto(is, logX))
        return false;
    if (GetVersionByte() > 1)
        return bin::ReadInto(is, kind);
    return true;
}

bool CBJHPlotData::WriteBody(std::ostream& os) const
{
    return OverlayPlotData::WriteBody(os) && bin::Write(os, logX) && bin::Write(os, kind);
}

bool CBJHPlotData::ConvertOldPlotOptions(const std::uint8_t* record, std::size_t size)
{
    const bool ok = CPlotData::ConvertOldPlotOptions(record, size);
    if (record && size > 1)
        logX = record[1] != 0 ? 1 : 0;
    return ok;
}
