#include "userreports/CPyHostProcess.h"

#include "platform/os/DataRoot.h"
#include "userreports/ProcessTree.h"
#include "userreports/PyHostBuildPaths.h"
#include "userreports/PyWire.h"
#include "userreports/ScriptSandbox.h"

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
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::mutex g_configMutex;
std::string g_path;
long g_memoryMiB = 4096;

// The descriptor the helper's start socket is handed in on: the helper
// sends its channel back over it once it cannot be traced (see Start).
constexpr int kChildStart = 3;
// The descriptor bwrap writes the sandboxed helper's process number to.
constexpr int kChildInfo = 4;
// How long a starting helper may take to hand in its channel.
constexpr int kHandOverMs = 20000;

// The helpers this program runs (every object's), which EndLeftovers keeps.
std::vector<pid_t> g_helpers;

void NoteHelper(pid_t pid, bool running)
{
    std::lock_guard lock(g_configMutex);
    if (running)
        g_helpers.push_back(pid);
    else
        std::erase(g_helpers, pid);
}

// Ends what a script left when its helper ended (see ProcessTree.h).
void EndLeftovers()
{
    std::vector<pid_t> keep;
    {
        std::lock_guard lock(g_configMutex);
        keep = g_helpers;
    }
    proctree::EndLeftovers(keep);
}

// The pid of the process that traces pid (0: none; -1: unknown).
long TracerOf(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    if (n <= 0)
        return -1;
    buffer[n] = '\0';
    const char* at = std::strstr(buffer, "\nTracerPid:");
    return at ? std::strtol(at + 11, nullptr, 10) : -1;
}

// The sandboxed helper's process number, as bwrap writes it to its info
// descriptor once it has made the namespaces; 0 (and why) when bwrap ended
// or wrote nothing usable in time.
pid_t ReadHelperPid(int info, pid_t sandbox, std::string& detail)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverMs);
    std::string text;
    for (;;) {
        if (const pid_t pid = udrsandbox::ChildPidFromInfo(text); pid > 0 && text.find('}') != std::string::npos)
            return pid;
        pollfd p{info, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR) {
            detail = std::strerror(errno);
            return 0;
        }
        if (ready > 0) {
            char buffer[512];
            const ssize_t n = ::read(info, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || text.size() > 8192) {
                detail = "the sandbox could not be made";
                return 0;
            }
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (!proctree::IsAlive(sandbox)) {
            detail = "the sandbox could not be made";
            return 0;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            detail = "the sandbox was not made within " + std::to_string(kHandOverMs / 1000) + " s";
            return 0;
        }
    }
}

