/*
 * Answers HTTPS requests one after another on a thread of its own. The constructor makes the
 * certificate, binds a port and starts the thread last; Serve accepts a connection and does the
 * TLS handshake, and Answer reads the request, asks the handler, records the request and replies.
 * The handler therefore runs on the server's thread, and the recorded requests are the state
 * shared with the test, guarded by m_mutex. The destructor stops and joins the thread before it
 * frees what the thread uses.
 */
#pragma once
// An HTTPS server on 127.0.0.1 for the results-service tests: a key and a
// self-signed certificate for the address 127.0.0.1 are made when it starts
// (the certificate is written to a file the client is told to trust); each
// connection carries one request, answered by the handler. Requests are
// kept (method, path, headers, body) for the test to look at.
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test {

class CLoopbackHttpsServer {
public:
    struct SRequest {
        std::string method;
        std::string path;
        // A header that comes twice keeps its last value.
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };
    // Gives the reply body (JSON) of a request.
    using Handler = std::function<std::string(const SRequest&)>;

    // A failed step returns early with m_port still 0 and no thread started, so IsRunning has to
    // be asked before BaseUrl is used. Ignoring SIGPIPE holds for the whole process and outlasts
    // this object.
    CLoopbackHttpsServer(const std::string& certificateFile, Handler handler)
        : m_certFile(certificateFile), m_handler(std::move(handler))
    {
        // A client that gives up mid-handshake must not end the test
        // process through the server's write.
        std::signal(SIGPIPE, SIG_IGN);
        if (!MakeCertificate())
            return;
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose a free one, read back by getsockname below.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        // Set before the thread starts and not changed afterwards, so it needs no lock.
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this]() { Serve(); });
    }
    // The join waits for a connection being served. An idle thread sees the flag within about 20
    // ms, the time its poll may take. The certificate and key are freed besides the context
    // because the context holds references of its own.
    ~CLoopbackHttpsServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            ::close(m_listen);
        if (m_ctx)
            SSL_CTX_free(m_ctx);
        if (m_cert)
            X509_free(m_cert);
        if (m_key)
            EVP_PKEY_free(m_key);
    }
    bool IsRunning() const { return m_port != 0; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    // Returns a copy made under the lock, as the server's thread may be adding a request
    // meanwhile.
    std::vector<SRequest> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    bool MakeCertificate()
    {
        m_key = EVP_RSA_gen(2048);
        m_cert = X509_new();
        if (!m_key || !m_cert)
            return false;
        ASN1_INTEGER_set(X509_get_serialNumber(m_cert), 1);
        // Valid from an hour ago, so that a small clock difference does not make it not yet valid,
        // until a day ahead.
        X509_gmtime_adj(X509_getm_notBefore(m_cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(m_cert), 3600 * 24);
        X509_set_pubkey(m_cert, m_key);
        X509_NAME* name = X509_get_subject_name(m_cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                                   -1, -1, 0);
        // Issuer and subject are the same name, as a self-signed certificate needs.
        X509_set_issuer_name(m_cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, m_cert, m_cert, nullptr, nullptr, 0);
        // Clients match an address against the alternative name, so the common name alone would
        // not do. CA:TRUE lets the certificate serve as its own trusted root.
        for (const auto& [nid, value] : std::vector<std::pair<int, const char*>>{
                 {NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
            if (!ext)
                return false;
            X509_add_ext(m_cert, ext, -1);
            // X509_add_ext stores a copy, so the extension is still ours to free.
            X509_EXTENSION_free(ext);
        }
        // Signing comes after every field is set, because the signature covers them all. The
        // result is the signature's size, 0 on failure.
        if (X509_sign(m_cert, m_key, EVP_sha256()) == 0)
            return false;
        // Only the certificate is written, not the key. This happens before the port opens, so the
        // file is there once IsRunning is true.
        std::FILE* f = std::fopen(m_certFile.c_str(), "w");
        if (!f)
            return false;
        PEM_write_X509(f, m_cert);
        std::fclose(f);
        m_ctx = SSL_CTX_new(TLS_server_method());
        return m_ctx && SSL_CTX_use_certificate(m_ctx, m_cert) == 1 && SSL_CTX_use_PrivateKey(m_ctx, m_key) == 1;
    }

    void Serve()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The short timeout is what lets the loop notice m_stop while no client comes.
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int fd = ::accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                continue;
            // A client that connects and then stays silent blocks a read for 5 seconds at most;
            // without this the destructor's join could wait forever.
            timeval tv{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            SSL* ssl = SSL_new(m_ctx);
            SSL_set_fd(ssl, fd);
            if (SSL_accept(ssl) == 1)
                Answer(ssl);
            SSL_shutdown(ssl);
            // SSL_set_fd leaves the descriptor with the caller, so freeing the session does not
            // close it.
            SSL_free(ssl);
            ::close(fd);
        }
    }

    void Answer(SSL* ssl)
    {
        std::string data;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos;
        // Reads until the blank line that ends the headers. The last read may already hold the
        // beginning of the body, which is picked up from data further down.
        while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0)
                return;
            data.append(buffer, static_cast<std::size_t>(n));
        }
        SRequest request;
        const std::string head = data.substr(0, headerEnd);
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        request.method = first.substr(0, first.find(' '));
        // The path lies between the first and last space: in "GET /a HTTP/1.1" these are at 3 and
        // 6, which gives two characters from position 4.
        request.path = first.substr(first.find(' ') + 1, first.rfind(' ') - first.find(' ') - 1);
        // lineEnd stands on the line break before the header to be read, hence the + 2 to step
        // over it. The last header has no break after it and runs to the end of head.
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const std::size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line = head.substr(lineEnd + 2, (next == std::string::npos ? head.size() : next) - lineEnd - 2);
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string key = line.substr(0, colon);
                for (char& c : key)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                request.headers[key] = line.substr(line.find_first_not_of(' ', colon + 1));
            }
            lineEnd = next;
        }
        std::size_t length = 0;
        if (auto it = request.headers.find("content-length"); it != request.headers.end())
            length = static_cast<std::size_t>(std::stoul(it->second));
        // A client that sends Expect holds its body back until it gets this interim reply, so it
        // must go out before the body is read. The - 1 leaves out the string's closing zero.
        if (request.headers.count("expect")) {
            const char cont[] = "HTTP/1.1 100 Continue\r\n\r\n";
            SSL_write(ssl, cont, sizeof cont - 1);
        }
        request.body = data.substr(headerEnd + 4);
        // Without a Content-Length the length is 0 and nothing more is read. If the client stops
        // early, the handler gets the part that came.
        while (request.body.size() < length) {
            const int n = SSL_read(ssl, buffer, sizeof buffer);
            if (n <= 0)
                break;
            request.body.append(buffer, static_cast<std::size_t>(n));
        }
        // Called without the lock, so a handler may itself call Requests.
        const std::string body = m_handler(request);
        {
            // Recorded before the reply is written, so a test whose client has its answer finds
            // the request in the list.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
        }
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
                                  "Content-Length: " +
                                  std::to_string(body.size()) + "\r\n\r\n" + body;
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
    }

    std::string m_certFile;
    Handler m_handler;
    EVP_PKEY* m_key = nullptr;
    X509* m_cert = nullptr;
    SSL_CTX* m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    // Atomic because the destructor sets it on one thread while Serve reads it on another.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<SRequest> m_requests;
};

} // namespace test
