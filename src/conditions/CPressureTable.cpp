/*
 * Manages the rows of a pressure table: it copies them, loads and saves them, turns target ranges
 * into single targets, and fills report tables. Bit n of a row's selection word belongs to
 * position n of m_reportList, and that list is not part of the stored body, so it has to be in
 * place before a read. Saving and sizing first turn the bits back into ids, as the ids decide a
 * row's length. The table hands its assignment index and flag to the rows, since copying a row
 * does not carry them. The last methods translate the flags of older files into the same bits.
 */
#include "conditions/CPressureTable.h"
#include "conditions/ConditionsReflection.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/MeasuredDigits.h"
#include "foundation/QuantityTypes.h"

#include <cmath>
#include <limits>

namespace {

// Report ids of the report types whose selections older files carry.
constexpr std::uint16_t kSummary = 100;
constexpr std::uint16_t kBET = 103;
constexpr std::uint16_t kLangmuir = 104;
constexpr std::uint16_t kTPlot = 105;
constexpr std::uint16_t kBJHAds = 106;
constexpr std::uint16_t kBJHDes = 107;
constexpr std::uint16_t kHK = 108;
constexpr std::uint16_t kDubinin = 109;
constexpr std::uint16_t kMP = 110;

// The smallest stored row: the untagged form without ids.
constexpr std::int64_t kMinRowBytes = 3 * 8 + 2 + 1 + 1;

CStr WithUnit(int text, const CStr& unit)
{
    return FormatFromResource(text) % unit;
}

} // namespace

CPressureTable::CPressureTable() = default;

CPressureTable::CPressureTable(std::vector<std::uint16_t> reportList) : m_reportList(std::move(reportList)) {}

CPressureTable::CPressureTable(const CPressureTable& other) : CDataContainer(other)
{
    AssignAll(other);
}

CPressureTable& CPressureTable::Assign(const CPressureTable& other)
{
    LinkConditionsReflection();
    if (this == &other)
        return *this;
    CDataContainer::operator=(other);
    std::vector<CPressureData> rows;
    rows.reserve(other.m_rows.size());
    for (std::size_t i = 0; i < other.m_rows.size(); ++i) {
        CPressureData row; // a fresh assignment word, set below
        row = other.m_rows[i];
        rows.push_back(row);
    }
    m_rows = std::move(rows);
    m_mode = other.m_mode;
    m_reportList = other.m_reportList;
    m_gases = other.m_gases;
    // This has to follow the filling of the rows: push_back went through the copy constructor,
    // which put each row back to index 0 and flag 1.
    SetAssignment(other.m_assignmentIndex);
    SetAssignmentFlag(other.m_assignmentFlag);
    m_absoluteCollection = 0;
    return *this;
}

CPressureTable& CPressureTable::AssignAll(const CPressureTable& other)
{
    const std::uint16_t flag = other.m_absoluteCollection;
    Assign(other);
    // Assign clears the flag, so the other table's value goes in afterwards.
    m_absoluteCollection = flag;
    return *this;
}

// Resets the values but not the shape: the number of rows, the report list, the gases and the
// assignment stay. The rows keep their own assignment words too, because operator= does not copy
// them.
void CPressureTable::SetDefaults()
{
    m_mode = 1;
    CPressureData zero;
    zero.ValueAt(1) = 1e-9;
    zero.ValueAt(3) = 1e-5;
    for (CPressureData& row : m_rows)
        row = zero;
    m_absoluteCollection = 0;
}

bool CPressureTable::Append(const CPressureData& row)
{
    // The stored count is a u16, so 65535 rows is the limit and a further one is refused.
    if (m_rows.size() >= std::numeric_limits<std::uint16_t>::max())
        return false;
    m_rows.push_back(row);
    // The copy just made has a fresh assignment word, so the table's own goes in. Only the low
    // byte of the index fits: 300 would become 44.
    m_rows.back().SetAssignmentIndex(static_cast<std::uint8_t>(m_assignmentIndex & 0xFF));
    m_rows.back().SetAssignmentFlag(m_assignmentFlag);
    return true;
}

