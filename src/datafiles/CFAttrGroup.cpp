/*
 * Holds a group of numbered texts and reads it from three record forms: the current table and two
 * older ones, whose slots point into a shared pool of characters. The forms end in the same item
 * list, and writing produces the current one alone. ReadBody tells two forms apart by their first
 * word, while the caller must choose ReadOldestBody itself. Lookups take the first item with an
 * id, so order matters when ids repeat. Matching compares texts, except for id 3, whose text is
 * turned into a number in a way that depends on the text under id 0.
 */
#include "datafiles/CFAttrGroup.h"

#include "foundation/BinaryIO.h"

#include <array>
#include <string>

namespace {

// The text of one entry of an older slot table's pool: narrow pools hold the
// ANSI code page, wide pools UTF-16.
CStr PoolText(const char* text, std::size_t length)
{
    return CStr::FromAnsi(std::string(text, length));
}

CStr PoolText(const char16_t* text, std::size_t length)
{
    return CStr(std::u16string_view(text, length));
}

// Appends the entries of an older attribute record: the first `used` of its
// 12 slots (id, length, offset into the pool), ended early by a slot of
// length 0. False when a slot reaches past the pool; the entries before it
// are kept.
template <typename Char, std::size_t N>
bool ReadSlotEntries(const std::array<std::uint16_t, 36>& slots, std::size_t used, const std::array<Char, N>& pool,
                     std::vector<CFAttrDesc>& items)
{
    // Offsets and lengths count characters of the pool, not bytes. A slot of id 4, length 5 and
    // offset 10 takes characters 10 to 14.
    for (std::size_t i = 0; i < used; ++i) {
        const std::uint16_t id = slots[i * 3];
        const std::uint16_t len = slots[i * 3 + 1];
        const std::uint16_t off = slots[i * 3 + 2];
        if (len == 0)
            break;
        // The end may touch the pool's size: in a pool of 128, offset 120 with length 8 fits and
        // length 9 fails.
        if (std::size_t(off) + len > pool.size())
            return false;
        items.emplace_back(id, PoolText(pool.data() + off, len));
    }
    return true;
}

} // namespace

void CFAttrDesc::SetDefaults()
{
    m_id = kUnset;
    m_text.Empty();
}

bool CFAttrDesc::ReadBody(std::istream& is)
{
    m_id = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    m_text.Read(is);
    return static_cast<bool>(is);
}

bool CFAttrDesc::WriteBody(std::ostream& os) const
{
    bin::Write(os, m_id);
    m_text.Write(os);
    return static_cast<bool>(os);
}

void CFAttrTable::SetDefaults()
{
    m_spare.SetDefaults();
    // The items are blanked but stay in the list, so their number does not change.
    for (auto& item : m_items)
        item.SetDefaults();
}

std::uint32_t CFAttrTable::GetSize() const
{
    std::uint32_t size = 5 + m_spare.GetSize();
    for (const auto& item : m_items)
        size += item.GetSize();
    return size;
}

bool CFAttrTable::ReadBody(std::istream& is)
{
    const std::uint16_t n = bin::Read<std::uint16_t>(is);
    // This word is skipped whatever it holds; WriteBody puts 0 there.
    bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    // An unreadable spare item is tolerated. Only the fail bit is lifted, so at the end of the
    // stream the item reads below still fail.
    if (!m_spare.Read(is))
        is.clear(is.rdstate() & ~std::ios::failbit);
    // Each attribute takes at least 9 bytes (id and an empty string record).
    const std::int64_t left = bin::BytesLeft(is);
    // The count comes from the record, so it is checked before memory is taken for it: 1000 items
    // need at least 9000 bytes. A negative number of bytes left skips the test.
    if (left >= 0 && std::int64_t(n) * 9 > left)
        return false;
    m_items.assign(n, m_spare);
    for (auto& item : m_items)
        if (!item.Read(is))
            return false;
    return true;
}

bool CFAttrTable::WriteBody(std::ostream& os) const
{
    bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(m_items.size()));
    bin::Write<std::uint16_t>(os, 0);
    m_spare.Write(os);
    for (const auto& item : m_items)
        if (!item.Write(os))
            return false;
    return static_cast<bool>(os);
}

