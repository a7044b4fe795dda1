/*
 * Keeps the remembered folder, status and sort values of a folder role in step with a section of
 * the settings file, and decides which folders a role may use. Loading reads the section, makes
 * the stored folder whole with FolderFromSettings, lets EnsureSelectorFolder replace one that is
 * missing or not allowed, and ends in SetFolder, which writes the section back through
 * FolderForSettings. The secure root and the library test are process-wide state behind two
 * accessor functions. In secure-account mode the root has to be set before settings are loaded, or
 * the default folders fall below the program folder.
 */
#include "datafiles/CFileSelectorInfo.h"

#include "datafiles/ProfileSettings.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

#include <filesystem>
#include <system_error>

namespace {

// Option switch 8: the program runs under the secure account.
constexpr std::int32_t kFolderMissingText = 1566;

// The function-local static is built on the first call, so the setter and the folder rules can use
// it whatever the order of static initialisation.
CStr& SecureRoot()
{
    static CStr folder;
    return folder;
}

bool DefaultLibraryTest(const CFileSpec& path)
{
    return path.GetExtension().CompareNoCase(u".library-ms"_s) == 0 && path.FileExists();
}

LibraryFileTest& LibraryTest()
{
    static LibraryFileTest test = &DefaultLibraryTest;
    return test;
}

// An empty text stays empty, because a slash added to it would turn "no folder" into the top
// folder "/". A closing backslash counts as well, since CFileSpec turns it into a slash.
CStr WithTrailingSlash(CStr text)
{
    if (!text.IsEmpty()) {
        const char16_t last = text.GetAt(text.GetLength() - 1);
        if (last != u'/' && last != u'\\')
            text.AppendChar(u'/');
    }
    return text;
}

// The resolved, normalised form of a native path: links and "." / ".."
// resolved as far as the path exists, the rest normalised lexically.
std::filesystem::path Canonical(const std::string& native)
{
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(native), error);
    // The error overload keeps a folder that cannot be read from throwing; the path is then
    // cleaned up by its text alone, without following links.
    if (error)
        path = std::filesystem::path(native).lexically_normal();
    return path;
}

// True when every component of root is the leading component of path.
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& root)
{
    // Comparing component by component keeps "/data/ab" out of "/data/a", which a plain prefix
    // test would let in. A path equal to the root counts as within it.
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r) {
        if (r->empty())
            continue; // a trailing separator gives an empty last component
        if (p == path.end() || *p != *r)
            return false;
        ++p;
    }
    return true;
}

bool IsNativeInsideRoot(const std::string& native, const CStr& rootText)
{
    if (rootText.IsEmpty())
        return false;
    // The closing slash matters: without it CFileSpec would take the last folder as a file name,
    // and "/data/x" would give the root "/data/".
    const std::string rootNative = CFileSpec(WithTrailingSlash(rootText)).NativeFolder();
    // A root without components would pass IsWithin for every path, so an empty native form on
    // either side has to end here as "not inside".
    if (native.empty() || rootNative.empty())
        return false;
    return IsWithin(Canonical(native), Canonical(rootNative));
}

bool IsInsideRoot(const CFileSpec& path, const CStr& rootText)
{
    return IsNativeInsideRoot(path.NativePath(), rootText);
}

// The folder of another data root of this program that holds the path: the
// nearest folder above it with a settings file of this program's name.
std::filesystem::path OtherDataRootOf(const std::filesystem::path& path, const std::filesystem::path& root)
{
    const std::string settingsName = os::GetProgramName() + ".INI";
    // The climb starts at the path itself and ends before the top folder, which is not searched
    // for a settings file.
    for (std::filesystem::path folder = path; !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
        if (folder == root)
            return std::filesystem::path();
        std::error_code error;
        // With the error overload, a folder that cannot be examined counts as one without a
        // settings file and the climb goes on.
        if (std::filesystem::is_regular_file(folder / settingsName, error))
            return folder;
    }
    return std::filesystem::path();
}

} // namespace

CStr FolderForSettings(const CStr& folder)
{
    const std::string native = CFileSpec(WithTrailingSlash(folder)).NativeFolder();
    const std::filesystem::path root = Canonical(CFileSpec(ProgramFolder()).NativeFolder());
    // A folder with no native form, such as one on a drive root, cannot be placed against the data
    // root and is kept as given.
    if (native.empty() || root.empty())
        return folder;
    const std::filesystem::path path = Canonical(native);
    if (!IsWithin(path, root))
        return folder;
    // With the root "/srv/p", the folder "/srv/p/data/" gives "data" and is stored as "data/"; the
    // root itself gives "." and is stored as "./".
    const std::string relative = path.lexically_relative(root).generic_string();
    return CStr::FromUtf8(relative.empty() || relative == "." ? std::string("./") : relative + "/");
}

