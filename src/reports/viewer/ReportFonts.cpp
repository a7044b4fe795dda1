/*
 * Holds the process's one table of ten shared styles, carries it to and from its binary file, and
 * turns item font records into device and rich-text fonts. ToDeviceFont and ToCharFormat first see
 * that the file has been tried, then resolve the record against the table, then scale the size
 * from hundredths of an inch. ResolveReportFont, GetFontColor and the style accessors work on the
 * table as it stands and do not trigger the load. Call EnsureReportFontsLoaded before
 * SetReportStyle, or the first conversion may replace the new style with the file's.
 */
#include "reports/viewer/ReportFonts.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include "foundation/BinaryIO.h"
#include "platform/os/DataRoot.h"
#include "platform/os/Files.h"

namespace {

constexpr std::uint16_t kFontFileTag = 13863;
constexpr std::uint16_t kFontFileCount = 10;
// Ten records of 48 bytes: 32 for the face, three 4-byte numbers and 4 single bytes. The stride
// and offsets in ReadReportFonts and the write order in WriteReportFonts depend on this layout.
constexpr std::uint32_t kFontFileLength = 480;
constexpr std::size_t kFaceBytes = 32;

ReportStyleTable& CurrentTable()
{
    static ReportStyleTable table = BuiltInReportStyles();
    return table;
}

bool& FontFileLoadAttempted()
{
    static bool attempted = false;
    return attempted;
}

bool ValidIndex(int index) { return index >= 0 && index < kReportStyleCount; }

} // namespace

ReportStyleTable BuiltInReportStyles()
{
    ReportStyleTable t{};
    constexpr std::int32_t sizes[kReportStyleCount] = {0, 13, 13, 13, 13, 16, 14, 13, 14, 13};
    for (int i = 0; i < kReportStyleCount; ++i) {
        t[i].face = i == 0 ? CStr() : CStr(u"Microsoft Sans Serif");
        t[i].size = sizes[i];
        t[i].flags = CReportFont::kAutoColor;
    }
    t[2].flags |= CReportFont::kBold;
    t[5].flags |= CReportFont::kBold;
    return t;
}

// An index out of range reads entry 0, while SetReportStyle drops it, so a wrong index cannot
// overwrite entry 0.
SReportStyle GetReportStyle(int index) { return CurrentTable()[ValidIndex(index) ? index : 0]; }

void SetReportStyle(int index, const SReportStyle& style)
{
    if (ValidIndex(index))
        CurrentTable()[index] = style;
}

void ResetReportStyles()
{
    CurrentTable() = BuiltInReportStyles();
    FontFileLoadAttempted() = false;
}

std::string GetReportFontsPath()
{
    const std::string root = os::GetDataRoot();
    return root.empty() ? std::string() : root + "/font.dta";
}

bool ReadReportFonts(std::istream& is, ReportStyleTable& table)
{
    const auto tag = bin::Read<std::uint16_t>(is);
    const auto count = bin::Read<std::uint16_t>(is);
    const auto length = bin::Read<std::uint32_t>(is);
    char reserved[8];
    bin::ReadBytes(is, reserved, sizeof reserved);
    // The reads above are not checked one by one: a stream that has failed stays failed, so this
    // one test also catches a header cut short. The values of the eight reserved bytes are not
    // looked at.
    if (!is || tag != kFontFileTag || count != kFontFileCount || length != kFontFileLength)
        return false;
    char records[kFontFileLength];
    if (!bin::ReadBytes(is, records, sizeof records))
        return false;
    for (int i = 0; i < kReportStyleCount; ++i) {
        const char* r = records + i * 48;
        std::size_t n = 0;
        // A face of 32 characters fills its field with no zero behind it, so the scan stops at the
        // field's end as well.
        while (n < kFaceBytes && r[n] != 0)
            ++n;
        SReportStyle& s = table[i];
        s.face = CStr::FromAnsi(std::string_view(r, n));
        std::memcpy(&s.size, r + 32, 4);
        std::memcpy(&s.third, r + 36, 4);
        std::memcpy(&s.orientation, r + 40, 4);
        s.red = static_cast<std::uint8_t>(r[44]);
        s.green = static_cast<std::uint8_t>(r[45]);
        s.blue = static_cast<std::uint8_t>(r[46]);
        s.flags = static_cast<std::uint8_t>(r[47]);
    }
    return true;
}

bool WriteReportFonts(std::ostream& os, const ReportStyleTable& table)
{
    bin::Write(os, kFontFileTag);
    bin::Write(os, kFontFileCount);
    bin::Write(os, kFontFileLength);
    const char zeros[8] = {};
    bin::WriteBytes(os, zeros, sizeof zeros);
    for (const SReportStyle& s : table) {
        char face[kFaceBytes] = {};
        const std::string ansi = s.face.ToAnsi();
        std::memcpy(face, ansi.data(), std::min(ansi.size(), kFaceBytes));
        bin::WriteBytes(os, face, sizeof face);
        bin::Write(os, s.size);
        bin::Write(os, s.third);
        bin::Write(os, s.orientation);
        bin::Write(os, s.red);
        bin::Write(os, s.green);
        bin::Write(os, s.blue);
        bin::Write(os, s.flags);
    }
    os.flush();
    return static_cast<bool>(os);
}