bool CPressureTable::RemoveAt(std::uint16_t index)
{
    if (index >= m_rows.size())
        return false;
    m_rows.erase(m_rows.begin() + index);
    return true;
}

std::uint16_t CPressureTable::Resize(std::uint16_t count)
{
    while (m_rows.size() > count)
        m_rows.pop_back();
    while (m_rows.size() < count)
        Append(m_default);
    return GetCount();
}

std::uint16_t CPressureTable::SetPressureModeIfEmpty(std::uint16_t mode)
{
    // The mode decides how the stored pressures are understood, so it is fixed once there are
    // rows. The return value tells the caller which mode holds.
    if (m_rows.empty())
        m_mode = mode;
    return m_mode;
}

void CPressureTable::SetAssignment(std::uint16_t index)
{
    m_assignmentIndex = index;
    for (CPressureData& row : m_rows)
        row.SetAssignmentIndex(static_cast<std::uint8_t>(index & 0xFF));
}

void CPressureTable::SetAssignmentFlag(std::uint8_t flag)
{
    m_assignmentFlag = flag;
    for (CPressureData& row : m_rows)
        row.SetAssignmentFlag(flag);
}

void CPressureTable::SetAllSelections(bool on)
{
    for (CPressureData& row : m_rows)
        row.SetAllFlags(on);
}

void CPressureTable::SelectionsToReportIds() const
{
    // The ids are the stored form of the selections; rebuilding them changes
    // nothing a reader of the table sees.
    auto& self = const_cast<CPressureTable&>(*this);
    for (CPressureData& row : self.m_rows)
        row.FlagsToReportIds(m_reportList);
}

std::uint32_t CPressureTable::GetSize() const
{
    SelectionsToReportIds();
    // Besides the rows: one byte that WriteBody does not put out itself, the count, a zero word,
    // the default row, the mode and the collection flag. Without ids, two rows give 9 + 66 + 132 =
    // 207.
    std::uint32_t size = 1 + 2 + 2 + m_default.GetSize() + 2 + 2;
    for (const CPressureData& row : m_rows)
        size += row.GetSize();
    return size;
}

bool CPressureTable::WriteBody(std::ostream& os) const
{
    SelectionsToReportIds();
    bin::Write(os, GetCount());
    bin::Write(os, std::uint16_t{0});
    m_default.WriteBody(os);
    for (const CPressureData& row : m_rows)
        row.WriteBody(os);
    bin::Write(os, m_mode);
    bin::Write(os, m_absoluteCollection);
    return static_cast<bool>(os);
}

bool CPressureTable::ReadBaseBody(std::istream& is)
{
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    bin::Read<std::uint16_t>(is);
    if (!is || !m_default.Read(is))
        return false;
    const std::int64_t left = bin::BytesLeft(is);
    // Checked before Resize, so that a damaged count does not create rows the stream cannot fill:
    // 60000 rows need at least 1680000 bytes. A negative number of bytes left turns the check off.
    if (left >= 0 && std::int64_t(count) * kMinRowBytes > left) {
        is.setstate(std::ios::failbit);
        return false;
    }
    Resize(count);
    for (CPressureData& row : m_rows) {
        if (!row.Read(is))
            return false;
    }
    m_mode = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    // Rows stored before the range start existed carry 0 there and begin where the row before
    // ends: ends of 0.1 and 0.3 give the second row a start of 0.1. Row 0 has nothing before it
    // and keeps 0.
    for (std::size_t i = 1; i < m_rows.size(); ++i)
        if (m_rows[i].rangeStart == 0.0)
            m_rows[i].rangeStart = m_rows[i - 1].ValueAt(1);
    for (CPressureData& row : m_rows)
        row.FlagsFromReportIds(m_reportList);
    return true;
}

