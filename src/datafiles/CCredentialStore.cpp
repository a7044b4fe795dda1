#include "datafiles/CCredentialStore.h"

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextNotWritten = 39408;
constexpr int kTextNotPlainFile = 41781;
constexpr int kTextValueRefused = 41782;
constexpr int kTextNotNarrowed = 41783;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

} // namespace

CCredentialStore::CCredentialStore(std::string path) : m_path(std::move(path))
{
}

CCredentialStore::EFileState CCredentialStore::PrepareFile(bool create)
{
    // The file itself, never what a link names: a link would let whoever
    // placed it choose where the secrets are read from, and the next
    // replacement would turn it into a copy beside the link's target.
    int fd = ::open(m_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENOENT) {
        if (!create)
            return EFileState::Missing;
        // Made empty with the owner's bits only; the settings writer keeps a
        // file's bits when it replaces it.
        fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool notPlain = fd >= 0 || errno == ELOOP;
        if (fd >= 0)
            ::close(fd);
        if (notPlain) {
            Refuse((FormatFromResource(kTextNotPlainFile) % CStr::FromUtf8(m_path)).Str());
            return EFileState::Refused;
        }
        return EFileState::Failed;
    }
    // Rights wider than the owner's are narrowed before anything is read:
    // a file copied in or loosened by hand does not stay readable by others.
    const bool narrowed = (info.st_mode & 07777) == 0600 || ::fchmod(fd, 0600) == 0;
    const int error = errno;
    ::close(fd);
    if (!narrowed) {
        Refuse((FormatFromResource(kTextNotNarrowed) % CStr::FromUtf8(m_path) % std::strerror(error)).Str());
        return EFileState::Refused;
    }
    m_refusalShown = false;
    return EFileState::Ready;
}

void CCredentialStore::Refuse(const CStr& text)
{
    // Said once until the file is usable again: the store is read often.
    if (m_refusalShown)
        return;
    m_refusalShown = true;
    CUserMessage::ShowError(text);
}

os::CIniFile& CCredentialStore::File()
{
    if (!m_file)
        m_file = std::make_unique<os::CIniFile>(m_path);
    else
        m_file->Reload();
    return *m_file;
}

std::string CCredentialStore::GetString(const std::string& section, const std::string& key)
{
    if (PrepareFile(false) != EFileState::Ready)
        return std::string();
    return File().GetString(section, key);
}

bool CCredentialStore::HasKey(const std::string& section, const std::string& key)
{
    if (PrepareFile(false) != EFileState::Ready)
        return false;
    return File().HasKey(section, key);
}

bool CCredentialStore::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // A line break or a zero character would make keys of their own; blanks
    // at either end would be lost on reading. Refused, and said.
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos ||
        (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back())))) {
        CUserMessage::ShowError(
            (FormatFromResource(kTextValueRefused) % CStr::FromUtf8(key) % CStr::FromUtf8(m_path)).Str());
        return false;
    }
    const EFileState state = PrepareFile(true);
    if (state == EFileState::Refused)
        return false;
    if (state == EFileState::Ready && File().WriteString(section, key, value) &&
        PrepareFile(false) == EFileState::Ready)
        return true;
    const CStr reason = CStr::FromUtf8(std::strerror(errno));
    CUserMessage::ShowError((FormatFromResource(kTextNotWritten) % CStr::FromUtf8(m_path) % reason).Str());
    return false;
}

bool CCredentialStore::IsUnusable()
{
    const EFileState state = PrepareFile(false);
    return state == EFileState::Refused || state == EFileState::Failed;
}

void CCredentialStore::NoteGuardSet(const std::string& key)
{
    if (!WasGuardSet(key))
        os::GetSettingsFile().WriteString(kPrivateSection, key + "Set", "1");
}

bool CCredentialStore::WasGuardSet(const std::string& key)
{
    return os::GetSettingsFile().GetString(kPrivateSection, key + "Set") == "1";
}

void MoveSettingToCredentialStore(const std::string& key)
{
    os::CIniFile& settings = os::GetSettingsFile();
    const char* section = CCredentialStore::kPrivateSection;
    if (!settings.HasKey(section, key))
        return;
    CCredentialStore& store = GetCredentialStore();
    if (!store.HasKey(section, key) && !store.WriteString(section, key, settings.GetString(section, key)))
        return;
    settings.DeleteKey(section, key);
}

std::string CCredentialStore::StorePathIn(const std::string& dataRoot)
{
    if (dataRoot.empty())
        return std::string();
    const std::string folder = dataRoot + "/" + kFolderName;
    std::string path = folder + "/" + kFileName;
    std::string older = dataRoot + "/" + kFileName;
    ::mkdir(folder.c_str(), 0700);
    struct stat info {};
    // Only a real folder of this account: a link would choose where the
    // secrets go.
    const bool folderUsable = ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
                              info.st_uid == ::geteuid();
    if (!folderUsable)
        return older; // never a path through the folder's name
    if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT)
        return path;
    if (::lstat(older.c_str(), &info) != 0)
        return path;
    if (!S_ISREG(info.st_mode))
        return older; // refused where it is, as before: what it holds is unknown
    // One rename: the store is in one place or the other at every moment,
    // never in both or in neither. Never over a store made meanwhile.
    if (::renameat2(AT_FDCWD, older.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 || errno == EEXIST)
        return path;
    // A file system without that rename: a second name, then the first gone.
    if (errno == EINVAL && ::link(older.c_str(), path.c_str()) == 0) {
        ::unlink(older.c_str());
        return path;
    }
    return older;
}

CCredentialStore& GetCredentialStore()
{
    static std::unique_ptr<CCredentialStore> store;
    const std::string path = CCredentialStore::StorePathIn(os::GetDataRoot());
    if (!store || store->GetPath() != path)
        store = std::make_unique<CCredentialStore>(path);
    return *store;
}
