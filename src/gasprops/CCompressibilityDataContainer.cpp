/*
 * Copies, resets and streams a gas-property table together with its correction flag, and registers
 * both for reflection during static initialisation. ReadBody and WriteBody must keep the same
 * order, table first and flag second, because the two are told apart by position alone.
 */
#include "gasprops/CCompressibilityDataContainer.h"

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

// Reflection: the table (by its own member list) and the correction flag.
[[maybe_unused]] const bool s_containerRegistered = NMeta::RegisterType(
    typeid(CCompressibilityDataContainer),
    NMeta::MakeStructDesc(
        DescriberFromValue(3498),
        {
            NMeta::MakeMemberEntry(
                [](const void* o) -> const void* {
                    return &static_cast<const CCompressibilityDataContainer*>(o)->GetTable();
                },
                {}, NMeta::MakeValueRecordSerializer<CGasCompressibilityTable>()),
            NMeta::MakeMemberEntry(
                [](const void* o) -> const void* {
                    // The address must be that of the member itself, so GetFlagStorage returns a
                    // reference; GetAdsorbedPhaseCorrection returns a copy whose address could not
                    // be handed out.
                    return &static_cast<const CCompressibilityDataContainer*>(o)->GetFlagStorage();
                },
                DescriberFromValue(3510), NMeta::MakeFlagSerializer<std::int16_t>()),
        }));

} // namespace

CCompressibilityDataContainer::CCompressibilityDataContainer(const CCompressibilityDataContainer& other)
    : CDataContainer(other), m_table(other.m_table), m_flag(other.m_flag)
{
}

CCompressibilityDataContainer& CCompressibilityDataContainer::operator=(const CCompressibilityDataContainer& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        m_table = other.m_table;
        m_flag = other.m_flag;
    }
    return *this;
}

CCompressibilityDataContainer::~CCompressibilityDataContainer() = default;

void CCompressibilityDataContainer::SetDefaults()
{
    m_table = CGasCompressibilityTable();
    m_flag = 0;
}

bool CCompressibilityDataContainer::ReadBody(std::istream& is)
{
    if (!m_table.ReadBinary(is))
        return false;
    // Read into a local first, so a stream that ends before the flag leaves m_flag as it was,
    // although the table has been replaced by then.
    std::int16_t flag = 0;
    if (!bin::ReadInto(is, flag))
        return false;
    m_flag = flag;
    return static_cast<bool>(is);
}

bool CCompressibilityDataContainer::WriteBody(std::ostream& os) const
{
    if (!m_table.WriteBinary(os))
        return false;
    bin::Write(os, m_flag);
    return os.good();
}
