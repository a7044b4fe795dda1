/*
 * Splits a path text into root, directory, base name and extension and puts folder, file name and
 * full path together from them again. The setters bring their text into one form with Normalize,
 * parse the parts they replace and end in Compose, which refreshes the derived texts; code that
 * changes a part directly has to call Compose itself. File system queries take the UTF-8 text from
 * NativePath or NativeFolder, which is empty for paths that name nothing on this platform, and
 * mostly go through StatPath, which tells a missing file from a real fault. A stored record holds
 * just the full path, and reading parses it anew.
 */
#include "datafiles/CFileSpec.h"

#include "datafiles/DataFileMessages.h"
#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {

// The path describes itself as one member, its full path text, labelled by
// text 3613; its display text is the path in double quotes.
[[maybe_unused]] const bool s_fileSpecRegistered = NMeta::RegisterType(
    typeid(CFileSpec),
    NMeta::MakeStructDesc({}, {NMeta::MakeMemberEntry(
                                  [](const void* object) -> const void* {
                                      // The address points into the described object itself, so it
                                      // must not be used after that object is gone.
                                      return &static_cast<const CFileSpec*>(object)->GetFullPath();
                                  },
                                  DescriberFromValue(3613), NMeta::MakeValueSerializerC())}));

constexpr char16_t kSlash = u'/';

bool IsBlankChar(char16_t c)
{
    // The no-break space U+00A0 counts as blank too, so TrimText removes it from both ends of a
    // path.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0x00A0;
}

