#pragma once
// CUploadResults: one upload of a finished sample to the results service.
// Steps, each run from a one-shot timer: 0 upload due, 1 upload running,
// 2 fetch due, 3 fetch running, 4 finished (the upload then goes away).
//
// At creation the sample's XML export is written beside the sample file
// (same name, extension "xml"). The upload POSTs it as the file part
// "SampleXml" with "UserId" and "FileComment" = "Results"; a successful
// reply gives the service's sample id (and perhaps a results page). The
// fetch GETs "/api/v1/Instrument/getsample/<id>" (the id unsigned); its
// "ModifiedDate" and the id go into the sample's collected data, and the
// sample is saved to its own file. Every call carries the unit's token in
// "X-API-Token". A failed reply shows 3155 with the service's
// "ResponseMessage" ("<None>" when there is none). A results page is opened
// only when it is an https address (anything else could name a local
// program or file).
//
// No call is retried. The whole upload is limited to kTimeLimitMs from its
// creation: each transfer gets only the time that is left, and a step due
// after the limit ends the upload without the fetch.

#include "foundation/CStr.h"
#include "link/CTimeOneShot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CSampleBase;
class CTimeStamp;

// What an upload needs of the sample it uploads.
class IUploadTarget {
public:
    virtual ~IUploadTarget() = default;
    // The sample file's path (UTF-8); empty when it has none.
    virtual std::string GetFilePath() const = 0;
    // The sample's XML export.
    virtual std::string ExportXmlText() = 0;
    // Stores the service's record in the collected data and saves the
    // sample to its own file; false when it could not be saved.
    virtual bool StoreUploadRecord(std::uint64_t sampleId, const CTimeStamp& modified) = 0;
};
// The target of a sample document.
std::unique_ptr<IUploadTarget> MakeSampleUploadTarget(std::shared_ptr<CSampleBase> sample);

class CUploadResults : public CTimeOneShotEvH {
public:
    static constexpr std::int64_t kTimeLimitMs = 60000;
    static constexpr char kUploadPath[] = "/api/v1/Instrument/SampleUpload";
    static constexpr char kFetchPath[] = "/api/v1/Instrument/getsample/";
    enum EStep : std::int32_t { kUploadDue = 0, kUploadRunning = 1, kFetchDue = 2, kFetchRunning = 3, kFinished = 4 };
    enum : int { kTextUploadFailed = 3155, kTextPageNotOpened = 3156, kTextPageNotHttps = 39410 };

    // Starts an upload owned by the process-wide list of running uploads.
    static CUploadResults* Start(std::unique_ptr<IUploadTarget> target, const CStr& token, std::int32_t userId);
    static std::size_t CountRunning();

    // Opens an https page in the user's browser; installed by the window
    // layer (none: the page is not opened).
    using PageOpener = std::function<bool(const CStr& address)>;
    static void SetResultsPageOpener(PageOpener opener);

    ~CUploadResults() override;
    CUploadResults(const CUploadResults&) = delete;
    CUploadResults& operator=(const CUploadResults&) = delete;

    std::int32_t GetStep() const { return m_step; }
    std::uint64_t GetServiceSampleId() const { return m_sampleId; }
    const CStr& GetResultsPage() const { return m_resultsPage; }
    const std::string& GetXmlPath() const { return m_xmlPath; }

    // The step timer.
    void OnTimeOut() override;

private:
    CUploadResults(std::unique_ptr<IUploadTarget> target, const CStr& token, std::int32_t userId);
    void RunStep();
    void UploadCall();
    void FetchCall();
    void OnReply(int transferId, const std::string& body, bool transferred);
    void Fail(const CStr& responseMessage);
    void OpenResultsPage();
    long RemainingMs() const;
    void Finish();

    std::unique_ptr<IUploadTarget> m_target;
    CStr m_token;
    std::uint64_t m_sampleId = 0;
    std::int32_t m_step = kUploadDue;
    std::int32_t m_userId;
    std::string m_xmlPath;
    CTimeOneShot m_timer;
    std::int64_t m_startMs;
    CStr m_resultsPage;
    int m_transfer = 0;
};
