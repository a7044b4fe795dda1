/*
 * Sends one sample's XML export to the results service, then fetches the service's record of it
 * and stores that in the sample. Start puts the upload in a process-wide list that owns it; from
 * there a one-shot timer runs RunStep, which makes the call that is due, and OnReply moves m_step
 * on when the answer arrives. Success, failure and the time limit all end in Finish, which cancels
 * an open transfer and has the object removed from the list. The step, timer and transfer id are
 * shared by these methods, so they must be changed together.
 */
#include "accounts/CUploadResults.h"

#include "accounts/ServiceReplies.h"
#include "accounts/WebTransport.h"
#include "datafiles/CSampleBase.h"
#include "datafiles/CollectedDataBase.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "platform/os/Files.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

constexpr int kTextNoServiceAddress = 39402;
constexpr int kTextRecordNotStored = 41570;

// Owns the uploads: taking an entry out deletes the upload.
std::vector<std::unique_ptr<CUploadResults>>& Running()
{
    static std::vector<std::unique_ptr<CUploadResults>> running;
    return running;
}

CUploadResults::PageOpener& Opener()
{
    static CUploadResults::PageOpener opener;
    return opener;
}

bool IsHttpsAddress(const CStr& address)
{
    const std::string text = address.ToUtf8();
    if (text.size() <= 8 || text.find_first_of(std::string(" \t\r\n\0", 5)) != std::string::npos)
        return false;
    std::string scheme = text.substr(0, 8);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme == "https://";
}

// What a message may show of an address the service sent: its scheme and
// host. Its path and query, and a user name and password before the host,
// can carry a session token, and the message goes into the program log.
CStr AddressForMessages(const CStr& address)
{
    const std::string text = address.ToUtf8();
    const std::size_t scheme = text.find("://");
    // Without a scheme the host starts at 0: "u:p@h/x?t=1" has its host end at 5, loses "u:p@" and
    // is shown as "h/...".
    const std::size_t hostStart = scheme == std::string::npos ? 0 : scheme + 3;
    std::size_t hostEnd = text.find_first_of("/?#\\", hostStart);
    if (hostEnd == std::string::npos)
        hostEnd = text.size();
    std::string host = text.substr(hostStart, hostEnd - hostStart);
    // The last "@" is used, so a password that holds one itself is removed whole.
    if (const std::size_t at = host.rfind('@'); at != std::string::npos)
        host.erase(0, at + 1);
    std::string shown = text.substr(0, hostStart) + host;
    if (hostEnd < text.size())
        shown += "/...";
    return CStr::FromUtf8(shown);
}

// Connects an upload to a sample document. The shared pointer keeps the sample alive until the
// upload is deleted, even if its other holders let go of it.
class CSampleUploadTarget : public IUploadTarget {
public:
    explicit CSampleUploadTarget(std::shared_ptr<CSampleBase> sample) : m_sample(std::move(sample)) {}
    std::string GetFilePath() const override { return m_sample->GetFileSpec().GetNarrowPath(); }
    std::string ExportXmlText() override
    {
        pugi::xml_document xml;
        m_sample->ExportXml(xml);
        std::ostringstream text;
        xml.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
        return text.str();
    }
    bool StoreUploadRecord(std::uint64_t sampleId, const CTimeStamp& modified) override
    {
        // The service answers up to the time limit after the run, and an
        // editor may have saved the file meanwhile: the sample is read again
        // from the file as it is on disk now (the program's one open file of
        // that path, which an editor's save went through) and only the
        // service's record is added, so this older copy never goes over a
        // user's save.
        if (!m_sample->LoadFrom(CFileSpec(), m_sample->GetAccessState())) {
            CUserMessage::LogText((FormatFromResource(kTextRecordNotStored) % m_sample->GetFileSpec().GetFullPath() %
                                   static_cast<unsigned long long>(sampleId))
                                      .Str());
            return false;
        }
        if (CollectedDataBase* collected = m_sample->GetCollectedData())
            collected->SetUploadInfo(static_cast<std::int64_t>(sampleId), modified);
        return m_sample->SaveAs(CFileSpec());
    }

private:
    std::shared_ptr<CSampleBase> m_sample;
};

} // namespace

