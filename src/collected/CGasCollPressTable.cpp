/*
 * Keeps the pressure points of one analysis as rows in which adsorption points come first and
 * desorption points follow, with a count marking the boundary. Points arrive one at a time through
 * SetPoint, as whole columns through SetPoints, or from a stored table through ReadBody and
 * MergeFrom. GetReducedColumns hands the results out as parallel columns. Each row also carries
 * one flag bit per report, numbered by the report's position in the report list. Tables from older
 * records need InitPointSelections after ReadBody, because the meaning of those bits was reversed.
 */
#include "collected/CGasCollPressTable.h"

#include "foundation/BinaryIO.h"

#include <algorithm>

CGasCollPressTable::CGasCollPressTable(std::vector<std::uint16_t> reportList) : m_rows(std::move(reportList))
{
    // SetDefaults leaves this value alone, so it gets its start here; ReadBody replaces it from
    // records below version 3.
    m_selectionConversion = 1;
    SetDefaults();
}

void CGasCollPressTable::SetDefaults()
{
    while (m_rows.GetCount() > 0)
        m_rows.RemoveAt(static_cast<std::uint16_t>(m_rows.GetCount() - 1));
    m_rows.SetDefaults();
    m_adsorptionCount = 0;
    m_pressureKind = 0;
    m_olderSelections = false;
}

// The 5 covers the version byte and the two 16-bit fields that WriteBody adds after the rows.
std::uint32_t CGasCollPressTable::GetSize() const { return m_rows.GetSize() + 5; }

bool CGasCollPressTable::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    if (!m_rows.Read(is))
        return false;
    m_adsorptionCount = bin::Read<std::uint16_t>(is);
    m_pressureKind = bin::Read<std::uint16_t>(is);
    // Records below version 3 end with one more 16-bit field, which must be consumed here or
    // whatever follows in the stream would be read two bytes off. WriteBody no longer writes it.
    if (version < 3)
        m_selectionConversion = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    m_olderSelections = version < 2;
    // A count beyond the rows would make the desorption branch start past
    // the last point.
    m_adsorptionCount = std::min(m_adsorptionCount, m_rows.GetCount());
    return true;
}

bool CGasCollPressTable::WriteBody(std::ostream& os) const
{
    if (!m_rows.Write(os))
        return false;
    bin::Write(os, m_adsorptionCount);
    bin::Write(os, m_pressureKind);
    return static_cast<bool>(os);
}

void CGasCollPressTable::ResetToOnePoint()
{
    SetDefaults();
    m_rows.Clear();
    m_rows.Append(CPressureData());
    m_adsorptionCount = 1;
}

// Index of the first desorption point. Unless m_poOnSample is set, the last adsorption point also
// opens the desorption branch: with 5 adsorption points the result is 4, otherwise 5. The zero
// check keeps 0 - 1 from wrapping to 65535.
std::uint16_t CGasCollPressTable::GetDesorptionStart() const
{
    if (m_adsorptionCount == 0)
        return 0;
    return m_poOnSample ? m_adsorptionCount : static_cast<std::uint16_t>(m_adsorptionCount - 1);
}

void CGasCollPressTable::SetPoint(std::uint16_t index, double measured, double dosed, std::uint16_t minutes,
                                  bool adsorption)
{
    // The table is resized to end at this point, so setting an earlier index drops the later rows.
    // The sum is formed in a wider type than the index, so 65535 does not wrap to 0.
    const auto count = static_cast<std::uint16_t>(std::min<std::size_t>(index + 1u, CPressureTable::kMaxTargets));
    m_rows.Resize(count);
    if (index >= m_rows.GetCount())
        return;
    CPressureData& row = m_rows.GetAt(index);
    row.ValueAt(0) = measured;
    // The corrected pressure starts out equal to the measured one. Relative pressure and adsorbed
    // amount are not set here.
    row.ValueAt(3) = measured;
    row.ValueAt(2) = dosed;
    row.SetMinutes(minutes);
    if (adsorption && m_adsorptionCount < count)
        m_adsorptionCount = count;
    // Keeps the boundary within the rows after a cut: with 10 rows and 6 adsorption points,
    // setting index 3 leaves 4 of each.
    if (count < m_adsorptionCount)
        m_adsorptionCount = count;
}