std::u16string TrimText(const std::u16string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && IsBlankChar(s[b]))
        ++b;
    while (e > b && IsBlankChar(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool HasWild(const std::u16string& s)
{
    return s.find(u'*') != std::u16string::npos || s.find(u'?') != std::u16string::npos;
}

// Root name of a normalised text: "//server", "C:" or nothing.
std::u16string RootName(const std::u16string& s)
{
    // "//server/share/a" gives "//server"; the share already belongs to the directory. A third
    // slash, as in "///a", means there is no server name.
    if (s.size() > 2 && s[0] == kSlash && s[1] == kSlash && s[2] != kSlash) {
        const auto next = s.find(kSlash, 2);
        return next == std::u16string::npos ? s : s.substr(0, next);
    }
    const auto colon = s.find(u':');
    const auto slash = s.find(kSlash);
    // A colon makes a root only when it stands before the first slash: "C:/a" and "C:a" both give
    // "C:", while in "/a:b" it is part of a name.
    if (colon != std::u16string::npos && (slash == std::u16string::npos || colon < slash))
        return s.substr(0, colon + 1);
    return {};
}

// What follows the root name and all slashes after it.
std::u16string RelativePart(const std::u16string& s)
{
    std::size_t i = RootName(s).size();
    while (i < s.size() && s[i] == kSlash)
        ++i;
    return s.substr(i);
}

// The last element of a normalised text.
std::u16string FileNameElement(const std::u16string& s)
{
    const auto slash = s.rfind(kSlash);
    if (slash != std::u16string::npos)
        return s.substr(slash + 1);
    // Without a slash a drive prefix is cut off, so "C:x.SMP" gives "x.SMP".
    const auto colon = s.find(u':');
    if (colon != std::u16string::npos && colon + 1 < s.size())
        return s.substr(colon + 1);
    return s;
}

void SplitElement(const std::u16string& element, std::u16string& stem, std::u16string& ext)
{
    // Both names consist of dots alone; splitting at the last dot would give ".." the stem "." and
    // the extension ".".
    if (element == u"." || element == u"..") {
        stem = element;
        ext.clear();
        return;
    }
    // Only the last dot separates: "a.b.SMP" gives "a.b" and ".SMP", and ".INI" gives an empty
    // stem with the extension ".INI". The dot stays with the extension.
    const auto dot = element.rfind(u'.');
    if (dot == std::u16string::npos) {
        stem = element;
        ext.clear();
    } else {
        stem = element.substr(0, dot);
        ext = element.substr(dot);
    }
}

// Stem and extension of the file a normalised text names; false when it names
// none (an empty text or one ending in a slash names a folder).
bool SplitFileName(const std::u16string& text, std::u16string& stem, std::u16string& ext)
{
    if (text.empty() || text.back() == kSlash)
        return false;
    SplitElement(FileNameElement(text), stem, ext);
    return true;
}

void ReplaceAll(std::u16string& s, char16_t from, char16_t to)
{
    for (auto& c : s)
        if (c == from)
            c = to;
}

// Removes the first occurrence of sub; true when there was one.
bool RemoveFirst(std::u16string& s, const std::u16string& sub)
{
    // An empty text would be found at position 0 and reported as removed.
    if (sub.empty())
        return false;
    const auto at = s.find(sub);
    if (at == std::u16string::npos)
        return false;
    s.erase(at, sub.size());
    return true;
}

bool StatPath(const std::string& native, struct stat& st, bool& failed)
{
    // The flag is set only for real faults such as a denied access. A path that is not there, runs
    // through something that is not a folder, or is too long is simply absent, and callers log
    // nothing for it.
    failed = false;
    if (native.empty())
        return false;
    if (::stat(native.c_str(), &st) == 0)
        return true;
    failed = errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
    return false;
}

std::u16string UpperText(const std::u16string& s)
{
    CStr c(s);
    c.MakeUpper();
    return c.Str();
}

} // namespace

CFileSpec::CFileSpec(const CFileSpec& other) : CBaseDataContainer(other)
{
    // Only the full path text is taken over; the parts are parsed from it again.
    SetPath(other.m_fullPath);
}

CFileSpec::CFileSpec(const CStr& text)
{
    SetPath(text);
}

CFileSpec::CFileSpec(const char16_t* text)
{
    SetPath(CStr(text));
}

CFileSpec& CFileSpec::operator=(const CFileSpec& other)
{
    if (this != &other)
        SetPath(CStr(other.m_fullPath));
    return *this;
}

CFileSpec& CFileSpec::Assign(const CFileSpec& other)
{
    return *this = other;
}

CFileSpec& CFileSpec::Assign(const CStr& text)
{
    // The copy is needed because the text may be a member of this very object, for example its own
    // full path, and SetPath empties all members before it reads the text.
    return SetPath(CStr(text));
}

CFileSpec& CFileSpec::Assign(const char16_t* text)
{
    return SetPath(CStr(text));
}

std::u16string CFileSpec::Normalize(const CStr& text)
{
    // Besides returning the trimmed text with forward slashes, each call sets the flag anew for
    // the text it is given. A method that normalises only part of a path has to save the flag and
    // put it back if the whole path's value is to last.
    m_twoSlashes = 0;
    std::u16string s = TrimText(text.Str());
    if (s.empty())
        return s;
    ReplaceAll(s, u'\\', kSlash);
    if (s.size() > 2 && s[0] == kSlash && s[1] == kSlash)
        m_twoSlashes = 1;
    return s;
}

void CFileSpec::ParseBaseName(const std::u16string& text)
{
    m_baseName.Empty();
    std::u16string stem, ext;
    if (!SplitFileName(text, stem, ext))
        return;
    if (stem == u"/")
        stem.clear();
    m_baseName = CStr(stem);
}

void CFileSpec::ParseExtension(const std::u16string& text)
{
    m_extension.Empty();
    std::u16string stem, ext;
    if (!SplitFileName(text, stem, ext))
        return;
    if (!ext.empty() && ext[0] != u'.')
        ext.insert(ext.begin(), u'.');
    // A lone closing dot is no extension, so "x." ends up as base name "x" without one.
    if (ext == u".")
        ext.clear();
    m_extension = CStr(ext);
}

void CFileSpec::ParseFileName(std::u16string& text)
{
    ParseBaseName(text);
    ParseExtension(text);
    const std::u16string name = (m_baseName + m_extension).Str();
    if (!name.empty()) {
        // The search runs from the end because a folder may bear the same name: "/abc/abc" has to
        // leave "/abc/". Erasing up to the end also takes a closing dot that the extension
        // dropped.
        const auto at = text.rfind(name);
        if (at != std::u16string::npos)
            text.erase(at);
    }
}

void CFileSpec::ParseRoot(const std::u16string& text)
{
    m_root.Empty();
    if (!text.empty())
        m_root = CStr(RootName(text));
    // In "///a/b" the text begins with two slashes but names no server; the root then becomes
    // "//", so that the mark is not lost.
    if (m_twoSlashes && m_root.IsEmpty())
        m_root = CStr(u"//");
}

void CFileSpec::ParseDirectory(const std::u16string& text)
{
    m_directory.Empty();
    if (!text.empty() && !HasWild(text)) {
        std::u16string rest = text;
        // The root name goes first, so "C:/a/b" leaves "/a/b", which the steps below turn into
        // "/a/b/". A directory that is not empty thus begins and ends with a slash and can be
        // joined to a file name directly.
        RemoveFirst(rest, RootName(text));
        if (!rest.empty()) {
            // The relative part of what is left; a lone run of slashes has none.
            std::u16string dir = RelativePart(rest);
            if (!dir.empty()) {
                if (dir.front() != kSlash)
                    dir.insert(dir.begin(), kSlash);
                if (dir.size() > 1 && dir.back() != kSlash)
                    dir.push_back(kSlash);
            }
            m_directory = CStr(dir);
        }
    }
    // A text that has only a root or slashes, or still contains wildcards, gives the top
    // directory.
    if (m_directory.IsEmpty())
        m_directory = CStr(u"/");
}

void CFileSpec::Compose()
{
    std::u16string root = m_root.Str();
    ReplaceAll(root, u'\\', kSlash);
    std::u16string dir = m_directory.Str();
    ReplaceAll(dir, u'\\', kSlash);
    // Taking out one slash at a time shortens runs of any length: "/a///b/" becomes "/a//b/" and
    // then "/a/b/". ResolveRelative relies on this when it joins two directories.
    for (auto at = dir.find(u"//"); at != std::u16string::npos; at = dir.find(u"//"))
        dir.erase(at, 1);
    m_root = CStr(root);
    m_directory = CStr(dir);
    m_fileName = m_baseName + m_extension;
    m_fullPath = m_root + m_directory + m_fileName;
    // Only the folder text gets the slash here; the full path stays without it as long as the
    // directory is empty.
    if (dir.empty() && !root.empty())
        m_folder = m_root + CStr(u"/");
    else
        m_folder = m_root + m_directory;
}

CFileSpec& CFileSpec::Clear()
{
    m_fullPath.Empty();
    m_root.Empty();
    m_directory.Empty();
    m_baseName.Empty();
    m_extension.Empty();
    m_folder.Empty();
    m_fileName.Empty();
    m_twoSlashes = 0;
    m_relativeDirectory = false;
    return *this;
}

// The text must not be a member of this object, since Clear empties the members before it is read.
// "C:\data\x.SMP" is normalised to "C:/data/x.SMP", loses its name to become "C:/data/", and gives
// the root "C:" and the directory "/data/".
CFileSpec& CFileSpec::SetPath(const CStr& text)
{
    Clear();
    if (!text.IsEmpty()) {
        std::u16string s = Normalize(text);
        // The name has to be cut off before root and directory are parsed, because ParseDirectory
        // would take it as one more folder.
        ParseFileName(s);
        ParseRoot(s);
        const std::int32_t flag = m_twoSlashes;
        SetDirectory(CStr(s));
        // Setting the directory from the rest keeps the flag of the whole text.
        m_twoSlashes = flag;
    }
    Compose();
    return *this;
}

// Replaces the directory alone: root and file name stay, and a root in the text is dropped. An
// empty text leaves the directory empty, which differs from the top directory "/".
CFileSpec& CFileSpec::SetDirectory(const CStr& text)
{
    std::u16string s = Normalize(text);
    m_relativeDirectory = !s.empty() && s.front() != kSlash && RootName(s).empty();
    if (s.empty()) {
        m_directory.Empty();
    } else {
        if (HasWild(s)) {
            const CStr base = m_baseName;
            const CStr ext = m_extension;
            ParseFileName(s);
            m_baseName = base;
            m_extension = ext;
        }
        ParseDirectory(s);
    }
    Compose();
    return *this;
}

// The whole text counts as folder, with or without a closing slash: "/data/x" gives the directory
// "/data/x/", whereas SetPath would take "x" as the file name. The present file name is kept.
CFileSpec& CFileSpec::SetFolder(const CStr& text)
{
    const std::u16string s = Normalize(text);
    ParseRoot(s);
    // SetDirectory normalises the text again and composes the path, so the flag of the folder text
    // is put back afterwards.
    const std::int32_t flag = m_twoSlashes;
    SetDirectory(CStr(s));
    m_twoSlashes = flag;
    return *this;
}

CFileSpec& CFileSpec::SetFileName(const CStr& text)
{
    std::u16string s = Normalize(text);
    // Only the last element counts: any folder part of the text is ignored.
    const auto slash = s.rfind(kSlash);
    if (slash != std::u16string::npos)
        s = s.substr(slash + 1);
    // For "a.b.SMP" the base name is "a.b"; once it is removed, ".SMP" is left for the extension.
    // The pattern "*.*" gives "*" and ".*" in the same way.
    ParseBaseName(s);
    if (!m_baseName.IsEmpty())
        RemoveFirst(s, m_baseName.Str());
    ParseExtension(s);
    Compose();
    return *this;
}

CFileSpec& CFileSpec::SetBaseName(const CStr& text)
{
    // The text is split like a file name, so "a.b" sets the base name "a" and drops the rest; the
    // present extension stays. TakeBaseNameOf keeps such a dot.
    ParseBaseName(Normalize(text));
    Compose();
    return *this;
}

CFileSpec& CFileSpec::SetExtension(const CStr& text)
{
    std::u16string s = Normalize(text);
    // Without a dot ParseExtension would take the whole text as a stem and find no extension, so
    // "SMP" is made ".SMP" first. An empty text removes the extension.
    if (!s.empty() && s.find(u'.') == std::u16string::npos)
        s.insert(s.begin(), u'.');
    ParseExtension(s);
    Compose();
    return *this;
}

CStr CFileSpec::TakeFileNameOf(const CStr& text)
{
    std::u16string s = text.Str();
    // The text has not been normalised yet, so both kinds of separator are looked for. A text that
    // ends in one leaves nothing and clears the file name.
    const auto sep = s.find_last_of(u"/\\");
    if (sep != std::u16string::npos)
        s = s.substr(sep + 1);
    SetFileName(CStr(s));
    return m_fileName;
}

CStr CFileSpec::TakeBaseNameOf(const CStr& text)
{
    std::u16string s = text.Str();
    const auto sep = s.find_last_of(u"/\\");
    if (sep != std::u16string::npos)
        s = s.substr(sep + 1);
    // The last element is stored whole, dots included, and the present extension is then added
    // behind it: "a.b" with ".SMP" gives "a.b.SMP".
    m_baseName = CStr(s);
    Compose();
    return m_baseName;
}

CFileSpec& CFileSpec::ResolveRelative(const CFileSpec& base)
{
    if (m_fullPath.IsEmpty())
        return SetPath(CStr(base.m_fullPath));

    // The result is built in an object of its own, because the parts of this path and of the base
    // are read until the end.
    CFileSpec result;
    result.SetFileName(m_fileName);
    const CStr root = m_root.IsEmpty() ? base.m_root : m_root;
    {
        // Normalize is called on the result so that its two-slash flag is set from the chosen root
        // before ParseRoot uses it.
        const std::u16string r = result.Normalize(root);
        result.ParseRoot(r);
        result.Compose();
    }
    if (m_directory.IsEmpty()) {
        result.m_directory = base.m_directory;
    } else {
        std::u16string d = m_directory.Str();
        if (d.find(u"..") == std::u16string::npos) {
            // For the base "/data/" the directory "/./sub/" becomes "/sub/", the join gives
            // "/data//sub/", and Compose makes it "/data/sub/".
            RemoveFirst(d, u".//");
            RemoveFirst(d, u"./");
            result.m_directory = base.m_directory + CStr(d);
        } else {
            // With the base "/a/b/" and the directory "/../c/", one pass leaves "/c/" and shortens
            // the base to "/a/"; the join is composed to "/a/c/".
            std::u16string p = base.m_directory.Str();
            while (d.find(u"..") != std::u16string::npos) {
                if (!RemoveFirst(d, u"..//") && !RemoveFirst(d, u"../"))
                    RemoveFirst(d, u"..");
                // Climb one folder: drop the last element of P.
                std::u16string climbed = p;
                if (!climbed.empty() && climbed.back() == kSlash)
                    climbed.pop_back();
                const auto at = climbed.rfind(kSlash);
                // At the top folder there is nothing left to drop: the loop ends and the base
                // directory stays as it is.
                if (at == std::u16string::npos || climbed.empty())
                    break;
                climbed.erase(at + 1);
                p = climbed;
            }
            result.m_directory = CStr(p) + CStr(d);
        }
    }
    result.Compose();
    return SetPath(CStr(result.m_fullPath));
}

bool CFileSpec::IsSamePathAs(const CFileSpec& other) const
{
    if (m_fullPath == other.m_fullPath)
        return true;
    // A drive root names a file of the system the stored record was written
    // on, whose names ignore case; such paths name nothing here.
    if (!m_root.IsEmpty() && !m_twoSlashes && !other.m_root.IsEmpty() && !other.m_twoSlashes)
        return m_fullPath.CompareNoCase(other.m_fullPath) == 0;
    // Names that differ may still name one file: another spelling of its
    // folder ("./", a symbolic link), a hard link, or a file system that
    // ignores case. Only existing files can tell; names that differ in case
    // alone are two files here unless the file system says otherwise.
    struct stat mine {};
    struct stat theirs {};
    bool failed = false;
    // An inode number is unique only within its device, so both have to agree. If either path does
    // not exist, the two count as different.
    return StatPath(NativePath(), mine, failed) && StatPath(other.NativePath(), theirs, failed) &&
           mine.st_dev == theirs.st_dev && mine.st_ino == theirs.st_ino;
}

bool CFileSpec::HasSameExtension(const CFileSpec& other) const
{
    return m_extension.CompareNoCase(other.m_extension) == 0;
}

bool CFileSpec::HasExtensionOf(const CStr& text) const
{
    // The text is parsed as a path, so it needs its dot: ".SMP" is an extension, while "SMP" would
    // be a base name without one.
    return HasSameExtension(CFileSpec(text));
}

bool CFileSpec::HasWildcards() const
{
    return m_fileName.FindChar(u'*') >= 0 || m_fullPath.FindChar(u'?') >= 0;
}

bool CFileSpec::IsAbsolute() const
{
    // A name without an extension does not count as absolute, even below the top folder.
    if (HasWildcards() || m_directory.IsEmpty() || m_baseName.IsEmpty() || m_extension.IsEmpty())
        return false;
    // A root name with a root directory, or (on this platform) a directory
    // that begins at the top folder; "sub/x.SMP" lies below whatever folder
    // it is read against.
    return !m_relativeDirectory && m_directory.GetAt(0) == kSlash;
}

bool CFileSpec::MatchesNamePattern(const CStr& text, const CStr& pattern)
{
    // An empty side matches anything, so in MatchesPattern a file without an extension fits
    // "*.SMP".
    if (text.IsEmpty() || pattern.IsEmpty())
        return true;
    std::u16string p = pattern.Str();
    for (auto at = p.find(u"**"); at != std::u16string::npos; at = p.find(u"**"))
        p.erase(at, 1);
    const std::u16string t = UpperText(text.Str());
    p = UpperText(p);
    // With the pattern "ab*" the texts "abc" and "a" match and "ac" does not; without a star the
    // whole text has to be equal, apart from case.
    const std::size_t star = p.find(u'*');
    if (star == 0)
        return true;
    if (star == std::u16string::npos)
        return t == p;
    // A prefix rule: the characters before the first star are compared as
    // far as the text goes (a shorter text that agrees matches); what
    // follows the star is not examined and '?' is an ordinary character.
    for (std::size_t i = 0; i < star && i < t.size(); ++i)
        if (t[i] != p[i])
            return false;
    return true;
}

bool CFileSpec::MatchesPattern(const CFileSpec& pattern) const
{
    return MatchesNamePattern(m_extension, pattern.m_extension)
        && MatchesNamePattern(m_baseName, pattern.m_baseName);
}

CStr CFileSpec::GetExtensionWithoutDot() const
{
    if (m_extension.IsEmpty())
        return CStr();
    return m_extension.GetAt(0) == u'.' ? m_extension.Mid(1) : m_extension;
}

CStr CFileSpec::GetCompactPath(int n) const
{
    const std::u16string& full = m_fullPath.Str();
    if (n <= 0)
        return CStr();
    if (static_cast<int>(full.size()) <= n)
        return m_fullPath;
    const std::u16string dots = u"...";
    const std::u16string name = m_fileName.Str();
    const int tail = static_cast<int>(name.size()) + 1; // "/name"
    if (tail + 3 > n) {
        // Not even ".../name" fits: keep the start of the name.
        if (n <= 3)
            return CStr(dots.substr(0, static_cast<std::size_t>(n)));
        return CStr(name.substr(0, static_cast<std::size_t>(n - 3)) + dots);
    }
    // For "/data/projects/x.SMP" and n = 15 the tail "/x.SMP" takes 6 and the dots 3, leaving 6
    // for the start: "/data/.../x.SMP". With n = 7 the branch above gives "x.SM...".
    const std::size_t head = static_cast<std::size_t>(n - tail - 3);
    return CStr(full.substr(0, head) + dots + u"/" + name);
}

std::string CFileSpec::NativePath() const
{
    if (m_fullPath.IsEmpty())
        return {};
    // A bare file name has no directory and gives an empty text, so it is not looked up in the
    // current folder.
    if (m_root.IsEmpty())
        return m_directory.IsEmpty() ? std::string() : m_fullPath.ToUtf8();
    if (m_twoSlashes && m_root.GetLength() > 2 && m_root.GetAt(0) == kSlash)
        return m_fullPath.ToUtf8();
    // What is left are roots such as "C:". The empty text makes StatPath report the path as
    // absent, without a fault to log.
    return {};
}

std::string CFileSpec::NativeFolder() const
{
    if (m_root.IsEmpty())
        return m_directory.IsEmpty() ? std::string() : m_directory.ToUtf8();
    if (m_twoSlashes && m_root.GetLength() > 2 && m_root.GetAt(0) == kSlash)
        return m_folder.ToUtf8();
    return {};
}

bool CFileSpec::FileExists() const
{
    // Directory, base name and extension all have to be there: a name without an extension is
    // reported as not existing without asking the file system.
    if (m_directory.IsEmpty() || m_baseName.IsEmpty() || m_extension.IsEmpty() || HasWildcards())
        return false;
    struct stat st {};
    bool failed = false;
    if (StatPath(NativePath(), st, failed))
        return true;
    if (failed)
        LogFileSystemError(m_fullPath);
    return false;
}

bool CFileSpec::FolderExists() const
{
    struct stat st {};
    bool failed = false;
    if (StatPath(NativeFolder(), st, failed))
        return S_ISDIR(st.st_mode);
    if (failed)
        LogFileSystemError(m_folder);
    return false;
}

bool CFileSpec::RootExists() const
{
    // A path with two leading slashes is taken to have its root without asking the file system.
    if (m_twoSlashes)
        return true;
    if (m_root.IsEmpty())
        return !m_directory.IsEmpty(); // the top folder always exists
    return false; // drive roots name nothing on this platform
}

bool CFileSpec::IsWritable(bool probe) const
{
    if (!FolderExists())
        return false;
    struct stat st {};
    bool failed = false;
    const std::string native = NativePath();
    // A file or folder marked read-only (no write permission for anyone) is
    // read-only to every account: the super-user's right to write over the
    // mark must not turn a file the user protected into one the program
    // edits and saves.
    constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    if (m_baseName.IsEmpty() && m_extension.IsEmpty()) {
        const std::string folder = NativeFolder();
        // Both tests are needed: access answers for the present account, and the mode bits catch a
        // folder nobody may write to, which access would still grant the super-user.
        return ::access(folder.c_str(), W_OK) == 0 && !(StatPath(folder, st, failed) && (st.st_mode & kAnyWrite) == 0);
    }
    // A file that does not exist yet counts as writable, since its folder exists; a real fault
    // while looking does not.
    if (!StatPath(native, st, failed))
        return !failed;
    if ((st.st_mode & kAnyWrite) == 0 || ::access(native.c_str(), W_OK) != 0)
        return false;
    if (probe) {
        // Append mode leaves the content as it is, and the file is known to exist at this point,
        // so the probe does not create one.
        std::FILE* f = std::fopen(native.c_str(), "ab");
        if (!f)
            return false;
        std::fclose(f);
    }
    return true;
}

bool CFileSpec::CreateFolder() const
{
    // Only the last folder of the path is made; mkdir fails when its parent is missing. A folder
    // that already exists counts as success.
    std::string folder = NativeFolder();
    struct stat st {};
    bool failed = false;
    if (StatPath(folder, st, failed) && S_ISDIR(st.st_mode))
        return true;
    if (folder.empty())
        return false;
    // The closing slashes are taken off for mkdir, but the top folder "/" keeps its one character.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // A folder the file system could not even look at is not tried: one
    // fault, one line in the log.
    if (!failed && ::mkdir(folder.c_str(), 0777) == 0)
        return true;
    LogFileSystemError(m_folder);
    return false;
}

bool CFileSpec::Delete() const
{
    if (!FileExists())
        return false;
    // For a symbolic link, unlink removes the link and leaves its target alone.
    if (::unlink(NativePath().c_str()) == 0)
        return true;
    LogFileSystemError(m_fullPath);
    return false;
}

std::int64_t CFileSpec::GetLastWriteTime() const
{
    struct stat st {};
    bool failed = false;
    // An existing file gives its own time. Otherwise the folder is searched for the latest time
    // among its entries, and 0 means that nothing was found or the folder could not be read.
    if (FileExists() && StatPath(NativePath(), st, failed))
        return static_cast<std::int64_t>(st.st_mtime);
    if (!FolderExists())
        return 0;
    const std::string folder = NativeFolder();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        LogFileSystemError(m_folder);
        return 0;
    }
    std::int64_t latest = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        // The copy keeps the folder and exchanges only the name. FileExists then applies its own
        // rules, so entries without an extension do not count.
        CFileSpec entry(*this);
        entry.SetFileName(CStr::FromUtf8(name));
        if (!entry.FileExists())
            continue;
        struct stat es {};
        bool f = false;
        if (StatPath(entry.NativePath(), es, f) && static_cast<std::int64_t>(es.st_mtime) > latest)
            latest = static_cast<std::int64_t>(es.st_mtime);
    }
    ::closedir(dir);
    return latest;
}

