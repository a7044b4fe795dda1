#include "platform/os/LockFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace os {

namespace {

constexpr mode_t kLockFileMode = 0200;

// How often one attempt opens the name again after its holder removed (or
// replaced) the file between the open and the lock.
constexpr int kReopenings = 8;

int SetWriteLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    int rc;
    do {
        rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// The kind of lock that keeps a write lock on fd's file out: F_UNLCK when
// none (or unknown), F_RDLCK or F_WRLCK.
short ConflictingLock(int fd)
{
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0)
        return F_UNLCK;
    return lock.l_type;
}

bool NamesFile(const std::string& path, const struct stat& held)
{
    struct stat named {};
    return ::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// The device and inode as /proc/locks writes them ("08:01:1234").
std::string LocksKey(const struct stat& st)
{
    char key[64];
    std::snprintf(key, sizeof key, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    return key;
}

// The words of one /proc/locks line: "1: OFDLCK ADVISORY WRITE -1 08:01:1234 0 EOF"
// (a blocked waiter's line has "->" after the number).
struct SLockLine {
    bool write = false;
    long pid = 0;
    std::string key;
};

bool ParseLockLine(const std::string& line, SLockLine& parsed)
{
    std::vector<std::string> words;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = line.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        const std::size_t end = line.find_first_of(" \t", start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? line.size() : end;
    }
    if (words.size() < 6 || words[1] == "->")
        return false; // a waiter holds nothing
    // A write lock of this program's kind (an open file description's, or
    // a process's: both need a descriptor open for writing); a flock lock,
    // which any reader can take, holds nothing here.
    parsed.write = words[3] == "WRITE" && (words[1] == "OFDLCK" || words[1] == "POSIX");
    parsed.pid = std::strtol(words[4].c_str(), nullptr, 10);
    parsed.key = words[5];
    return true;
}

// The write locks on the file with key in the lines of a /proc/locks-like
// text: true when there is one; pid gets its process where the line names it.
bool FindWriteLock(std::istream& in, const std::string& key, long& pid, const char* prefix)
{
    bool found = false;
    std::string line;
    const std::size_t skip = std::strlen(prefix);
    while (std::getline(in, line)) {
        if (line.compare(0, skip, prefix) != 0)
            continue;
        SLockLine parsed;
        if (!ParseLockLine(line.substr(skip), parsed) || !parsed.write || parsed.key != key)
            continue;
        found = true;
        if (parsed.pid > 0) {
            pid = parsed.pid;
            return true;
        }
    }
    return found;
}

std::string AccountName(uid_t uid)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(4096);
    if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(uid);
}

// The process that holds an open file description lock on the file: one
// whose descriptor's fdinfo lists the lock (only processes this account may
// look into).
long FindOfdHolder(const std::string& key)
{
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return 0;
    long holder = 0;
    while (const dirent* e = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(e->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const std::string folder = std::string("/proc/") + e->d_name + "/fdinfo";
        DIR* fds = ::opendir(folder.c_str());
        if (!fds)
            continue;
        while (const dirent* f = ::readdir(fds)) {
            if (f->d_name[0] == '.')
                continue;
            std::ifstream info(folder + "/" + f->d_name);
            long ignored = 0;
            if (FindWriteLock(info, key, ignored, "lock:")) {
                holder = pid;
                break;
            }
        }
        ::closedir(fds);
        if (holder > 0)
            break;
    }
    ::closedir(proc);
    return holder;
}

} // namespace

ELockFileTry TryLockFile(const std::string& path, int& fd, int* error)
{
    fd = -1;
    int failure = EWOULDBLOCK;
    for (int attempt = 0; attempt < kReopenings; ++attempt) {
        bool made = true;
        int opened = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                            kLockFileMode);
        if (opened < 0 && errno == EEXIST) {
            made = false;
            opened = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (opened < 0 && errno == ENOENT)
                continue; // removed by its holder meanwhile
        }
        if (opened < 0) {
            failure = errno;
            // Another account's file left by a run of its own that ended
            // (nobody holds it) is taken over where the folder allows.
            struct stat left {};
            if ((failure == EACCES || failure == EPERM) && ::lstat(path.c_str(), &left) == 0 && S_ISREG(left.st_mode) &&
                !IsLockFileHeld(path) && ::unlink(path.c_str()) == 0)
                continue;
            break;
        }
        struct stat held {};
        if (::fstat(opened, &held) != 0 || !S_ISREG(held.st_mode)) {
            failure = S_ISDIR(held.st_mode) ? EISDIR : EINVAL;
            ::close(opened);
            break;
        }
        if (!made && held.st_uid == ::geteuid() && (held.st_mode & 07777) != kLockFileMode)
            ::fchmod(opened, kLockFileMode); // an older file: nobody opens it for reading from now on
        const int locked = SetWriteLock(opened);
        if (locked == 0) {
            if (NamesFile(path, held)) {
                fd = opened;
                return ELockFileTry::kHeld;
            }
            ::close(opened); // removed or replaced by its last holder: the name is opened again
            continue;
        }
        if (locked == EAGAIN || locked == EACCES) {
            // A read lock is no writer's (every holder here writes): a
            // process that could open the file for reading keeps it, and the
            // name goes to a new file.
            if (ConflictingLock(opened) == F_RDLCK && NamesFile(path, held) && ::unlink(path.c_str()) == 0) {
                ::close(opened);
                continue;
            }
            ::close(opened);
            failure = EWOULDBLOCK;
            break;
        }
        // No lock to be had on this file system: a file made for it goes.
        failure = locked;
        if (made && NamesFile(path, held))
            ::unlink(path.c_str());
        ::close(opened);
        break;
    }
    if (error)
        *error = failure;
    return failure == EWOULDBLOCK ? ELockFileTry::kBusy : ELockFileTry::kUnusable;
}

void ReleaseLockFile(const std::string& path, int fd)
{
    if (fd < 0)
        return;
    // Removed while still held: whoever opens the name next makes a new file
    // and finds it free; whoever opened it just before finds, once it has
    // locked, that the name no longer names its file.
    ::unlink(path.c_str());
    ::close(fd);
}

bool IsLockFileHeld(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::ifstream locks("/proc/locks");
    long pid = 0;
    if (FindWriteLock(locks, LocksKey(st), pid, ""))
        return true;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat opened {};
    const bool held = ::fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino &&
                      ConflictingLock(fd) == F_WRLCK;
    ::close(fd);
    return held;
}

std::string DescribeLockHolder(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::string();
    const std::string key = LocksKey(st);
    std::ifstream locks("/proc/locks");
    long pid = 0;
    if (!FindWriteLock(locks, key, pid, ""))
        return std::string();
    if (pid <= 0)
        pid = FindOfdHolder(key);
    struct stat process {};
    const std::string folder = "/proc/" + std::to_string(pid);
    if (pid <= 0 || ::stat(folder.c_str(), &process) != 0)
        return "account " + AccountName(st.st_uid);
    std::string name;
    std::ifstream comm(folder + "/comm");
    std::getline(comm, name);
    return "process " + std::to_string(pid) + (name.empty() ? std::string() : " (" + name + ")") + " of account " +
           AccountName(process.st_uid);
}

std::string PrivateLockFolder()
{
    std::string folder = "/tmp/porosa-locks-" + std::to_string(::geteuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::string();
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return std::string();
    return folder;
}

std::string PrivateLockPathOf(dev_t device, ino_t inode)
{
    const std::string folder = PrivateLockFolder();
    if (folder.empty())
        return std::string();
    char name[64];
    std::snprintf(name, sizeof name, "/%llx-%llx.porosa-lock", static_cast<unsigned long long>(device),
                  static_cast<unsigned long long>(inode));
    return folder + name;
}

} // namespace os
