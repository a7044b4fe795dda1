#pragma once
// CScrSample: the script-test sample, the document of a "*.SVT" file (or
// "*.SVT-067" for flavour 1, the scripts of the external degas unit). A
// script test runs an instrument script and keeps here what it recorded.
// Its sections, in order: sample information (1051), conditions with the
// script (1052 / 1621), report options (1053 / 1622), collected data (1054)
// and the sample log (705) of the sample base. The flavour is fixed for
// the document's life and gives its type code (1050 / 1620).
//
// Streamed segments of its file (the conditions' script, the report list)
// take ids from 3100 on; the file's first streamed id is set to 3100 when
// the document opens and before every save, so the recorded blocks of the
// collected data (2000 to 2999) count as sections of their own.
//
// A document that got no file remembers why: the file hub refused it (the
// file is held by a running script or an editor; message 2060) or a file
// error (message 2061 with the error number).

#include "sample/CReportingSample.h"
#include "sample/CScrSampleInfo.h"
#include "scripttest/CScrAnalysisCond.h"
#include "scripttest/CScrCollectedData.h"
#include "scripttest/CScrReportOpt.h"

#include <cstdint>
#include <functional>
#include <memory>

class CContainer;
class NewSampleIDControl;

class CScrSample : public CReportingSample {
public:
    static constexpr std::uint16_t kFirstStreamedId = 3100;
    static constexpr std::uint16_t kStatusNoData = 8;
    // Why a document got no file.
    enum class EOpenFailure { None, Refused, FileError };

    // Creates the parts (each only when the previous one is valid), links
    // them and reads the file. With create set, a document that could not
    // be made reports why at once.
    CScrSample(std::int32_t flavour, CFileManager* manager, const CFileSpec& path, std::int32_t access, bool create);
    ~CScrSample() override;

    static std::uint16_t TypeForFlavour(std::int32_t flavour);
    std::uint16_t GetTypeCode() const { return TypeForFlavour(m_flavour); }
    std::uint16_t GetSubsetType() const override { return GetTypeCode(); }
    std::int32_t GetFlavour() const { return m_flavour; }
    // True when all four parts were created and found the file.
    bool IsComplete() const;
    EOpenFailure GetOpenFailure() const { return m_openFailure; }
    int GetOpenError() const { return m_openError; }

    // ---- parts
    CScrSampleInfo* GetInfo() const { return m_info.get(); }
    CScrAnalysisCond* GetConditions() const { return m_conditions.get(); }
    CScrReportOpt* GetReportOptions() const { return m_reportOptions.get(); }
    CScrCollectedData* GetScrCollectedData() const { return m_collected.get(); }
    CSampleInformationBase* GetSampleInfo() override { return m_info.get(); }
    const CSampleInformationBase* GetSampleInfoConst() const override { return m_info.get(); }
    CollectedDataBase* GetCollectedData() override { return m_collected.get(); }
    const CollectedDataBase* GetCollectedDataConst() const override { return m_collected.get(); }
    // The recorded tables of the collected data.
    const CScriptData* GetScriptData() const override { return m_collected.get(); }

    // ---- file protocol
    void SetDefaults() override;
    // The document's section, then the four parts and the log, each only
    // after the previous one; a failure leaves the whole document at its
    // defaults.
    bool Load(CSubsetFile* file) override;
    bool Save(CSubsetFile* file) override;
    // In place while a running script shares the file (access 5): only the
    // collected data and the log, then the commit.
    bool SaveAs(const CFileSpec& path) override;
    // Nothing for a complete document; otherwise message 2060 (refused) or
    // 2061 (file error) with the path.
    void ReportFileError() override;

    // ---- editors
    // The full editors of the parts: the information (template 1121), then
    // the conditions with the script's steps (1122).
    int OpenEditor(CContainer* parent) override;
    // The one-form editor (template 1120); 0 without a frame.
    int OpenSimpleEditor(CContainer* parent) override;

