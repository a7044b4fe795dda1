#include "foundation/CLogger.h"

#include "foundation/CFormat.h"
#include "foundation/CTimeStamp.h"
#include "platform/os/CDiskFile.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMsgLogNotOpened = 1565;
constexpr std::size_t kCopyChunk = 64 * 1024;

int ErrnoOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// Writes a copy file beside `path` and renames it over `path`. The copy is
// the byte-order mark followed by what `fill` writes; it is flushed to the
// disk (fsync) before the rename, so a power cut never leaves the log's name
// on a copy whose bytes had not reached the disk. On failure the log is
// untouched and the partial copy removed; the result is 0 or an errno.
template <typename Fill>
int ReplaceWithCopy(const std::string& path, Fill fill)
{
    errno = 0;
    std::string tmp;
    const int fd = os::CreateTempFileBeside(path, tmp);
    if (fd < 0)
        return ErrnoOr(EIO);
    os::CDiskFile copy;
    copy.Adopt(fd, true); // held open (and locked) until after the rename
    errno = 0;
    copy.write("\xFF\xFE", 2);
    const bool filled = fill(copy);
    if (!filled || !copy || !copy.SyncAll()) {
        const int err = copy.LastError() != 0 ? copy.LastError() : ErrnoOr(EIO);
        copy.Close();
        os::RemoveFile(tmp);
        return err;
    }
    errno = 0;
    if (!os::ReplaceFile(tmp, path)) {
        const int err = ErrnoOr(EIO);
        copy.Close();
        os::RemoveFile(tmp);
        return err;
    }
    copy.Close();
    return 0;
}

} // namespace

CLogger& CLogger::Instance()
{
    static CLogger logger;
    return logger;
}

CLogger::~CLogger()
{
    CloseFile();
}

std::string CLogger::DefaultLogPath()
{
    return os::GetDataRoot() + "/" + os::GetProgramName() + ".LOG";
}

std::string CLogger::DefaultSettingsPath()
{
    return os::GetSettingsFile().Path();
}

bool CLogger::Open()
{
    return OpenAt(DefaultLogPath(), DefaultSettingsPath());
}

bool CLogger::OpenAt(const std::string& logPath, const std::string& settingsPath)
{
    CloseFile();
    m_ui = std::make_unique<CLogUI>(logPath, settingsPath);
    const int err = OpenFile();
    m_openError = m_open ? 0 : err;
    if (m_open) {
        // Replay what arrived before: kinds 0..3 by their kind, questions
        // (and anything else) only logged.
        std::vector<SQueued> queued;
        queued.swap(m_queue);
        for (const SQueued& q : queued) {
            const auto k = static_cast<std::int32_t>(q.kind);
            const EMessageKind kind = (k >= 0 && k <= 3) ? q.kind : EMessageKind::LogOnly;
            Show(q.text, kind);
        }
    } else {
        const CStr msg = (FormatFromResource(kMsgLogNotOpened) % err).Str();
        WriteLine(msg);
        m_ui->Show(msg, EMessageKind::Error, nullptr, 0);
    }
    return m_open;
}

int CLogger::OpenStream(const std::string& path, bool create)
{
    m_stream.clear();
    errno = 0;
    std::ios::openmode mode = std::ios::in | std::ios::out | std::ios::binary;
    if (create)
        mode |= std::ios::trunc;
    m_stream.open(path, mode);
    if (!m_stream.is_open()) {
        m_stream.setstate(std::ios::failbit);
        return ErrnoOr(EIO);
    }
    m_stream.clear();
    m_stream.seekg(0, std::ios::end);
    m_stream.seekp(0, std::ios::end);
    return 0;
}

void CLogger::CloseFile()
{
    m_open = false;
    if (m_stream.is_open()) {
        m_stream.close();
        if (m_stream.fail())
            m_stream.setstate(std::ios::failbit);
    }
}

// An older log without byte-order mark: every byte becomes the code unit of
// the same value after a new byte-order mark.
int CLogger::ConvertOldLog(const std::string& path)
{
    m_stream.clear();
    m_stream.seekg(0, std::ios::beg);
    const int err = ReplaceWithCopy(path, [this](std::ostream& copy) {
        std::vector<char> in(kCopyChunk);
        std::vector<char> out;
        while (m_stream) {
            m_stream.read(in.data(), static_cast<std::streamsize>(in.size()));
            const std::streamsize got = m_stream.gcount();
            if (got <= 0)
                break;
            out.assign(static_cast<std::size_t>(got) * 2, '\0');
            for (std::streamsize i = 0; i < got; ++i)
                out[static_cast<std::size_t>(i) * 2] = in[static_cast<std::size_t>(i)];
            copy.write(out.data(), static_cast<std::streamsize>(out.size()));
        }
        return m_stream.eof() && !m_stream.bad();
    });
    CloseFile();
    if (err != 0)
        return err;
    return OpenStream(path, false);
}