CFAttrGroup::CFAttrGroup(const CFAttrGroup& other) : CBaseDataContainer(other)
{
    // Only the items are copied; the spare item of the new group keeps its defaults.
    m_table.m_items = other.m_table.m_items;
}

CFAttrGroup& CFAttrGroup::operator=(const CFAttrGroup& other)
{
    if (this != &other)
        m_table.m_items = other.m_table.m_items;
    return *this;
}

bool CFAttrGroup::ReadBody(std::istream& is)
{
    // In the older form this word is already the id of the first slot, so a record whose first id
    // is 0xFFFF would be taken for the current form.
    const std::uint16_t marker = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    if (marker == 0xFFFF) {
        m_table.m_items.clear();
        if (!m_table.Read(is))
            return false;
    } else {
        // Older 204-byte record: 12 slots (id, length, offset), a 128-byte
        // narrow pool, 2 ignored bytes and the count of used slots.
        std::array<std::uint16_t, 36> slots{};
        // The word is already consumed, so it is put back as the first id and the loop goes on at
        // index 1.
        slots[0] = marker;
        for (std::size_t i = 1; i < slots.size(); ++i)
            slots[i] = bin::Read<std::uint16_t>(is);
        std::array<char, 128> pool{};
        bin::ReadBytes(is, pool.data(), pool.size());
        bin::Read<std::uint16_t>(is);
        const std::uint16_t used = bin::Read<std::uint16_t>(is);
        // One test is enough for the reads above, as a failed stream stays failed. More than 12
        // used slots would index past the 36 words.
        if (!is || used > 12)
            return false;
        m_table.m_items.clear();
        if (!ReadSlotEntries(slots, used, pool, m_table.m_items))
            return false;
    }
    RemoveDuplicates();
    return true;
}

bool CFAttrGroup::ReadOldestBody(std::istream& is)
{
    std::array<std::uint16_t, 36> slots{};
    for (auto& s : slots)
        s = bin::Read<std::uint16_t>(is);
    std::array<char16_t, 32> pool{};
    for (auto& c : pool)
        c = bin::Read<char16_t>(is);
    if (!is)
        return false;
    m_table.m_items.clear();
    // This form has no count of used slots, so all 12 are offered and the first of length 0 ends
    // the list.
    return ReadSlotEntries(slots, 12, pool, m_table.m_items);
}

bool CFAttrGroup::WriteBody(std::ostream& os) const
{
    // ReadBody needs this marker to choose the table form.
    bin::Write<std::uint16_t>(os, 0xFFFF);
    return m_table.Write(os);
}

void CFAttrGroup::RemoveDuplicates()
{
    auto& items = m_table.m_items;
    // The first item of an id stays: 3, 5, 3, 3 becomes 3, 5. The inner loop runs from the back,
    // so an erase moves only items already compared with this one.
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = items.size(); j-- > i + 1;)
            if (items[j].m_id == items[i].m_id)
                items.erase(items.begin() + static_cast<std::ptrdiff_t>(j));
}

std::uint16_t CFAttrGroup::GetIdAt(std::size_t index) const
{
    return index < m_table.m_items.size() ? m_table.m_items[index].m_id : CFAttrDesc::kUnset;
}

CStr CFAttrGroup::GetTextAt(std::size_t index) const
{
    return index < m_table.m_items.size() ? m_table.m_items[index].m_text : CStr();
}

std::uint16_t CFAttrGroup::IndexOf(std::uint16_t id) const
{
    for (std::size_t i = 0; i < m_table.m_items.size(); ++i)
        if (m_table.m_items[i].m_id == id)
            return static_cast<std::uint16_t>(i);
    // 0xFFFF means "not found", and callers must test for it before using the result as an index.
    return 0xFFFF;
}

CStr CFAttrGroup::GetAttribute(std::uint16_t id) const
{
    const auto i = IndexOf(id);
    return i == 0xFFFF ? CStr() : m_table.m_items[i].m_text;
}

