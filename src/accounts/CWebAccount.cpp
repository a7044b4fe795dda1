#include "accounts/CWebAccount.h"

#include "accounts/CUploadResults.h"
#include "accounts/ServiceReplies.h"
#include "accounts/WebTransport.h"
#include "platform/os/EventLoop.h"

#include <chrono>

bool CWebAccount::SignIn(const CStr& user, const CStr& password, const CStr& serial, const CStr& token)
{
    m_user = user;
    m_password = password;
    m_userId = Authenticate(serial, token);
    return m_userId != -1;
}

bool CWebAccount::CheckSignIn(const CStr& serial, const CStr& token)
{
    return Authenticate(serial, token) != -1;
}

std::int32_t CWebAccount::Authenticate(const CStr& serial, const CStr& token)
{
    const std::string url = BuildServiceUrl(kSignInPath);
    os::IEventLoop* loop = os::GetEventLoop();
    if (url.empty() || !loop || !IsSafeHeaderValue(token.ToUtf8()))
        return -1;
    SWebRequest request;
    request.method = "POST";
    request.url = url;
    // Each value is a form field of its own, escaped by the transport: a
    // quotation mark or an ampersand in a name or password reaches the
    // service as typed and adds nothing to the request.
    request.formFields = {{"Username", m_user.ToUtf8()},
                          {"Password", m_password.ToUtf8()},
                          {"InstrumentSerial", serial.ToUtf8()}};
    request.headers = {{"X-API-Token", token.ToUtf8()}};
    request.timeoutMs = kSignInTimeoutMs;

    struct SState {
        bool done = false;
        std::string body;
        bool transferred = false;
    };
    auto state = std::make_shared<SState>();
    IWebTransport& transport = GetWebTransport();
    const int id = transport.Start(request, [state](const SWebReply& reply) {
        state->done = true;
        state->transferred = reply.transferred;
        state->body = reply.body;
    });
    // Waited for on the loop in slices, bounded by real time: a transfer
    // takes real time whatever clock the loop keeps.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSignInTimeoutMs + 1000);
    while (!state->done && std::chrono::steady_clock::now() < deadline)
        loop->RunUntil([state]() { return state->done; }, 50);
    if (!state->done) {
        transport.Cancel(id);
        return -1;
    }
    return state->transferred ? ParseSignInReply(state->body) : -1;
}

bool CWebAccount::StartUpload(std::shared_ptr<CSampleBase> sample, const CStr& token)
{
    if (!sample)
        return false;
    return CUploadResults::Start(MakeSampleUploadTarget(std::move(sample)), token, m_userId) != nullptr;
}

void CWebAccount::Reset()
{
    m_user = CStr();
    m_password = CStr();
    m_userId = -1;
}

CWebAccount& GetWebAccount()
{
    static CWebAccount account;
    return account;
}
