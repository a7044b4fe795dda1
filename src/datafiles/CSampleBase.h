#pragma once
// CSampleBase: the base of every sample document (the gas-adsorption sample,
// its method form and default sample, the script-test sample). It is the
// root part of a sample file and holds what every sample kind shares:
//
// - the sample status, mirrored in file attribute 3 so file lists can show
//   it from the attribute cache (8 = a sample without status);
// - the arbitration between the objects that may hold one sample file at the
//   same time (an editor 4, an analysis 5 or 7, a report 3), by file-hub
//   requests: an editor keeps analyses away until its frame is closing, and
//   each of the access values 4, 5, 7 and 9 is held by one object at a time;
// - the automatic sample-identifier generator, the sample log, the sample
//   file attributes (1 "V01.00", 2 "Sample", 3 status, 4 description,
//   9 sample text) and its collected data. The sample's reports are made
//   above this layer (the sample kinds fill a report document, the report
//   run in reports/binding makes and sends it).
//
// The sample's own section is only a version byte; everything else lives in
// the attributes and in the sections of its parts, which the derived kinds
// supply (sample information, collected data, reports, XML export).

#include "datafiles/CBaseEvtNotify.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CSampleIdControlBase.h"
#include "datafiles/CSampleInformationBase.h"
#include "datafiles/CSampleLogBase.h"
#include "datafiles/SSegmentStatus.h"
#include "foundation/CTimeStamp.h"

#include <cstdint>
#include <memory>

class CollectedDataBase;
class CScriptData;
namespace pugi {
class xml_node;
}

class CSampleBase : public CCoordSubset {
public:
    // The root of a sample file (the most-derived constructor creates the
    // parts and calls InitFromFile). A sample that got no file remembers why:
    // held for an analysis (5, 7) or for editing (4, 9).
    CSampleBase(CFileManager* manager, const CFileSpec& path, std::int32_t access);
    ~CSampleBase() override;

    // Open-status codes of a sample that got no file.
    static constexpr int kNoFileForAnalysis = 2;
    static constexpr int kNoFileForEditing = 3;
    static constexpr std::uint16_t kNoStatus = 8;

    // ---- part protocol
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override;
    void ReportFileError() override;
    bool SaveAs(const CFileSpec& path) override;
    bool FlushFile() override;
    void BeforeLoad(CSubsetFile* file) override;
    // Writes the sample's own section, then (as a root) the sample attributes
    // and commits; tells the other holders (class 3) and the save subscribers.
    bool Save(CSubsetFile* file) override;
    CStr GetDescription() const override;
    void SetDescription(const CStr& text) override;

    // ---- data-container record: the version byte only
    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // ---- what the sample kinds supply
    virtual void ExportXml(pugi::xml_node& parent) {}
    virtual CSampleInformationBase* GetSampleInfo() = 0;
    virtual const CSampleInformationBase* GetSampleInfoConst() const = 0;
    virtual CollectedDataBase* GetCollectedData() = 0;
    virtual const CollectedDataBase* GetCollectedDataConst() const = 0;
    // True when the status, or the status number of attributes 0 and 3,
    // shares a bit with the main frame's status mask.
    virtual bool MatchesStatusFilter() const;
    virtual std::uint16_t GetStatus() const { return m_status; }
    virtual CTimeStamp GetAnalysisStartTime() const;
    virtual CTimeStamp GetAnalysisEndTime() const;
    virtual std::uint16_t GetInstrumentNumber() const;
    virtual char16_t GetInstrumentTypeLetter() const;
    virtual CStr GetSerialNumber() const;
    virtual std::uint16_t GetReportFlag() const;
    virtual void SetStatus(std::uint16_t status);
    virtual void SetAnalysisStartTime(std::int64_t seconds);
    virtual void SetAnalysisEndTime(std::int64_t seconds);
    virtual void SetInstrumentNumber(std::uint16_t n);
    virtual void SetInstrumentType(std::uint8_t code);
    virtual void SetSerialNumber(const CStr& text);
    virtual void SetReportFlag();
    virtual int ImportForeignFile(CStr& message, const CFileSpec& path, int flag) { return 0; }
    // Loads the sample's parameters (not its data) from another sample or
    // method file; refused unless the status allows it or force is set.
    virtual bool ApplyParametersFrom(const CFileSpec& path, bool force) { return false; }
    // Takes a method file into the sample: its parameters, then the method's
    // name and identifier settings (the default document's when the method is
    // the default document). The base kind has no parameters to take.
    virtual bool ApplyMethodFile(const CFileSpec& path) { return false; }
    // Whether the sample may take a new file (the base refuses).
    virtual int PrepareNewFile(const CFileSpec& path, int force) { return 0; }
    virtual bool IsReportEnabled() const { return true; }
    // Whether a section in the file could not be read: the sample then
    // names it itself when its frame opens (the data-file layer's own
    // report of the read is a detail for the log).
    virtual bool HasUnreadableSection() const { return false; }
    // Whether the sample has what its reports need (the document frame
    // offers its report presentations only then).
    virtual bool IsReportable() const { return MatchesStatusFilter(); }
    virtual int GetReportCount() const { return 0; }
    // Tells why a run of selected reports made none: no data to report, or
    // no report could be produced.
    void ReportNoReportMade() const;
    virtual const CScriptData* GetScriptData() const = 0;
    // Saves only the collected data (used while an analysis holds the sample).
    virtual int SaveCollectedData(CSubsetFile* file) = 0;
    // A generator set up for a file path.
    virtual std::unique_ptr<CSampleIdControlBase> MakeIdGenerator(const CFileSpec& pattern,
                                                                 const CFileSpec& path) = 0;

