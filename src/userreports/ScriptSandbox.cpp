#include "userreports/ScriptSandbox.h"

#include "datafiles/CCredentialStore.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <linux/keyctl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace udrsandbox {

namespace {

std::mutex g_mutex;
std::string g_program = "/usr/bin/bwrap";
bool g_probed = false;
std::string g_problem;

// How long the probe's sandbox may take to run "true".
constexpr int kProbeMs = 10000;

std::vector<std::string> CommandOf(const std::string& program, const std::string& command, const std::string& dataRoot,
                                   const std::string& logFolder, int infoFd);

bool IsDirectory(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs the command line and gives its standard error's first line; true
// when it ran and ended with exit code 0.
bool RunProbe(const std::vector<std::string>& command, std::string& complaint)
{
    std::vector<char*> argv;
    argv.reserve(command.size() + 1);
    for (const std::string& a : command)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), nullptr};
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        complaint = std::strerror(errno);
        return false;
    }
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
        }
        ::dup2(pipe[1], 2);
        ::close_range(3, ~0U, 0);
        ::execve(argv[0], argv.data(), envp);
        ::_exit(127);
    }
    ::close(pipe[1]);
    if (devNull >= 0)
        ::close(devNull);
    if (pid < 0) {
        ::close(pipe[0]);
        complaint = std::strerror(errno);
        return false;
    }
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{pipe[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[512];
        const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        if (text.size() < 4096)
            text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipe[0]);
    // Its standard error closes a moment before it can be waited for.
    int status = 0;
    pid_t got = 0;
    while ((got = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (got != pid) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        complaint = "it did not end within " + std::to_string(kProbeMs / 1000) + " s";
        return false;
    }
    complaint = text.substr(0, text.find('\n'));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return true;
    if (complaint.empty())
        complaint = WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                      : "signal " + std::to_string(WTERMSIG(status));
    return false;
}

} // namespace

void SetSandboxProgram(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    g_program = path;
    g_probed = false;
}

std::string GetSandboxProgram()
{
    std::lock_guard lock(g_mutex);
    return g_program;
}

std::string GetSandboxProblem()
{
    std::lock_guard lock(g_mutex);
    if (g_probed)
        return g_problem;
    g_probed = true;
    if (g_program.empty() || ::access(g_program.c_str(), X_OK) != 0) {
        g_problem = "bubblewrap (bwrap) is not installed";
        return g_problem;
    }
    std::string complaint;
    const std::vector<std::string> command = CommandOf(g_program, "/usr/bin/true", "", "", -1);
    g_problem = RunProbe(command, complaint) ? std::string() : "the sandbox could not be made: " + complaint;
    return g_problem;
}

std::string GetScriptLogFolder(const std::string& dataRoot)
{
    if (dataRoot.empty())
        return {};
    const std::string folder = dataRoot + "/ScriptLog";
    ::mkdir(folder.c_str(), 0700);
    // In a data root shared by several accounts the folder may be another
    // account's: the sandbox cannot bind it, and the log goes to the private
    // /tmp instead.
    return IsDirectory(folder) && ::access(folder.c_str(), R_OK | W_OK | X_OK) == 0 ? folder : std::string();
}

std::vector<std::string> SandboxCommand(const std::string& command, const std::string& dataRoot,
                                        const std::string& logFolder, int infoFd)
{
    return CommandOf(GetSandboxProgram(), command, dataRoot, logFolder, infoFd);
}

