#pragma once
// CUDRScripts: the script library of a user-defined report type, kept in
// its report options: every script the user imported, by id, with its name
// and whole source text. Ids start at 1 and are never reused while the
// library lives; resetting to defaults empties it and starts again at 1.
//
// Record version 2 (after the version byte, little-endian): count (4),
// next id (4), then per script id (4), name (text record), text (text
// record), format word (4, always 1; a version-1 record has none and each
// script gets 1). A newer version is refused (defaults).
//
// Import (ReadUDRScriptFile): a byte-order mark decides the encoding
// (EF BB BF UTF-8, FF FE UTF-16 little-endian); UTF-16 and UTF-32
// big-endian are refused (code 3); a file without a mark is UTF-8 when it
// is valid UTF-8, else Windows-1252. Line ends become CR LF. A file larger
// than 1 GiB is refused (code 4); invalid UTF-8 behind a UTF-8 mark is
// refused (code 1); characters beyond ASCII import with a notice (code 2).
// A refusal stops the whole import.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

class CUDRScripts : public CDataContainer {
public:
    struct SEntry {
        std::uint32_t id = 0;
        CStr name;
        CStr text;
        std::uint32_t format = 1;
    };

    explicit CUDRScripts(std::uint32_t capacity = 10) : m_capacity(capacity) {}

    // 0 and no change when full.
    std::uint32_t Add(const CStr& name, const CStr& text);
    // False for id 0 or an id that is not there.
    bool Remove(std::uint32_t id);
    CStr GetName(std::uint32_t id) const;
    CStr GetText(std::uint32_t id) const;
    bool SetName(std::uint32_t id, const CStr& name);
    bool SetText(std::uint32_t id, const CStr& text);
    bool Contains(std::uint32_t id) const;
    // Whether the script's text holds the word in single quotes ('bet').
    bool TextNamesQuoted(std::uint32_t id, const CStr& word) const;
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::size_t GetCount() const { return m_scripts.size(); }
    bool IsFull() const { return m_scripts.size() >= m_capacity; }
    const std::vector<SEntry>& GetScripts() const { return m_scripts; }

    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

private:
    const SEntry* Find(std::uint32_t id) const;

    std::uint32_t m_capacity;
    std::uint32_t m_nextId = 1;
    std::vector<SEntry> m_scripts;
};

// Codes of an import.
enum EUDRImport : std::int32_t {
    kUDRImportOk = 0,
    kUDRImportBadUtf8 = 1,
    kUDRImportNotAscii = 2,
    kUDRImportUnsupported = 3,
    kUDRImportTooLarge = 4,
    kUDRImportCancelled = 5,
};
inline constexpr std::uint64_t kUDRMaxScriptBytes = 1073741824; // 1 GiB

// Reads the files (at most limit of them when limit is above 1): names are
// the files' base names, texts their decoded texts. A file that cannot be
// opened adds nothing. Returns the code set last; on codes 1, 3 and 4 the
// caller imports nothing at all.
std::int32_t ReadUDRScriptFile(const std::vector<std::string>& paths, std::vector<CStr>& names,
                               std::vector<CStr>& texts, std::uint32_t limit);
// The decoding of one file's bytes (mark, line ends, encoding), for the
// reader above and its tests.
std::int32_t DecodeUDRScriptBytes(const std::string& bytes, CStr& text);
