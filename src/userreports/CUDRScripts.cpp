/*
 * Keeps a report type's scripts in a vector of entries, saves and loads them, decodes imported
 * script files and describes the library for the audit. Reads and edits by id go through one
 * search, so an unknown id ends in an empty text or false. Loading, saving and the size
 * calculation must agree field for field. An import checks file sizes, reads the bytes, decodes
 * them and gathers names and texts side by side; it does not touch the library, so its caller adds
 * the texts afterwards.
 */
#include "userreports/CUDRScripts.h"

#include "foundation/BinaryIO.h"
#include "foundation/CFormat.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

std::uint32_t CUDRScripts::Add(const CStr& name, const CStr& text)
{
    if (IsFull())
        return 0;
    // The counter moves forward here and Remove leaves it alone: after adding 1 and 2 and removing
    // 2, the next script gets 3, so a slot that still holds 2 cannot pick up a different script.
    const std::uint32_t id = m_nextId++;
    m_scripts.push_back(SEntry{id, name, text, 1});
    return id;
}

bool CUDRScripts::Remove(std::uint32_t id)
{
    if (id == 0)
        return false;
    // The size before and after the erase tells whether the id was there.
    const std::size_t before = m_scripts.size();
    std::erase_if(m_scripts, [id](const SEntry& e) { return e.id == id; });
    return m_scripts.size() < before;
}

// Linear search in stored order. The pointer leads into the vector, so it is good only until the
// next Add, Remove, ReadBody or SetDefaults. Id 0 stands for no script and is refused before the
// search.
const CUDRScripts::SEntry* CUDRScripts::Find(std::uint32_t id) const
{
    if (id == 0)
        return nullptr;
    for (const SEntry& e : m_scripts)
        if (e.id == id)
            return &e;
    return nullptr;
}

CStr CUDRScripts::GetName(std::uint32_t id) const
{
    const SEntry* e = Find(id);
    return e ? e->name : CStr();
}

CStr CUDRScripts::GetText(std::uint32_t id) const
{
    const SEntry* e = Find(id);
    return e ? e->text : CStr();
}

bool CUDRScripts::SetName(std::uint32_t id, const CStr& name)
{
    // Find returns a const entry; the cast is allowed because this method is not const, so the
    // vector's entries are not const either.
    auto* e = const_cast<SEntry*>(Find(id));
    if (e)
        e->name = name;
    return e != nullptr;
}

bool CUDRScripts::SetText(std::uint32_t id, const CStr& text)
{
    auto* e = const_cast<SEntry*>(Find(id));
    if (e)
        e->text = text;
    return e != nullptr;
}

bool CUDRScripts::Contains(std::uint32_t id) const { return Find(id) != nullptr; }

// Searches the plain text and knows no Python syntax: the quoted word counts even inside a comment
// of the script, while the same word in double quotes is not found. An unknown id gives false.
bool CUDRScripts::TextNamesQuoted(std::uint32_t id, const CStr& word) const
{
    const SEntry* e = Find(id);
    if (!e)
        return false;
    return e->text.ToUtf8().find("'" + word.ToUtf8() + "'") != std::string::npos;
}

void CUDRScripts::SetDefaults()
{
    m_nextId = 1;
    m_scripts.clear();
}

std::uint32_t CUDRScripts::GetSize() const
{
    // 9 is the version byte, the count and the next id (1 + 4 + 4); the 8 added per script is its
    // id and its format word.
    std::uint32_t size = 9;
    for (const SEntry& e : m_scripts)
        size += 8 + e.name.GetStreamSize() + e.text.GetStreamSize();
    return size;
}