namespace {

std::vector<std::string> CommandOf(const std::string& program, const std::string& command, const std::string& dataRoot,
                                   const std::string& logFolder, int infoFd)
{
    std::vector<std::string> args = {program,
                                     // Namespaces of its own: it cannot name a process outside, reach a
                                     // network, or make a user namespace in which to rearrange its view.
                                     "--unshare-user", "--unshare-ipc", "--unshare-pid", "--unshare-net",
                                     "--unshare-uts", "--unshare-cgroup-try", "--disable-userns",
                                     // The helper is process 1: a script cannot signal it, and its end
                                     // ends every process in the namespace. It dies with bwrap, which the
                                     // program's parent-death signal ends with the program.
                                     "--die-with-parent", "--as-pid-1", "--new-session",
                                     // Also when the program runs as root.
                                     "--cap-drop", "ALL"};
    for (const char* folder : {"/usr", "/etc"})
        if (IsDirectory(folder))
            args.insert(args.end(), {"--ro-bind", folder, folder});
    // The top-level links of a merged /usr stay links; real folders are bound.
    for (const char* folder : {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"}) {
        std::error_code ec;
        const std::filesystem::path target = std::filesystem::read_symlink(folder, ec);
        if (!ec)
            args.insert(args.end(), {"--symlink", target.string(), folder});
        else if (IsDirectory(folder))
            args.insert(args.end(), {"--ro-bind", folder, folder});
    }
    args.insert(args.end(),
                {"--proc", "/proc", "--dev", "/dev", "--size", std::to_string(kPrivateTmpBytes), "--tmpfs", "/tmp"});
    if (!dataRoot.empty() && IsDirectory(dataRoot)) {
        args.insert(args.end(), {"--ro-bind", dataRoot, dataRoot});
        // The trust list, the accounts' folder and the secrets (the results
        // service's password, the upload tokens) are not a script's. They
        // live in a folder of their own, made here before the sandbox, that
        // an empty one covers whole, read-only (a writable cover took a
        // script's writes into memory without bound): the program replaces
        // the secrets by a temporary file and a rename, and a rename over a
        // mount point lifts that mount, so a cover of the file's own name
        // held only until the first write after the sandbox was made (and a
        // store made later, or the temporary file beside it, had none).
        // Renames inside the folder leave the cover of the folder in place.
        // An older store still in the data root moves into the folder here.
        CCredentialStore::StorePathIn(dataRoot);
        if (const std::string security = dataRoot + "/" + CCredentialStore::kFolderName; IsDirectory(security))
            args.insert(args.end(), {"--tmpfs", security, "--remount-ro", security});
        // Where the folder could not be had, the store stays in the data
        // root: /dev/null on a mount without devices, which no one can open.
        struct stat st {};
        if (const std::string secrets = dataRoot + "/" + CCredentialStore::kFileName;
            ::lstat(secrets.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            args.insert(args.end(), {"--ro-bind", "/dev/null", secrets});
    }
    if (!logFolder.empty() && IsDirectory(logFolder))
        args.insert(args.end(), {"--bind", logFolder, logFolder});
    args.insert(args.end(), {"--ro-bind", command, command});
    if (infoFd >= 0)
        args.insert(args.end(), {"--info-fd", std::to_string(infoFd)});
    args.insert(args.end(),
                {"--chdir", !dataRoot.empty() && IsDirectory(dataRoot) ? dataRoot : std::string("/"), "--", command});
    return args;
}

} // namespace

void LimitHelperProcess()
{
    // A new anonymous session keyring: the program's session keyring, and
    // the keys it holds, are no longer the helper's to search or read.
    ::syscall(SYS_keyctl, KEYCTL_JOIN_SESSION_KEYRING, nullptr);
    const rlimit fileSize{static_cast<rlim_t>(kScriptFileBytes), static_cast<rlim_t>(kScriptFileBytes)};
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

int ChildPidFromInfo(const std::string& info)
{
    const std::size_t at = info.find("\"child-pid\"");
    if (at == std::string::npos)
        return 0;
    const std::size_t colon = info.find(':', at);
    if (colon == std::string::npos)
        return 0;
    const long pid = std::strtol(info.c_str() + colon + 1, nullptr, 10);
    return pid > 0 && pid < (1L << 30) ? static_cast<int>(pid) : 0;
}

} // namespace udrsandbox
