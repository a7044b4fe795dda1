/*
 * Adapts the reading and writing calls of CCoordSubset to a set of owner's functions, each of
 * which may be left empty. An empty type or recordSize counts as 0, an empty setDefaults does
 * nothing, and an empty read or write makes the body call fail.
 */
#include "datafiles/CRecordSection.h"

#include "datafiles/Hub.h"

#include <utility>

CRecordSection::CRecordSection(SOwner owner)
    : CCoordSubset(static_cast<CFileManager*>(nullptr)), m_owner(std::move(owner))
{
    SetAttached(true);
}

std::uint16_t CRecordSection::GetSubsetType() const
{
    return m_owner.type ? m_owner.type() : 0;
}

void CRecordSection::SetDefaults()
{
    if (m_owner.setDefaults)
        m_owner.setDefaults();
}

std::uint32_t CRecordSection::GetSize() const
{
    return 1 + (m_owner.recordSize ? m_owner.recordSize() : 0);
}

bool CRecordSection::ReadBody(std::istream& is)
{
    // With version 3 and readsOlderVersions false, a version byte of 2 is refused before the
    // owner's reader touches the stream.
    if (!m_owner.readsOlderVersions && GetVersionByte() != m_owner.version)
        return false;
    return m_owner.read && m_owner.read(is);
}

bool CRecordSection::WriteBody(std::ostream& os) const
{
    return m_owner.write && m_owner.write(os);
}

int CRecordSection::OnHubRequest(const SHubKey& key, CBaseRequest& request)
{
    if (!request.HasRecordStream())
        return 1;
    return CCoordSubset::OnHubRequest(key, request);
}
