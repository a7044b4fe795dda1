/*
 * Stores reports that can be switched on or off, and lists of them, in a binary stream, and prints
 * a list as a yes/no options table. A list holds raw pointers, and its owning flag decides whether
 * entries are deleted when replaced or removed. Places may be null, and the loops over the entries
 * allow for that. ReadBody and WriteBody must keep the same layout: a 16-bit count, then for each
 * place a 16-bit marker and, if it is filled, the report.
 */
#include "reports/framework/CBaseReport.h"
#include "reports/framework/ReportTextIds.h"

#include "datafiles/CExportOptions.h"
#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "reports/framework/ReportTableBuilders.h"

namespace {

constexpr int kTextSubReports = 3067;
using reporttext::kTextYes;
using reporttext::kTextNo;

// One member, the on/off flag (text 3633).
[[maybe_unused]] const bool s_baseReportRegistered = NMeta::RegisterType(
    typeid(CBaseReport),
    NMeta::MakeStructDesc(
        {}, {NMeta::MakeMemberEntry(
                [](const void* o) -> const void* { return &static_cast<const CBaseReport*>(o)->ParameterRef(); },
                DescriberFromValue(3633), NMeta::MakeFlagSerializer<std::int32_t>())}));

} // namespace

// ---------------------------------------------------------------- CBaseReport

CBaseReport::CBaseReport() : CReport(1), m_name(u"ERROR") {}

CBaseReport::CBaseReport(const CStr& name) : CReport(1), m_name(name) {}

bool CBaseReport::ReadBody(std::istream& is)
{
    const auto flag = bin::Read<std::uint16_t>(is);
    // A failed read leaves the flag as it was.
    if (is)
        SetParameter(flag);
    return static_cast<bool>(is);
}

bool CBaseReport::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(GetParameter()));
    return static_cast<bool>(os);
}

// ---------------------------------------------------------------- CBaseReportList

CBaseReportList::CBaseReportList(std::size_t count, bool owning) : m_entries(count, nullptr), m_owning(owning) {}

CBaseReportList::~CBaseReportList() { RemoveAll(); }

// A list that does not own its entries just forgets them; deleting null is harmless.
void CBaseReportList::Release(CBaseReport* report)
{
    if (m_owning)
        delete report;
}

void CBaseReportList::SetDefaults()
{
    for (CBaseReport* r : m_entries)
        if (r)
            r->SetDefaults();
}

// An empty place still counts its two-byte marker: three places with one report of size 10 give 3
// + 2 + 2 + 12 = 19.
std::uint32_t CBaseReportList::GetSize() const
{
    std::uint32_t size = 3;
    for (const CBaseReport* r : m_entries)
        size += 2 + (r ? r->GetSize() : 0);
    return size;
}

bool CBaseReportList::ReadBody(std::istream& is)
{
    // Reading creates, overwrites and drops reports, which only an owner may do.
    if (!m_owning)
        return false;
    const auto count = bin::Read<std::uint16_t>(is);
    // Checked before the list is resized; 2 is the least an entry takes, its marker.
    if (!is || !reportio::CountFits(is, count, 2))
        return false;
    if (count != m_entries.size())
        SetSize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto empty = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        // Only 1 means empty; with another value a report follows. A report already in that place
        // is reused and read over. A failure part way keeps the entries read so far.
        if (empty == 1) {
            SetAt(i, nullptr);
            continue;
        }
        if (!m_entries[i])
            m_entries[i] = CreateReport().release();
        if (!m_entries[i]->Read(is))
            return false;
    }
    return static_cast<bool>(is);
}

bool CBaseReportList::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(m_entries.size()));
    for (const CBaseReport* r : m_entries) {
        // The marker says "empty", so a present report writes 0.
        bin::Write<std::uint16_t>(os, r ? 0 : 1);
        if (r)
            r->Write(os);
    }
    return static_cast<bool>(os);
}

// On false the list has not taken the report, and it remains the caller's. Setting the pointer
// already there must not release it, or the place would hold a deleted report.
bool CBaseReportList::SetAt(std::size_t i, CBaseReport* report)
{
    if (i >= m_entries.size())
        return false;
    if (m_entries[i] != report)
        Release(m_entries[i]);
    m_entries[i] = report;
    return true;
}

bool CBaseReportList::RemoveAt(std::size_t i)
{
    if (i >= m_entries.size())
        return false;
    // The entry leaves the list before it is deleted, so the list never holds a dead pointer.
    CBaseReport* r = m_entries[i];
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    Release(r);
    return true;
}

void CBaseReportList::RemoveAll()
{
    // Swapped out first, so the list is already empty while the reports are deleted.
    std::vector<CBaseReport*> entries;
    entries.swap(m_entries);
    for (CBaseReport* r : entries)
        Release(r);
}

void CBaseReportList::SetSize(std::size_t n)
{
    // Shrinking goes through RemoveAt because a plain resize would drop owned reports without
    // deleting them. Growing adds null places.
    while (m_entries.size() > n)
        RemoveAt(m_entries.size() - 1);
    m_entries.resize(n, nullptr);
}

bool CBaseReportList::AssignFrom(const CBaseReportList& other)
{
    // Copies pointers, not reports: an owning list would end up deleting reports that another list
    // holds. The shared reports must outlive their use here.
    if (m_owning || &other == this)
        return false;
    m_entries = other.m_entries;
    return true;
}

CReportDataItemBase* CBaseReportList::AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                                      const CExportOptions* exportOptions,
                                                      CReportDataItemBase* lastTable)
{
    // Handing back lastTable lets the caller go on placing tables below it.
    if (!report || !context)
        return lastTable;
    // Without export options the labels are shown.
    const bool showLabels = !exportOptions || exportOptions->flag1 != 0;
    CReportOptionsTable table(showLabels, report, nullptr, CStr(kTextSubReports), 75, 775, *context);
    table.GetTable()->PlaceBelow(lastTable, CReportStdTable::kGap);
    // Null places get no row, so the table can have fewer rows than the list has places.
    for (const CBaseReport* r : m_entries)
        if (r)
            table.AddRow((CFormat(u"%s:") % r->GetName()).Str(), CStr(r->IsOn() ? kTextYes : kTextNo));
    return table.GetTable();
}