// Replaces all points. lastAdsorption is an index, not a count, and must be below the number of
// points, or 0 for empty lists. A refused call leaves the table empty, since the old rows are
// cleared before the check.
bool CGasCollPressTable::SetPoints(const std::vector<double>& measured, const std::vector<double>& relative,
                                   const std::vector<double>& adsorbed, const std::vector<double>& dosed,
                                   std::uint16_t lastAdsorption)
{
    m_rows.Clear();
    const std::size_t n = measured.size();
    if (relative.size() != n || adsorbed.size() != n || dosed.size() != n || n > CPressureTable::kMaxTargets ||
        std::size_t(lastAdsorption) + 1 > std::max<std::size_t>(n, 1)) {
        m_adsorptionCount = 0;
        return false;
    }
    // Empty lists leave no rows and no adsorption point.
    m_adsorptionCount = n == 0 ? 0 : static_cast<std::uint16_t>(lastAdsorption + 1);
    for (std::size_t i = 0; i < n; ++i)
        m_rows.Append(CPressureData(measured[i], relative[i], adsorbed[i], dosed[i], 0));
    return true;
}

// Brings this table up to a stored one with at least as many rows and returns 1, else 0. The
// adsorption count and m_poOnSample are taken over even when the result is 0.
int CGasCollPressTable::MergeFrom(const CGasCollPressTable& stored)
{
    m_adsorptionCount = stored.m_adsorptionCount;
    m_poOnSample = stored.m_poOnSample;
    const std::uint16_t mine = m_rows.GetCount();
    if (stored.GetCount() < mine)
        return 0;
    for (std::uint16_t i = mine; i < stored.GetCount(); ++i)
        m_rows.Append(stored.GetAt(i));
    if (m_rows.GetCount() != stored.GetCount())
        return 0;
    // Rows already present take just the collected values and times; their relative pressure,
    // adsorbed amount and report bits stay. Appended rows come over whole.
    for (std::uint16_t i = 0; i < mine; ++i) {
        CPressureData& row = m_rows.GetAt(i);
        const CPressureData& other = stored.GetAt(i);
        row.ValueAt(0) = other.ValueAtConst(0);
        row.ValueAt(3) = other.ValueAtConst(3);
        row.ValueAt(2) = other.ValueAtConst(2);
        row.SetMinutes(other.GetMinutes());
    }
    return 1;
}

void CGasCollPressTable::CopySelectionsFrom(const CGasCollPressTable& other)
{
    // Bits are copied by position, so they refer to the same reports only when both tables use the
    // same report list.
    const std::uint16_t n = std::min(other.GetCount(), GetCount());
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t bit = 0; bit < CPressureData::kMaxReportIds; ++bit)
            m_rows.GetAt(i).SetFlag(bit, other.GetAt(i).TestFlag(bit));
}

