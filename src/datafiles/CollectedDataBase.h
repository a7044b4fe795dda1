#pragma once
// CollectedDataBase: the part of a sample document that records when, where
// and with which analyzer and program an analysis collected its data, and
// whether the data were uploaded to the results service. The collected-data
// kinds derive from it and add the measured points (or recorded script
// data), their subset type and the take-over of data another holder wrote.
//
// The analysis writes the section as points arrive while an editor or a
// report may hold the same sample; before writing, a holder asks the others
// through the file hub (request class 7) and takes the writer's data over
// instead when one of them refuses.
//
// Section record (after the version byte 1): tag 0xE0, 16-bit body version
// (4), instrument type (1 byte), instrument number, port number (16-bit),
// model id, program name, serial number, analyst (string records), report
// flag (16-bit), start and end time (time-stamp records), upload id (64-bit)
// and upload time. Older bodies are read too: version 1 without the port,
// model id and program name; below 4 without the analyst; below 3 without
// upload data; and the untagged oldest layout with a 24-character serial
// number.

#include "datafiles/CCoordSubset.h"
#include "foundation/CStr.h"
#include "foundation/CTimeStamp.h"

#include <cstdint>

class CollectedDataBase : public CCoordSubset {
public:
    static constexpr std::uint16_t kBodyVersion = 4;
    static constexpr std::uint8_t kDefaultInstrumentType = 32;

    // A child of a sample.
    explicit CollectedDataBase(CCoordSubset* parent);
    // A root with its own file; the most-derived constructor calls InitFromFile.
    CollectedDataBase(CFileManager* manager, const CFileSpec& path, std::int32_t access);
    ~CollectedDataBase() override = default;

    // What an analysis measured is never edited by the user, whatever
    // access its file was opened with.
    bool IsEditable() const override { return false; }

    // Data-container record.
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // Hub: another holder of this section asking to write it (class 7) is
    // refused while this part is held for editing or by an analysis.
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override;
    // Writes the section unless another holder is writing it; then takes
    // that holder's data over instead.
    bool Save(CSubsetFile* file) override;

    virtual const CTimeStamp& GetStartTime() const { return m_startTime; }
    virtual const CTimeStamp& GetEndTime() const { return m_endTime; }
    // Brings this object up to date with the data another holder wrote.
    virtual bool TakeOver(CSubsetFile* file) = 0;
    // A holder that followed this one (TakeOver) and then wrote the section
    // tells this one, which takes the written data into its own copy, so
    // that its next save does not put its older data back over them. The
    // default does nothing.
    virtual void TakeWrittenData(const CollectedDataBase& writer) {}
    void OnHubNotify(const SHubKey& key, const CBaseRequest& notification) override;

    // Re-reads the section straight from the root's file.
    bool Reload();

    // Accessors.
    std::uint8_t GetInstrumentType() const { return m_instrumentType; }
    // Codes below 32 show as 'A' plus the code, printable codes as
    // themselves, anything else as 'Z'.
    char16_t GetInstrumentTypeLetter() const;
    void SetInstrumentType(std::uint8_t code) { m_instrumentType = code; }
    std::uint16_t GetInstrumentNumber() const { return m_instrumentNumber; }
    void SetInstrumentNumber(std::uint16_t n) { m_instrumentNumber = n; }
    std::uint16_t GetAnalysisPort() const { return m_portNumber; }
    void SetAnalysisPort(std::uint16_t port) { m_portNumber = port; }
    const CStr& GetModelId() const { return m_modelId; }
    void SetModelId(const CStr& text) { m_modelId = text; }
    const CStr& GetProgramName() const { return m_programName; }
    void SetProgramName(const CStr& text) { m_programName = text; }
    const CStr& GetSerialNumber() const { return m_serialNumber; }
    void SetSerialNumber(const CStr& text) { m_serialNumber = text; }
    const CStr& GetAnalyst() const { return m_analyst; }
    void SetAnalyst(const CStr& text) { m_analyst = text; }
    std::uint16_t GetReportFlag() const { return m_reportFlag; }
    void SetReportFlag(std::uint16_t flag) { m_reportFlag = flag; }
    // Times in seconds since 1970.
    void SetStartTime(std::int64_t seconds) { m_startTime.SetFromTime64(seconds); }
    void SetEndTime(std::int64_t seconds) { m_endTime.SetFromTime64(seconds); }
    void ClearEndTime() { m_endTime.Clear(); }
    // Stamps as a file stored them, every field kept: passing them through
    // seconds would normalise (and so rewrite) what another writer stored.
    void SetStartStamp(const CTimeStamp& stamp) { m_startTime = stamp; }
    void SetEndStamp(const CTimeStamp& stamp) { m_endTime = stamp; }
    void SetUploadInfo(std::int64_t id, const CTimeStamp& time);
    std::int64_t GetUploadId() const { return m_uploadId; }
    const CTimeStamp& GetUploadTime() const { return m_uploadTime; }
    // Locale texts of the times; empty before 1971. Each stays valid until
    // the next call of the same operation.
    const CStr& GetStartText() const;
    const CStr& GetEndText() const;

private:
    friend struct CollectedDataBaseMeta;

    std::uint8_t m_instrumentType = kDefaultInstrumentType;
    std::uint16_t m_instrumentNumber = 0;
    std::uint16_t m_portNumber = 0;
    CStr m_modelId;
    CStr m_programName;
    CStr m_serialNumber;
    CStr m_analyst;
    std::uint16_t m_reportFlag = 0;
    CTimeStamp m_startTime;
    CTimeStamp m_endTime;
    std::int64_t m_uploadId = 0;
    CTimeStamp m_uploadTime;
};
