#pragma once
// CScrAnalysisCond: the conditions of a script test, the instrument script
// to run. A section of the script-test sample (1052, or 1621 for the "-067"
// flavour) and also a file of its own, the analysis-script file ("*.SAC",
// "*.SAC-067", tag "AnlCond"). The script lives in a segment of the file
// (CScrSegmentSection).
//
// The script is the analysis-script layer's record (CScrAnlScript); one
// that cannot be read is kept as its stored bytes (CScrConditionsScript).

#include "scripttest/CScrConditionsScript.h"
#include "scripttest/CScrSegmentSection.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <functional>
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
    const CScrConditionsScript& GetScript() const { return static_cast<const CScrConditionsScript&>(Content()); }
    CScrConditionsScript& GetScript() { return static_cast<CScrConditionsScript&>(Content()); }
    std::uint16_t GetScriptSegmentId() const { return GetSegmentId(); }

    // The description, then one row per step (its number from 1 and its
    // report text).
    void AddReportRows(ScrReportRows& rows) const;
    // The listing: the report's rows, each step once.
    void AddListingRows(ScrReportRows& rows) const;

    // The conditions' editor (description and the script's steps) on a
    // frame: the opener the windows layer installed; 0 without one.
    int OpenEditor(CContainer* parent) override;
    int OpenSimpleEditor(CContainer* parent) override { return OpenEditor(parent); }
    using EditorOpener = std::function<int(CScrAnalysisCond& conditions, CContainer* parent)>;
    static void SetEditorOpener(EditorOpener opener);
    // Its group on a form: AttachSimpleFields (scripttest_ui/ScrFileCombo.h).
};

// The document factory of the analysis-script files (flavour 0 and 1).
std::unique_ptr<CCoordSubset> NewScrConditionsFile(std::int32_t flavour, const CFileSpec& path, std::int32_t access);
