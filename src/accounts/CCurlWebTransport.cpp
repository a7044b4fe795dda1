/*
 * Runs web requests without blocking the caller. Start turns a request into a curl handle and adds
 * it to one shared multi handle; a repeating loop timer then calls Pump, which moves the transfers
 * on, collects those that ended and calls their callbacks. The timer and the map of transfers go
 * together: it starts when a transfer is added and stops once the map is empty. The free functions
 * build service addresses from the settings and hand out the transport in use, which can be
 * replaced.
 */
#include "accounts/CCurlWebTransport.h"

#include "platform/os/CIniFile.h"
#include "platform/os/EventLoop.h"

#include <curl/curl.h>

#include <cstdint>

namespace {

IWebTransport* g_transport = nullptr;

void InitCurlOnce()
{
    // The static initialiser runs once per process, however many transports are made.
    static const bool done = (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK);
    (void)done;
}

std::string Trim(const std::string& text)
{
    // For " a b\r\n" first is 1 and last is 3, so substr(1, 3) gives "a b".
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The prefix must be given in lower case: the text's ASCII letters are folded, the prefix's are
// not.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size())
            return false;
        const char a = text[i];
        const char lower = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
        if (lower != prefix[i])
            return false;
    }
    return true;
}

} // namespace

std::string GetResultsServiceBase()
{
    const std::string base = Trim(os::GetSettingsFile().GetString("private", "VeltraneEduURL"));
    // The scheme alone is 8 characters, so a base of that size names no host and counts as not
    // set.
    if (!StartsWithNoCase(base, "https://") || base.size() <= 8)
        return std::string();
    return base;
}

// An empty base gives an empty result, not a bare path, so callers can test for a missing service
// address.
std::string BuildServiceUrl(const std::string& path)
{
    const std::string base = GetResultsServiceBase();
    return base.empty() ? std::string() : base + path;
}

bool IsSafeHeaderValue(const std::string& value)
{
    // The length 3 is given because the zero character would otherwise end the literal. A line
    // break in a value would start a header of its own.
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// Curl holds this object's address for the reply body and the error text, so it must not move
// while the easy handle exists. The map keeps it behind a unique_ptr for that reason.
struct CCurlWebTransport::STransfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    curl_mime* mime = nullptr;
    std::string body;
    bool tooLong = false;
    Done done;
    char error[CURL_ERROR_SIZE] = {};

    // The easy handle goes first, as it still refers to the form parts and the header list.
    ~STransfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (mime)
            curl_mime_free(mime);
        if (headers)
            curl_slist_free_all(headers);
    }

    static size_t Write(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<STransfer*>(user);
        const size_t bytes = size * count;
        // Tested before appending: a body of exactly 4194304 bytes is kept, one byte more ends the
        // transfer.
        if (self->body.size() + bytes > kMaxReplyBytes) {
            self->tooLong = true;
            return 0; // ends the transfer with a write error
        }
        self->body.append(data, bytes);
        return bytes;
    }
};

CCurlWebTransport::CCurlWebTransport()
{
    InitCurlOnce();
    m_multi = curl_multi_init();
}

CCurlWebTransport::~CCurlWebTransport()
{
    // A timer id means something only to the loop that gave it; the serial tells whether the
    // current loop is still that one.
    if (m_timer != 0)
        if (os::IEventLoop* loop = os::GetEventLoop(); loop && loop->GetSerial() == m_loopSerial)
            loop->StopRepeating(m_timer);
    // Curl wants the easy handles taken out of the multi handle before either is cleaned up.
    for (auto& [id, transfer] : m_transfers)
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), transfer->easy);
    m_transfers.clear();
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