// Reads versions 3 and 4, which differ from the base form by one byte before the rows and a mark
// byte after each row. That is why the smallest row counts as 29 bytes here.
bool CPressureTable::ReadOldBody(std::istream& is)
{
    const std::uint16_t count = bin::Read<std::uint16_t>(is);
    bin::Read<std::uint16_t>(is);
    if (!is || !m_default.Read(is))
        return false;
    const std::int64_t left = bin::BytesLeft(is);
    if (left >= 0 && std::int64_t(count) * (kMinRowBytes + 1) > left) {
        is.setstate(std::ios::failbit);
        return false;
    }
    Resize(count);
    bin::Read<std::uint8_t>(is);
    for (CPressureData& row : m_rows) {
        if (!is || !row.ReadBodyWithMark(is))
            return false;
    }
    m_mode = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    for (CPressureData& row : m_rows)
        row.FlagsFromReportIds(m_reportList);
    return true;
}

bool CPressureTable::ReadBody(std::istream& is)
{
    const std::uint8_t v = GetVersionByte();
    const bool ok = (v == 3 || v == 4) ? ReadOldBody(is) : ReadBaseBody(is);
    if (!ok)
        return false;
    // The stretches passed over add up to 20 bytes for version 2, 58 for versions 3 to 5 and 36
    // for version 6; from version 7 there are none. The buffer has to hold the longest single one.
    char skip[36];
    if (v >= 2 && v <= 5)
        bin::ReadBytes(is, skip, 20);
    if (v >= 3) {
        if (v < 6)
            bin::ReadBytes(is, skip, 2);
        if (v < 7)
            bin::ReadBytes(is, skip, 36);
    }
    m_absoluteCollection = v >= 4 ? bin::Read<std::uint16_t>(is) : 0;
    return static_cast<bool>(is);
}

// Call this after a read, since reading sets m_mode and would undo it. Only version bytes 0 and 1
// are affected, and the result tells whether the mode was replaced.
bool CPressureTable::ResetModeForOldVersion()
{
    if (GetVersionByte() > 1)
        return false;
    m_mode = 0;
    return true;
}

std::vector<CKVPoint> CPressureTable::ExtractPoints(unsigned valueIndex) const
{
    std::vector<CKVPoint> points;
    points.reserve(m_rows.size());
    for (const CPressureData& row : m_rows)
        points.emplace_back(row.ValueAtConst(valueIndex), row.ValueAtConst(4));
    return points;
}