// Conversion of the selections of older tables. There a set bit meant "the
// report uses this point". Now each report keeps a pressure range and a set
// bit means "the report leaves this point out": the range runs from halfway
// between the first selected point and its outer neighbour to halfway
// between the last selected point and its outer neighbour, and the
// unselected points inside it get their bit.
bool CGasCollPressTable::InitPointSelections(ICollectedReportOptions& options, bool force)
{
    if (!force && !m_olderSelections)
        return false;
    // The conversion reverses the meaning of the bits, so a second run would misread them.
    // Clearing this makes later calls without force return false.
    m_olderSelections = false;
    const std::vector<std::uint16_t>& reports = m_rows.GetReportList();
    const std::uint16_t rowCount = GetCount();
    const std::uint16_t desorptionStart = GetDesorptionStart();
    std::vector<bool> mark(rowCount);
    for (std::size_t position = 0; position < reports.size() && position < CPressureData::kMaxReportIds;
         ++position) {
        const auto k = static_cast<std::uint16_t>(position);
        const std::uint16_t reportId = reports[position];
        std::fill(mark.begin(), mark.end(), false);
        SReportPressureRange range;
        if (!options.GetPressureRange(reportId, range))
            continue;
        const bool desorption = IsDesorptionReport(reportId);
        const std::uint16_t first = desorption ? desorptionStart : 0;
        const std::uint16_t end = desorption ? rowCount : std::min(m_adsorptionCount, rowCount);

        // In this mode a nonzero assignment flag leaves the point out of every report that has a
        // range, and the ranges stay as they are.
        if (m_selectionConversion == 0) {
            for (std::uint16_t i = 0; i < rowCount; ++i)
                mark[i] = GetAt(i).GetAssignmentFlag() != 0;
        } else {
            const unsigned axis = range.relative ? 1u : 0u;
            const double open = range.relative ? 1.0 : kAbsoluteRangeEnd;
            const auto value = [&](std::uint16_t i) { return GetAt(i).ValueAtConst(axis); };
            bool marks = false;
            if (reportId == kSummaryReport) {
                // The last selected point of each branch wins, and -1 stands for a branch without
                // a selection.
                double adsorption = -1.0;
                double desorptionValue = -1.0;
                for (std::uint16_t i = 0; i < rowCount; ++i) {
                    if (!GetAt(i).TestFlag(k))
                        continue;
                    (i < desorptionStart ? adsorption : desorptionValue) = GetAt(i).ValueAtConst(1);
                }
                options.SetSummaryPressures(adsorption, desorptionValue);
                range.low = 0.0;
                range.high = 1.0;
            } else if (reportId == kIsothermReport) {
                range.low = 0.0;
                range.high = 1.0;
            } else {
                int firstSet = -1;
                int lastSet = -1;
                for (std::uint16_t i = first; i < end; ++i) {
                    if (GetAt(i).TestFlag(k)) {
                        if (firstSet < 0)
                            firstSet = i;
                        lastSet = i;
                    }
                }
                // With low equal to high no point lies strictly between them, so an empty
                // selection sets no bits.
                if (firstSet < 0) {
                    range.low = open;
                    range.high = open;
                } else {
                    const auto a = static_cast<std::uint16_t>(firstSet);
                    const auto b = static_cast<std::uint16_t>(lastSet);
                    // Example for adsorption at 0.1, 0.2, 0.3, 0.4 and 0.5 with the second and
                    // fourth selected: the edges are 0.15 and 0.45, and the point at 0.3 gets its
                    // bit. A selection reaching the end of the branch has no outer neighbour and
                    // takes the limit of the scale instead.
                    const double lowerEdge = (a == 0 || a == first) ? (desorption ? open : 0.0)
                                                                    : (value(a) + value(a - 1)) / 2.0;
                    const double upperEdge = (b + 1 >= end) ? (desorption ? 0.0 : open)
                                                            : (value(b) + value(b + 1)) / 2.0;
                    // On desorption, pressure falls as the index rises, so lowerEdge is normally
                    // the larger value there; min and max put the two in order.
                    range.low = std::max(0.0, std::min(lowerEdge, upperEdge));
                    range.high = std::max(lowerEdge, upperEdge);
                    // Points below 0 (a faulty older table) give no range:
                    // the open end, as for no selection.
                    if (range.high < 0.0)
                        range.low = range.high = open;
                }
                marks = true;
            }
            options.SetPressureRange(reportId, range);
            if (marks)
                for (std::uint16_t i = first; i < end; ++i)
                    mark[i] = !GetAt(i).TestFlag(k) && value(i) > range.low && value(i) < range.high;
        }
        // Overwrites the old bit in every row, so rows of the other branch end up with it cleared.
        for (std::uint16_t i = 0; i < rowCount; ++i)
            GetAt(i).SetFlag(k, mark[i]);
    }
    return true;
}

// Resizes the three vectors to the row count, so one index addresses the same point in each;
// earlier contents are replaced.
std::uint16_t CGasCollPressTable::GetReducedColumns(std::vector<double>& corrected, std::vector<double>& relative,
                                                    std::vector<double>& adsorbed) const
{
    const std::uint16_t n = GetCount();
    corrected.resize(n);
    relative.resize(n);
    adsorbed.resize(n);
    for (std::uint16_t i = 0; i < n; ++i) {
        const CPressureData& row = GetAt(i);
        corrected[i] = row.ValueAtConst(3);
        relative[i] = row.ValueAtConst(1);
        adsorbed[i] = row.ValueAtConst(4);
    }
    return n;
}
