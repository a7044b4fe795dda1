/*
 * Stores a record as a version byte followed by a body, and builds undo on that same form. Read
 * and Write handle the byte and hand the rest to the virtual ReadBody and WriteBody, whose
 * defaults copy the block from GetFixedData. PushSnapshot runs Write into memory and
 * RestoreSnapshot runs Read on the newest bytes, so overrides of either take part in undo.
 */
#include "foundation/CDataContainer.h"

#include <sstream>
#include <string>

#include "foundation/BinaryIO.h"

CDataContainer::CDataContainer(const CDataContainer& other)
    : CBaseDataContainer(other)
    , m_version(other.m_version)
{
}

CDataContainer& CDataContainer::operator=(const CDataContainer& other)
{
    // Without this check, assigning a record to itself would drop its own snapshots.
    if (this == &other)
        return *this;
    while (HasSnapshot())
        PopSnapshot();
    m_version = other.m_version;
    return *this;
}

CDataContainer::~CDataContainer()
{
    m_snapshots.clear();
}

bool CDataContainer::Read(std::istream& is)
{
    m_newerBody = false;
    m_version = bin::Read<std::uint8_t>(is);
    // A short read yields version 0 and is refused here; CanReadVersion is asked only about
    // versions above GetVersion.
    if (m_version != 0 && is && (m_version <= GetVersion() || CanReadVersion(m_version))) {
        if (ReadBody(is))
            return true;
    }
    SetDefaults();
    return false;
}

bool CDataContainer::Write(std::ostream& os) const
{
    // Changes the byte even in a const record: one read as version 1 by a class at version 3
    // reports 3 after Write or PushSnapshot.
    m_version = GetVersion();
    bin::Write(os, m_version);
    if (!os)
        return false;
    return WriteBody(os) && os.good();
}

bool CDataContainer::ReadBody(std::istream& is)
{
    const std::uint32_t size = GetSize();
    if (size == 0)
        return false;
    // GetSize counts the version byte, which Read has already consumed: a size of 13 leaves 12
    // body bytes.
    const std::size_t n = size - 1;
    const std::span<std::byte> block = GetFixedData();
    if (block.size() < n)
        return false; // never read past the class's own data
    return bin::ReadBytes(is, block.data(), n);
}

bool CDataContainer::WriteBody(std::ostream& os) const
{
    const std::uint32_t size = GetSize();
    if (size == 0)
        return false;
    const std::size_t n = size - 1;
    const std::span<const std::byte> block = GetFixedData();
    if (block.size() < n)
        return false;
    return bin::WriteBytes(os, block.data(), n).good();
}

bool CDataContainer::CanReadVersion(std::uint8_t /*version*/) const
{
    return false;
}

bool CDataContainer::PushSnapshot()
{
    std::ostringstream os(std::ios::out | std::ios::binary);
    if (!Write(os))
        return false;
    // Keep exactly what was written: sizing the copy by GetSize would cut or
    // pad the record whenever a class's GetSize disagrees with its Write, and
    // restoring such a snapshot would then reset the record to its defaults.
    const std::string bytes = std::move(os).str();
    m_snapshots.emplace_back(bytes.begin(), bytes.end());
    return true;
}

bool CDataContainer::RestoreSnapshot()
{
    if (m_snapshots.empty())
        return false;
    const std::vector<char>& bytes = m_snapshots.back();
    std::istringstream is(std::string(bytes.begin(), bytes.end()), std::ios::in | std::ios::binary);
    // A failed read resets the record to defaults, yet the snapshot stays until PopSnapshot.
    return Read(is);
}

void CDataContainer::ClearSnapshots()
{
    while (!m_snapshots.empty())
        m_snapshots.pop_back();
}

void CDataContainer::PopSnapshot()
{
    if (!m_snapshots.empty())
        m_snapshots.pop_back();
}

CReportDataItemBase* CDataContainer::AddOptionsTable(CReportTypeData* /*report*/, CReportModel* /*context*/,
                                                     const CExportOptions* /*exportOptions*/,
                                                     CReportDataItemBase* lastTable)
{
    return lastTable;
}

void CDataContainer::ShowReport(const CReportDest* /*settings*/)
{
}
