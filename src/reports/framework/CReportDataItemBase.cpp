/*
 * Gives report items their identity, rectangle, anchors and stored base block, and builds the text
 * item on top. CreateFromStream reads a kind, has Create make the matching class and lets
 * ReadBinary fill it; the way out is WriteKind, then WriteBinary. Setters report through Notify
 * with a code: 1 moved, 2 resized, 3 new rectangle, 4 anchors, 6 text, 7 font, 8 alignment, 9
 * other text options. Anchors name a neighbour by id and name instead of by pointer, so they can
 * be stored but must follow when an id changes.
 */
#include "reports/framework/CReportDataItemBase.h"

#include <cstdint>

#include "foundation/BinaryIO.h"
#include "reports/framework/CReportGraphData.h"
#include "reports/framework/CReportHeaderData.h"
#include "reports/framework/CReportImageData.h"
#include "reports/framework/CReportTableData.h"

namespace {
// Shared by items of all kinds and not reset, so default names run on as 0, 1, 2 through the life
// of the program.
std::uint32_t g_itemCounter = 0;
} // namespace

CReportDataItemBase::CReportDataItemBase(std::int32_t kind) : m_kind(kind)
{
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    const std::uint32_t counter = g_itemCounter++;
    // Fifteen address bits form the upper half and the counter the lower: bits 0x1234 with counter
    // 5 give 0x12340005. While the counter stays below 65536 the top bit is clear, so the id
    // remains non-negative as an anchor id, where a negative value means no neighbour.
    m_id = (static_cast<std::uint32_t>((self >> 4) & 0x7FFF) << 16) + counter;
    m_name = CStr::FromUtf8(std::to_string(counter));
    ClearAnchors();
}

void IReportItemVisitor::Visit(CReportTextData& text)
{
    VisitItem(text);
}

void IReportItemVisitor::Visit(CReportTableData& table)
{
    VisitItem(table);
}

void IReportItemVisitor::Visit(CReportGraphData& graph)
{
    VisitItem(graph);
}

void IReportItemVisitor::Visit(CReportImageData& image)
{
    VisitItem(image);
}

void IReportItemVisitor::Visit(CReportHeaderData& header)
{
    VisitItem(header);
}

std::unique_ptr<CReportDataItemBase> CReportDataItemBase::Create(std::int32_t kind)
{
    switch (kind) {
    case kText: return std::make_unique<CReportTextData>();
    case kTable: return std::make_unique<CReportTableData>();
    case kGraph: return std::make_unique<CReportGraphData>();
    case kImage: return std::make_unique<CReportImageData>();
    case kHeader: return std::make_unique<CReportHeaderData>();
    default: return nullptr;
    }
}

std::unique_ptr<CReportDataItemBase> CReportDataItemBase::CreateFromStream(std::istream& is)
{
    // WriteBinary does not write the kind, so a record meant for this reader needs WriteKind in
    // front of it.
    const std::int32_t kind = bin::Read<std::int32_t>(is);
    if (!is)
        return nullptr;
    auto item = Create(kind);
    if (!item)
        return nullptr;
    if (!item->ReadBinary(is))
        return nullptr;
    return item;
}

void CReportDataItemBase::SetRect(const SReportRect& rect, bool notify)
{
    const bool changed = !(rect == m_rect);
    m_rect = rect;
    if (changed && notify)
        Notify(3);
}

void CReportDataItemBase::MoveTo(std::int32_t left, std::int32_t top, bool notify)
{
    if (left == m_rect.left && top == m_rect.top)
        return;
    // Right and bottom shift by the distance moved, which needs the old left and top, so those are
    // overwritten last. An item from 10 to 59 moved to 30 ends at 79 and keeps its width of 50.
    m_rect.right += left - m_rect.left;
    m_rect.bottom += top - m_rect.top;
    m_rect.left = left;
    m_rect.top = top;
    if (notify)
        Notify(1);
}

void CReportDataItemBase::SetSize(std::int32_t width, std::int32_t height, bool notify)
{
    if (width == m_rect.Width() && height == m_rect.Height())
        return;
    // The rectangle is inclusive, hence the minus 1: left 30 and width 775 give right 804.
    m_rect.right = m_rect.left + width - 1;
    m_rect.bottom = m_rect.top + height - 1;
    if (notify)
        Notify(2);
}

void CReportDataItemBase::WriteKind(std::ostream& os) const { bin::Write(os, m_kind); }

void CReportDataItemBase::WriteBaseBinary(std::ostream& os) const
{
    m_baseVersion.WriteVersionWords(os);
    reportio::WriteString(os, m_name);
    bin::Write(os, m_rect.left);
    bin::Write(os, m_rect.top);
    bin::Write(os, m_rect.right);
    bin::Write(os, m_rect.bottom);
    bin::Write(os, m_flags);
    bin::Write(os, m_id);
    bin::Write(os, m_placement);
    for (const SReportAnchor& a : m_anchors) {
        bin::Write(os, a.id);
        bin::Write(os, a.gap);
        reportio::WriteString(os, a.name);
    }
}

