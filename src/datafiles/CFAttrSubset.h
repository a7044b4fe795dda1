#pragma once
// CFAttrSubset: the attribute subset of a data file (subset 100, record
// version 2: the version byte, then the attribute group record). A stored
// record of version 1 holds the oldest attribute layout and is still read.

#include "datafiles/CFAttrGroup.h"
#include "datafiles/CFileKVI.h"
#include "datafiles/DataFileFormat.h"

class CSubsetFile;

class CFAttrSubset : public CFileKVI {
public:
    explicit CFAttrSubset(Hub* hub = nullptr) : CFileKVI(hub) {}

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return m_group.GetSize() + 1u; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override { return m_group.Write(os); }
    std::uint8_t GetVersion() const override { return 2; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    std::uint16_t GetSubsetType() const override { return datafile::kAttributeId; }

    CFAttrGroup& GetGroup() { return m_group; }
    const CFAttrGroup& GetGroup() const { return m_group; }
    CStr GetAttribute(std::uint16_t id) const { return m_group.GetAttribute(id); }
    void SetAttribute(std::uint16_t id, const CStr& text) { m_group.SetAttribute(id, text); }
    bool HasAttribute(const SFileGroupEntry& value) const { return m_group.HasAttribute(value); }

    // Writes the attribute subset as subset 100 through the file.
    bool Save(CSubsetFile& file);
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded(bool loaded) { m_loaded = loaded; }

private:
    bool m_loaded = true;
    CFAttrGroup m_group;
};