// An id is returned even when the request can't be made; the failure is posted to the loop, so the
// caller has stored the id before its callback runs. Adding to the multi handle is the last check,
// so a failed request leaves nothing registered there.
int CCurlWebTransport::Start(const SWebRequest& request, Done done)
{
    const int id = m_nextId++;
    auto transfer = std::make_unique<STransfer>();
    transfer->done = std::move(done);
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    bool ok = easy != nullptr && m_multi != nullptr;
    for (const auto& [name, value] : request.headers)
        ok = ok && IsSafeHeaderValue(name) && IsSafeHeaderValue(value);
    os::IEventLoop* loop = os::GetEventLoop();
    ok = ok && loop != nullptr;
    if (ok) {
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // A redirect therefore comes back as an ordinary reply with its own status.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_caFile.empty())
            curl_easy_setopt(easy, CURLOPT_CAINFO, m_caFile.c_str());
        // Curl takes 0 as "no limit", so a zero or negative time becomes 1 ms.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, request.timeoutMs > 0 ? request.timeoutMs : 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &STransfer::Write);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
        for (const auto& [name, value] : request.headers)
            transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
        if (request.method == "POST") {
            if (!request.formFields.empty()) {
                std::string body;
                for (const auto& [name, value] : request.formFields) {
                    // Escaping turns "a&b" into "a%26b", so a value can't split into further
                    // fields.
                    char* n = curl_easy_escape(easy, name.data(), static_cast<int>(name.size()));
                    char* v = curl_easy_escape(easy, value.data(), static_cast<int>(value.size()));
                    if (!n || !v)
                        ok = false;
                    else
                        body += (body.empty() ? "" : "&") + std::string(n) + "=" + v;
                    curl_free(n);
                    curl_free(v);
                }
                // The size must be set before the copy, which uses it. Curl keeps its own copy
                // because body ends with this block.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
                curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
                transfer->headers =
                    curl_slist_append(transfer->headers, "Content-Type: application/x-www-form-urlencoded");
            } else {
                transfer->mime = curl_mime_init(easy);
                for (const auto& [name, value] : request.multipartFields) {
                    curl_mimepart* part = curl_mime_addpart(transfer->mime);
                    curl_mime_name(part, name.c_str());
                    curl_mime_data(part, value.data(), value.size());
                }
                if (!request.fileField.empty()) {
                    curl_mimepart* part = curl_mime_addpart(transfer->mime);
                    curl_mime_name(part, request.fileField.c_str());
                    // Curl reads the file while the transfer runs, so it must stay in place until
                    // then.
                    ok = ok && curl_mime_filedata(part, request.filePath.c_str()) == CURLE_OK;
                    curl_mime_type(part, "application/xml");
                }
                curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);
            }
        } else {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
        ok = ok && curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) == CURLM_OK;
    }
    if (!ok) {
        // Told from the loop, as every reply is.
        Done failed = std::move(transfer->done);
        if (loop)
            loop->Post([failed]() {
                SWebReply reply;
                reply.error = "the request could not be made";
                failed(reply);
            });
        return id;
    }
    m_transfers[id] = std::move(transfer);
    if (m_timer == 0) {
        m_loopSerial = loop->GetSerial();
        m_timer = loop->StartRepeating(10, [this]() { Pump(); });
    }
    return id;
}

// An unknown or already ended id does nothing. A transfer still in the map is dropped together
// with its callback, which then doesn't run.
void CCurlWebTransport::Cancel(int id)
{
    auto it = m_transfers.find(id);
    if (it == m_transfers.end())
        return;
    curl_multi_remove_handle(static_cast<CURLM*>(m_multi), it->second->easy);
    m_transfers.erase(it);
    StopTimerWhenIdle();
}

void CCurlWebTransport::StopTimerWhenIdle()
{
    if (!m_transfers.empty() || m_timer == 0)
        return;
    if (os::IEventLoop* loop = os::GetEventLoop(); loop && loop->GetSerial() == m_loopSerial)
        loop->StopRepeating(m_timer);
    // Cleared even when the loop has changed, so the next Start sets up a timer on the current
    // one.
    m_timer = 0;
}

void CCurlWebTransport::Pump()
{
    auto* multi = static_cast<CURLM*>(m_multi);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    std::vector<std::pair<Done, SWebReply>> finished;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        for (auto it = m_transfers.begin(); it != m_transfers.end(); ++it) {
            if (it->second->easy != message->easy_handle)
                continue;
            STransfer& t = *it->second;
            SWebReply reply;
            // The result, status, body and error text are taken before the handle is removed,
            // since the message may not be read after that.
            reply.transferred = message->data.result == CURLE_OK && !t.tooLong;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &reply.status);
            reply.body = std::move(t.body);
            // Curl's detailed text is preferred. The general text is filled in for a success too,
            // so transferred, not error, tells the outcome.
            reply.error = t.error[0] != '\0' ? std::string(t.error) : curl_easy_strerror(message->data.result);
            curl_multi_remove_handle(multi, t.easy);
            finished.emplace_back(std::move(t.done), std::move(reply));
            m_transfers.erase(it);
            break;
        }
    }
    // Done before the callbacks, so a Start made by one of them finds no timer and begins a new
    // one.
    StopTimerWhenIdle();
    // The callbacks last: one may start or cancel other transfers.
    for (auto& [done, reply] : finished)
        if (done)
            done(reply);
}

// The curl transport is built at the first call that finds no replacement set.
IWebTransport& GetWebTransport()
{
    if (g_transport)
        return *g_transport;
    static CCurlWebTransport transport;
    return transport;
}

// The pointer is not owned, so the transport must outlive its use here; null brings the curl
// transport back.
void SetWebTransport(IWebTransport* transport)
{
    g_transport = transport;
}
