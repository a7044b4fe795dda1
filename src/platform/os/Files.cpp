#include "platform/os/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os {
namespace {

void SetError(std::string* error, const std::string& what)
{
    if (error)
        *error = what;
}

std::string ErrnoText(const char* op, const std::string& path)
{
    return std::string(op) + " " + path + ": " + std::strerror(errno);
}

// Syncs the folder that holds a path so a rename survives a crash.
void SyncFolder(const std::string& path)
{
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty())
        folder = ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::string MakeTempFileBeside(const std::string& path)
{
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const int fd = ::mkstemp(buf.data());
    if (fd < 0)
        return std::string();
    ::close(fd);
    return std::string(buf.data());
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error)
{
    const std::string tmp = MakeTempFileBeside(path);
    if (tmp.empty()) {
        SetError(error, ErrnoText("cannot create a temporary file beside", path));
        return false;
    }
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", tmp));
        ::unlink(tmp.c_str());
        return false;
    }
    // Keep the permissions of the file being replaced.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    else
        ::fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(error, ErrnoText("cannot write", tmp));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        SetError(error, ErrnoText("cannot flush", tmp));
        ::unlink(tmp.c_str());
        return false;
    }
    if (!ReplaceFile(tmp, path, error)) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

bool ReplaceFile(const std::string& from, const std::string& to, std::string* error)
{
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetError(error, ErrnoText("cannot rename over", to));
        return false;
    }
    SyncFolder(to);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string* error)
{
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        SetError(error, ErrnoText("cannot open", path));
        return false;
    }
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok)
        SetError(error, ErrnoText("cannot read", path));
    return ok;
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDirectories(const std::string& path, std::string* error)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec && !DirectoryExists(path)) {
        SetError(error, "cannot create " + path + ": " + ec.message());
        return false;
    }
    return true;
}

bool RemoveFile(const std::string& path, std::string* error)
{
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        SetError(error, ErrnoText("cannot remove", path));
        return false;
    }
    return true;
}

std::int64_t FileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

std::int64_t FileModifiedTime(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_mtime);
}

} // namespace os
