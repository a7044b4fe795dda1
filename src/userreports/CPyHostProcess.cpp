#include "userreports/CPyHostProcess.h"

#include "platform/os/DataRoot.h"
#include "userreports/ProcessTree.h"
#include "userreports/PyWire.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef POROSA_PYHOST_PATH
#define POROSA_PYHOST_PATH ""
#endif
#ifndef POROSA_BUILD_DIR
#define POROSA_BUILD_DIR ""
#endif

namespace {

std::mutex g_configMutex;
std::string g_path;
long g_memoryMiB = 4096;

constexpr int kChildChannel = 3;

bool SendAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t put = ::send(fd, p, n, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

void CPyHostProcess::SetExecutablePath(const std::string& path)
{
    std::lock_guard lock(g_configMutex);
    g_path = path;
}

std::string CPyHostProcess::GetExecutablePath()
{
    {
        std::lock_guard lock(g_configMutex);
        if (!g_path.empty())
            return g_path;
    }
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : ChooseExecutablePath(self.string());
}

std::string CPyHostProcess::ChooseExecutablePath(const std::string& programPath)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::path(programPath).lexically_normal();
    const fs::path beside = program.parent_path() / "porosa_pyhost";
    if (fs::exists(beside, ec))
        return beside.string();
    const std::string buildDir = POROSA_BUILD_DIR;
    if (buildDir.empty())
        return {};
    const fs::path relative = program.lexically_relative(fs::path(buildDir).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return POROSA_PYHOST_PATH;
}

void CPyHostProcess::SetMemoryLimitMiB(long mib)
{
    std::lock_guard lock(g_configMutex);
    g_memoryMiB = mib;
}

CPyHostProcess::~CPyHostProcess() { Kill(); }

bool CPyHostProcess::Start(std::string& detail)
{
    const std::string path = GetExecutablePath();
    if (path.empty() || ::access(path.c_str(), X_OK) != 0) {
        detail = path.empty() ? std::string("the helper program porosa_pyhost is not installed beside the program")
                              : "the helper program " + path + " is missing";
        return false;
    }
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        detail = std::strerror(errno);
        return false;
    }
    long memoryMiB = 0;
    {
        std::lock_guard lock(g_configMutex);
        memoryMiB = g_memoryMiB;
    }
    // Everything the child needs is made before the fork: between fork and
    // exec only async-signal-safe calls run.
    std::string root = os::GetDataRoot();
    // Every helper starts in the same folder, whatever folder the program
    // was started from.
    std::error_code ec;
    const std::string folder = !root.empty() && std::filesystem::is_directory(root, ec) ? root : std::string("/");
    const std::vector<std::string> envText = {"LANG=C.UTF-8",          "LC_ALL=C.UTF-8",
                                              "PATH=/usr/bin:/bin",    "OPENBLAS_NUM_THREADS=1",
                                              "OMP_NUM_THREADS=1",     "MKL_NUM_THREADS=1",
                                              "POROSA_LOG_DIR=" + (root.empty() ? std::string("/tmp") : root + "/log")};
    std::vector<char*> envp;
    for (const std::string& e : envText)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    rlimit memory{};
    memory.rlim_cur = memory.rlim_max =
        memoryMiB > 0 ? static_cast<rlim_t>(memoryMiB) * 1024 * 1024 : RLIM_INFINITY;
    const rlimit noCore{0, 0};
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid < 0) {
        detail = std::strerror(errno);
        ::close(pair[0]);
        ::close(pair[1]);
        if (devNull >= 0)
            ::close(devNull);
        return false;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(120);
        ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
        ::setrlimit(RLIMIT_AS, &memory);
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::dup2(pair[1], kChildChannel);
        ::close_range(kChildChannel + 1, ~0U, 0);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(121);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(pair[1]);
    if (devNull >= 0)
        ::close(devNull);
    m_pid = pid;
    m_socket = pair[0];
    ++m_starts;
    return true;
}

void CPyHostProcess::Kill()
{
    End(0);
}

std::string CPyHostProcess::End(int graceMs)
{
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    if (m_pid <= 0)
        return {};
    int status = 0;
    pid_t got = 0;
    for (int waited = 0;; waited += 5) {
        got = ::waitpid(m_pid, &status, WNOHANG);
        if (got == m_pid || (got < 0 && errno != EINTR) || waited >= graceMs)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string how;
    if (got == m_pid) {
        how = proctree::DescribeEnd(status);
        // A helper that ended by itself may leave its group behind.
        ::kill(-m_pid, SIGKILL);
    } else {
        // Everything below the helper first, while the helper still holds
        // the orphans; then the helper and its group. Never a wait on a
        // process that was not told to end.
        proctree::KillDescendants(m_pid);
        ::kill(-m_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        do
            got = ::waitpid(m_pid, &status, 0);
        while (got < 0 && errno == EINTR);
        if (graceMs > 0)
            how = "it closed its channel and did not end, so it was stopped";
    }
    m_pid = -1;
    return how;
}

bool CPyHostProcess::ReapIfEnded(std::string& how)
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    pid_t got = 0;
    do
        got = ::waitpid(m_pid, &status, WNOHANG);
    while (got < 0 && errno == EINTR);
    if (got != m_pid)
        return false;
    how = proctree::DescribeEnd(status);
    // What it left in its group goes with it; its channel is not read again.
    ::kill(-m_pid, SIGKILL);
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    m_pid = -1;
    return true;
}

CPyHostProcess::EResult CPyHostProcess::Exchange(const std::string& request, std::string& reply, int timeLimitMs,
                                                 const std::atomic<bool>& cancel, std::string& detail)
{
    detail.clear();
    reply.clear();
    if (m_pid > 0) {
        // A helper that ended since the last reply is replaced: whoever still
        // holds its end of the channel (a process a script left behind) is
        // not the helper. Anything waiting now (bytes, or the end of the
        // channel) was not asked for: the channel is out of step, so the
        // helper is replaced too.
        std::string ended;
        pollfd waiting{m_socket, POLLIN, 0};
        if (!ReapIfEnded(ended) && ::poll(&waiting, 1, 0) != 0)
            End(0);
    }
    if (m_pid <= 0 && !Start(detail))
        return EResult::kStartFailed;
    const std::uint64_t id = ++m_lastId;
    if (!SendAll(m_socket, pywire::FrameHead(static_cast<std::uint32_t>(request.size()), id) + request)) {
        detail = End(200);
        return EResult::kDied;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    std::string head;
    std::uint32_t expected = 0;
    bool haveHead = false;
    char buffer[65536];
    for (;;) {
        if (cancel.load()) {
            Kill();
            return EResult::kCancelled;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            Kill();
            return EResult::kTimedOut;
        }
        pollfd p{m_socket, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
        if (ready < 0 && errno != EINTR) {
            detail = std::strerror(errno);
            Kill();
            return EResult::kDied;
        }
        if (ready <= 0) {
            // The helper's own end, not only its channel's: a channel whose
            // other end a leftover process holds never closes.
            if (ReapIfEnded(detail))
                return EResult::kDied;
            continue;
        }
        const ssize_t got = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0) {
            detail = End(200);
            return EResult::kDied;
        }
        std::size_t used = 0;
        const auto n = static_cast<std::size_t>(got);
        if (!haveHead) {
            const std::size_t take = std::min<std::size_t>(pywire::kFrameHeadSize - head.size(), n);
            head.append(buffer, take);
            used = take;
            if (head.size() == pywire::kFrameHeadSize) {
                std::uint64_t replyId = 0;
                pywire::ReadFrameHead(reinterpret_cast<const unsigned char*>(head.data()), expected, replyId);
                haveHead = true;
                if (replyId != id) {
                    detail = "a reply to another request";
                    Kill();
                    return EResult::kBadReply;
                }
                if (expected > pywire::kMaxFrame) {
                    detail = "a reply larger than the program accepts";
                    Kill();
                    return EResult::kBadReply;
                }
            }
        }
        if (haveHead) {
            reply.append(buffer + used, n - used);
            if (reply.size() > expected) {
                detail = "bytes after the reply";
                Kill();
                return EResult::kBadReply;
            }
            if (reply.size() == expected) {
                // A reply that arrives while the helper is gone came from
                // someone else.
                std::string ended;
                if (ReapIfEnded(ended)) {
                    detail = "a reply after the helper had ended (" + ended + ")";
                    return EResult::kBadReply;
                }
                return EResult::kOk;
            }
        }
    }
}
