#pragma once
// CScrReportOpt: the reports of a script test, the ordered report list that
// says which reports are made from the collected data. A section of the
// script-test sample (1053, or 1622 for the "-067" flavour) and also a file
// of its own, the report-options file ("*.SRO", "*.SRO-067", tag "ROpts").
// The list lives in a segment of the file (CScrSegmentSection).
//
// The report list's record is a 16-bit report count followed by each
// report's kind code and record; the reports belong to the report layer, so
// the list is kept as its stored bytes and only its count is read.

#include "scripttest/CScrSegmentSection.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <memory>

class CScrReportOpt : public CScrSegmentSection {
public:
    CScrReportOpt(std::int32_t flavour, CCoordSubset* sample);
    CScrReportOpt(std::int32_t flavour, CFileManager* manager, const CFileSpec& path, std::int32_t access);

    static std::uint16_t TypeForFlavour(std::int32_t flavour);

    bool ReleaseListSegment(CSubsetFile* file) { return ReleaseSegment(file); }
    const CScrRawRecord& GetReportList() const { return static_cast<const CScrRawRecord&>(Content()); }
    CScrRawRecord& GetReportList() { return static_cast<CScrRawRecord&>(Content()); }
    std::uint16_t GetListSegmentId() const { return GetSegmentId(); }
    // The number of reports in the list (0 for a list that is too short).
    int GetReportCount() const;
    // Which reports are selected is kept in the reports' own records, which
    // the report layer reads; until then none counts as selected.
    int GetSelectedReportCount() const { return 0; }

    // The description and the number of reports.
    void AddReportRows(ScrReportRows& rows) const;
    // Its group on a form: AttachSimpleFields (scripttest_ui/ScrFileCombo.h).
};

std::unique_ptr<CCoordSubset> NewScrReportOptionsFile(std::int32_t flavour, const CFileSpec& path,
                                                      std::int32_t access);