// Expansion of the target ranges. Row 0's range start is the first target
// (when above 1e-9); each row then steps from the pressure reached towards
// its end by its increment and ends on its end pressure. A row whose end is
// not above the pressure reached starts the descending leg, which steps
// down. Step points within half a displayed digit of the end are left out,
// so the end is not doubled by rounding. An increment that is not a
// positive number adds no step points (a stored one is not checked by the
// editor's limits), and no more than kMaxTargets targets are made.
void CPressureTable::ExpandTargets(std::vector<double>& absolute, std::vector<double>& relative,
                                   std::vector<double>& dose, std::vector<double>& interval,
                                   std::uint16_t& count) const
{
    absolute.clear();
    relative.clear();
    dose.clear();
    interval.clear();
    count = 0;
    if (m_rows.empty())
        return;

    // Each target adds one entry to all four lists, so equal positions belong together. A result
    // of false means the lists are full, and the row loop then stops.
    auto append = [&](double v, const CPressureData& row) {
        if (relative.size() >= kMaxTargets)
            return false;
        // An absolute table holds pressures divided by 1000, so 0.76 becomes 760 mmHg.
        absolute.push_back(v * 1000.0);
        relative.push_back(v);
        dose.push_back(row.doseIncrement.GetValue());
        interval.push_back(static_cast<double>(row.interval.GetValue()));
        return true;
    };

    // Only row 0's range start is used; later rows go on from p, the end of the row before.
    double p = m_rows[0].rangeStart;
    if (p > 1e-9) {
        append(p, m_rows[0]);
        count = 1;
    }
    const int digits = DPressureRel().GetFormatter().GetDisplayFormat().digits;
    const double half = 0.5 * std::pow(10.0, -digits);

    // count covers the targets of the rising leg alone. Start 0.1, increment 0.1 and end 0.3 give
    // 0.1, 0.2, 0.3 and a count of 3; a next row ending at 0.1 with the same increment adds 0.2
    // and 0.1, and count stays 3. Once set, descending is not cleared, so a later rise is not
    // counted either.
    bool descending = false;
    for (const CPressureData& row : m_rows) {
        const double end = row.ValueAtConst(1);
        const double step = row.increment.GetValue();
        const bool stepping = std::isfinite(step) && step > 0.0;
        if (end > p) {
            if (!descending)
                ++count;
            if (stepping) {
                for (p += step; p < end - half; p += step) {
                    if (!append(p, row))
                        return;
                    if (!descending)
                        ++count;
                }
            }
        } else {
            descending = true;
            if (stepping) {
                for (p -= step; p > end + half; p -= step)
                    if (!append(p, row))
                        return;
            }
        }
        if (!append(end, row))
            return;
        p = end;
    }
}

void CPressureTable::AddReportTables(SReportTables& out, bool absolute, bool withDosing, bool headings) const
{
    const CStr unit = absolute ? DPressureAbs().GetUnitsText() : DPressureRel().GetUnitsText();
    std::vector<CStr> columns = {WithUnit(8627, unit), WithUnit(8629, unit)};
    if (withDosing) {
        columns.push_back(WithUnit(6311, DVolumeAds().GetUnitsText()));
        columns.push_back(CStr(6312));
    }
    columns.push_back(WithUnit(8628, unit));
    // The frame's width shared by the columns: in the default inch the
    // increment's heading cut its unit ("(P/" on one line, "Po)" below).
    const std::size_t count = columns.size();
    SReportTable& table = NewStandardTable(out, CStr(6293), headings, std::move(columns));
    // The width of 700 is divided evenly: 233 for three columns, 140 for five.
    if (headings)
        table.layout.assign(count, SReportTable::SColumnLayout{static_cast<std::int32_t>(700 / count), 0});

    auto pressure = [absolute](double stored) {
        return absolute ? DPressureAbs(stored * 1000.0).GetEditText() : DPressureRel(stored).GetEditText();
    };
    // The cells must keep the order of the headings above, with dose and interval under the same
    // condition.
    for (const CPressureData& row : m_rows) {
        std::vector<CStr> line;
        line.push_back(pressure(row.rangeStart));
        line.push_back(row.increment.GetValue() > 0.0 ? pressure(row.increment.GetValue()) : CStr());
        if (withDosing) {
            line.push_back(row.doseIncrement.GetValue() > 0.0 ? row.doseIncrement.GetEditText() : u" "_s);
            line.push_back(row.interval.GetValue() != 0 ? CStr(CFormat("%d") % int(row.interval.GetValue()))
                                                        : CStr());
        }
        line.push_back(pressure(row.ValueAtConst(1)));
        table.lines.push_back(std::move(line));
    }
}