// Receives the helper's channel over its start socket: one byte carrying
// exactly one descriptor, a stream socket the helper process itself made
// (its peer credentials name the helper) while nobody traced it and, for a
// program that is not run by root, after it made itself non-dumpable (its
// descriptor folder in /proc then belongs to root). Anything else (another process's
// socket sent by whoever copied the start socket, a traced helper) is
// refused with the reason in detail.
int ReceiveChannel(int start, pid_t helper, std::string& detail)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHandOverMs);
    for (;;) {
        pollfd p{start, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready > 0)
            break;
        if (ready < 0 && errno != EINTR) {
            detail = std::strerror(errno);
            return -1;
        }
        if (!proctree::IsAlive(helper)) {
            detail = "it ended before it handed in its channel";
            return -1;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            detail = "it did not hand in its channel within " + std::to_string(kHandOverMs / 1000) + " s";
            return -1;
        }
    }
    char byte = 0;
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(4 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t got = 0;
    do
        got = ::recvmsg(start, &message, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    std::vector<int> fds;
    for (cmsghdr* c = got > 0 ? CMSG_FIRSTHDR(&message) : nullptr; c; c = CMSG_NXTHDR(&message, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS)
            for (std::size_t k = 0; k < (c->cmsg_len - CMSG_LEN(0)) / sizeof(int); ++k) {
                int fd = -1;
                std::memcpy(&fd, CMSG_DATA(c) + k * sizeof(int), sizeof fd);
                fds.push_back(fd);
            }
    const auto refuse = [&](const std::string& why) {
        for (int fd : fds)
            ::close(fd);
        detail = why;
        return -1;
    };
    if (got == 0)
        return refuse("it closed its start socket without handing in a channel");
    if (got < 0 || fds.size() != 1 || (message.msg_flags & MSG_CTRUNC) != 0)
        return refuse("it handed in no channel");
    int type = 0;
    int domain = 0;
    socklen_t length = sizeof type;
    ucred peer{};
    socklen_t peerLength = sizeof peer;
    if (::getsockopt(fds[0], SOL_SOCKET, SO_TYPE, &type, &length) != 0 || type != SOCK_STREAM ||
        (length = sizeof domain, ::getsockopt(fds[0], SOL_SOCKET, SO_DOMAIN, &domain, &length) != 0) ||
        domain != AF_UNIX || ::getsockopt(fds[0], SOL_SOCKET, SO_PEERCRED, &peer, &peerLength) != 0)
        return refuse("what it handed in is not a channel");
    if (peer.pid != helper)
        return refuse("the channel handed in was made by another process (" + std::to_string(peer.pid) + ")");
    if (const long tracer = TracerOf(helper); tracer != 0)
        return refuse(tracer < 0 ? std::string("its state could not be read")
                                 : "another process (" + std::to_string(tracer) + ") traces it");
    struct stat folder {};
    const std::string procFolder = "/proc/" + std::to_string(helper) + "/fd";
    if (::getuid() != 0 && (::stat(procFolder.c_str(), &folder) != 0 || folder.st_uid != 0))
        return refuse("it handed in its channel while it could still be traced");
    return fds[0];
}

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
    const std::string buildDir = pyhostbuild::BuildDir();
    if (buildDir.empty())
        return {};
    const fs::path relative = program.lexically_relative(fs::path(buildDir).lexically_normal());
    if (relative.empty() || *relative.begin() == "..")
        return {};
    return pyhostbuild::HelperPath();
}

void CPyHostProcess::SetMemoryLimitMiB(long mib)
{
    std::lock_guard lock(g_configMutex);
    g_memoryMiB = mib;
}

CPyHostProcess::~CPyHostProcess() { Kill(); }

bool CPyHostProcess::Start(std::string& detail, bool mayRunUnconfined)
{
    // Whatever a script starts stays in the program's tree even when its
    // helper ends: it is handed to the program, which ends it.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    EndLeftovers();
    const std::string path = GetExecutablePath();
    if (path.empty() || ::access(path.c_str(), X_OK) != 0) {
        detail = path.empty() ? std::string("the helper program porosa_pyhost is not installed beside the program")
                              : "the helper program " + path + " is missing";
        return false;
    }
    // A helper runs unconfined only where no sandbox can be made, and then
    // only for a job the user let run so (or the packages' probe, which runs
    // no script).
    const std::string problem = udrsandbox::GetSandboxProblem();
    if (!problem.empty() && !mayRunUnconfined) {
        detail = "this computer cannot confine report scripts (" + problem + ")";
        return false;
    }
    const bool confined = problem.empty();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        detail = std::strerror(errno);
        return false;
    }
    int info[2] = {-1, -1};
    if (confined && ::pipe2(info, O_CLOEXEC) != 0) {
        detail = std::strerror(errno);
        ::close(pair[0]);
        ::close(pair[1]);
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
    m_root = root;
    // Every helper starts in the same folder, whatever folder the program
    // was started from.
    std::error_code ec;
    if (!root.empty() && !std::filesystem::is_directory(root, ec))
        root.clear();
    const std::string folder = !root.empty() ? root : std::string("/");
    const std::string logFolder = udrsandbox::GetScriptLogFolder(root);
    m_logFolder = logFolder;
    const std::vector<std::string> envText = {"LANG=C.UTF-8",
                                              "LC_ALL=C.UTF-8",
                                              "PATH=/usr/bin:/bin",
                                              "OPENBLAS_NUM_THREADS=1",
                                              "OMP_NUM_THREADS=1",
                                              "MKL_NUM_THREADS=1",
                                              "POROSA_LOG_DIR=" +
                                                  (logFolder.empty() ? std::string("/tmp") : logFolder)};
    std::vector<char*> envp;
    for (const std::string& e : envText)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::vector<std::string> command = confined ? udrsandbox::SandboxCommand(path, root, logFolder, kChildInfo)
                                                      : std::vector<std::string>{path};
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    rlimit memory{};
    memory.rlim_cur = memory.rlim_max =
        memoryMiB > 0 ? static_cast<rlim_t>(memoryMiB) * 1024 * 1024 : RLIM_INFINITY;
    const rlimit noCore{0, 0};
    const pid_t parent = ::getpid();
    const auto closeAll = [&] {
        for (int fd : {pair[0], pair[1], info[0], info[1], devNull})
            if (fd >= 0)
                ::close(fd);
    };

    const pid_t pid = ::fork();
    if (pid < 0) {
        detail = std::strerror(errno);
        closeAll();
        return false;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(120);
        proctree::PutHelperMark();
        ::setrlimit(RLIMIT_AS, &memory);
        ::setrlimit(RLIMIT_CORE, &noCore);
        udrsandbox::LimitHelperProcess();
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::dup2(pair[1], kChildStart);
        if (info[1] >= 0)
            ::dup2(info[1], kChildInfo);
        ::close_range(info[1] >= 0 ? kChildInfo + 1 : kChildStart + 1, ~0U, 0);
        if (::chdir(folder.c_str()) != 0)
            ::_exit(121);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    ::close(pair[1]);
    pair[1] = -1;
    if (info[1] >= 0) {
        ::close(info[1]);
        info[1] = -1;
    }
    m_pid = pid;
    m_helper = pid;
    m_confined = confined;
    NoteHelper(pid, true);
    ++m_starts;
    std::string why;
    if (confined) {
        // The helper is bwrap's child, known by the number bwrap tells.
        m_helper = ReadHelperPid(info[0], pid, why);
        if (m_helper <= 0) {
            closeAll();
            End(0);
            detail = why;
            return false;
        }
    }
    // The helper starts with no channel: from its exec until it has made
    // itself non-dumpable any process of the user may copy its descriptors,
    // so it holds only this start socket then. It makes the channel itself
    // afterwards and sends one end back; a copy of the start socket can only
    // send a channel of another process, which is refused.
    m_socket = ReceiveChannel(pair[0], m_helper, why);
    closeAll();
    if (m_socket < 0) {
        End(0);
        detail = "the helper program was not started safely: " + why;
        return false;
    }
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
        how = DescribeHelperEnd(status);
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
    NoteHelper(m_pid, false);
    m_pid = -1;
    m_helper = -1;
    EndLeftovers();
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
    how = DescribeHelperEnd(status);
    // What it left in its group goes with it; its channel is not read again.
    ::kill(-m_pid, SIGKILL);
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    NoteHelper(m_pid, false);
    m_pid = -1;
    m_helper = -1;
    EndLeftovers();
    return true;
}

std::string CPyHostProcess::DescribeHelperEnd(int status) const
{
    // bwrap ends as its helper did, a signal as exit code 128 + the signal.
    if (m_confined && WIFEXITED(status) && WEXITSTATUS(status) > 128 && WEXITSTATUS(status) < 128 + NSIG) {
        const int signal = WEXITSTATUS(status) - 128;
        return "signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
    return proctree::DescribeEnd(status);
}

CPyHostProcess::EResult CPyHostProcess::Exchange(const std::string& request, std::string& reply, int timeLimitMs,
                                                 const std::atomic<bool>& cancel, std::string& detail,
                                                 bool mayRunUnconfined)
{
    detail.clear();
    reply.clear();
    // The sandbox shows the data root the helper started with: another root
    // (a test's) gets a new helper.
    if (m_pid > 0 && os::GetDataRoot() != m_root)
        End(0);
    if (m_pid > 0 && !m_confined && !mayRunUnconfined) {
        // A helper started unconfined (no sandbox can be made here) runs
        // only what the user let run so.
        detail = "this computer cannot confine report scripts (" + udrsandbox::GetSandboxProblem() + ")";
        return EResult::kStartFailed;
    }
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
    if (m_pid <= 0 && !Start(detail, mayRunUnconfined))
        return EResult::kStartFailed;
    // The log folder is watched for this job only: between jobs nothing of
    // a script runs.
    m_watch.Begin(m_logFolder, m_logLimit);
    struct SEndWatch {
        CScriptLogWatch& watch;
        ~SEndWatch() { watch.End(); }
    } endWatch{m_watch};
    if (!m_watch.Check()) {
        detail = m_logFolder;
        return EResult::kLogFull;
    }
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
        if (!m_watch.Check()) {
            // The helper first: process 1 of the sandbox, whose end ends
            // every writer in it at once (a script writes hundreds of MiB
            // a second); then the rest as at a time limit.
            if (m_confined && m_helper > 0)
                ::kill(m_helper, SIGKILL);
            Kill();
            detail = m_logFolder;
            return EResult::kLogFull;
        }
        // A negative descriptor is passed over by poll.
        pollfd p[2] = {{m_socket, POLLIN, 0}, {m_watch.GetNotifyFd(), POLLIN, 0}};
        const int ready = ::poll(p, 2, m_watch.GetWaitMs(static_cast<int>(std::min<long long>(left.count(), 50))));
        if (ready < 0 && errno != EINTR) {
            detail = std::strerror(errno);
            Kill();
            return EResult::kDied;
        }
        if (ready <= 0 || (p[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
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
                // What the script wrote since the last measure counts too.
                if (!m_watch.Measure()) {
                    detail = m_logFolder;
                    return EResult::kLogFull;
                }
                return EResult::kOk;
            }
        }
    }
}