// Both failure exits go through SetDefaults, so a damaged record leaves an empty library rather
// than the part read so far.
bool CUDRScripts::ReadBody(std::istream& is)
{
    const std::uint8_t version = GetVersionByte();
    const auto count = bin::Read<std::uint32_t>(is);
    m_nextId = bin::Read<std::uint32_t>(is);
    m_scripts.clear();
    // Each entry takes at least 12 bytes: a count beyond what is left is a
    // damaged record, not a reason to allocate.
    const std::int64_t left = bin::BytesLeft(is);
    // The product is taken in 64 bits, so a huge count cannot wrap past the test. With 100 bytes
    // left, a count of 9 would need 108 and is refused. A negative left skips the test; then the
    // stream state ends the loop below.
    if (!is || (left >= 0 && static_cast<std::int64_t>(count) * 12 > left)) {
        SetDefaults();
        return false;
    }
    for (std::uint32_t k = 0; k < count && is; ++k) {
        SEntry e;
        e.id = bin::Read<std::uint32_t>(is);
        e.name.Read(is);
        e.text.Read(is);
        e.format = version >= 2 ? bin::Read<std::uint32_t>(is) : 1;
        m_scripts.push_back(std::move(e));
    }
    if (!is) {
        SetDefaults();
        return false;
    }
    return true;
}

bool CUDRScripts::WriteBody(std::ostream& os) const
{
    // The order of the writes is the order ReadBody expects. The format word goes out for every
    // script, also for those loaded from a version-1 record.
    bin::Write(os, static_cast<std::uint32_t>(m_scripts.size()));
    bin::Write(os, m_nextId);
    for (const SEntry& e : m_scripts) {
        bin::Write(os, e.id);
        e.name.Write(os);
        e.text.Write(os);
        bin::Write(os, e.format);
    }
    return os.good();
}

// ---------------------------------------------------------------- import