void CPressureTable::AddPointsReportTable(SReportTables& out, bool alternativeTitle,
                                          const SReportExportFlags& flags) const
{
    // Flag 5 brings absolute pressure, quantity dosed and time. Flag 4 brings quantity adsorbed
    // with one pressure, relative or absolute as the table uses it. If both are set for a relative
    // table, both pressure columns appear.
    const bool absoluteColumn = flags.Get(5) || (flags.Get(4) && !UsesRelativePressures());
    const bool relativeColumn = flags.Get(4) && UsesRelativePressures();
    const bool dosedColumn = flags.Get(5);
    const bool adsorbedColumn = flags.Get(4);
    const bool timeColumn = flags.Get(5);
    std::vector<CStr> columns;
    if (absoluteColumn)
        columns.push_back(WithUnit(6300, DPressureAbs().GetUnitsText()));
    if (relativeColumn)
        columns.push_back(WithUnit(6295, DPressureRel().GetUnitsText()));
    if (dosedColumn)
        columns.push_back(WithUnit(6309, DQuantityDosed().GetUnitsText()));
    if (adsorbedColumn)
        columns.push_back(WithUnit(6301, DVolumeAds().GetUnitsText()));
    if (timeColumn)
        columns.push_back(CFormat("%s (%s)") % CStr(6294) % CStr(10279));
    if (columns.empty())
        return;
    SReportTable& table =
        NewStandardTable(out, CStr(alternativeTitle ? 6297 : 6296), flags.Get(1), std::move(columns));
    for (const CPressureData& row : m_rows) {
        std::vector<CStr> line;
        // The measured pressures at a measurement's seven digits in the
        // unit picked (304 mmHg listed as 405.300100 mbar, not 405.300096).
        if (absoluteColumn)
            line.push_back(
                DPressureAbs(MeasuredBaseValue(DPressureAbs::GetStaticFormatter(), row.ValueAtConst(3))).GetEditText());
        if (relativeColumn)
            line.push_back(
                DPressureRel(MeasuredBaseValue(DPressureRel::GetStaticFormatter(), row.ValueAtConst(1))).GetEditText());
        if (dosedColumn)
            line.push_back(DQuantityDosed(row.ValueAtConst(2)).GetEditText());
        if (adsorbedColumn)
            line.push_back(DVolumeAds(row.ValueAtConst(4)).GetEditText());
        if (timeColumn)
            line.push_back(CFormat("%d") % int(row.GetMinutes()));
        table.lines.push_back(std::move(line));
    }
}

void CPressureTable::UpdateMassSpecGases(const CMassSpecList& gases)
{
    // Gases no longer in the list go first. Counting down keeps the remaining indexes valid while
    // entries are removed.
    for (std::int32_t i = m_gases.GetCount() - 1; i >= 0; --i) {
        const CStr name = m_gases.GetAt(i).name;
        if (gases.IndexOf(name) < 0)
            m_gases.Remove(name);
    }
    const CMassSpecTable& table = GetMassSpecTable();
    for (const SMassSpecTableEntry& gas : gases) {
        const std::int32_t index = table.IndexOf(gas.name);
        if (index < 0 || m_gases.IndexOf(gas.name) >= 0)
            continue;
        const SMassSpecTableEntry& known = table.GetAt(index);
        // Without a positive first intensity the gas is left out; the size test must come first,
        // as the row may be empty.
        if (known.intensities.GetSize() > 0 && known.intensities[0] > 0.0)
            m_gases.Append(known);
    }
}

// ---------------------------------------------------------------- legacy selections

int CPressureTable::PositionOf(std::uint16_t reportId) const
{
    // Stops at 31 positions, because later reports have no bit; they are answered with -1 like
    // reports not in the list.
    for (std::size_t i = 0; i < m_reportList.size() && i < CPressureData::kMaxReportIds; ++i)
        if (m_reportList[i] == reportId)
            return static_cast<int>(i);
    return -1;
}

void CPressureTable::Select(std::size_t row, std::uint16_t reportId)
{
    const int pos = PositionOf(reportId);
    // An absent report or a row past the end is passed over, so callers need not test for either.
    if (pos >= 0 && row < m_rows.size())
        m_rows[row].SetFlag(static_cast<std::uint16_t>(pos), true);
}

