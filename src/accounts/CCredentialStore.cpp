/*
 * Keeps texts by section and key in a settings file whose mode bits give access to its owner
 * alone. The settings object is made on first use and reloaded before later reads and writes, so
 * changes on the disk are seen. A write prepares the file first and shows a message if that or the
 * saving fails.
 */
#include "accounts/CCredentialStore.h"

#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int kTextNotWritten = 39408;

} // namespace

CCredentialStore::CCredentialStore(std::string path) : m_path(std::move(path)) {}

bool CCredentialStore::EnsureOwnerOnlyFile()
{
    if (!os::FileExists(m_path)) {
        // Made empty with the owner's bits only; the settings writer keeps a
        // file's bits when it replaces it.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        // EEXIST means the file appeared after the check above; it is used as it is, and chmod
        // below sets its bits.
        if (fd < 0 && errno != EEXIST)
            return false;
        if (fd >= 0)
            ::close(fd);
    }
    return ::chmod(m_path.c_str(), 0600) == 0;
}

std::string CCredentialStore::GetString(const std::string& section, const std::string& key)
{
    // Checked on each call, so a deleted file gives an empty text even if m_file still holds its
    // old values.
    if (!os::FileExists(m_path))
        return std::string();
    if (!m_file)
        m_file = std::make_unique<os::CIniFile>(m_path);
    else
        m_file->Reload();
    return m_file->GetString(section, key);
}

bool CCredentialStore::HasKey(const std::string& section, const std::string& key)
{
    if (!os::FileExists(m_path))
        return false;
    if (!m_file)
        m_file = std::make_unique<os::CIniFile>(m_path);
    else
        m_file->Reload();
    return m_file->HasKey(section, key);
}

bool CCredentialStore::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    // The length 3 keeps the null character in the set, which would otherwise end the literal
    // early. Such values are refused without a message.
    if (value.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        return false;
    const bool ownerOnly = EnsureOwnerOnlyFile();
    if (ownerOnly) {
        if (!m_file)
            m_file = std::make_unique<os::CIniFile>(m_path);
        else
            m_file->Reload();
        if (m_file->WriteString(section, key, value) && ::chmod(m_path.c_str(), 0600) == 0)
            return true;
    }
    const CStr reason = CStr::FromUtf8(std::strerror(errno));
    CUserMessage::ShowError((FormatFromResource(kTextNotWritten) % CStr::FromUtf8(m_path) % reason).Str());
    return false;
}

CCredentialStore& GetCredentialStore()
{
    static std::unique_ptr<CCredentialStore> store;
    const std::string root = os::GetDataRoot();
    const std::string path = root.empty() ? std::string() : root + "/" + CCredentialStore::kFileName;
    // A changed path destroys the old store, so callers ask for the store at each use and do not
    // keep the reference.
    if (!store || store->GetPath() != path)
        store = std::make_unique<CCredentialStore>(path);
    return *store;
}
