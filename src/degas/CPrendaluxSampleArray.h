#pragma once
// CPrendaluxSampleArray: which sample file each of a degas unit's six ports
// degasses, in the unit's description file (section 1022), so that a degas
// survives a restart of the program. Record (version 1): per port a 16-bit
// flag (1: a link follows) and the link's record (start time and path).

#include <array>
#include <memory>

#include "datafiles/CCoordSubset.h"
#include "sample/CPrendaluxSampleGas.h"

class CPrendaluxSampleArray : public CCoordSubset {
public:
    static constexpr std::uint16_t kSubsetType = 1022;
    static constexpr int kPorts = 6;

    // Opens (or prepares) the description file, held for editing, and
    // loads it.
    CPrendaluxSampleArray(CFileManager* manager, const CFileSpec& path);
    ~CPrendaluxSampleArray() override;

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    bool CanReadVersion(std::uint8_t) const override { return false; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    bool Save(CSubsetFile* file) override;

    std::shared_ptr<CPrendaluxSampleGas> GetLink(int port) const;
    void SetLink(int port, std::shared_ptr<CPrendaluxSampleGas> link);
    void RemoveLink(int port) { SetLink(port, nullptr); }
    bool HasAnyLink() const;
    // Saves into the description file and flushes it.
    bool SaveFile();

private:
    std::array<std::shared_ptr<CPrendaluxSampleGas>, kPorts> m_links;
};
