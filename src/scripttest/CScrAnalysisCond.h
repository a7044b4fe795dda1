#pragma once
// CScrAnalysisCond: the conditions of a script test, the instrument script
// to run with the range of its steps the reports cover. A section of the
// script-test sample (1052, or 1621 for the "-067" flavour) and also a file
// of its own, the analysis-script file ("*.SAC", "*.SAC-067", tag
// "AnlCond").
//
// The section's record (version 3) holds the description and the id of the
// streamed segment in the same file that holds the script's record
// (CScrScript); the script goes into a new segment at every save, taken
// from 3100 on, and the owning sample releases the old one before it saves
// (ReleaseScriptSegment). A load or save through another file keeps the id
// of the section's own file.
//
// The script is kept as a plain record of numbered step texts; compiling
// and running it is the script layer's business.

#include "datafiles/CCoordSubset.h"
#include "foundation/CDataContainer.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <vector>

class CKVBaseView;
class CSubEditor;

// The range of script steps the reports cover (1-based, inclusive; 0 to 0
// covers every step).
struct SScrReportRange {
    std::uint16_t first = 0;
    std::uint16_t last = 0;
    bool operator==(const SScrReportRange&) const = default;
};

// Record (version 1): 16-bit step count, the step texts, the report range.
class CScrScript : public CDataContainer {
public:
    static constexpr std::size_t kMaxSteps = 10000;
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::vector<CStr> steps;
    SScrReportRange range;
};

class CScrAnalysisCond : public CCoordSubset {
public:
    static constexpr std::uint8_t kVersion = 3;
    // Streamed segments of the script start at 2000 + 1100.
    static constexpr std::uint16_t kSegmentStartIndex = 1100;
    static constexpr int kDescriptionLength = 41;

    // A section of the script-test sample; reads itself from the sample's file.
    CScrAnalysisCond(std::int32_t flavour, CCoordSubset* sample);
    // An analysis-script file of its own.
    CScrAnalysisCond(std::int32_t flavour, CFileManager* manager, const CFileSpec& path, std::int32_t access);

    static std::uint16_t TypeForFlavour(std::int32_t flavour);
    std::uint16_t GetSubsetType() const override { return TypeForFlavour(m_flavour); }
    std::uint8_t GetVersion() const override { return kVersion; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    CStr GetDescription() const override { return m_description; }
    void SetDescription(const CStr& text) override { m_description = text; }

    // The section, then its script from the segment the section names.
    bool Load(CSubsetFile* file) override;
    // The script into a new segment, then the section; as a file of its
    // own also the attributes (whether or not the writes succeeded) and
    // the commit.
    bool Save(CSubsetFile* file) override;
    // Frees the held segment in the file and forgets its id.
    bool ReleaseScriptSegment(CSubsetFile* file);

    std::int32_t GetFlavour() const { return m_flavour; }
    const CScrScript& GetScript() const { return m_script; }
    CScrScript& GetScript() { return m_script; }
    const SScrReportRange& GetReportRange() const { return m_script.range; }
    std::uint16_t GetScriptSegmentId() const { return m_segmentId; }

    // Description and the number of steps.
    void AddReportRows(ScrReportRows& rows) const;
    // Its group on a form: the description (1500, locked while the file is
    // held) and the number of steps (static 1502).
    CSubEditor* AttachSimpleFields(CKVBaseView& view);

private:
    bool LoadScript(CSubsetFile* file);
    bool SaveScript(CSubsetFile* file);
    // The holder under which segments of the file are opened: this part
    // when it opened the file itself (a load from another file), else the
    // root that holds it.
    CBaseKVI* SegmentOwner(CSubsetFile* file);
    bool IsOwnFile(const CSubsetFile* file) const { return file && file == GetSubsetFile(); }

    std::int32_t m_flavour;
    CStr m_description;
    CScrScript m_script;
    std::uint16_t m_segmentId = 0;
};

// The document factories of the analysis-script files (flavour 0 and 1).
std::unique_ptr<CCoordSubset> NewScrConditionsFile(std::int32_t flavour, const CFileSpec& path, std::int32_t access);
