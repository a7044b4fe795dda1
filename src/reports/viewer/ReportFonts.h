#pragma once
// Report fonts: the ten shared report styles (the data root's "font.dta"),
// the resolution of an item's font record against them, and its conversion
// to a device font and to a rich-text character format.
//
// An item's font record is the document's CReportFont (SReportFont here):
// with its use-style flag set, face, size, flags and colour come from the
// style of its index; the orientation always comes from the record.

#include <array>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

#include "reports/framework/ReportBasics.h"
#include "reports/viewer/DeviceMetrics.h"

using SReportFont = CReportFont;

// One shared report style: face, size in hundredths of an inch, a carried
// third value, orientation in tenths of a degree, colour and the flag bits
// of the font record (bold 1, italic 2, underline 4, strike-out 8,
// protected 16, automatic colour 32).
struct SReportStyle {
    CStr face;
    std::int32_t size = 0;
    std::int32_t third = 0;
    std::int32_t orientation = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
    std::uint8_t flags = CReportFont::kAutoColor;
    bool operator==(const SReportStyle&) const = default;
};

constexpr int kReportStyleCount = 10;
using ReportStyleTable = std::array<SReportStyle, kReportStyleCount>;

// The built-in styles (entry 0 empty; 1 to 9 the named styles).
ReportStyleTable BuiltInReportStyles();
// The current style of an index; an index outside 0 to 9 gives entry 0.
SReportStyle GetReportStyle(int index);
void SetReportStyle(int index, const SReportStyle& style);
// Back to the built-in table, and the next conversion loads "font.dta"
// again (tests that change the data root use this).
void ResetReportStyles();

// "font.dta" in the data root.
std::string GetReportFontsPath();
// The file's 16-byte header (tag 13863, count 10, length 480, 8 zero bytes)
// and ten 48-byte records. Reading replaces the table only when the header
// matches and all 480 bytes were read; it answers whether it did.
bool ReadReportFonts(std::istream& is, ReportStyleTable& table);
bool WriteReportFonts(std::ostream& os, const ReportStyleTable& table);
// Loads the current table from the file (a missing or foreign file leaves
// it as it is) and saves it (temporary file renamed over the old one).
bool LoadReportFonts();
bool SaveReportFonts();
// Loads the table once per process, on the first conversion of a font.
void EnsureReportFontsLoaded();

// The fields of a font record after resolution against the style table.
struct SResolvedFont {
    CStr face;
    std::int32_t size = 0;
    std::int32_t third = 0;
    std::int32_t orientation = 0;
    ReportColor color = 0;
    std::uint8_t flags = 0;
};
// A style index outside 0 to 9 resolves as if no style were used.
SResolvedFont ResolveReportFont(const SReportFont& font);
// The resolved colour, red + green * 256 + blue * 65536.
ReportColor GetFontColor(const SReportFont& font);
// The device font of the record for a device of ppiY pixels per inch
// vertically: height -trunc(ppiY * size / 100), weight 700 when bold,
// escapement and orientation from the record, face cut at 32 characters.
SDeviceFont ToDeviceFont(const SReportFont& font, int ppiY);
inline SDeviceFont ToDeviceFont(const SReportFont& font, const IDeviceMetrics& device)
{
    return ToDeviceFont(font, device.PixelsPerInchY());
}

// The rich-edit character format of a record.
struct SCharFormat {
    enum : std::uint32_t {
        kMaskBold = 0x1, kMaskItalic = 0x2, kMaskUnderline = 0x4, kMaskStrikeOut = 0x8, kMaskProtected = 0x10,
        kMaskSize = 0x80000000u, kMaskColor = 0x40000000u, kMaskFace = 0x20000000u,
    };
    enum : std::uint32_t {
        kEffectBold = 0x1, kEffectItalic = 0x2, kEffectUnderline = 0x4, kEffectStrikeOut = 0x8,
        kEffectProtected = 0x10, kEffectAutoColor = 0x40000000u,
    };
    std::uint32_t structSize = 92;
    std::uint32_t mask = 0;
    std::uint32_t effects = 0;
    std::int32_t heightTwips = 0;
    ReportColor textColor = 0;
    CStr face;
};
SCharFormat ToCharFormat(const SReportFont& font);

// The size (hundredths of an inch) for a logical height chosen in a font
// dialog (negative for a character height) on a device of ppiY pixels per
// inch, such that ToDeviceFont gives that height back.
std::int32_t SizeFromHeight(std::int32_t height, int ppiY);

// The fill-hatch choice of the default-style dialog: combo index 0 to 6 and
// the stored code (0 solid, stored -1; 255, the older solid code, reads as
// solid too).
std::int32_t FillHatchForComboIndex(int index);
int ComboIndexForFillHatch(std::int32_t code);
