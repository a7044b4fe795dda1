/*
 * Finds, marks and ends processes on Linux by reading the text files under /proc. LiveDescendants
 * takes one snapshot of parent links and walks it down from a root; KillDescendants repeats
 * snapshot and kill until nothing is left. A process that calls PutHelperMark can later be told
 * apart by CarriesHelperMark, and EndLeftovers uses that to end and reap only marked children of
 * the calling process. Nothing is stored between calls, so each answer is just the state at the
 * moment of reading.
 */
#include "userreports/ProcessTree.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <dirent.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>

namespace proctree {

namespace {

struct SStat {
    pid_t parent = 0;
    char state = '?';
};

// The text of /proc/<pid>/<name>, at most size - 1 bytes, closed with a
// zero; the length read, or -1 when the file cannot be opened.
long ReadProcFile(pid_t pid, const char* name, char* buffer, std::size_t size)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/%s", static_cast<int>(pid), name);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::size_t length = 0;
    // A single read may return only part of the text, so it reads on until end of file, an error
    // or a full buffer. An interrupted read sets n to 0 because the loop step still adds n to
    // length.
    for (ssize_t n = 0; length < size - 1; length += static_cast<std::size_t>(n)) {
        n = ::read(fd, buffer + length, size - 1 - length);
        if (n < 0 && errno == EINTR) {
            n = 0;
            continue;
        }
        if (n <= 0)
            break;
    }
    ::close(fd);
    buffer[length] = '\0';
    return static_cast<long>(length);
}

// The state and parent of one process from /proc/<pid>/stat: the fields
// after the command name, which is in parentheses and may hold anything.
bool ReadStat(pid_t pid, SStat& out)
{
    char buffer[512];
    if (ReadProcFile(pid, "stat", buffer, sizeof buffer) <= 0)
        return false;
    // The last parenthesis is searched for because the command name may contain some itself: "42
    // (a) b) S 7" gives state S and parent 7. Both stand near the front, so a cut-off tail does no
    // harm.
    const char* close = std::strrchr(buffer, ')');
    if (!close || close[1] != ' ' || close[2] == '\0')
        return false;
    out.state = close[2];
    out.parent = static_cast<pid_t>(std::strtol(close + 3, nullptr, 10));
    return true;
}

bool Ended(char state)
{
    return state == 'Z' || state == 'X' || state == 'x';
}

struct SMark {
    // -1 means that the status text has no such field.
    long noNewPrivs = -1;
    long filters = -1;
};

// The fields "NoNewPrivs" and "Seccomp_filters" of /proc/<pid>/status.
bool ReadMark(pid_t pid, SMark& out)
{
    char buffer[4096];
    if (ReadProcFile(pid, "status", buffer, sizeof buffer) < 0)
        return false;
    const auto field = [&](const char* name) {
        const char* at = std::strstr(buffer, name);
        return at ? std::strtol(at + std::strlen(name), nullptr, 10) : -1L;
    };
    // The leading newline ties the match to the start of a line, so a field name inside other text
    // is not taken.
    out.noNewPrivs = field("\nNoNewPrivs:");
    out.filters = field("\nSeccomp_filters:");
    return out.noNewPrivs >= 0;
}

// The children of parent, ended ones too, with their state.
std::vector<std::pair<pid_t, char>> ChildrenOf(pid_t parent)
{
    std::vector<std::pair<pid_t, char>> found;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            // Entries such as "self" give 0 or leave characters over and are passed over.
            if (pid <= 0 || *end != '\0')
                continue;
            SStat stat;
            if (ReadStat(static_cast<pid_t>(pid), stat) && stat.parent == parent)
                found.emplace_back(static_cast<pid_t>(pid), stat.state);
        }
        ::closedir(proc);
    }
    return found;
}

} // namespace

std::vector<pid_t> LiveDescendants(pid_t root)
{
    // Keyed by parent, so one pass over /proc is enough for the whole tree.
    std::unordered_multimap<pid_t, std::pair<pid_t, char>> children;
    if (DIR* proc = ::opendir("/proc")) {
        while (const dirent* entry = ::readdir(proc)) {
            char* end = nullptr;
            const long pid = std::strtol(entry->d_name, &end, 10);
            if (pid <= 0 || *end != '\0')
                continue;
            SStat stat;
            if (ReadStat(static_cast<pid_t>(pid), stat))
                children.emplace(stat.parent, std::pair{static_cast<pid_t>(pid), stat.state});
        }
        ::closedir(proc);
    }
    std::vector<pid_t> found;
    std::vector<pid_t> queue{root};
    while (!queue.empty()) {
        const pid_t parent = queue.back();
        queue.pop_back();
        const auto [first, last] = children.equal_range(parent);
        for (auto it = first; it != last; ++it) {
            if (it->second.first == root)
                continue;
            queue.push_back(it->second.first);
            // Ended processes are walked through but not reported.
            if (!Ended(it->second.second))
                found.push_back(it->second.first);
        }
    }
    return found;
}

bool KillDescendants(pid_t root, int rounds)
{
    // A process can start another between the snapshot and its kill, so the tree is read afresh
    // each round.
    for (int round = 0; round < rounds; ++round) {
        const std::vector<pid_t> live = LiveDescendants(root);
        if (live.empty())
            return true;
        for (pid_t pid : live)
            ::kill(pid, SIGKILL);
        // Give the killed a moment to end before looking again.
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    return LiveDescendants(root).empty();
}

bool PutHelperMark()
{
    sock_filter allow[] = {BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW)};
    sock_fprog program{1, allow};
    // Without this flag the kernel refuses a filter from an unprivileged process, so it has to
    // come first. The filter allows every call and restricts nothing; it only raises the filter
    // count, which children inherit.
    const bool noNewPrivs = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
    return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) == 0 && noNewPrivs;
}

bool CarriesHelperMark(pid_t pid)
{
    SMark own;
    SMark other;
    if (!ReadMark(::getpid(), own) || !ReadMark(pid, other))
        return false;
    // Compared with this process's own values, since it may run under filters itself: with 2 of
    // its own, a child with 3 is marked and one with 2 is not. Where the count is missing, the
    // flag decides, but only if this process does not have it set.
    return (other.filters >= 0 && own.filters >= 0 && other.filters > own.filters) ||
           (other.noNewPrivs > 0 && own.noNewPrivs == 0);
}

int EndLeftovers(const std::vector<pid_t>& keep, int rounds)
{
    int ended = 0;
    for (int round = 0; round < rounds; ++round) {
        bool found = false;
        for (const auto& [pid, state] : ChildrenOf(::getpid())) {
            if (std::find(keep.begin(), keep.end(), pid) != keep.end() || !CarriesHelperMark(pid))
                continue;
            found = true;
            if (!Ended(state)) {
                // What is below it first: it would pass to this process
                // anyway, but one round ends it all.
                KillDescendants(pid, 50);
                ::kill(pid, SIGKILL);
            }
            int status = 0;
            // Waits without a time limit, also for children that had already ended, so that their
            // process entries are released.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            ++ended;
        }
        if (!found)
            return ended;
    }
    return ended;
}

bool IsAlive(pid_t pid)
{
    SStat stat;
    // An ended process that is not yet reaped counts as not alive.
    return pid > 0 && ReadStat(pid, stat) && !Ended(stat.state);
}

std::string DescribeEnd(int status)
{
    // Takes a status as waitpid fills it: 9 names signal 9, 256 gives "exit code 1". Neither an
    // exit nor a signal gives an empty text.
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    return {};
}

} // namespace proctree
