/*
 * Moves the small shared report records to and from a binary stream: version words, fonts and
 * strings. Each write has a read that takes the same fields back in the same order and widths, so
 * the two must change together. Failures are kept in the stream state, which the string reader and
 * the count check also set themselves.
 */
#include "reports/framework/ReportBasics.h"

#include <array>
#include <cstring>
#include <string>

#include "foundation/BinaryIO.h"

void CReportVersionCtrl::WriteVersionWords(std::ostream& os) const
{
    bin::Write(os, m_tag);
    // The class's own version goes out, not the one last read, so an object loaded from an older
    // block is saved under the current version.
    bin::Write(os, m_version);
}

std::uint16_t CReportVersionCtrl::ReadVersionWords(std::istream& is)
{
    (void)bin::Read<std::uint16_t>(is);
    m_readVersion = bin::Read<std::uint16_t>(is);
    return m_readVersion;
}

void CReportFont::Write(std::ostream& os) const
{
    std::array<char, 32> name{};
    const std::string ansi = face.ToAnsi();
    // A face of 32 characters fills the field without a terminator (the
    // reader stops at 32).
    std::memcpy(name.data(), ansi.data(), std::min(ansi.size(), name.size()));
    bin::WriteBytes(os, name.data(), name.size());
    bin::Write(os, size);
    bin::Write(os, second);
    bin::Write(os, escapement);
    bin::Write(os, red);
    bin::Write(os, green);
    bin::Write(os, blue);
    bin::Write(os, style);
    bin::Write(os, useStyle);
    bin::Write(os, styleIndex);
}

bool CReportFont::Read(std::istream& is)
{
    std::array<char, 32> name{};
    if (!bin::ReadBytes(is, name.data(), name.size()))
        return false;
    std::size_t n = 0;
    while (n < name.size() && name[n] != 0)
        ++n;
    face = CStr::FromAnsi(std::string_view(name.data(), n));
    size = bin::Read<std::int32_t>(is);
    second = bin::Read<std::int32_t>(is);
    escapement = bin::Read<std::int32_t>(is);
    red = bin::Read<std::uint8_t>(is);
    green = bin::Read<std::uint8_t>(is);
    blue = bin::Read<std::uint8_t>(is);
    style = bin::Read<std::uint8_t>(is);
    useStyle = bin::Read<std::uint8_t>(is);
    styleIndex = bin::Read<std::uint16_t>(is);
    // One answer covers all the fields above; after false the font may already be partly
    // overwritten.
    return static_cast<bool>(is);
}

namespace reportio {

void WriteString(std::ostream& os, const CStr& text) { text.Write(os); }

bool ReadString(std::istream& is, CStr& text)
{
    if (!is)
        return false;
    if (!IsTaggedRecordNext(is) && !PeekCStrLegacyMarker(is)) {
        // Neither form of the string record: the stream is out of step.
        text.Empty();
        is.setstate(std::ios::failbit);
        return false;
    }
    text.Read(is);
    return static_cast<bool>(is);
}

std::uint64_t BytesLeft(std::istream& is)
{
    const std::int64_t left = bin::BytesLeft(is);
    return left < 0 ? 0 : static_cast<std::uint64_t>(left);
}

bool CountFits(std::istream& is, std::uint64_t count, std::uint64_t minSize)
{
    if (!is)
        return false;
    if (minSize == 0)
        minSize = 1;
    const std::uint64_t left = BytesLeft(is);
    // Dividing avoids the overflow that count * minSize could have: with 102 bytes left and 51 per
    // element, 2 fit and 3 fail. A count of 0 passes even at the end.
    if (count > left / minSize) {
        is.setstate(std::ios::failbit);
        return false;
    }
    return true;
}

} // namespace reportio