// This is the time of the folder itself, which moves when entries are added, removed or renamed,
// but not when the content of a file in it changes.
std::int64_t CFileSpec::GetFolderWriteTime() const
{
    struct stat st {};
    bool failed = false;
    if (StatPath(NativeFolder(), st, failed) && S_ISDIR(st.st_mode))
        return static_cast<std::int64_t>(st.st_mtime);
    if (failed)
        LogFileSystemError(m_folder);
    return 0;
}

bool CFileSpec::MakeTempFile(const CStr& folder, const CStr& prefix)
{
    std::string dir;
    if (folder.IsBlank()) {
        const char* tmp = std::getenv("TMPDIR");
        dir = (tmp && *tmp) ? tmp : "/tmp";
    } else {
        CFileSpec f;
        f.SetFolder(folder);
        dir = f.NativeFolder();
    }
    if (dir.empty() || dir.size() > 2048)
        return false;
    if (dir.back() != '/')
        dir.push_back('/');
    const std::string pre = prefix.IsEmpty() ? std::string("zul") : prefix.ToUtf8();
    // The call to mkstemps wants the six X right before the suffix, and the 4 passed to it is the
    // length of ".TMP"; a change to one needs the other changed too.
    std::string name = dir + pre + "XXXXXX.TMP";
    // The chosen name is written back into the buffer, which therefore has to be writable and end
    // in a zero.
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back('\0');
    // The file is created together with its name, so no other process can take that name in
    // between. It stays on disk, empty, after the descriptor is closed.
    const int fd = ::mkstemps(buf.data(), 4);
    if (fd < 0)
        return false;
    ::close(fd);
    // The path changes only after the file exists; the failures above leave it untouched.
    Clear();
    SetPath(CStr::FromUtf8(buf.data()));
    return true;
}

std::uint32_t CFileSpec::GetSize() const
{
    // The 3 stands for the byte and the 16-bit number that WriteBody puts before the text, and has
    // to change with them.
    return m_fullPath.GetStreamSize() + 3;
}

bool CFileSpec::ReadBody(std::istream& is)
{
    CStr text;
    if (IsTaggedRecordNext(is)) {
        // Both values before the text are read only to get past them; they are not examined.
        bin::Read<std::uint8_t>(is);
        bin::Read<std::uint16_t>(is);
        if (is)
            text.Read(is);
    } else {
        text.ReadLegacy(is, 80);
    }
    // A failed read leaves the present path unchanged, because SetPath runs only after this test.
    if (!is)
        return false;
    SetPath(text);
    return true;
}

// The order of byte, 16-bit number and text has to match the tagged branch of ReadBody and the sum
// in GetSize.
bool CFileSpec::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint8_t>(os, 0xE0);
    bin::Write<std::uint16_t>(os, 1);
    m_fullPath.Write(os);
    return static_cast<bool>(os);
}

const CFileSpec& EmptyFileSpec()
{
    // One shared object is built on the first call and returned by reference, so callers may keep
    // the reference.
    static const CFileSpec empty{CStr()};
    return empty;
}