void CFAttrGroup::SetAttribute(std::uint16_t id, const CStr& text)
{
    const auto i = IndexOf(id);
    // A known id keeps its place in the list and gets the new text; a new id goes to the end.
    if (i != 0xFFFF)
        m_table.m_items[i] = CFAttrDesc(id, text);
    else
        m_table.m_items.emplace_back(id, text);
}

int CFAttrGroup::SetAttributes(const std::vector<SFileGroupEntry>& entries)
{
    for (const auto& e : entries)
        SetAttribute(e.id, e.text);
    // Counts the entries given, not the items added: two entries with the same id return 2, though
    // one item remains, with the second text.
    return static_cast<int>(entries.size());
}

std::vector<SFileGroupEntry> CFAttrGroup::ListAttributes() const
{
    std::vector<SFileGroupEntry> out;
    out.reserve(m_table.m_items.size());
    for (const auto& item : m_table.m_items)
        out.emplace_back(item.m_id, item.m_text, 0);
    return out;
}

bool CFAttrGroup::Matches(const SFileGroupEntry& value, bool presenceOnly) const
{
    const auto i = IndexOf(value.id);
    if (i == 0xFFFF)
        return false;
    CStr stored = m_table.m_items[i].m_text;
    // An attribute that is there with an empty text does not count as present here, but it does
    // satisfy an empty wanted text below.
    if (presenceOnly)
        return !stored.IsEmpty();
    if (value.text.IsEmpty())
        return true;
    // The stored text is brought to plain decimal first, so a stored "032" matches a wanted "32".
    // The wanted text is compared as it stands and must be plain decimal itself. In a group whose
    // name starts with 9, a stored "16" matches "256" and not "16".
    if (value.id == 3)
        stored = CStr::FromUtf8(std::to_string(AttrNumber(GetAttribute(0), stored)));
    return value.text.Equals(stored);
}

bool CFAttrGroup::MatchesNone(const std::vector<SFileGroupEntry>& values, bool skipStatus) const
{
    // One match is enough for false; an empty list, or one with nothing but skipped entries, gives
    // true.
    for (const auto& v : values) {
        if (skipStatus && v.id == 3)
            continue;
        if (Matches(v, false))
            return false;
    }
    return true;
}

const CStr& MercuryGroupName()
{
    static const CStr name(u"PorosaDR Hg");
    return name;
}

const std::vector<CStr>& DataReductionGroupNames()
{
    // Built at the first call, so using MercuryGroupName here does not depend on the order in
    // which globals are set up.
    static const std::vector<CStr> names = {
        CStr(u"PorosaDR"), CStr(u"PorosaDR Chem"), CStr(u"PorosaDR DynChem"),
        MercuryGroupName(), CStr(u"PorosaDR Pyc"), CStr(u"PorosaSA"),
    };
    return names;
}

std::int32_t AttrNumber(const CStr& groupName, const CStr& statusText)
{
    const bool oldGroup = (!groupName.IsEmpty() && groupName.GetAt(0) == u'9') || groupName.Equals(MercuryGroupName());
    // Only the exact two-character texts are recoded. In such a group "16" gives 256, but " 16"
    // goes through the parser below and gives 16.
    if (oldGroup && statusText.GetLength() == 2) {
        if (statusText.EqualsText(u"16"))
            return 256;
        if (statusText.EqualsText(u"32"))
            return 512;
    }
    // Leading decimal integer (optional blanks and sign), 0 when there is none.
    const std::u16string& s = statusText.Str();
    std::size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    // At most one sign is taken; in "--5" the second one stops the parse and the result is 0.
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    std::int64_t v = 0;
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        v = v * 10 + (s[i++] - u'0');
        // Capping after each digit keeps the next multiplication within 64 bits however long the
        // text is. Too large a number ends as 2147483647, or as -2147483647 with a minus, and both
        // fit the result type.
        if (v > 0x7FFFFFFF)
            v = 0x7FFFFFFF;
    }
    return static_cast<std::int32_t>(negative ? -v : v);
}
