/*
 * Checks an account password by running the system's password helper as a child process and
 * turning its exit status into yes or no. CheckAccountPassword is the entry point: it goes to the
 * function held in g_check or, when that is empty, to CheckLocalPassword. The latter converts both
 * texts to UTF-8, writes the password into a pipe that is the child's standard input, and waits
 * for the child to end.
 */
#include "accounts/LocalPassword.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

PasswordCheck g_check;

// Where the system keeps its password helper (the first that exists).
constexpr std::array<const char*, 2> kHelpers = {"/usr/sbin/unix_chkpwd", "/sbin/unix_chkpwd"};

void Wipe(std::string& secret)
{
    // Zeros go in before clear, which only resets the length and need not touch the characters.
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // A write may take only part of the data: if 4 of 10 bytes go through, the next round
        // sends the remaining 6.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

void SetPasswordCheck(PasswordCheck check)
{
    g_check = std::move(check);
}

bool CheckAccountPassword(const CStr& user, const CStr& password)
{
    if (user.IsEmpty() || password.IsEmpty())
        return false;
    return g_check ? g_check(user, password) : CheckLocalPassword(user, password);
}

bool CheckLocalPassword(const CStr& user, const CStr& password)
{
    const char* helper = nullptr;
    for (const char* path : kHelpers)
        if (::access(path, X_OK) == 0) {
            helper = path;
            break;
        }
    std::string name = user.ToUtf8();
    // A program argument ends at its first zero byte, so a name holding one would reach the helper
    // as a different, shorter name.
    if (!helper || name.empty() || name.find('\0') != std::string::npos)
        return false;
    std::string secret = password.ToUtf8();
    // The helper reads the password up to its zero byte: one inside it would
    // check a shorter password than the one typed.
    if (secret.empty() || secret.find('\0') != std::string::npos) {
        Wipe(secret);
        return false;
    }
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Wipe(secret);
        return false;
    }
    // Both arrays are built before the fork, so the child has only system calls left to make
    // before execve.
    char* argv[] = {const_cast<char*>(helper), name.data(), const_cast<char*>("nonull"), nullptr};
    char* envp[] = {nullptr};
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid = ::fork();
    // In the child, dup2 gives descriptor 0 a copy without the close-on-exec flag, so the pipe's
    // read end survives execve. Closing everything from 3 up also drops the child's own write end,
    // which would otherwise keep the pipe from ever reporting its end.
    if (pid == 0) {
        ::dup2(pipeFds[0], 0);
        if (devNull >= 0) {
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::close_range(3, ~0U, 0);
        ::execve(helper, argv, envp);
        ::_exit(127);
    }
    ::close(pipeFds[0]);
    if (devNull >= 0)
        ::close(devNull);
    if (pid < 0) {
        ::close(pipeFds[1]);
        Wipe(secret);
        return false;
    }
    // A helper that ended early must not end this program by the broken pipe.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    // The extra byte is the terminating zero: an 8-byte password is sent as 9 bytes.
    WriteAll(pipeFds[1], secret.c_str(), secret.size() + 1);
    ::sigaction(SIGPIPE, &previous, nullptr);
    Wipe(secret);
    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // A failed execve (exit code 127) and a helper killed by a signal both count as a refusal.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

CStr GetProcessUserName()
{
    std::array<char, 4096> buffer{};
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return CStr();
    // pw_name points into the local buffer, so it is converted before the function returns.
    return CStr::FromUtf8(found->pw_name);
}
