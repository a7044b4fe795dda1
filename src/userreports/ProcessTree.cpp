#include "userreports/ProcessTree.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>

namespace proctree {

namespace {

struct SStat {
    pid_t parent = 0;
    char state = '?';
};

// The state and parent of one process from /proc/<pid>/stat: the fields
// after the command name, which is in parentheses and may hold anything.
bool ReadStat(pid_t pid, SStat& out)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return false;
    buffer[n] = '\0';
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

} // namespace

std::vector<pid_t> LiveDescendants(pid_t root)
{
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
            if (!Ended(it->second.second))
                found.push_back(it->second.first);
        }
    }
    return found;
}

bool KillDescendants(pid_t root, int rounds)
{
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

bool IsAlive(pid_t pid)
{
    SStat stat;
    return pid > 0 && ReadStat(pid, stat) && !Ended(stat.state);
}

std::string DescribeEnd(int status)
{
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status))
        return "exit code " + std::to_string(WEXITSTATUS(status));
    return {};
}

} // namespace proctree
