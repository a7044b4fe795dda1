#pragma once
// CInstLogSettings: what the instrument log window keeps between runs, as
// section type 1020 of the unit's configuration data file: the report
// destination, the six category check states and the pattern text.
//
// Record (version byte 4 written): the destination's own record, then
// version 1: three 16-bit check states (categories 0 to 2); 2: four; 3:
// five; 4: six, then the pattern as a string record. States not stored are
// 0 and the pattern empty. A version of 0 or above 4 is not read: the
// defaults hold (all six checked, pattern empty, destination's defaults).

#include "datafiles/CCoordSubset.h"
#include "datafiles/CReportDest.h"
#include "instlog/InstLogFilter.h"

#include <array>
#include <string>

class CInstLogSettings : public CCoordSubset {
public:
    static constexpr std::uint16_t kSubsetType = 1020;
    static constexpr std::size_t kMaxPattern = 128;

    CInstLogSettings();
    ~CInstLogSettings() override;

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    std::uint8_t GetVersion() const override { return 4; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // A request without a data stream is accepted at once.
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override;

    // Reads the section from the file (defaults when the file or the
    // section is missing or unreadable), then writes it back at once; a
    // failed write leaves the record detached (later saves do nothing).
    void LoadFrom(const std::string& path);
    // False when detached or the file could not be written.
    bool Save();
    const std::string& GetPath() const { return m_path; }

    std::array<std::uint16_t, NInstLogView::kCategoryCount> checked{};
    CStr pattern;
    CReportDest destination;

private:
    std::string m_path;
};