namespace {

// Rebuilds each code point and refuses wrong lead or continuation bytes, a sequence cut off by the
// end, overlong forms, surrogates and values above 0x10FFFF. E2 82 AC gives 2, then 0x82, then
// 0x20AC and passes; C0 80 gives 0, which fits in one byte, and fails. An empty string is valid.
bool IsValidUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            if (i + k >= s.size())
                return false;
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

// CR LF for every line end of a byte text (LF alone, CR alone).
std::string CrLf8(const std::string& in)
{
    std::string out;
    out.reserve(in.size() + in.size() / 32);
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of a CR LF pair is skipped, or the pair would come out as two line ends.
            if (i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

// Works on whole 16-bit units, because a byte 0x0A or 0x0D can be half of another character:
// U+010A holds the byte 0x0A and is no line end.
std::u16string CrLf16(const std::u16string& in)
{
    std::u16string out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char16_t c = in[i];
        if (c == u'\r') {
            out += u"\r\n";
            if (i + 1 < in.size() && in[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

// The mark tests come first and the unmarked case last. On a refusal the caller's text is left as
// it was.
std::int32_t DecodeUDRScriptBytes(const std::string& bytes, CStr& text)
{
    // Past the end this gives 0x100, which no byte equals, so the mark tests need no length check
    // for short or empty files.
    const auto at = [&bytes](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0x100u; };
    if ((at(0) == 0xFE && at(1) == 0xFF) || (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF))
        return kUDRImportUnsupported;
    std::int32_t code = kUDRImportOk;
    // Beyond ASCII: a byte of 0x80 or above behind the mark (UTF-8), a unit
    // of 0x80 or above (UTF-16).
    const auto beyondAscii8 = [](const std::string& s) {
        return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    };
    if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
        const std::string body = CrLf8(bytes.substr(3));
        if (!IsValidUtf8(body))
            return kUDRImportBadUtf8;
        text = CStr::FromUtf8(body);
        code = beyondAscii8(body) ? kUDRImportNotAscii : kUDRImportOk;
    } else if (at(0) == 0xFF && at(1) == 0xFE) {
        std::u16string units;
        // Low byte first: the bytes AC 20 become 0x20AC. A single byte left over at the end is
        // dropped.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(at(i) | (at(i + 1) << 8)));
        text = CStr(CrLf16(units).c_str());
        code = std::any_of(units.begin(), units.end(), [](char16_t u) { return u >= 0x80; }) ? kUDRImportNotAscii
                                                                                             : kUDRImportOk;
    } else {
        const std::string body = CrLf8(bytes);
        text = IsValidUtf8(body) ? CStr::FromUtf8(body) : CStr::FromAnsi(body);
    }
    return code;
}

namespace {
bool StopsUDRImport(std::int32_t code)
{
    return code == kUDRImportBadUtf8 || code == kUDRImportUnsupported || code == kUDRImportTooLarge;
}
} // namespace

std::int32_t ReadUDRScriptFile(const std::vector<std::string>& paths, std::vector<CStr>& names,
                               std::vector<CStr>& texts, std::uint32_t limit)
{
    std::vector<std::string> chosen = paths;
    if (limit > 1 && chosen.size() > limit)
        chosen.resize(limit);
    std::int32_t code = kUDRImportOk;
    for (const std::string& path : chosen) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (ec)
            continue;
        // Tested on the size on disk, so an oversized file is not read into memory first. The 4
        // extra bytes leave room for a mark; the exact limit is tested after reading, with the
        // mark taken off.
        if (size > kUDRMaxScriptBytes + 4) {
            code = kUDRImportTooLarge;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t mark = 0;
        if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
            mark = 3;
        else if (bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0)
            mark = 2;
        if (bytes.size() - mark > kUDRMaxScriptBytes) {
            code = kUDRImportTooLarge;
            continue;
        }
        CStr text;
        const std::int32_t one = DecodeUDRScriptBytes(bytes, text);
        if (one == kUDRImportUnsupported || one == kUDRImportBadUtf8) {
            code = one;
            continue;
        }
        // A file that stops the import stops it whatever the files after it
        // say: a later file's notice must not let the others in.
        if (one != kUDRImportOk && !StopsUDRImport(code))
            code = one;
        names.push_back(CStr::FromUtf8(std::filesystem::path(path).stem().string()));
        texts.push_back(text);
    }
    return code;
}

// ---------------------------------------------------------------- reflection

namespace {

// CRC-16 with polynomial 0x1021, initial value 0, most significant bit first
// and no final inversion.
std::uint16_t ScriptCrc16(const std::string& bytes)
{
    std::uint16_t crc = 0;
    for (unsigned char b : bytes) {
        // The byte enters at the top and is shifted out bit by bit. For the single byte 0x01 the
        // value starts at 0x0100, seven shifts make it 0x8000, and the eighth drops the top bit
        // and leaves 0x1021.
        crc = static_cast<std::uint16_t>(crc ^ (b << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                      : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

constexpr int kTextScriptLabel = 52500; // "Script"

// The library as one node with a child per script: its place, its name and
// a check number of its text, so an audit shows which script was replaced or
// edited without writing the script into the log.
NMeta::STypeValue& SerializeScriptList(const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent)
{
    const auto* library = static_cast<const CUDRScripts*>(desc.data);
    if (library == nullptr)
        return NMeta::AppendEmptyTypeValue(desc, parent);
    NMeta::STypeValue list; // value, display text and label all empty
    std::size_t position = 0;
    for (const CUDRScripts::SEntry& entry : library->GetScripts()) {
        std::ostringstream record;
        // The check number covers the text's stream record as CStr writes it, so a change of that
        // record format would change the numbers of unchanged scripts.
        entry.text.Write(record);
        // Sixteen bits print as at most four hex digits, without leading zeros, so eight
        // characters are enough.
        char crc[8];
        std::snprintf(crc, sizeof crc, "%X", static_cast<unsigned>(ScriptCrc16(record.str())));
        const CStr text = (CFormat(u"[%d] %s (%s)") % static_cast<int>(++position) % entry.name % CStr::FromUtf8(crc))
                              .Str();
        list.values.emplace_back(text, text, DescriberFromValue(kTextScriptLabel));
    }
    parent.values.push_back(std::move(list));
    return parent;
}

[[maybe_unused]] const bool s_scriptsRegistered = NMeta::RegisterType(
    typeid(CUDRScripts), NMeta::MakeStructDesc({}, {NMeta::MakeMemberEntry({}, {}, SerializeScriptList)}));

} // namespace