bool LoadReportFonts()
{
    const std::string path = GetReportFontsPath();
    std::string bytes;
    if (path.empty() || !os::ReadWholeFile(path, bytes))
        return false;
    // Bytes behind the first 496 (16 of header, 480 of records) are not read, so a longer file
    // still loads.
    std::istringstream is(bytes, std::ios::binary);
    return ReadReportFonts(is, CurrentTable());
}

bool SaveReportFonts()
{
    const std::string path = GetReportFontsPath();
    if (path.empty())
        return false;
    std::ostringstream os(std::ios::binary);
    if (!WriteReportFonts(os, CurrentTable()))
        return false;
    return os::WriteFileAtomic(path, os.str());
}

void EnsureReportFontsLoaded()
{
    if (FontFileLoadAttempted())
        return;
    // Set before the load and whatever its result, so a missing file is tried once and not at each
    // font conversion.
    FontFileLoadAttempted() = true;
    LoadReportFonts();
}

SResolvedFont ResolveReportFont(const SReportFont& font)
{
    SResolvedFont r;
    r.orientation = font.escapement;
    if (font.useStyle && ValidIndex(font.styleIndex)) {
        const SReportStyle s = GetReportStyle(font.styleIndex);
        r.face = s.face;
        r.size = s.size;
        r.third = s.third;
        r.flags = s.flags;
        r.color = MakeReportColor(s.red, s.green, s.blue);
    } else {
        r.face = font.face;
        r.size = font.size;
        r.third = font.second;
        r.flags = font.style;
        r.color = MakeReportColor(font.red, font.green, font.blue);
    }
    return r;
}

ReportColor GetFontColor(const SReportFont& font) { return ResolveReportFont(font).color; }

SDeviceFont ToDeviceFont(const SReportFont& font, int ppiY)
{
    EnsureReportFontsLoaded();
    const SResolvedFont r = ResolveReportFont(font);
    SDeviceFont d;
    // The product is taken in 64 bits so that a large size cannot overflow before the division.
    // Size 13 at 96 pixels per inch: 1248 / 100 gives 12, so the height is -12.
    d.height = -static_cast<std::int32_t>(static_cast<std::int64_t>(ppiY) * r.size / 100);
    d.width = 0;
    d.escapement = r.orientation;
    d.orientation = r.orientation;
    d.weight = (r.flags & CReportFont::kBold) ? 700 : 0;
    d.italic = (r.flags & CReportFont::kItalic) != 0;
    d.underline = (r.flags & CReportFont::kUnderline) != 0;
    d.strikeOut = (r.flags & CReportFont::kStrikeOut) != 0;
    d.face = r.face.Left(static_cast<int>(kFaceBytes));
    return d;
}

SCharFormat ToCharFormat(const SReportFont& font)
{
    EnsureReportFontsLoaded();
    const SResolvedFont r = ResolveReportFont(font);
    SCharFormat f;
    f.mask = SCharFormat::kMaskSize | SCharFormat::kMaskFace | SCharFormat::kMaskBold | SCharFormat::kMaskItalic |
             SCharFormat::kMaskUnderline | SCharFormat::kMaskStrikeOut | SCharFormat::kMaskProtected;
    if (r.flags & CReportFont::kAutoColor) {
        f.effects |= SCharFormat::kEffectAutoColor;
    } else {
        f.mask |= SCharFormat::kMaskColor;
        f.textColor = r.color;
    }
    // Flag bits 0 to 4 are the effect bits of the same meaning.
    f.effects |= r.flags & 0x1Fu;
    f.face = r.face.Left(static_cast<int>(kFaceBytes));
    // 1440 twips to the inch: size 13 gives 18720 / 100 = 187.
    f.heightTwips = static_cast<std::int32_t>(static_cast<std::int64_t>(r.size) * 1440 / 100);
    return f;
}

std::int32_t SizeFromHeight(std::int32_t height, int ppiY)
{
    if (ppiY <= 0)
        return 0;
    const std::int64_t y = ppiY;
    // The division drops the fraction toward zero, so the loops then correct r against
    // ToDeviceFont's formula. Height -12 at 96 pixels per inch: -1200 / 96 gives -12, but 96 * -12
    // / 100 is -11, so r steps to -13, which gives -12; the answer is size 13.
    std::int64_t r = static_cast<std::int64_t>(height) * 100 / y;
    while (y * r / 100 > height)
        --r;
    while (y * r / 100 < height)
        ++r;
    return static_cast<std::int32_t>(-r);
}

std::int32_t FillHatchForComboIndex(int index)
{
    // The position is the combo index. ComboIndexForFillHatch holds the reverse mapping and has to
    // change together with this table. Code 0 is the hatch at index 5, not solid.
    constexpr std::int32_t codes[7] = {-1, 2, 4, 5, 3, 0, 1};
    return index >= 0 && index < 7 ? codes[index] : -1;
}

int ComboIndexForFillHatch(std::int32_t code)
{
    switch (code) {
    case 0: return 5;
    case 1: return 6;
    case 2: return 1;
    case 3: return 4;
    case 4: return 2;
    case 5: return 3;
    default: return 0; // -1 and 255 (solid), and anything unknown
    }
}
