/*
 * Reads a gas-property table stored as one head and a row of segments straight into the target
 * container's table. Load drives it: the head's ReadBody sets the pressures, temperatures and
 * property rows and gives the Z matrix its shape, then each segment fills its own run of matrix
 * rows. The head must come first, because the segments check their shape and row numbers against
 * what it left in the table. Cells that are never filled keep -1.
 */
#include "gasprops/CCompressibilityData.h"

#include "datafiles/CSubsetFile.h"
#include "foundation/BinaryIO.h"
#include "foundation/CStr.h"

namespace {

bool ReadRowSized(std::istream& is, CNumVector<double>& row, std::uint32_t n)
{
    row.Read(is);
    if (!is)
        return false;
    if (row.GetSize() != n)
        row.Resize(n);   // a row of another length is cut or padded with 0
    return true;
}

} // namespace

// With 100 rows each of the first eight segments takes 11 and the last takes 12, starting at row
// 88. With fewer than 9 rows the share is 0, so the last segment holds them all.
void CCompressibilityData::GetSegmentRows(std::uint32_t rows, int index, std::uint32_t& first, std::uint32_t& count)
{
    const std::uint32_t per = rows / kSegments;
    first = static_cast<std::uint32_t>(index) * per;
    count = index == kSegments - 1 ? rows - (kSegments - 1) * per : per;
}

CCompressibilityData::CCompressibilityData(CCoordSubset* parent, CCompressibilityDataContainer& target,
                                           std::uint16_t baseType)
    : CCoordSubset(parent), m_target(target), m_baseType(baseType)
{
    for (int k = 0; k < kSegments; ++k)
        m_segments[static_cast<std::size_t>(k)] = std::make_unique<CCompressibilitySegment>(this, target, k, baseType);
}

// The segments have this object as their parent, so they are released in index order before its
// own members go.
CCompressibilityData::~CCompressibilityData()
{
    for (auto& segment : m_segments)
        segment.reset();
}

bool CCompressibilityData::ReadBody(std::istream& is)
{
    int version = GetVersionByte();
    bool hasString = version >= 3;
    if (version == 2) {
        // Version 2 exists in two layouts. If a string record comes next, it is dropped and no
        // property rows are read; if not, the body is read as version 3, with psat, gamma and
        // vliquid.
        hasString = PeekCStrLegacyMarker(is) || IsTaggedRecordNext(is);
        if (!hasString)
            version = 3;   // the string record was left out: the later layout
    }
    if (hasString) {
        CStr dropped;
        dropped.Read(is);
        if (!is)
            return false;
    }
    CGasCompressibilityTable& table = m_target.GetTable();
    table.ResetProperties();
    table.pressures.Read(is);
    if (is)
        table.temperatures.Read(is);
    if (!is)
        return false;
    // Both counts have 32 bits, so the limit below is tested on a 64-bit product: 65536 by 65536
    // would otherwise wrap to 0 and pass.
    const std::uint32_t n = table.temperatures.GetSize();
    table.ResetProperties();   // property rows at the new temperature count
    // The matrix takes the head's shape; the segments fill it. Rows no
    // segment fills stay missing (-1).
    if (static_cast<std::uint64_t>(table.pressures.GetSize()) * n > CGasCompressibilityTable::kMaxMatrixCells)
        return false;
    table.z.Resize(table.pressures.GetSize(), table.pressures.GetSize() != 0 ? n : 0);
    table.z.Fill(-1.0);
    bool good = true;
    if (version >= 3)
        good = ReadRowSized(is, table.psat, n) && ReadRowSized(is, table.gamma, n) &&
               ReadRowSized(is, table.vliquid, n);
    std::int16_t flag = 0;
    if (good && version == 4) {
        const auto byte = bin::Read<std::uint8_t>(is);
        good = static_cast<bool>(is);
        // Version 4 reduces any nonzero byte to 1; later versions keep the 16-bit value as stored.
        flag = byte != 0 ? 1 : 0;
    } else if (good && version >= 5) {
        good = bin::ReadInto(is, flag);
    }
    // After a failed property row or flag the target gets 0, not a half-read value.
    m_target.SetAdsorbedPhaseCorrection(good ? flag : 0);
    return good;
}

bool CCompressibilityData::WriteBody(std::ostream& /*os*/) const
{
    return false;
}

