#pragma once
// CScrAnalysisCond: the conditions of a script test, the instrument script
// to run. A section of the script-test sample (1052, or 1621 for the "-067"
// flavour) and also a file of its own, the analysis-script file ("*.SAC",
// "*.SAC-067", tag "AnlCond"). The script lives in a segment of the file
// (CScrSegmentSection).
//
// The script itself is the analysis-script layer's record (compiled and
// run there); this section keeps it as its stored bytes.

#include "scripttest/CScrSegmentSection.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <memory>

class CScrAnalysisCond : public CScrSegmentSection {
public:
    static constexpr int kDescriptionLength = 41;

    // A section of the script-test sample; reads itself from the sample's file.
    CScrAnalysisCond(std::int32_t flavour, CCoordSubset* sample);
    // An analysis-script file of its own.
    CScrAnalysisCond(std::int32_t flavour, CFileManager* manager, const CFileSpec& path, std::int32_t access);

    static std::uint16_t TypeForFlavour(std::int32_t flavour);

    bool ReleaseScriptSegment(CSubsetFile* file) { return ReleaseSegment(file); }
    const CScrRawRecord& GetScript() const { return Content(); }
    CScrRawRecord& GetScript() { return Content(); }
    std::uint16_t GetScriptSegmentId() const { return GetSegmentId(); }

    // The description.
    void AddReportRows(ScrReportRows& rows) const;
    // Its group on a form: AttachSimpleFields (scripttest_ui/ScrFileCombo.h).
};

// The document factory of the analysis-script files (flavour 0 and 1).
std::unique_ptr<CCoordSubset> NewScrConditionsFile(std::int32_t flavour, const CFileSpec& path, std::int32_t access);