// Cuts the file to what follows the first line feed at or after byte
// size - limit (the start kept on a code-unit boundary), so the result is no
// longer than the limit, byte-order mark included. Without such a line feed
// the copy holds only the byte-order mark.
int CLogger::CutFile(const std::string& path, std::int64_t size, std::uint32_t limit)
{
    std::int64_t from = size - static_cast<std::int64_t>(limit);
    if (from < 2)
        from = 2;
    if (from % 2 != 0)
        ++from;
    m_stream.clear();
    m_stream.seekg(from, std::ios::beg);
    std::int64_t after = size; // first byte after the line feed
    char unit[2];
    for (std::int64_t pos = from; pos + 2 <= size; pos += 2) {
        if (!m_stream.read(unit, 2))
            break;
        if (unit[0] == '\n' && unit[1] == '\0') {
            after = pos + 2;
            break;
        }
    }
    m_stream.clear();
    m_stream.seekg(after, std::ios::beg);
    const int err = ReplaceWithCopy(path, [this](std::ostream& copy) {
        std::vector<char> buf(kCopyChunk);
        while (m_stream) {
            m_stream.read(buf.data(), static_cast<std::streamsize>(buf.size()));
            const std::streamsize got = m_stream.gcount();
            if (got <= 0)
                break;
            copy.write(buf.data(), got);
        }
        return m_stream.eof() && !m_stream.bad();
    });
    (void)err; // a failed copy leaves the log uncut; it goes on unchanged
    CloseFile();
    return OpenStream(path, false);
}

int CLogger::OpenFile()
{
    m_open = false;
    if (!m_ui)
        return 0;
    const std::string path = m_ui->GetLogFileSpec();
    const std::uint32_t limit = m_ui->GetMaxSize();
    const bool exists = os::FileExists(path);
    CloseFile();
    if (const int err = OpenStream(path, !exists))
        return err;
    if (!exists) {
        m_stream.write("\xFF\xFE", 2);
        m_stream.flush();
        if (!m_stream) {
            const int err = ErrnoOr(EIO);
            CloseFile();
            return err;
        }
    } else {
        char bom[2] = {0, 0};
        m_stream.seekg(0, std::ios::beg);
        m_stream.read(bom, 2);
        const bool hasBom = m_stream.gcount() == 2 && bom[0] == '\xFF' && bom[1] == '\xFE';
        m_stream.clear();
        if (!hasBom) {
            if (const int err = ConvertOldLog(path))
                return err;
        }
    }
    m_stream.clear();
    m_stream.seekg(0, std::ios::end);
    const std::int64_t size = static_cast<std::int64_t>(m_stream.tellg());
    if (size >= static_cast<std::int64_t>(limit) + kCutSlack) {
        if (const int err = CutFile(path, size, limit))
            return err;
    }
    m_stream.clear();
    m_stream.seekg(0, std::ios::end);
    m_stream.seekp(0, std::ios::end);
    m_open = true;
    return 0;
}

bool CLogger::WriteUnits(const std::u16string& units)
{
    // The host is little-endian (BinaryIO.h checks), so the units are
    // written as they lie in memory.
    m_stream.write(reinterpret_cast<const char*>(units.data()),
                   static_cast<std::streamsize>(units.size() * sizeof(char16_t)));
    return static_cast<bool>(m_stream);
}

namespace {

// A message as the log holds it: every record starts with its time stamp at
// the line's start, and nothing in a message (a file name with a line feed
// in it, a direction override) can make a line that reads as another
// record. Each line break (LF, CR LF, CR, the Unicode separators) goes on a
// new line indented under the message; other control characters and the
// direction controls are written as escapes ("\x1B", "\u202E").
std::u16string LoggedText(const std::u16string& text, std::size_t indent)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029 || c == 0x85) {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            out += u'\n';
            out.append(indent, u' ');
            continue;
        }
        const bool hidden = (c < 0x20 && c != u'\t') || c == 0x7f || (c >= 0x80 && c < 0xa0) ||
                            (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x200e ||
                            c == 0x200f || c == 0x061c;
        if (!hidden) {
            out += c;
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, c < 0x100 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
        for (const char* p = code; *p; ++p)
            out += static_cast<char16_t>(*p);
    }
    return out;
}

} // namespace

void CLogger::WriteLine(const CStr& text)
{
    if (text.IsEmpty())
        return;
    CTimeStamp now(os::GetClock().NowUnix());
    const CStr stamp = now.GetText() + u"  ";
    const CStr line = stamp + CStr(LoggedText(text.Str(), stamp.Str().size()));
    if (m_ui)
        m_ui->AddLine(line);
    if (!m_open)
        return;
    m_stream.clear();
    m_stream.seekp(0, std::ios::end);
    const std::int64_t size = static_cast<std::int64_t>(m_stream.tellp());
    if (m_ui && size >= static_cast<std::int64_t>(m_ui->GetMaxSize()) + kCutSlack) {
        CloseFile();
        if (OpenFile() != 0)
            return; // the log goes on in the window only
        m_stream.seekp(0, std::ios::end);
    }
    std::u16string units = line.Str();
    units.push_back(u'\n');
    WriteUnits(units);
    m_stream.flush();
    m_stream.clear();
}

int CLogger::Show(const CStr& text, EMessageKind kind, WindowHandle window, int layout)
{
    if (!m_ui) {
        m_queue.push_back({text, kind});
        return DeclinedAnswer(kind);
    }
    WriteLine(text);
    return m_ui->Show(text, kind, window, layout);
}

std::string CLogger::GetLogFileSpec() const
{
    return m_ui ? m_ui->GetLogFileSpec() : std::string();
}

void CLogger::Shutdown()
{
    CloseFile();
    m_ui.reset();
    m_queue.clear();
}