void CPressureTable::SelectLegacy(const std::vector<std::uint8_t>& flags, const std::uint16_t (&ids)[3])
{
    // Old bits are dropped first, so each call replaces the selections of the one before, and rows
    // beyond the flags end up with none.
    SetAllSelections(false);
    const bool both = PositionOf(kBET) >= 0 && PositionOf(kLangmuir) >= 0;
    for (std::size_t i = 0; i < m_rows.size() && i < flags.size(); ++i) {
        const std::uint8_t f = flags[i];
        if ((f & 1) && both) {
            Select(i, kBET);
            Select(i, kLangmuir);
        }
        if (f & 2)
            Select(i, kTPlot);
        // Bits 2 to 4 go to ids[0] to ids[2]. With all the reports in the list, a flag byte of 11
        // (1 + 2 + 8) sets kBET, kLangmuir, kTPlot and ids[1].
        for (int b = 0; b < 3; ++b)
            if (f & (4 << b))
                Select(i, ids[b]);
    }
}

void CPressureTable::SelectFromLegacyFlagsA(const std::vector<std::uint8_t>& flags)
{
    SelectLegacy(flags, {kHK, kDubinin, kMP});
}

void CPressureTable::SelectFromLegacyFlagsB(const std::vector<std::uint8_t>& flags)
{
    SelectLegacy(flags, {kBJHAds, kBJHDes, kSummary});
}

void CPressureTable::SelectFromLegacyPoints(const std::vector<float>& pressures, float po,
                                            const std::vector<std::uint8_t>& flags, std::uint8_t summaryMode)
{
    SetAllSelections(false);
    const std::size_t n = std::min(m_rows.size(), std::min(pressures.size(), flags.size()));
    const bool both = PositionOf(kBET) >= 0 && PositionOf(kLangmuir) >= 0;
    bool ascending = true;
    bool allAscending = true;
    float previous = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const float r = pressures[i] / po;
        // ascending goes false at the first drop in pressure and stays so, which leaves later
        // rises with kBJHDes. With po 760, pressures 100, 400, 300 give kBJHAds twice and then
        // kBJHDes.
        if (i > 0 && r < previous)
            ascending = false;
        allAscending = allAscending && ascending;
        previous = r;
        if ((flags[i] & 1) && both) {
            Select(i, kBET);
            Select(i, kLangmuir);
        }
        if (flags[i] & 2)
            Select(i, kTPlot);
        if (r < 1.0f)
            Select(i, ascending ? kBJHAds : kBJHDes);
    }
    if (summaryMode == 0 || n == 0)
        return;

    int highest = -1;
    for (std::size_t i = 0; i < n; ++i)
        if (pressures[i] > 0.0f && (highest < 0 || pressures[i] > pressures[static_cast<std::size_t>(highest)]))
            highest = static_cast<int>(i);
    int found = -1;
    // Mode 1 walks back from the highest point to the nearest one below po; mode 2 walks forward
    // from the point after it. Any other mode finds nothing.
    if (summaryMode == 1) {
        for (int i = highest; i >= 0; --i)
            if (pressures[static_cast<std::size_t>(i)] < po) {
                found = i;
                break;
            }
    } else if (summaryMode == 2) {
        for (std::size_t i = highest < 0 ? 0 : static_cast<std::size_t>(highest) + 1; i < n; ++i)
            if (pressures[i] < po) {
                found = static_cast<int>(i);
                break;
            }
    }
    if (found < 0)
        return;
    Select(static_cast<std::size_t>(found), kSummary);
    // A run that never falls gets a second point. With po 760, pressures 100, 400, 700 find index
    // 2 and add 1; with a further 760 at the end the last ratio is 1, index 2 is found again and 0
    // is added. A negative index adds nothing.
    if (summaryMode == 1 && allAscending && PositionOf(kSummary) >= 0) {
        const float last = pressures[n - 1] / po;
        const int extra = last < 1.0f ? found - 1 : found - 2;
        if (extra >= 0)
            Select(static_cast<std::size_t>(extra), kSummary);
    }
}