bool CCompressibilityData::Load(CSubsetFile* file)
{
    if (file == nullptr || !file->ReadSubsetDirect(*this))
        return false;
    const CCoordSubset* parent = GetParent();
    // Under a parent older than version 7 a segment that can't be read doesn't fail the load. A
    // failed head always does, and with no parent segment failures count.
    const bool ignoreFailures = parent != nullptr && parent->GetVersionByte() < 7;
    bool ok = true;
    for (int k = 0; k < kSegments; ++k) {
        CCompressibilitySegment& segment = *m_segments[static_cast<std::size_t>(k)];
        // Segments 0 to 3 are always tried, so a missing one counts as a failure. After a failure
        // the loop goes on, so later segments still fill their rows.
        if (k >= 4 && !file->HasSubset(segment.GetSubsetType()))
            continue;   // later segments may be absent
        if (!file->ReadSubsetDirect(segment) && !ignoreFailures)
            ok = false;
    }
    return ok;
}

CCompressibilityData::CCompressibilitySegment::CCompressibilitySegment(CCoordSubset* parent,
                                                                       CCompressibilityDataContainer& target,
                                                                       int index, std::uint16_t baseType)
    : CCoordSubset(parent), m_target(target), m_index(index), m_baseType(baseType)
{
}

// The size is one byte more than WriteBody puts out. For 18 rows by 10 columns each segment has 2
// rows of 4 + 80 bytes, so segment 0 gives 9 + 168 = 177 and the others 173.
std::uint32_t CCompressibilityData::CCompressibilitySegment::GetSize() const
{
    const CNumMatrix& z = m_target.GetTable().z;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    GetSegmentRows(z.GetRowCount(), m_index, first, count);
    return (m_index == 0 ? 9u : 5u) + count * (4u + 8u * z.GetColumnCount());
}

bool CCompressibilityData::CCompressibilitySegment::ReadBody(std::istream& is)
{
    CGasCompressibilityTable& table = m_target.GetTable();
    CNumMatrix& z = table.z;
    if (m_index == 0) {
        // With 0 rows the column count is not compared, because the head gives an empty matrix no
        // columns.
        const auto rows = bin::Read<std::uint16_t>(is);
        const auto columns = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        // The shape must be the head's: the lookups index Z by pressure and
        // temperature.
        if (rows != table.pressures.GetSize() || (rows != 0 && columns != table.temperatures.GetSize()))
            return false;
        z.Resize(rows, columns);
        // Clears the whole matrix, so segment 0 has to be read before the others or their rows
        // would be lost.
        z.Fill(-1.0);
    }
    const auto count = bin::Read<std::uint16_t>(is);
    const auto first = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    // The sum is formed in 32 bits, so two large 16-bit values can't wrap past the check.
    if (static_cast<std::uint32_t>(first) + count > z.GetRowCount())
        return false;
    const std::uint32_t columns = z.GetColumnCount();
    for (std::uint32_t r = 0; r < count; ++r) {
        // A row may hold fewer values than the matrix has columns; the rest of it stays -1.
        const auto n = bin::Read<std::uint32_t>(is);
        if (!is || n > columns)
            return false;
        // A row of 40 values needs 320 bytes; if fewer are left, the segment fails before the row
        // is touched. A negative result skips this test and leaves a short read to ReadBytes.
        const std::int64_t left = bin::BytesLeft(is);
        if (left >= 0 && static_cast<std::int64_t>(n) * 8 > left)
            return false;
        if (n != 0 && !bin::ReadBytes(is, z[first + r].GetData(), static_cast<std::size_t>(n) * 8u))
            return false;
    }
    return static_cast<bool>(is);
}

bool CCompressibilityData::CCompressibilitySegment::WriteBody(std::ostream& os) const
{
    const CNumMatrix& z = m_target.GetTable().z;
    // Row and column counts are stored in 16 bits, so a larger matrix is refused before anything
    // is written.
    if (z.GetRowCount() > 0xFFFFu || z.GetColumnCount() > 0xFFFFu)
        return false;
    if (m_index == 0) {
        bin::Write(os, static_cast<std::uint16_t>(z.GetRowCount()));
        bin::Write(os, static_cast<std::uint16_t>(z.GetColumnCount()));
    }
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    GetSegmentRows(z.GetRowCount(), m_index, first, count);
    bin::Write(os, static_cast<std::uint16_t>(count));
    bin::Write(os, static_cast<std::uint16_t>(first));
    for (std::uint32_t r = first; r < first + count; ++r) {
        // Rows are written at full width, with missing cells as -1, so ReadBody gets the same row
        // back.
        bin::Write<std::uint32_t>(os, z.GetColumnCount());
        if (z.GetColumnCount() != 0)
            bin::WriteBytes(os, z[r].GetData(), static_cast<std::size_t>(z.GetColumnCount()) * 8u);
    }
    return os.good();
}