std::unique_ptr<IUploadTarget> MakeSampleUploadTarget(std::shared_ptr<CSampleBase> sample)
{
    if (!sample)
        return nullptr;
    return std::make_unique<CSampleUploadTarget>(std::move(sample));
}

// The returned pointer is not the caller's to delete and is valid only until the upload ends and
// is removed from the list.
CUploadResults* CUploadResults::Start(std::unique_ptr<IUploadTarget> target, const CStr& token, std::int32_t userId)
{
    if (!target)
        return nullptr;
    std::unique_ptr<CUploadResults> upload(new CUploadResults(std::move(target), token, userId));
    CUploadResults* raw = upload.get();
    Running().push_back(std::move(upload));
    return raw;
}

std::size_t CUploadResults::CountRunning()
{
    return Running().size();
}

void CUploadResults::SetResultsPageOpener(PageOpener opener)
{
    Opener() = std::move(opener);
}

// The start time is taken before the export is written, so writing it counts towards the limit. A
// missing sample path or a failed write leaves m_xmlPath empty, which UploadCall later reports as
// a failed upload.
CUploadResults::CUploadResults(std::unique_ptr<IUploadTarget> target, const CStr& token, std::int32_t userId)
    : m_target(std::move(target)), m_token(token), m_userId(userId), m_startMs(os::GetClock().NowMs())
{
    m_timer.SetHandler(this);
    // The XML export beside the sample file, as the service receives it.
    const std::string samplePath = m_target->GetFilePath();
    if (!samplePath.empty()) {
        CFileSpec xmlSpec(CStr::FromUtf8(samplePath));
        xmlSpec.SetExtension(u".xml");
        m_xmlPath = xmlSpec.GetNarrowPath();
        if (!os::WriteFileAtomic(m_xmlPath, m_target->ExportXmlText()))
            m_xmlPath.clear();
    }
    m_timer.Start(1);
}

// The transfer's callback holds this object's address, so an open transfer is cancelled before the
// members go.
CUploadResults::~CUploadResults()
{
    if (m_transfer != 0)
        GetWebTransport().Cancel(m_transfer);
    m_timer.Stop();
    m_timer.SetHandler(nullptr);
}

// After 45000 ms a transfer gets the remaining 15000. The result is at least 1, so a transfer is
// never given zero or negative time.
long CUploadResults::RemainingMs() const
{
    const std::int64_t left = kTimeLimitMs - (os::GetClock().NowMs() - m_startMs);
    return static_cast<long>(std::max<std::int64_t>(1, left));
}

void CUploadResults::OnTimeOut()
{
    RunStep();
}

void CUploadResults::RunStep()
{
    // The limit is tested before the step, so a call due at 60000 ms or later is not made, and a
    // transfer still running is cancelled by Finish.
    if (os::GetClock().NowMs() - m_startMs >= kTimeLimitMs)
        m_step = kFinished;
    if (m_step == kUploadDue)
        UploadCall();
    else if (m_step == kFetchDue)
        FetchCall();
    else if (m_step > kFinished)
        m_step = kFinished;
    if (m_step == kFinished) {
        Finish();
        return;
    }
    // Steps 1 and 3 wait for their reply; the timer keeps watching the limit.
    m_timer.Start(1);
}

// Cancelling first keeps a late reply from reaching a deleted object. With an event loop the
// object lives on until the posted removal runs, so the methods that led here can still return
// through it.
void CUploadResults::Finish()
{
    m_step = kFinished;
    m_timer.Stop();
    if (m_transfer != 0) {
        GetWebTransport().Cancel(m_transfer);
        m_transfer = 0;
    }
    // Deleted from the loop, outside the timer's or the transport's call.
    CUploadResults* self = this;
    auto remove = [self]() {
        auto& running = Running();
        running.erase(std::remove_if(running.begin(), running.end(),
                                     [self](const std::unique_ptr<CUploadResults>& u) { return u.get() == self; }),
                      running.end());
    };
    if (os::IEventLoop* loop = os::GetEventLoop())
        loop->Post(remove);
    else
        remove();
}

