#pragma once
// Small records shared by the report document: the class tag and version
// pair of every stored block, the font description of report items, colour
// values, and the stream helpers of the report document file.

#include <cstdint>
#include <istream>
#include <ostream>

#include "foundation/CStr.h"

// Class tag and class version (fixed per class) plus the version found in
// the stream when the object was last read (0 until then).
class CReportVersionCtrl {
public:
    CReportVersionCtrl(std::uint16_t tag, std::uint16_t version) : m_tag(tag), m_version(version) {}
    std::uint16_t GetClassTag() const { return m_tag; }
    std::uint16_t GetClassVersion() const { return m_version; }
    std::uint16_t GetReadVersion() const { return m_readVersion; }
    void SetReadVersion(std::uint16_t v) { m_readVersion = v; }
    // Writes tag then version.
    void WriteVersionWords(std::ostream& os) const;
    // Skips the tag word, keeps the version word.
    std::uint16_t ReadVersionWords(std::istream& is);

private:
    std::uint16_t m_tag;
    std::uint16_t m_version;
    std::uint16_t m_readVersion = 0;
};

// A colour value: red in the low byte, green in the middle, blue in the high byte.
using ReportColor = std::uint32_t;
constexpr ReportColor MakeReportColor(unsigned r, unsigned g, unsigned b)
{
    return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned ColorRed(ReportColor c) { return c & 0xFFu; }
constexpr unsigned ColorGreen(ReportColor c) { return (c >> 8) & 0xFFu; }
constexpr unsigned ColorBlue(ReportColor c) { return (c >> 16) & 0xFFu; }

// The font of a report item. Sizes in hundredths of an inch, escapement in
// tenths of a degree. With use-style set every field comes from the style
// table entry of the style index (the viewer's ten report fonts).
struct CReportFont {
    enum : std::uint8_t { kBold = 1, kItalic = 2, kUnderline = 4, kStrikeOut = 8, kProtected = 16, kAutoColor = 32 };
    static constexpr std::uint32_t kRecordSize = 51;

    CStr face = u"Microsoft Sans Serif";
    std::int32_t size = 13;
    std::int32_t second = 0;
    std::int32_t escapement = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
    std::uint8_t style = kAutoColor;
    std::uint8_t useStyle = 1;
    std::uint16_t styleIndex = 0;

    static CReportFont Styled(std::uint16_t index)
    {
        CReportFont f;
        f.styleIndex = index;
        return f;
    }
    void SetColor(ReportColor c)
    {
        red = static_cast<std::uint8_t>(ColorRed(c));
        green = static_cast<std::uint8_t>(ColorGreen(c));
        blue = static_cast<std::uint8_t>(ColorBlue(c));
    }
    bool operator==(const CReportFont&) const = default;

    // 51 bytes: 32 bytes of face (ANSI, zero padded; at most 31 characters
    // survive), size, second, escapement, red, green, blue, style bits,
    // use-style, style index.
    void Write(std::ostream& os) const;
    bool Read(std::istream& is);
};

namespace reportio {
// The string record of the data files (tag 0xE0, version 1, byte count, UTF-16LE).
void WriteString(std::ostream& os, const CStr& text);
bool ReadString(std::istream& is, CStr& text);
// Bytes between the read position and the end, 0 when the stream cannot tell.
std::uint64_t BytesLeft(std::istream& is);
// Fails the stream when count elements of at least minSize bytes cannot fit
// in what is left; answers whether they fit.
bool CountFits(std::istream& is, std::uint64_t count, std::uint64_t minSize);
} // namespace reportio
