#pragma once
// CScrCollectedData: what a script test recorded about its run (section
// 1054 of a script-test sample for both flavours): the shared collected-data
// record (instrument, serial number, analyst, start and end time, ...) and
// the run's identification text. The recorded value blocks are sections of
// their own that the script layer writes.
//
// Record: the shared collected-data record, then the identification text.

#include "datafiles/CollectedDataBase.h"
#include "scripttest/ScrReportRows.h"

class CScrCollectedData : public CollectedDataBase {
public:
    static constexpr std::uint16_t kSubsetType = scrtypes::kCollectedData;

    // A section of the script-test sample; reads itself from the sample's file.
    explicit CScrCollectedData(CCoordSubset* sample);

    std::uint16_t GetSubsetType() const override { return kSubsetType; }
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    bool TakeOver(CSubsetFile* file) override;

    const CStr& GetRunIdentification() const { return m_runId; }
    void SetRunIdentification(const CStr& text) { m_runId = text; }
    // A run has started (its start time is set).
    bool HasRun() const;

    // Identification, start and end time.
    void AddReportRows(ScrReportRows& rows) const;

private:
    CStr m_runId;
};
