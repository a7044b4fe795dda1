#pragma once
// CCurlWebTransport: the results service's transfers over libcurl's multi
// interface, driven by a 10 ms repeating timer of the event loop while any
// transfer runs (the user-interface thread never blocks in a transfer).
// Only https is allowed, for the request and any redirect (redirects are not
// followed); the peer's certificate and host name are checked against the
// system's certificate store (or the certificate file a test names). A reply
// body is kept up to 4 MiB; a longer one ends the transfer as failed.

#include "accounts/WebTransport.h"

#include <map>
#include <memory>

class CCurlWebTransport : public IWebTransport {
public:
    static constexpr std::size_t kMaxReplyBytes = 4u << 20;

    CCurlWebTransport();
    ~CCurlWebTransport() override;
    CCurlWebTransport(const CCurlWebTransport&) = delete;
    CCurlWebTransport& operator=(const CCurlWebTransport&) = delete;

    int Start(const SWebRequest& request, Done done) override;
    void Cancel(int id) override;

    // The certificate authorities to trust instead of the system's (tests).
    void SetCaFile(const std::string& path) { m_caFile = path; }
    std::size_t GetRunningCount() const { return m_transfers.size(); }

private:
    struct STransfer;
    void Pump();
    void StopTimerWhenIdle();

    void* m_multi = nullptr;
    std::map<int, std::unique_ptr<STransfer>> m_transfers;
    int m_nextId = 1;
    int m_timer = 0;
    std::uint64_t m_loopSerial = 0;
    std::string m_caFile;
};
