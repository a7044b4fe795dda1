#pragma once
// CScrAnalysisCond: the conditions of a script test, the instrument script
// to run. A section of the script-test sample (1052, or 1621 for the "-067"
// flavour) and also a file of its own, the analysis-script file ("*.SAC",
// "*.SAC-067", tag "AnlCond").
//
// Record (version 3): the description, then the id of the streamed segment
// of the same file that holds the script's record. Version 2 stores the
// description as 41 narrow characters; version 1 also carries the script's
// record in place of the id. The script goes into a new segment at every
// save (ids from 3100 on); the owning sample frees the old one first
// (ReleaseScriptSegment). A load or save through another file keeps the
// own file's id.
//
// The script itself is the analysis-script layer's record (compiled and
// run there); this section keeps it as its stored bytes.

#include "datafiles/CCoordSubset.h"
#include "scripttest/ScrRawRecord.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <memory>

class CKVBaseView;
class CSubEditor;

class CScrAnalysisCond : public CCoordSubset {
public:
    static constexpr std::uint8_t kVersion = 3;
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

    // The section, then (from version 2 on) its script from the segment the
    // section names.
    bool Load(CSubsetFile* file) override;
    // The script into a new segment, then the section; as a file of its
    // own also the attributes (whether or not the writes succeeded) and
    // the commit.
    bool Save(CSubsetFile* file) override;
    // Frees the held segment in the file and forgets its id.
    bool ReleaseScriptSegment(CSubsetFile* file);

    std::int32_t GetFlavour() const { return m_flavour; }
    const CScrRawRecord& GetScript() const { return m_script; }
    CScrRawRecord& GetScript() { return m_script; }
    std::uint16_t GetScriptSegmentId() const { return m_segmentId; }

    // The description.
    void AddReportRows(ScrReportRows& rows) const;
    // Its group on a form: a combo of the flavour's analysis-script files
    // (1501, showing the description, locked while the file is held);
    // choosing one loads the section from it.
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
    CScrRawRecord m_script;
    std::uint16_t m_segmentId = 0;
    bool m_scriptInline = false; // a version-1 body carried the script
};

// The document factory of the analysis-script files (flavour 0 and 1).
std::unique_ptr<CCoordSubset> NewScrConditionsFile(std::int32_t flavour, const CFileSpec& path, std::int32_t access);
