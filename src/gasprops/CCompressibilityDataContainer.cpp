#include "gasprops/CCompressibilityDataContainer.h"

#include "foundation/BinaryIO.h"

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