// Mirrors WriteBaseBinary field for field. Values are stored as they arrive and the stream is
// tested once at the end, so after false the item may be partly overwritten; CreateFromStream
// drops such an item.
bool CReportDataItemBase::ReadBaseBinary(std::istream& is)
{
    m_baseVersion.ReadVersionWords(is);
    reportio::ReadString(is, m_name);
    m_rect.left = bin::Read<std::int32_t>(is);
    m_rect.top = bin::Read<std::int32_t>(is);
    m_rect.right = bin::Read<std::int32_t>(is);
    m_rect.bottom = bin::Read<std::int32_t>(is);
    m_flags = bin::Read<std::uint8_t>(is);
    m_id = bin::Read<std::uint32_t>(is);
    m_placement = bin::Read<std::int32_t>(is);
    for (SReportAnchor& a : m_anchors) {
        a.id = bin::Read<std::int32_t>(is);
        a.gap = bin::Read<std::int32_t>(is);
        reportio::ReadString(is, a.name);
    }
    return static_cast<bool>(is);
}

// Clears this item's side only; neighbours that name it keep their anchors.
void CReportDataItemBase::ClearAnchors()
{
    m_placement = kPlaceNone;
    for (SReportAnchor& a : m_anchors)
        a = SReportAnchor{};
    Notify(4);
}

void CReportDataItemBase::SetNumber(std::uint32_t id, CReportDataItemBase* above)
{
    // Taken before the change, because the item above still names this one by the old id. An item
    // already placed below this one is not updated, so number an item before placing others under
    // it.
    const auto old = static_cast<std::int32_t>(m_id);
    m_id = id;
    if (above != nullptr && above != this && above->m_anchors[1].id == old && above->m_anchors[1].name == m_name)
        above->m_anchors[1].id = static_cast<std::int32_t>(id);
}

int CReportDataItemBase::PlaceBelow(CReportDataItemBase* other, std::int32_t gap)
{
    if (!other || other == this)
        return 0;
    const SReportAnchor& o0 = other->m_anchors[0];
    const SReportAnchor& o1 = other->m_anchors[1];
    // Refuses a loop of two: other already names this item, by id and name, as the one it sits
    // below.
    if ((o0.id >= 0 || o1.id >= 0) && o0.id == static_cast<std::int32_t>(m_id) && o0.name == m_name)
        return 0;
    m_placement = kPlaceBelow;
    m_anchors[0] = SReportAnchor{static_cast<std::int32_t>(other->m_id), gap, other->m_name};
    // The first item placed below keeps this link; later ones still name other in their own anchor
    // 0. The gap is held there too, so it is 0 here.
    if (other->m_anchors[1].id < 0)
        other->m_anchors[1] = SReportAnchor{static_cast<std::int32_t>(m_id), 0, m_name};
    Notify(4);
    return 1;
}

bool CReportDataItemBase::HasNoAnchors() const
{
    for (const SReportAnchor& a : m_anchors)
        if (a.id >= 0)
            return false;
    return true;
}

// ---------------------------------------------------------------------------

CReportTextData::CReportTextData() : CReportDataItemBase(kText), CReportVersionCtrl(kTag, kVersion) {}

void CReportTextData::SetText(const CStr& text)
{
    m_text = text;
    // New text counts as plain even if the item held rich text before.
    m_plain = 1;
    Notify(6);
}

void CReportTextData::SetFont(const CReportFont& font)
{
    m_font = font;
    Notify(7);
}

void CReportTextData::SetAlign(std::uint8_t a)
{
    // The value goes in unmasked, so it must stay within the two alignment bits.
    m_options = static_cast<std::uint8_t>((m_options & ~kAlignMask) | a);
    Notify(8);
}

void CReportTextData::SetGrowToFit(bool on)
{
    m_options = on ? (m_options | kGrowToFit) : (m_options & ~kGrowToFit);
    Notify(9);
}

void CReportTextData::SetUniformFormat(bool on)
{
    m_options = on ? (m_options | kUniformFormat) : (m_options & ~kUniformFormat);
    Notify(9);
}

void CReportTextData::SetHeightForLines(int n)
{
    const double x = m_font.size;
    const double f = x <= 15 ? 0.0313 * x * x - 0.0008 * x * x * x - 0.42 * x + 3.3289 : 1.25;
    const double lineHeight = f * x + 8;
    const auto height = static_cast<std::int32_t>(lineHeight * n + 0.5);
    SetSize(GetRect().Width(), height, true);
}

void CReportTextData::WriteTextPart(std::ostream& os) const
{
    WriteVersionWords(os);
    bin::Write(os, m_options);
    bin::Write(os, m_plain);
    reportio::WriteString(os, m_text);
    m_font.Write(os);
}

bool CReportTextData::ReadTextPart(std::istream& is)
{
    ReadVersionWords(is);
    m_options = bin::Read<std::uint8_t>(is);
    m_plain = bin::Read<std::int32_t>(is);
    reportio::ReadString(is, m_text);
    m_font.Read(is);
    return static_cast<bool>(is);
}

void CReportTextData::WriteBinary(std::ostream& os) const
{
    WriteBaseBinary(os);
    WriteTextPart(os);
}

bool CReportTextData::ReadBinary(std::istream& is)
{
    BeginUpdate();
    // The text part is read only if the base block succeeded, and the update bracket is closed
    // either way.
    const bool ok = ReadBaseBinary(is) && ReadTextPart(is);
    EndUpdate();
    return ok;
}

void CReportTextData::WriteXml(pugi::xml_node parent) const
{
    parent.append_child("text").text().set(m_text.ToUtf8().c_str());
}

void CReportTextData::WriteToSheet(IReportSheet& sheet, std::int32_t row, std::int32_t column, std::int32_t& rows,
                                   std::int32_t& columns) const
{
    sheet.WriteText(row, column, m_text);
    rows = 1;
    columns = 1;
}
