/*
 * Decides whether a report script may run and keeps the digests of the scripts the user trusts.
 * MayRunUDRScript looks first for the text's digest in the trust file, then for an answer kept by
 * the current session, and then puts the question to the installed asker; "Always trust" adds the
 * digest to the file. The file is read anew at each check, so there is no cached list to keep in
 * step. Without a data root or an asker the answer is no.
 */
#include "userreports/UDRTrust.h"

#include "datafiles/ReportRunPurpose.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"
#include "platform/os/Sha256.h"
#include "userreports/ScriptSandbox.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kHeading[] = "# porosa trusted report scripts: SHA-256 of each script's UTF-8 text";

// Guards the trust file's read and rewrite as well as g_asker. It is not recursive, so code that
// holds it must not call IsUDRScriptTrusted or TrustUDRScript.
std::mutex g_mutex;
UDRConsentAsker g_asker;
// The current window's answers (user-interface thread only).
CUDRConsentSession* g_session = nullptr;

// The trust file is read only when it is a regular file itself (never
// through a symbolic link), and opening it never waits: a FIFO or a device
// in its place trusts nothing and stops nothing. At most 16 MiB (some
// 250,000 scripts) is read.
std::set<std::string> ReadDigests(const std::string& path)
{
    std::set<std::string> digests;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return digests;
    struct stat st {};
    std::string text;
    // The type is taken from the open descriptor, not from the path, so the file that was checked
    // is the file that is read.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        constexpr std::size_t kMaxBytes = 16u << 20;
        char buffer[65536];
        while (text.size() < kMaxBytes) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            text.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        // Only a line of exactly 64 lower-case hexadecimal digits counts. The heading fails this
        // test and so needs no case of its own; a digest followed by a carriage return (65
        // characters) is ignored too. A last line without a line break still counts.
        if (line.size() == 64 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
            digests.insert(line);
        at = end + 1;
    }
    return digests;
}

// Written to a temporary file beside it (created exclusively, never through
// a symbolic link) for the user alone, flushed, then renamed over the trust
// file.
bool WriteDigests(const std::string& path, const std::set<std::string>& digests)
{
    const std::filesystem::path file(path);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    ::chmod(file.parent_path().c_str(), 0700);
    std::string temp;
    const int fd = os::CreateTempFileBeside(path, temp);
    if (fd < 0)
        return false;
    std::string text = std::string(kHeading) + "\n";
    for (const std::string& d : digests)
        text += d + "\n";
    const char* p = text.data();
    std::size_t n = text.size();
    bool ok = ::fchmod(fd, 0600) == 0;
    while (n > 0 && ok) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that stores nothing counts as a failure; otherwise the loop would never end.
        ok = put > 0;
        if (ok) {
            p += put;
            n -= static_cast<std::size_t>(put);
        }
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file. On failure the temporary file is removed and the old trust file stays.
    ok = ok && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok || !os::ReplaceFile(temp, path)) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

} // namespace

CStr UDRVisibleText(const CStr& text, bool oneLine)
{
    constexpr std::size_t kMost = 160;
    const std::u16string in(text.GetWide());
    std::u16string out;
    for (char16_t c : in) {
        const bool layout = c == u'\n' || c == u'\r' || c == u'\t';
        const bool hidden = (c < 0x20 && (oneLine || !layout)) || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 ||
                            c == 0x2029 || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) ||
                            c == 0x200b || c == 0x200e || c == 0x200f || c == 0x061c || c == 0xfeff;
        if (!hidden) {
            out += c;
            continue;
        }
        const char* named = c == u'\n' ? "\\n" : c == u'\r' ? "\\r" : c == u'\t' ? "\\t" : nullptr;
        char code[8];
        if (!named) {
            std::snprintf(code, sizeof code, c < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
            named = code;
        }
        for (const char* p = named; *p; ++p)
            out += static_cast<char16_t>(*p);
    }
    // The length is measured after escaping. A result of 200 units keeps its first 79 and last 79
    // around one ellipsis, 159 in all.
    if (oneLine && out.size() > kMost)
        out = out.substr(0, kMost / 2 - 1) + u"\u2026" + out.substr(out.size() - (kMost / 2 - 1));
    return CStr(out);
}

