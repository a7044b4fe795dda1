/*
 * Keeps an ordered, owned sequence of reports and turns it into a counted record and back. Reading
 * goes through NewReport, which maps each stored kind code to a concrete report that then reads
 * its own record. Editing goes through InsertAt, which holds the null, range and size checks, so
 * InsertCopiesFrom relies on it instead of repeating them.
 */
#include "scriptreports/CScrRptList.h"

#include "foundation/BinaryIO.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptSummary.h"

int CScrRptList::CountSelected() const
{
    int n = 0;
    for (const auto& report : m_reports)
        n += report->IsSelected() ? 1 : 0;
    return n;
}

std::unique_ptr<CScrRpt> CScrRptList::NewReport(std::uint16_t kind) const
{
    switch (kind) {
    case CScrRpt::kLog: return std::make_unique<CScrRptLog>();
    case CScrRpt::kData: return std::make_unique<CScrRptData>(m_flavour);
    case CScrRpt::kSummary: return std::make_unique<CScrRptSummary>(m_flavour);
    default: return nullptr;
    }
}

std::uint32_t CScrRptList::GetSize() const
{
    // The 3 is the version byte and the 16-bit count, and the 2 added per report is its kind code.
    // Reports of 50 and 70 bytes give 3 + 52 + 72 = 127.
    std::uint32_t size = 3;
    for (const auto& report : m_reports)
        size += report->GetSize() + 2;
    return size;
}

bool CScrRptList::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(m_reports.size()));
    for (const auto& report : m_reports) {
        bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(report->GetKind()));
        if (!report->Write(os))
            return false;
    }
    return static_cast<bool>(os);
}

bool CScrRptList::ReadBody(std::istream& is)
{
    m_reports.clear();
    const auto count = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto kind = bin::Read<std::uint16_t>(is);
        std::unique_ptr<CScrRpt> report = is ? NewReport(kind) : nullptr;
        // An unknown kind has no known record length, so nothing after it could be located. The
        // failbit lets callers that test only the stream see the failure too.
        if (!report || !report->Read(is) || !is) {
            m_reports.clear();
            is.setstate(std::ios::failbit);
            return false;
        }
        m_reports.push_back(std::move(report));
    }
    return true;
}

bool CScrRptList::InsertAt(std::unique_ptr<CScrRpt> report, std::size_t position)
{
    if (!report || position > m_reports.size() || m_reports.size() >= kMaxReports)
        return false;
    m_reports.insert(m_reports.begin() + static_cast<std::ptrdiff_t>(position), std::move(report));
    return true;
}

void CScrRptList::RemoveAt(std::size_t position)
{
    if (position < m_reports.size())
        m_reports.erase(m_reports.begin() + static_cast<std::ptrdiff_t>(position));
}

bool CScrRptList::MoveUp(std::size_t i)
{
    if (i == 0 || i >= m_reports.size())
        return false;
    std::swap(m_reports[i - 1], m_reports[i]);
    return true;
}

bool CScrRptList::MoveDown(std::size_t i)
{
    if (i + 1 >= m_reports.size())
        return false;
    std::swap(m_reports[i], m_reports[i + 1]);
    return true;
}

std::size_t CScrRptList::InsertCopiesFrom(const CScrRptList& other, std::size_t position)
{
    // Clamping first lets InsertAt accept the position. Adding the running count keeps the source
    // order: two copies inserted at 1 land at 1 and 2.
    position = std::min(position, m_reports.size());
    std::size_t inserted = 0;
    for (std::size_t i = 0; i < other.GetCount(); ++i)
        if (InsertAt(other.GetAt(i)->Clone(), position + inserted))
            ++inserted;
    return inserted;
}
