#pragma once
// The HTTP(S) calls of the results service: a request is data (method,
// address, form fields, an optional file part, headers), never a command
// line, and its reply is kept in memory. Transfers run on the event loop;
// the reply is handed to a callback that runs from the loop, never inside
// Start, and never after Cancel.
//
// The program's transport is libcurl's multi interface (CCurlWebTransport);
// tests install their own through SetWebTransport.

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct SWebRequest {
    std::string method = "GET"; // "GET" or "POST"
    std::string url;
    // POST as "application/x-www-form-urlencoded": every name and value
    // escaped, so no value can add a field of its own.
    std::vector<std::pair<std::string, std::string>> formFields;
    // POST as "multipart/form-data": text parts, then the file part.
    std::vector<std::pair<std::string, std::string>> multipartFields;
    std::string fileField;
    std::string filePath;
    std::vector<std::pair<std::string, std::string>> headers;
    // The whole transfer, connection included.
    long timeoutMs = 60000;
};

struct SWebReply {
    // False when no reply came (no connection, refused certificate, time-out).
    bool transferred = false;
    long status = 0;
    std::string body;
    std::string error;
};

class IWebTransport {
public:
    using Done = std::function<void(const SWebReply&)>;
    virtual ~IWebTransport() = default;
    // Returns an id above 0; the callback gets the reply later.
    virtual int Start(const SWebRequest& request, Done done) = 0;
    // The callback of that transfer is not called any more.
    virtual void Cancel(int id) = 0;
};

// The transport of the program (libcurl unless a test installed another;
// null restores libcurl).
IWebTransport& GetWebTransport();
void SetWebTransport(IWebTransport* transport);

// The results service's base address: "VeltraneEduURL" in section "private"
// of the settings file, white space trimmed. There is no built-in address:
// blank, or anything but an "https://" address, gives the empty text.
std::string GetResultsServiceBase();
// The base address with the path appended as it is (no separator added);
// empty when there is no usable base.
std::string BuildServiceUrl(const std::string& path);

// A header value must not end its line: one holding CR, LF or a zero
// character is refused.
bool IsSafeHeaderValue(const std::string& value);