CStr FolderFromSettings(const CStr& stored)
{
    if (stored.IsEmpty())
        return stored;
    const std::string text = stored.ToUtf8();
    const CStr root = ProgramFolder();
    // Anything that does not begin with a slash or backslash is joined to the root, so "data/"
    // becomes the root plus "data/".
    if (text.front() != '/' && text.front() != '\\')
        return text == "./" || text == "." ? root : root + stored;
    // An absolute folder inside another data root of this program (a copied
    // root's settings still name the original's folders) is taken as the
    // same folder of this root: never another root's files without the
    // user having chosen them.
    const std::filesystem::path path = Canonical(CFileSpec(WithTrailingSlash(stored)).NativeFolder());
    const std::filesystem::path rootPath = Canonical(CFileSpec(root).NativeFolder());
    if (IsWithin(path, rootPath))
        return stored;
    const std::filesystem::path other = OtherDataRootOf(path, rootPath);
    if (other.empty())
        return stored;
    // If "/old/p" holds the settings file, the stored "/old/p/data/" gives "data" here and becomes
    // the data folder of this root.
    const std::string relative = path.lexically_relative(other).generic_string();
    return relative.empty() || relative == "." ? root : root + CStr::FromUtf8(relative + "/");
}

// ---------------------------------------------------------------- settings object

CFileSelectorInfo::CFileSelectorInfo(const CStr& section, const CStr& subFolder, const CStr& pattern,
                                     std::int32_t status, std::int32_t textNumber)
    : m_section(section), m_status(status), m_textNumber(textNumber), m_subFolder(subFolder)
{
    m_path.SetFolder(subFolder);
    m_path.SetFileName(pattern);
}

// Sort column, direction and sub-folder are left out of the comparison. The full path includes the
// pattern, so two roles that differ only in pattern are not the same.
bool CFileSelectorInfo::IsSameAs(const CFileSelectorInfo& other) const
{
    return m_section.Equals(other.m_section) && m_path.GetFullPath().Equals(other.m_path.GetFullPath())
        && m_status == other.m_status && m_textNumber == other.m_textNumber;
}

void CFileSelectorInfo::LoadSettings()
{
    Load(false);
}

void CFileSelectorInfo::LoadSettingsFromProgramFile()
{
    Load(true);
}

// Status and sort values have to be read before the folder: SetFolder at the end writes all four
// keys, and members not yet loaded would overwrite the stored values.
void CFileSelectorInfo::Load(bool /*fromProgramFile*/)
{
    // This system keeps a single settings file, so the program file and the
    // file found at start are the same file.
    m_status = static_cast<std::int32_t>(profile::ReadInt(m_section, u"Status"_s, 0));
    m_sortColumn = static_cast<std::int32_t>(profile::ReadInt(m_section, u"SortColumn"_s, 0));
    m_sortAscending = static_cast<std::int32_t>(profile::ReadInt(m_section, u"SortAscending"_s, 0));

    const CStr defaultFolder = DataRootFolder() + m_subFolder;
    const CStr folder = FolderFromSettings(profile::ReadText(m_section, u"Directory"_s, defaultFolder));

    // The work is done on a copy that keeps the pattern as its file name; the member changes only
    // through SetFolder, which also saves.
    CFileSpec path = m_path;
    path.SetFolder(folder);
    // The role's own default folder is made on first use rather than
    // reported missing: a fresh data root has none of them yet.
    if (!path.FolderExists() && CFileSpec(WithTrailingSlash(defaultFolder)).IsSamePathAs(
                                    CFileSpec(WithTrailingSlash(folder)))
        && IsInsideAllowedRoots(path))
        os::CreateDirectories(path.NativeFolder());
    // The result is not needed, because the path holds the folder to use either way: the kept one
    // or the fallback.
    EnsureSelectorFolder(path, m_textNumber, m_subFolder);
    SetFolder(path.GetFolder());
}

