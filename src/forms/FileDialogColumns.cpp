/*
 * Supplies the keys of the file dialog's columns, the values of its two extra text columns, and
 * the stored column layout. The text values come from the first bytes of a file: a byte-order mark
 * decides first, then a check of the bytes as UTF-8, and the description is taken from the text so
 * decoded. The layout is a count followed by numbered key pairs, and loading trusts that count to
 * tell how many pairs belong to it.
 */
#include "forms/FileDialogColumns.h"

#include "forms/SFileSelectParams.h"
#include "platform/os/CIniFile.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace {

const char* const kSection = "FileSelector";
// The format identifier of the program's file-list columns.
const char16_t* const kFormatId = u"{6F2B9C4E-1D7A-4E35-8B0C-93A5E1F47D20}";

// All the program's columns share this format identifier, so the number alone tells them apart. An
// extra column must not reuse 10 to 15, which the fixed columns take.
SFileColumnKey Key(std::int32_t pid) { return SFileColumnKey{CStr(kFormatId), pid}; }

} // namespace

SFileColumnKey FileColumnName() { return Key(10); }
SFileColumnKey FileColumnSize() { return Key(11); }
SFileColumnKey FileColumnType() { return Key(12); }
SFileColumnKey FileColumnDateModified() { return Key(13); }
SFileColumnKey FileColumnGroup() { return Key(14); }
SFileColumnKey FileColumnStatus() { return Key(15); }
SFileColumnKey FileColumnExtra(std::int32_t number)
{
    return Key(number);
}

namespace {

constexpr int kTextDescriptionHeading = 55781; // "%s: description"
constexpr int kTextEncodingHeading = 55782;    // "%s: text encoding"
constexpr std::size_t kReadLimit = 4096;

const SFileExtraColumn kExtraColumns[] = {
    {kFileColumnDescription, kTextDescriptionHeading, &FileTextDescription},
    {kFileColumnEncoding, kTextEncodingHeading, &FileTextEncoding},
};

std::string ReadStart(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes(kReadLimit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the limit makes read fail, and gcount then gives the real length: 10
    // bytes read leave a string of 10. A file that cannot be opened gives an empty string.
    bytes.resize(in ? bytes.size() : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

bool StartsWith(const std::string& bytes, std::string_view mark)
{
    // The compare stops at the end of a short string, which then differs from the mark. A mark
    // with zero bytes needs a view of explicit length, since a plain literal would end at the
    // first zero.
    return bytes.compare(0, mark.size(), mark) == 0;
}

// A cut at the read limit may split the last character: it is left out.
bool IsUtf8(const std::string& bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 0x6, so 2 bytes; 0xE2 >> 4
        // is 0xE, so 3. A stray continuation byte such as 0x80 fits no pattern and gives 0.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0)
            return false;
        // With 4096 bytes read, a two-byte character starting at index 4095 is accepted as cut; in
        // a shorter string the same ending means the text is not UTF-8.
        if (i + n > bytes.size())
            return bytes.size() == kReadLimit;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(bytes[i + k]) >> 6) != 0x2)
                return false;
        i += n;
    }
    return true;
}

} // namespace

const SFileExtraColumn* FindFileExtraColumn(std::int32_t number)
{
    for (const SFileExtraColumn& column : kExtraColumns)
        if (column.number == number)
            return &column;
    return nullptr;
}

CStr FileTextEncoding(const std::string& nativePath)
{
    // Opening the file first tells an unreadable file (no text) from an empty one, which has no
    // byte above 0x7F and so counts as ASCII.
    std::ifstream probe(nativePath, std::ios::binary);
    if (!probe)
        return CStr();
    const std::string bytes = ReadStart(nativePath);
    if (StartsWith(bytes, "\xEF\xBB\xBF"))
        return CStr(u"UTF-8");
    if (StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4)))
        return CStr(u"UTF-32 BE");
    if (StartsWith(bytes, "\xFF\xFE"))
        return CStr(u"UTF-16 LE");
    if (StartsWith(bytes, "\xFE\xFF"))
        return CStr(u"UTF-16 BE");
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return CStr(u"ASCII");
    return IsUtf8(bytes) ? CStr(u"UTF-8") : CStr(u"Windows-1252");
}

