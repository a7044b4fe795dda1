/*
 * Holds the sample records of a series in two vectors of shared pointers, one by file name and one
 * by time, and answers questions about sample i in either order. The name vector is the master:
 * Compute and ReadBody fill it, and WriteBody stores it alone. Rebuild derives the time vector and
 * the first and last times from it, so it has to follow a change of the name vector before indexed
 * access works again.
 */
#include "spc/CSPCAllData.h"

#include <algorithm>

#include "foundation/BinaryIO.h"
#include "spc/CBaseSPCVariable.h"
#include "spc/CSPCReportOpt.h"

namespace {
constexpr std::int64_t kSecondsPerDay = 86400;
// The start of 1972 in seconds since 1970 (730 days).
constexpr std::int64_t k1972 = 730 * kSecondsPerDay;
// The smallest record: time stamp, empty text, empty path, count.
constexpr std::int64_t kMinRecordSize = 1 + 18 + 1 + 1 + 2;
} // namespace

void CSPCAllData::SetDefaults()
{
    m_byName.clear();
    m_byDate.clear();
    m_first = m_last = 0;
}

std::uint32_t CSPCAllData::GetSize() const
{
    // The version byte and the u16 count come before the records.
    std::uint32_t size = 3;
    for (const DataPtr& data : m_byName)
        size += data->GetSize();
    return size;
}

bool CSPCAllData::ReadBody(std::istream& is)
{
    if (!m_options)
        return false;
    SetDefaults();
    const std::int64_t left = bin::BytesLeft(is);
    const auto count = bin::Read<std::uint16_t>(is);
    // The bytes left were taken before the count was read, hence the 2 taken off: 100 records need
    // at least 2300 bytes after the count. A negative length skips the test.
    if (!is || (left >= 0 && std::int64_t{count} * kMinRecordSize > left - 2)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        auto data = std::make_shared<CSPCData>();
        // A record that fails leaves the earlier ones in the name order only; the two sizes then
        // differ and GetData answers its empty record.
        if (!data->Read(is))
            return false;
        m_byName.push_back(data);
    }
    Rebuild();
    return true;
}

bool CSPCAllData::WriteBody(std::ostream& os) const
{
    // The count is stored as u16, so a longer series is refused before a byte of the body is
    // written.
    if (m_byName.size() > 0xFFFF)
        return false;
    bin::Write(os, static_cast<std::uint16_t>(m_byName.size()));
    for (const DataPtr& data : m_byName)
        if (!data->Write(os))
            return false;
    return static_cast<bool>(os);
}

void CSPCAllData::InsertByName(const DataPtr& data)
{
    const CStr& name = data->GetFileSpec().GetBaseName();
    const auto at = std::lower_bound(m_byName.begin(), m_byName.end(), name, [](const DataPtr& item, const CStr& n) {
        return item->GetFileSpec().GetBaseName().Compare(n) < 0;
    });
    m_byName.insert(at, data);
}

void CSPCAllData::Rebuild()
{
    m_byDate.clear();
    for (const DataPtr& data : m_byName) {
        const std::int64_t t = data->GetTime();
        // Finds the first record that is not earlier than t. With A and B at time 100 and C at 50,
        // the list grows as A, then B A, then C B A.
        const auto at = std::lower_bound(m_byDate.begin(), m_byDate.end(), t,
                                         [](const DataPtr& item, std::int64_t time) { return item->GetTime() < time; });
        m_byDate.insert(at, data);
    }
    m_first = m_byDate.empty() ? 0 : m_byDate.front()->GetTime();
    m_last = m_byDate.empty() ? 0 : m_byDate.back()->GetTime();
}

bool CSPCAllData::Compute()
{
    if (!m_options)
        return false;
    SetDefaults();
    const std::vector<std::uint16_t> ids = m_options->GetVarList().GetIds();
    for (const CFileSpec& path : m_options->GetSampleList().GetSampleFiles()) {
        if (!path.FolderExists() || !path.FileExists())
            continue;
        // A null result adds no record, so the series can be shorter than the sample list.
        if (DataPtr data = m_options->ComputeSampleData(path, ids))
            InsertByName(data);
    }
    Rebuild();
    return true;
}

const CSPCData& CSPCAllData::GetData(std::size_t i, int order) const
{
    static const CSPCData kEmpty;
    const auto& list = Order(order);
    if (i >= list.size() || m_byName.size() != m_byDate.size())
        return kEmpty;
    return *list[i];
}

std::size_t CSPCAllData::MapIndex(std::size_t i, int fromOrder, int toOrder) const
{
    const int from = fromOrder == 1 ? 1 : 0;
    const int to = toOrder == 1 ? 1 : 0;
    if (from == to)
        return i;
    const auto& source = Order(from);
    const auto& target = Order(to);
    if (i >= source.size() || target.empty())
        return 0;
    // Compares the pointers, so it finds this very record even where another has the same name or
    // time.
    const auto it = std::find(target.begin(), target.end(), source[i]);
    return it == target.end() ? 0 : static_cast<std::size_t>(it - target.begin());
}

double CSPCAllData::GetXValue(std::size_t i, std::uint16_t sort) const
{
    const std::int64_t t = GetData(i, NSPC::OrderOf(sort)).GetTime();
    switch (sort) {
    case NSPC::kDate:
    case NSPC::kName: return static_cast<double>(i) + 1.0;
    // A time 1096 days after the start of 1970 gives 1972 + 366 / 365.25, about 1973.002.
    case NSPC::kYear: return 1972.0 + static_cast<double>(t - k1972) / kSecondsPerDay / 365.25;
    // The earliest sample stands at 1, and one taken 120 seconds later at 3.
    case NSPC::kMinutes: return static_cast<double>(t - m_first) / 60.0 + 1.0;
    case NSPC::kDays: return static_cast<double>(t - m_first) / kSecondsPerDay + 1.0;
    default: return 0.0;
    }
}

bool CSPCAllData::HasValue(std::size_t i, const CBaseSPCVariable& variable, int order) const
{
    return GetData(i, order).FindValue(variable.GetId()).has_value();
}

TFormattedNumeric<double> CSPCAllData::GetValue(std::size_t i, const CBaseSPCVariable& variable, int order) const
{
    TFormattedNumeric<double> value = variable.MakeNumeric();
    // A missing value becomes 0 here and looks like a measured 0, which is why the chart code asks
    // HasValue first.
    value.SetValue(GetData(i, order).FindValue(variable.GetId()).value_or(0.0));
    return value;
}

std::size_t CSPCAllData::CountWithValue(const CBaseSPCVariable& variable) const
{
    return static_cast<std::size_t>(std::count_if(m_byName.begin(), m_byName.end(), [&variable](const DataPtr& d) {
        return d->FindValue(variable.GetId()).has_value();
    }));
}
