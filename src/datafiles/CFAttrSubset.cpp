/*
 * Loads and saves the attribute group as one section of a data file, the stored version byte
 * choosing which layout ReadBody expects.
 */
#include "datafiles/CFAttrSubset.h"

#include "datafiles/CSubsetFile.h"

void CFAttrSubset::SetDefaults()
{
    m_loaded = true;
    m_group.SetDefaults();
}

bool CFAttrSubset::ReadBody(std::istream& is)
{
    if (GetVersionByte() > 1)
        return m_group.Read(is);
    if (!m_group.ReadOldestBody(is)) {
        m_group.SetDefaults();
        return false;
    }
    return true;
}

bool CFAttrSubset::Save(CSubsetFile& file)
{
    m_loaded = file.WriteSubset(*this);
    return m_loaded;
}