// The step is set before anything can fail or answer, because OnReply reads it to know which call
// a reply belongs to. A missing service address has its own text; a missing export or a token
// unfit for a header shows "<None>".
void CUploadResults::UploadCall()
{
    m_step = kUploadRunning;
    const std::string url = BuildServiceUrl(kUploadPath);
    if (url.empty() || m_xmlPath.empty() || !IsSafeHeaderValue(m_token.ToUtf8())) {
        Fail(url.empty() ? CStr(kTextNoServiceAddress) : CStr(u"<None>"));
        return;
    }
    SWebRequest request;
    request.method = "POST";
    request.url = url;
    request.multipartFields = {{"UserId", std::to_string(m_userId)}, {"FileComment", "Results"}};
    request.fileField = "SampleXml";
    request.filePath = m_xmlPath;
    request.headers = {{"X-API-Token", m_token.ToUtf8()}};
    request.timeoutMs = RemainingMs();
    m_transfer = GetWebTransport().Start(request, [this](const SWebReply& reply) {
        OnReply(m_transfer, reply.body, reply.transferred);
    });
}

// Runs after a successful upload reply has set m_sampleId; an id of 42 gives a path ending in
// "getsample/42". The token needs no new check, as UploadCall has already tested it.
void CUploadResults::FetchCall()
{
    m_step = kFetchRunning;
    const std::string url = BuildServiceUrl(kFetchPath + std::to_string(m_sampleId));
    if (url.empty()) {
        Fail(CStr(kTextNoServiceAddress));
        return;
    }
    SWebRequest request;
    request.method = "GET";
    request.url = url;
    request.headers = {{"X-API-Token", m_token.ToUtf8()}};
    request.timeoutMs = RemainingMs();
    m_transfer = GetWebTransport().Start(request, [this](const SWebReply& reply) {
        OnReply(m_transfer, reply.body, reply.transferred);
    });
}

// Ends the upload as well as showing the message, so callers return right after it.
void CUploadResults::Fail(const CStr& responseMessage)
{
    CUserMessage::ShowError((FormatFromResource(kTextUploadFailed) % responseMessage).Str());
    Finish();
}

void CUploadResults::OnReply(int, const std::string& body, bool transferred)
{
    // The transfer is over, so its id is cleared first; otherwise Finish would try to cancel it.
    m_transfer = 0;
    m_timer.Stop();
    // A broken transfer is parsed as empty text, so a partly received body is not taken for an
    // answer.
    const std::string received = transferred ? body : std::string();
    if (m_step == kUploadRunning) {
        const SUploadReply reply = ParseUploadReply(received);
        if (!reply.success) {
            Fail(reply.responseMessage);
            return;
        }
        m_sampleId = reply.sampleId;
        if (reply.hasResultsPage)
            m_resultsPage = reply.resultsPage;
        // The fetch is left to the timer instead of being called here, so RunStep tests the time
        // limit before it starts.
        m_step = kFetchDue;
        m_timer.Start(1);
        return;
    }
    if (m_step == kFetchRunning) {
        const SFetchReply reply = ParseFetchReply(received);
        if (reply.success) {
            CTimeStamp modified;
            ParseModifiedDate(reply.modifiedDate, modified);
            m_target->StoreUploadRecord(m_sampleId, modified);
        } else {
            // Shown without Fail, because a failed fetch doesn't undo the upload: the results page
            // from the first reply is still opened before Finish.
            CUserMessage::ShowError((FormatFromResource(kTextUploadFailed) % reply.responseMessage).Str());
        }
        OpenResultsPage();
    }
    Finish();
}

// No page in the reply means nothing to do or report. The scheme is tested before the opener is
// called, so a refused address never reaches it, and the message shows the shortened form.
void CUploadResults::OpenResultsPage()
{
    if (m_resultsPage.IsEmpty())
        return;
    if (!IsHttpsAddress(m_resultsPage)) {
        CUserMessage::ShowError((FormatFromResource(kTextPageNotHttps) % AddressForMessages(m_resultsPage)).Str());
        return;
    }
    // An opener that was not installed and one that returns false give the same message.
    if (!Opener() || !Opener()(m_resultsPage))
        CUserMessage::ShowErrorId(kTextPageNotOpened);
}