void CFileSelectorInfo::SaveSettings() const
{
    if (m_section.IsEmpty())
        return;
    // The casts pass a negative value on as its unsigned counterpart, -1 as 4294967295.
    profile::WriteUnsigned(m_section, u"Status"_s, static_cast<std::uint32_t>(m_status));
    profile::WriteUnsigned(m_section, u"SortColumn"_s, static_cast<std::uint32_t>(m_sortColumn));
    profile::WriteUnsigned(m_section, u"SortAscending"_s, static_cast<std::uint32_t>(m_sortAscending));
    profile::WriteText(m_section, u"Directory"_s, FolderForSettings(m_path.GetFolder()));
}

void CFileSelectorInfo::SetFolder(const CStr& folder)
{
    // The empty settings are recognised by value, so a copy of them is left alone too. For a
    // library file a new folder would replace only root and directory, leaving the library's name
    // in place of a pattern.
    if (IsSameAs(EmptySelectorInfo()) || IsSelectorLibraryFile(m_path))
        return;
    m_path.SetFolder(folder);
    SaveSettings();
}

CStr CFileSelectorInfo::GetLibraryPath() const
{
    return IsSelectorLibraryFile(m_path) ? m_path.GetFullPath() : CStr();
}

CStr CFileSelectorInfo::GetBrowseFolder() const
{
    return IsSelectorLibraryFile(m_path) ? m_path.GetFullPath() : m_path.GetFolder();
}

// The whole path is replaced, pattern included, and nothing is saved here. A later SaveSettings
// stores the folder the library file lies in, not the library itself.
void CFileSelectorInfo::SetLibraryPath(const CStr& text)
{
    const CFileSpec path(text);
    if (IsSelectorLibraryFile(path))
        m_path = path;
}

const CFileSelectorInfo& EmptySelectorInfo()
{
    static const CFileSelectorInfo empty(CStr(), CStr(), u"*.*"_s, 0, 1944);
    return empty;
}

// ---------------------------------------------------------------- folder rules

CStr ProgramFolder()
{
    return WithTrailingSlash(CStr::FromUtf8(os::GetDataRoot()));
}

CStr DataRootFolder()
{
    // Until the secure root has been set, the program folder serves even in secure-account mode.
    if (IsOptionKeySet(kSecureAccountSwitch) && !SecureRoot().IsEmpty())
        return WithTrailingSlash(SecureRoot());
    return ProgramFolder();
}

bool IsInsideAllowedRoots(const CFileSpec& path)
{
    if (!IsOptionKeySet(kSecureAccountSwitch))
        return true;
    // Whole components only: "/data/porosa-other" is not inside "/data/porosa".
    return IsInsideRoot(path, ProgramFolder()) || IsInsideRoot(path, SecureRoot());
}

// Only the folder part is resolved here, whereas IsInsideAllowedRoots resolves the full path, so
// there a link in the last place counts by its target.
bool IsInProgramFolder(const CFileSpec& path)
{
    const std::string folder = path.NativeFolder();
    return IsNativeInsideRoot(folder, ProgramFolder()) || IsNativeInsideRoot(folder, SecureRoot());
}

bool EnsureSelectorFolder(CFileSpec& path, std::int32_t textNumber, const CStr& subFolder)
{
    if (path.FolderExists() && IsInsideAllowedRoots(path))
        return true;
    CFormat message = FormatFromResource(textNumber != 0 ? textNumber : kFolderMissingText);
    // The message has to take the folder before the path is moved below, or it would name the
    // fallback instead of the folder that failed.
    message % path.GetFolder();
    CUserMessage::ShowError(message.Str());

    // The fallback starts from the program folder, not from DataRootFolder, also in secure-account
    // mode.
    const CStr program = ProgramFolder();
    path.SetFolder(program + subFolder);
    if (!path.FolderExists())
        path.SetFolder(program);
    return false;
}

void SetSecureDataRoot(const CStr& folder)
{
    SecureRoot() = folder;
}

const CStr& GetSecureDataRoot()
{
    return SecureRoot();
}

void SetSelectorLibraryTest(LibraryFileTest test)
{
    // Passing null brings the default test back, so the stored pointer can be called without a
    // check.
    LibraryTest() = test ? test : &DefaultLibraryTest;
}

bool IsSelectorLibraryFile(const CFileSpec& path)
{
    return !path.IsEmpty() && LibraryTest()(path);
}

CFileSpec BrowseListingPath(const CStr& browseFolder, const CStr& pattern)
{
    // The library test comes first because SetFolder would treat the library's file name as one
    // more folder.
    const CFileSpec library(browseFolder);
    if (IsSelectorLibraryFile(library))
        return library;
    CFileSpec folder;
    folder.SetFolder(browseFolder);
    folder.SetFileName(pattern);
    return folder;
}