std::string UDRScriptDigest(const CStr& text)
{
    return os::Sha256Hex(text.ToUtf8());
}

std::string GetUDRTrustFilePath()
{
    const std::string root = os::GetDataRoot();
    return root.empty() ? std::string() : root + "/security/trusted-report-scripts";
}

bool IsUDRScriptTrusted(const CStr& text)
{
    const std::string path = GetUDRTrustFilePath();
    if (path.empty())
        return false;
    std::lock_guard lock(g_mutex);
    return ReadDigests(path).count(UDRScriptDigest(text)) != 0;
}

bool TrustUDRScript(const CStr& text)
{
    const std::string path = GetUDRTrustFilePath();
    if (path.empty())
        return false;
    // Held from the read to the rewrite, so that two threads adding scripts cannot overwrite each
    // other's digest.
    std::lock_guard lock(g_mutex);
    std::set<std::string> digests = ReadDigests(path);
    digests.insert(UDRScriptDigest(text));
    return WriteDigests(path, digests);
}

void SetUDRConsentAsker(UDRConsentAsker asker)
{
    std::lock_guard lock(g_mutex);
    g_asker = std::move(asker);
}

namespace {

// Asks the installed asker; "Always trust" trusts the script from now on.
bool AskUDRConsent(const SUDRConsentRequest& request)
{
    // The asker is copied out and called without the lock: a question may stay open for long, and
    // TrustUDRScript takes the same mutex.
    UDRConsentAsker asker;
    {
        std::lock_guard lock(g_mutex);
        asker = g_asker;
    }
    if (!asker)
        return false;
    switch (asker(request)) {
    case EUDRConsent::kAlwaysTrust:
        TrustUDRScript(request.text);
        return true;
    case EUDRConsent::kRunOnce:
        return true;
    case EUDRConsent::kDontRun:
        break;
    }
    return false;
}

} // namespace

int CUDRConsentSession::GetAnswer(const CStr& text) const
{
    // Answers are kept by digest, so a script whose text has changed since has no answer yet.
    const auto it = m_answers.find(UDRScriptDigest(text));
    return it == m_answers.end() ? -1 : (it->second ? 1 : 0);
}

void CUDRConsentSession::SetAnswer(const CStr& text, bool run)
{
    m_answers[UDRScriptDigest(text)] = run;
}

// Scopes may nest: each puts back the session it found, so they must end in reverse order. Only a
// pointer is kept, so the session must outlive its scope.
CUDRConsentSessionScope::CUDRConsentSessionScope(CUDRConsentSession& session) : m_previous(g_session)
{
    g_session = &session;
}

CUDRConsentSessionScope::~CUDRConsentSessionScope()
{
    g_session = m_previous;
}

std::string UDRSandboxProblem()
{
    return udrsandbox::GetSandboxProblem();
}

bool MayRunUDRScript(const SUDRConsentRequest& request, EReportRunPurpose purpose)
{
    // Works on a copy, where the caller's own values for unconfined and trusted are overwritten.
    SUDRConsentRequest asked = request;
    asked.unconfined = CStr::FromUtf8(UDRSandboxProblem());
    asked.trusted = IsUDRScriptTrusted(request.text);
    if (asked.trusted && asked.unconfined.IsEmpty())
        return true;
    // Looked up before the purpose is tested, so within a session the question is asked whatever
    // the purpose is.
    CUDRConsentSession* session = g_session;
    if (session != nullptr) {
        // The user works in a window at the report: asked once there.
        if (const int answer = session->GetAnswer(request.text); answer >= 0)
            return answer == 1;
        const bool run = AskUDRConsent(asked);
        // A refusal is kept as well, so it does not lead to a second question.
        session->SetAnswer(request.text, run);
        return run;
    }
    if (purpose != EReportRunPurpose::kScreen)
        return false;
    return AskUDRConsent(asked);
}