    // ---- sample log
    bool CreateSampleLog();
    std::shared_ptr<CSampleLogBase> GetSampleLog() const { return m_log; }
    // Adds a log entry; in secure-account mode also writes it to the program log.
    void AddLogEntry(const CTimeStamp& time, const CStr& text);

    // ---- identifiers
    CSampleIdControlBase* GetIdControl() const { return m_idControl.get(); }
    void SetIdControl(std::unique_ptr<CSampleIdControlBase> control) { m_idControl = std::move(control); }
    // The text, or the generator's identifier when empty, becomes the sample
    // information's texts 1, 2 and 3.
    void SetSampleId(const CStr& text);
    void SetSampleInfoText(int n, const CStr& text);
    // The next identifier from the template; with save the counter advances
    // and the document saves itself in place.
    void NextSampleId(CStr& out, bool save, const CStr& templateText);
    void InitSampleIdControl();
    void CopyIdControlFrom(const CSampleIdControlBase& other);
    void ResetIdControl();
    // Gives the sample a new file name; false when the kind refuses it.
    bool AssignFile(const CFileSpec& path, bool pickFile);

    // ---- files and status
    bool IsFileGroup(const CStr& text) const;
    // False (and a line appended to the message) when the file's product
    // group is unknown to the file manager.
    bool CheckFileGroup(CStr& message) const;
    bool HasOpenFailed() const { return !m_openStatus.IsOk(); }
    const SSegmentStatus& GetOpenStatus() const { return m_openStatus; }
    CStr GetAnalysisStartText() const;
    CStr GetAnalysisEndText() const;
    void WriteSampleAttributes(CSubsetFile* file);
    std::uint16_t GetStoredStatus() const { return m_storedStatus; }

private:
    std::uint16_t ReadStatusAttribute(const CSubsetFile* file) const;

    std::uint16_t m_status = 0;
    std::uint16_t m_storedStatus = 0;
    SSegmentStatus m_openStatus;
    std::unique_ptr<CSampleIdControlBase> m_idControl;
    std::shared_ptr<CSampleLogBase> m_log;
};

// What a sample asks of the main frame: the union of its report status
// masks (which statuses have data to report) and whether a file's document
// frame holds unsaved changes (a report of it is then marked in secure-
// account mode), and the document a frame holds for a file. Installed by
// the application; without it every status passes the filter, no frame
// counts as modified and no file is open in a frame.
class CSampleFrameQueries {
public:
    virtual ~CSampleFrameQueries() = default;
    virtual std::uint32_t GetStatusMask() const { return 0xFFFFFFFFu; }
    virtual bool IsDocumentFrameModified(const CFileSpec& path) const { return false; }
    // The document an open frame holds for the file, as it stands there
    // (unsaved changes included); null when no frame holds it.
    virtual CCoordSubset* FindOpenDocument(const CFileSpec& path) const { return nullptr; }
};
void SetSampleFrameQueries(CSampleFrameQueries* queries);
CSampleFrameQueries* GetSampleFrameQueries();

// Makes path's base name from the file-name template of the default
// document: the next identifier, advancing (and saving) while the file
// exists. The result is the generator's counter, 0 without a document, and
// -1 when the generator gives no name that is free (path unchanged then).
std::int32_t MakeFileNameFromTemplate(CFileSpec& path, CSampleBase* document, CSampleBase* defaultDocument);
std::int32_t MakeFileNameForKind(CFileSpec& path, std::uint16_t kind);
// Opens a sample file for reading; null when it gives no sample, after one
// message naming the cause: a file system error on the path (2719) when the
// disk refused the file, else that the file is not a sample file (2203).
std::unique_ptr<CSampleBase> OpenSampleForReading(const CFileSpec& path);
