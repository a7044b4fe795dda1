#pragma once
// CRecordSection: a section of a data file that holds one object's record,
// read and written through the owner's functions. It is a detached part (no
// file manager, no key of its own) that a data file reads and writes
// directly; a unit's wizards keep their running state in the unit's
// configuration file this way, so a run survives a restart of the program.
//
// Stored form: the version byte, then the owner's record (GetSize is one
// byte more than the record). A record of a newer version is never read; one
// of an older version is read only when the owner says its reader knows the
// older layouts. A refused or failed read leaves the owner's defaults.

#include "datafiles/CCoordSubset.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>

class CRecordSection : public CCoordSubset {
public:
    struct SOwner {
        std::function<std::uint16_t()> type; // the section's subset type
        std::uint8_t version = 1;
        bool readsOlderVersions = true;
        std::function<void()> setDefaults; // empty: the owner keeps its own defaults
        std::function<std::uint32_t()> recordSize;
        std::function<bool(std::istream&)> read;
        std::function<bool(std::ostream&)> write;
    };

    explicit CRecordSection(SOwner owner);

    std::uint16_t GetSubsetType() const override;
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    std::uint8_t GetVersion() const override { return m_owner.version; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // Only stream requests (the file reading or writing the record) are
    // served; the section is nobody's editing target.
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override;

private:
    SOwner m_owner;
};
