#pragma once
// CFileSpec: the path type of the whole system.
//
// A path is held as one full text and as its parts (root, directory, base
// name, extension, folder, file name), so a caller can replace one part and
// get the rest recomposed. Input texts may use either separator; drive roots
// ("C:") and network roots ("//server") are parsed by the path grammar the
// stored records were written with. Composed texts use '/', the separator of
// this platform. Every setter re-parses its argument and recomposes the full
// path, folder and file name.
//
// File-system questions (exists, writable, last-write time) map the path to
// a native path: a path whose directory begins at the top folder ("/data/")
// with no root, or a network root ("//server/share/"), is used as it stands;
// a drive root names nothing on this platform, so such paths never exist.
// File-system errors other than "missing" are written to the program log as
// message 2719 and give false or 0.
//
// Stored form: the tagged path record (0xE0, 16-bit version 1, the full path
// as a tagged string record); the older 80-byte narrow field is still read.

#include "foundation/CBaseDataContainer.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <string>

class CFileSpec : public CBaseDataContainer {
public:
    CFileSpec() = default;
    CFileSpec(const CFileSpec& other);
    CFileSpec(const CStr& text);
    CFileSpec(const char16_t* text);
    CFileSpec& operator=(const CFileSpec& other);
    ~CFileSpec() override = default;

    CFileSpec& Assign(const CFileSpec& other);
    CFileSpec& Assign(const CStr& text);
    CFileSpec& Assign(const char16_t* text);

    // Setters (each returns the path and recomposes it)
    CFileSpec& SetPath(const CStr& text);
    CFileSpec& SetFolder(const CStr& text);
    CFileSpec& SetDirectory(const CStr& text);
    CFileSpec& SetFileName(const CStr& text);
    CFileSpec& SetBaseName(const CStr& text);
    CFileSpec& SetExtension(const CStr& text);
    CStr TakeFileNameOf(const CStr& text);
    CStr TakeBaseNameOf(const CStr& text);
    CFileSpec& Clear();
    // Completes a relative path against a base path ("../x.SMP" against
    // "C:/a/b/" gives "C:/a/x.SMP"; a bare name takes the base's folder).
    CFileSpec& ResolveRelative(const CFileSpec& base);

    // Parts
    const CStr& GetFullPath() const { return m_fullPath; }
    const CStr& GetRoot() const { return m_root; }
    const CStr& GetDirectory() const { return m_directory; }
    const CStr& GetBaseName() const { return m_baseName; }
    const CStr& GetExtension() const { return m_extension; }
    const CStr& GetFolder() const { return m_folder; }
    const CStr& GetFileName() const { return m_fileName; }
    bool HasTwoSlashes() const { return m_twoSlashes != 0; }
    // The full path as UTF-8, for logs and the OS layer.
    std::string GetNarrowPath() const { return m_fullPath.ToUtf8(); }

    // Queries (no file-system access, but for IsSamePathAs)
    bool IsEmpty() const { return m_fullPath.IsEmpty(); }
    // Whether the two paths name one file: the same text (letters compared
    // with their case, as this platform's file names are), or, for two
    // existing files or folders, the same device and inode (a path spelled
    // with "./" or through a symbolic link, or a file system that ignores
    // case). Two paths with drive roots (stored by the older platform) compare
    // without case, as that platform's names did. Extensions and name
    // patterns keep comparing without case.
    bool IsSamePathAs(const CFileSpec& other) const;
    bool IsSamePathAs(const CStr& text) const { return IsSamePathAs(CFileSpec(text)); }
    bool DiffersFrom(const CFileSpec& other) const { return !IsSamePathAs(other); }
    bool DiffersFrom(const CStr& text) const { return !IsSamePathAs(text); }
    bool HasSameExtension(const CFileSpec& other) const;
    bool HasExtensionOf(const CStr& text) const;
    bool HasWildcards() const;
    bool IsAbsolute() const;
    // Extension and base name each match the pattern's by the name-pattern
    // rule (MatchesNamePattern).
    bool MatchesPattern(const CFileSpec& pattern) const;
    CStr GetExtensionWithoutDot() const;
    // The full path shortened for display to at most n characters, the
    // middle replaced by "...", the file name kept as long as it fits.
    CStr GetCompactPath(int n) const;

    // File-system operations
    bool FileExists() const;
    bool FolderExists() const;
    bool RootExists() const;
    bool IsWritable(bool probe = false) const;
    bool CreateFolder() const;
    bool Delete() const;
    std::int64_t GetLastWriteTime() const;
    std::int64_t GetFolderWriteTime() const;
    // Creates a new, empty, uniquely named file in the folder (the system's
    // temporary folder when empty) whose name begins with the prefix ("zul"
    // when empty) and takes its path. False (path unchanged) on failure.
    bool MakeTempFile(const CStr& folder, const CStr& prefix);

    // The native path of the full path or of the folder ("" when the path
    // cannot name anything on this platform).
    std::string NativePath() const;
    std::string NativeFolder() const;

    // Record operations
    void SetDefaults() override { Clear(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    // The name-pattern rule on one part (base name or extension): an empty
    // side matches; "**" counts as "*"; letters compare without regard to
    // case; a pattern that begins with "*" matches anything, one without
    // "*" only the equal text; otherwise only the characters before the
    // first "*" are compared, as far as the text goes (AB matches ABC*, ABD
    // does not). What follows that "*" is not examined; "?" is a character.
    static bool MatchesNamePattern(const CStr& text, const CStr& pattern);

private:
    // The normalised copy of a setter's argument: trimmed, backslashes made
    // slashes; sets the two-slash flag from it.
    std::u16string Normalize(const CStr& text);
    void ParseBaseName(const std::u16string& text);
    void ParseExtension(const std::u16string& text);
    // Parses the base name and extension and cuts the file name off the
    // text, leaving the root and directory part.
    void ParseFileName(std::u16string& text);
    void ParseRoot(const std::u16string& text);
    void ParseDirectory(const std::u16string& text);
    void Compose();

    CStr m_fullPath;
    CStr m_root;
    CStr m_directory;
    CStr m_baseName;
    CStr m_extension;
    CStr m_folder;
    CStr m_fileName;
    std::int32_t m_twoSlashes = 0;
    // The directory was given relative ("sub/x.SMP"): it stays relative,
    // although its stored form begins with a separator like every
    // directory's, until it is resolved against a folder.
    bool m_relativeDirectory = false;
};

// A shared empty path, for callers that need a default value.
const CFileSpec& EmptyFileSpec();
