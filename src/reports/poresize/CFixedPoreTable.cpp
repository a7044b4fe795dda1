#include "reports/poresize/CFixedPoreTable.h"

#include <algorithm>

#include <cmath>
#include <typeinfo>

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/ReportTableBuilders.h"

namespace {

// A stored pore size or default row this table can hold: finite, not
// negative, not beyond a metre of pore. A denormal default row is no
// program's value either.
bool PlausibleSize(double d, bool isDefault)
{
    if (!std::isfinite(d) || d < 0.0 || d > 1e10)
        return false;
    return !isDefault || d == 0.0 || d >= 1e-6;
}

// strict: every row a real pore size (not 0), as the older tables held.
bool ReadRows(std::istream& is, std::uint16_t n, double fill, std::vector<double>& rows, bool strict)
{
    const std::int64_t left = bin::BytesLeft(is);
    if (left >= 0 && left < static_cast<std::int64_t>(n) * 8)
        return false;
    rows.assign(n, fill);
    for (double& d : rows)
        if (!bin::ReadInto(is, d) || !PlausibleSize(d, false) || (strict && d < 1e-6))
            return false;
    return true;
}

} // namespace

bool CFixedPoreTable::ReadBody(std::istream& is)
{
    const std::streampos start = is.tellg();
    std::uint16_t n = 0;
    std::uint16_t reserved = 0;
    double readDefault = 0.0;
    std::vector<double> read;
    if (bin::ReadInto(is, n) && bin::ReadInto(is, reserved) && bin::ReadInto(is, readDefault) && n <= kMaxRows &&
        reserved == 0 && PlausibleSize(readDefault, true) && ReadRows(is, n, readDefault, read, false)) {
        rows = std::move(read);
        defaultRow = readDefault;
        return true;
    }
    // Tables this program wrote before it kept the reserved word and the
    // default row hold the count and the rows alone: read so when the
    // stream can go back.
    if (start == std::streampos(-1))
        return false;
    is.clear();
    is.seekg(start);
    if (!is || !bin::ReadInto(is, n) || n > kMaxRows || !ReadRows(is, n, 0.0, read, true))
        return false;
    rows = std::move(read);
    defaultRow = 0.0;
    return true;
}

bool CFixedPoreTable::WriteBody(std::ostream& os) const
{
    bin::Write(os, static_cast<std::uint16_t>(rows.size()));
    bin::Write(os, std::uint16_t{0});
    bin::Write(os, defaultRow);
    for (double d : rows)
        bin::Write(os, d);
    return static_cast<bool>(os);
}

void CFixedPoreTable::AddToOptionsTable(CReportOptionsTable& table) const
{
    table.AddRow(CStr(5520), u" "_s);
    table.AddRow(u" "_s, (CFormat(CStr(5521)) % units::BJHPoreDim.GetUnitText(false) % units::Length.GetUnitText(true))
                             .Str());
    const TFormatter<double>& size = DPoreSize::GetStaticFormatter();
    const CStr unit = units::Length.GetUnitText(true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        CStr value = (CFormat(u"%.2f"_s) % size.ToDisplay(rows[i])).Str();
        value.Append(u" "_s);
        value.Append(unit);
        table.AddRow((CFormat(u"%d"_s) % static_cast<int>(i)).Str(), value);
    }
    table.AddRow(CStr(), CStr());
}

bool CFixedPoreTable::FillToMinimum()
{
    if (rows.size() >= kMinRows)
        return false;
    // Each added row halves the one above it: a one-row table that received
    // its own last size again would hold two equal rows against the falling
    // rule (and a zero-width interval in the tabular report).
    double next = rows.empty() ? 10.0 : rows.back() / 2.0;
    while (rows.size() < kMinRows) {
        rows.push_back(next);
        next /= 2.0;
    }
    return true;
}

namespace {

// 2·a − b: the next size of a falling run, beyond the maximum the fallback.
// Below the smallest pore size, half the last row, but never below that
// size: a last row already there leaves no room (none).
std::optional<double> Extrapolate(double edge, double inner, double halfFallback)
{
    const double e = 2.0 * edge - inner;
    if (e > CFixedPoreTable::kMaxSize)
        return CFixedPoreTable::kMinSize;
    if (e < CFixedPoreTable::kMinSize) {
        if (edge <= CFixedPoreTable::kMinSize)
            return std::nullopt;
        return std::max(halfFallback, CFixedPoreTable::kMinSize);
    }
    return e;
}

} // namespace

std::optional<double> CFixedPoreTable::NewAppendedSize() const
{
    if (rows.size() >= kMaxRows)
        return std::nullopt;
    if (rows.empty())
        return kMinSize;
    if (rows.size() == 1)
        return rows[0] / 2.0;
    const double last = rows[rows.size() - 1];
    return Extrapolate(last, rows[rows.size() - 2], last / 2.0);
}

std::optional<double> CFixedPoreTable::NewInsertedSize(std::size_t at) const
{
    // A full table, or one of fewer than two rows, takes what an appended
    // row would be.
    if (rows.size() >= kMaxRows || rows.size() < 2)
        return NewAppendedSize();
    if (at > 0 && at < rows.size())
        return (rows[at - 1] + rows[at]) / 2.0;
    if (at == 0) {
        // A new first row stands above the old one: past the largest pore
        // size it goes halfway up to it (the smallest size there would
        // break the falling order); a first row at the largest size leaves
        // no room.
        const double e = 2.0 * rows[0] - rows[1];
        if (e <= kMaxSize)
            return e;
        if (rows[0] >= kMaxSize)
            return std::nullopt;
        return (rows[0] + kMaxSize) / 2.0;
    }
    return NewAppendedSize();
}

bool CFixedPoreTable::IsAcceptedAt(std::size_t at, double size) const
{
    if (rows.size() <= 1 || at >= rows.size())
        return true;
    if (at == 0)
        return size > rows[1];
    if (at == rows.size() - 1)
        return rows[at - 1] > size;
    return rows[at - 1] > size && size > rows[at + 1];
}

void CFixedPoreTable::ClearToMinimum()
{
    if (rows.size() > kMinRows)
        rows.resize(kMinRows);
}

namespace {

// The table lists each row's size (Å, 14 significant digits) under label 3451.
const bool s_fixedPoreRegistered = NMeta::RegisterType(
    typeid(CFixedPoreTable),
    NMeta::MakeStructDesc({}, {NMeta::MakeMemberEntry(&CFixedPoreTable::rows, DescriberFromValue(3451),
                                                      NMeta::MakeIterableSerializer<std::vector<double>>(
                                                          NMeta::MakeValueSerializerB()))}));

} // namespace
