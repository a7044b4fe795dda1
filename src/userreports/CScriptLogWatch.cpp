#include "userreports/CScriptLogWatch.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The steady pace of the measure, and how soon it follows a change the
// kernel told of: a script writes hundreds of MiB a second, so at once, but
// never sooner than the last measure took (a crowded folder costs time).
constexpr long long kPaceMs = 100;
constexpr long long kAfterChangeMs = 1;

constexpr std::uint32_t kNotifyEvents = IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_ATTRIB | IN_ONLYDIR;

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string FdPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Opens the folder name below the folder at, never through a link; a folder
// the script took the owner's rights from gets them back (it is this
// account's). -1 with errno when it cannot be opened.
int OpenFolder(int at, const char* name)
{
    int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // O_PATH opens it without reading it, and the change of rights goes
        // to that very folder, not to whatever its name is swapped for.
        const int path = ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (path < 0)
            return -1;
        ::chmod(FdPath(path).c_str(), 0700);
        ::close(path);
        fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && (st.st_mode & 0700) != 0700)
        ::fchmod(fd, (st.st_mode & 07777) | 0700);
    return fd;
}

} // namespace

CScriptLogWatch::~CScriptLogWatch()
{
    End();
}

void CScriptLogWatch::Begin(const std::string& folder, long long capBytes)
{
    End();
    if (folder.empty() || capBytes <= 0)
        return;
    m_folder = folder;
    m_cap = capBytes;
    m_notify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // What the folder holds already is not the job's: only a job that adds
    // to a folder past the cap is stopped.
    m_atBegin = std::numeric_limits<long long>::max();
    Measure();
    m_atBegin = m_bytes;
}

void CScriptLogWatch::End()
{
    if (m_notify >= 0)
        ::close(m_notify);
    m_notify = -1;
    m_folder.clear();
    m_seen.clear();
    m_cap = m_bytes = m_atBegin = m_names = m_tookMs = 0;
    m_over = m_changed = false;
}

int CScriptLogWatch::GetWaitMs(int atMostMs) const
{
    if (m_folder.empty())
        return atMostMs;
    const long long due = m_lastMs + Gap() - NowMs();
    return static_cast<int>(std::clamp<long long>(due, 0, atMostMs));
}

void CScriptLogWatch::Drain()
{
    if (m_notify < 0)
        return;
    alignas(inotify_event) char buffer[4096];
    while (::read(m_notify, buffer, sizeof buffer) > 0)
        m_changed = true;
}

bool CScriptLogWatch::Check()
{
    if (m_folder.empty())
        return true;
    Drain();
    if (NowMs() - m_lastMs < Gap())
        return !m_over;
    return Measure();
}

long long CScriptLogWatch::Gap() const
{
    return m_changed ? std::max(kAfterChangeMs, m_tookMs) : kPaceMs;
}

bool CScriptLogWatch::Measure()
{
    if (m_folder.empty())
        return true;
    m_lastMs = NowMs();
    m_changed = false;
    Drain();
    m_changed = false;
    m_names = 0;
    const int fd = OpenFolder(AT_FDCWD, m_folder.c_str());
    // The folder itself gone (removed by hand) holds nothing more.
    const bool measured = fd >= 0 ? Walk(fd, 0) : errno == ENOENT;
    m_tookMs = NowMs() - m_lastMs;
    // What cannot be measured counts as past the cap: it could hold anything.
    if (!measured || (m_bytes > m_cap && m_bytes > m_atBegin))
        m_over = true;
    return !m_over;
}

void CScriptLogWatch::Count(const struct stat& st)
{
    const long long bytes = std::max(
        {static_cast<long long>(st.st_size), static_cast<long long>(st.st_blocks) * 512, kEntryBytes});
    long long& held = m_seen[{st.st_dev, st.st_ino}];
    if (bytes > held) {
        m_bytes += bytes - held;
        held = bytes;
    }
}

bool CScriptLogWatch::Walk(int fd, int depth)
{
    if (m_notify >= 0)
        ::inotify_add_watch(m_notify, FdPath(fd).c_str(), kNotifyEvents);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (ok) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        // Every name counts at least a block: a walk over more names than
        // the cap allows is over it, however little they hold.
        if (++m_names > m_cap / kEntryBytes) {
            ok = false;
            break;
        }
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // Removed since it was listed: nothing more to count.
            ok = errno == ENOENT;
            continue;
        }
        Count(st);
        if (!S_ISDIR(st.st_mode))
            continue;
        if (depth + 1 >= kMaxDepth) {
            ok = false;
            break;
        }
        const int sub = OpenFolder(::dirfd(dir), entry->d_name);
        if (sub < 0) {
            // Swapped for something else since it was listed: the next
            // measure sees what is there; a folder it cannot open is not.
            ok = errno == ENOENT || errno == ENOTDIR || errno == ELOOP;
            continue;
        }
        ok = Walk(sub, depth + 1);
    }
    ::closedir(dir);
    return ok;
}
