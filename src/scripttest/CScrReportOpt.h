#pragma once
// CScrReportOpt: the reports of a script test, the ordered report list that
// says which reports are made from the collected data. A section of the
// script-test sample (1053, or 1622 for the "-067" flavour) and also a file
// of its own, the report-options file ("*.SRO", "*.SRO-067", tag "ROpts").
//
// Record (version 3): the description, then the id of the streamed segment
// of the same file that holds the report list's record. Version 2 stores
// the description as 41 narrow characters; version 1 also carries the
// list's record in place of the id. Saving, loading through another file
// and releasing the segment work as for the conditions.
//
// The report list's record is a 16-bit report count followed by each
// report's kind code and record; the reports belong to the report layer, so
// the list is kept as its stored bytes and only its count is read.

#include "datafiles/CCoordSubset.h"
#include "scripttest/ScrRawRecord.h"
#include "scripttest/ScrReportRows.h"

#include <cstdint>
#include <memory>

class CKVBaseView;
class CSubEditor;

class CScrReportOpt : public CCoordSubset {
public:
    static constexpr std::uint8_t kVersion = 3;

    CScrReportOpt(std::int32_t flavour, CCoordSubset* sample);
    CScrReportOpt(std::int32_t flavour, CFileManager* manager, const CFileSpec& path, std::int32_t access);

    static std::uint16_t TypeForFlavour(std::int32_t flavour);
    std::uint16_t GetSubsetType() const override { return TypeForFlavour(m_flavour); }
    std::uint8_t GetVersion() const override { return kVersion; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    CStr GetDescription() const override { return m_description; }
    void SetDescription(const CStr& text) override { m_description = text; }
    bool Load(CSubsetFile* file) override;
    bool Save(CSubsetFile* file) override;
    // Frees the held list segment in the file and forgets its id.
    bool ReleaseListSegment(CSubsetFile* file);

    std::int32_t GetFlavour() const { return m_flavour; }
    const CScrRawRecord& GetReportList() const { return m_list; }
    CScrRawRecord& GetReportList() { return m_list; }
    std::uint16_t GetListSegmentId() const { return m_segmentId; }
    // The number of reports in the list (0 for a list that is too short).
    int GetReportCount() const;
    // Which reports are selected is kept in the reports' own records, which
    // the report layer reads; until then none counts as selected.
    int GetSelectedReportCount() const { return 0; }

    // The description and the number of reports.
    void AddReportRows(ScrReportRows& rows) const;
    // Its group on a form: a combo of the flavour's report-options files
    // (1513, showing the description) and the number of reports (static
    // 1680).
    CSubEditor* AttachSimpleFields(CKVBaseView& view);

private:
    bool LoadList(CSubsetFile* file);
    bool SaveList(CSubsetFile* file);
    CBaseKVI* SegmentOwner(CSubsetFile* file);
    bool IsOwnFile(const CSubsetFile* file) const { return file && file == GetSubsetFile(); }

    std::int32_t m_flavour;
    CStr m_description;
    CScrRawRecord m_list;
    std::uint16_t m_segmentId = 0;
    bool m_listInline = false;
};

std::unique_ptr<CCoordSubset> NewScrReportOptionsFile(std::int32_t flavour, const CFileSpec& path,
                                                      std::int32_t access);