    // ---- parameters and reports
    // Only without data (status 8): the information, the conditions and the
    // report options from another script-test file, each after the previous
    // one. A failure puts all three back as they were.
    bool ApplyParametersFrom(const CFileSpec& path, bool force) override;
    // The report list's dialog; false (nothing shown) until the report
    // layer that reads the reports exists.
    bool EditReportOptions();
    int GetSelectedReportCount() const;
    // The reports the Report command produces (the installed script-report
    // provider's count; 0 without one) and their generation.
    int GetReportCount() const override;
    void GenerateReports(CReportModel& report, EReportRunPurpose purpose) override;
    // The listing of the sample's parameters (File > Export of a script-test
    // file): one report, named after the export of script tests and the
    // file, that also titles the document; false without the installed
    // script-report provider.
    bool AddParameterReport(CReportModel& report);
    // The listing of a script-test file is its parameter report.
    bool AddOwnListing(CReportModel& report) override { return AddParameterReport(report); }
    // Whether the collected data belong in a listing: not for a test file
    // without data (status 8) nor for one the external degas unit marked
    // (32 and 64), whose collected part holds no run of its own.
    bool ListsRunData() const;
    int SaveCollectedData(CSubsetFile* file) override;
    std::unique_ptr<NewSampleIDControl> MakeSampleIdControl() const;
    std::unique_ptr<CSampleIdControlBase> MakeIdGenerator(const CFileSpec& pattern, const CFileSpec& path) override;
    // The name of a new result file of this test (MakeSvtFileName with the
    // information's file-name prefix): the first free sequence number from
    // the given one on; empty when refused.
    CFileSpec MakeResultFileName(const CStr& instrument, std::uint16_t& sequence, const CStr& folder) const;
    // The report lines of the information, the conditions, the report
    // options and (once there are data) the collected data.
    ScrReportRows GetReportRows() const;
    // The listing of the test file (File > Export): a table of the
    // information (text 1821), one of the conditions with the script's
    // numbered steps, and once there are data one of the run (start, end);
    // the report options list their reports as a part of their own.
    CReportDataItemBase* AddOptionsTable(CReportTypeData* report, CReportModel* context,
                                         const CExportOptions* exportOptions, CReportDataItemBase* lastTable) override;

private:
    bool IsOwnFile(const CSubsetFile* file) const { return file && file == GetSubsetFile(); }

    std::int32_t m_flavour;
    std::unique_ptr<CScrSampleInfo> m_info;
    std::unique_ptr<CScrAnalysisCond> m_conditions;
    std::unique_ptr<CScrReportOpt> m_reportOptions;
    std::unique_ptr<CScrCollectedData> m_collected;
    EOpenFailure m_openFailure = EOpenFailure::None;
    int m_openError = 0;
};

// A new script-test sample of the flavour (the create flag set); the caller
// checks IsComplete.
std::unique_ptr<CScrSample> CreateScrSample(std::int32_t flavour, CFileManager* manager, const CFileSpec& path,
                                            std::int32_t access);

// Registers the three script document kinds of a flavour (0 or 1; any
// other flavour: nothing): the factories of the script-test sample (1050 /
// 1620, priority 3), the analysis-script file (1052 / 1621, priority 2) and
// the report-script file (1053 / 1622, priority 1), and their document
// types through the installed sink. The first registration of a kind wins.
void RegisterScrDocumentKinds(std::int32_t flavour);
// Makes RegisterScrDocumentKinds the data-file layer's registrar of script
// kinds (RegisterScriptDocumentKinds).
void InstallScriptDocumentKinds();
// Where the document types go (template, type code, pattern): the main
// frame installs its registry; without one only the factories are
// registered.
using ScrDocumentTypeSink = std::function<void(std::uint16_t templateNumber, std::uint16_t type, const CStr& pattern)>;
void SetScrDocumentTypeSink(ScrDocumentTypeSink sink);

// The file-group name flavour-1 files carry in attribute 0.
CStr GetExternalDegasGroupName();

// Opens a script file in a document frame: the frame already showing the
// path is activated; otherwise the document (open mode 4) is made and, when
// valid, shown in a new frame that owns it (a flavour-1 file is first
// filed under the external degas unit's group). The frame, or null when
// none could be shown (an invalid document is deleted).
CContainer* OpenScrSampleDocument(std::int32_t flavour, const CFileSpec& path);
CContainer* OpenScrConditionsDocument(std::int32_t flavour, const CFileSpec& path);
CContainer* OpenScrReportOptionsDocument(std::int32_t flavour, const CFileSpec& path);