CStr FileTextDescription(const std::string& nativePath)
{
    std::string bytes = ReadStart(nativePath);
    CStr text;
    if (StartsWith(bytes, "\xFF\xFE")) {
        std::u16string units;
        // Starts past the two mark bytes and joins pairs with the low byte first: 41 00 becomes
        // 0x0041. An odd last byte is left out.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                  (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        text = CStr(units.c_str());
    } else if (StartsWith(bytes, "\xFE\xFF") || StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4))) {
        return CStr(); // an encoding the import refuses: nothing to tell
    } else {
        if (StartsWith(bytes, "\xEF\xBB\xBF"))
            bytes.erase(0, 3);
        text = IsUtf8(bytes) ? CStr::FromUtf8(bytes) : CStr::FromAnsi(bytes);
    }
    // The first line that says something: past the interpreter line, the
    // coding line and blank lines, without its comment or quote marks.
    const std::string utf8 = text.ToUtf8();
    std::size_t at = 0;
    while (at < utf8.size()) {
        // Cutting at either character turns CR LF into a line end plus an empty line, which is
        // skipped below. Both are ASCII, so no UTF-8 character is split.
        std::size_t end = utf8.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = utf8.size();
        std::string line = utf8.substr(at, end - at);
        at = end + 1;
        const bool directive = line.rfind("#!", 0) == 0 || line.find("-*-") != std::string::npos ||
                               line.find("coding:") != std::string::npos || line.find("coding=") != std::string::npos;
        const std::size_t first = line.find_first_not_of(" \t#\"'");
        if (directive || first == std::string::npos)
            continue;
        // Always finds a character, because the one at first is outside this smaller set too. A
        // closing # is kept: "## Title ##" gives "Title ##".
        const std::size_t last = line.find_last_not_of(" \t\"'");
        return CStr::FromUtf8(line.substr(first, last - first + 1));
    }
    return CStr();
}

std::vector<SFileColumnKey> DefaultFileColumns(const SFileSelectParams& params)
{
    std::vector<SFileColumnKey> columns{FileColumnName()};
    if (params.type != 10)
        columns.push_back(FileColumnGroup());
    if (params.statusField)
        columns.push_back(FileColumnStatus());
    columns.push_back(FileColumnDateModified());
    return columns;
}

std::vector<SFileColumnKey> LoadFileColumns(const SFileSelectParams& params)
{
    os::CIniFile& ini = os::GetSettingsFile();
    const std::int64_t stored = ini.GetInt(kSection, "ColumnCount", 0);
    if (stored <= 0)
        return DefaultFileColumns(params);
    // Limited while still 64 bits wide, so a stored count of 25 reads 20 columns.
    const auto n = static_cast<std::size_t>(std::min<std::int64_t>(stored, kMaxFileColumns));
    std::vector<SFileColumnKey> columns;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string index = std::to_string(i);
        SFileColumnKey k;
        k.formatId = CStr::FromUtf8(ini.GetString(kSection, "ColumnUID" + index));
        k.propertyId = static_cast<std::int32_t>(ini.GetInt(kSection, "ColumnPID" + index, 0));
        columns.push_back(k);
    }
    return columns;
}

bool SaveFileColumns(const std::vector<SFileColumnKey>& columns)
{
    os::CIniFile& ini = os::GetSettingsFile();
    const std::size_t n = std::min(columns.size(), kMaxFileColumns);
    bool ok = ini.WriteInt(kSection, "ColumnCount", static_cast<std::int64_t>(n));
    // Pairs left from a longer layout stay in the file but are not read, as the count limits
    // loading. An empty list stores 0, so the next load gives the defaults.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string index = std::to_string(i);
        // The write stands before "&& ok" so that it is still tried after an earlier one failed.
        ok = ini.WriteString(kSection, "ColumnUID" + index, columns[i].formatId.ToUtf8()) && ok;
        ok = ini.WriteInt(kSection, "ColumnPID" + index, columns[i].propertyId) && ok;
    }
    return ok;
}
