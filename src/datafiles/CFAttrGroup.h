#pragma once
// File attributes: numbered texts that tell, without loading a document,
// which product group a file belongs to, its kind, version, status and
// description.
//
// Ids in use: 0 group name of the file's kind, 1 version text ("V01.00"),
// 2 document or section kind, 3 status number (decimal text), 4 description,
// 8 group name kept from the file a document came from, 6/9/10/11 texts of
// particular document kinds.
//
// Current group record: marker 0xFFFF, then the attribute table record
// (version 1, count n, 0, the spare attribute, the n attributes; each an id
// and a tagged string record). Two older layouts are still read: a 204-byte
// record with a narrow text pool (first 16-bit value not 0xFFFF) and, inside
// an attribute subset of version 1, a 136-byte record with a UTF-16 pool.

#include "foundation/CBaseDataContainer.h"
#include "foundation/CDataContainer.h"
#include "foundation/CStr.h"

#include <cstdint>
#include <vector>

// The (id, text, value) record in which attribute values, attribute filters
// and file-group entries travel.
struct SFileGroupEntry {
    std::uint16_t id = 0;
    CStr text;
    std::int32_t value = 0;

    SFileGroupEntry() = default;
    SFileGroupEntry(std::uint16_t entryId, const CStr& entryText, std::int32_t entryValue = 0)
        : id(entryId), text(entryText), value(entryValue) {}
    SFileGroupEntry(std::uint16_t entryId, const char16_t* entryText, std::int32_t entryValue = 0)
        : id(entryId), text(entryText), value(entryValue) {}
    CStr GetName() const { return text; }
};

// One attribute: id (0x7FFF when unset) and text.
class CFAttrDesc : public CBaseDataContainer {
public:
    static constexpr std::uint16_t kUnset = 0x7FFF;

    CFAttrDesc() = default;
    CFAttrDesc(std::uint16_t id, const CStr& text) : m_id(id), m_text(text) {}

    void SetDefaults() override;
    std::uint32_t GetSize() const override { return 2u + m_text.GetStreamSize(); }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;

    std::uint16_t m_id = kUnset;
    CStr m_text;
};

// The attribute table (record version 1): a spare element and the ordered elements.
class CFAttrTable : public CDataContainer {
public:
    void SetDefaults() override;
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 1; }
    bool CanReadVersion(std::uint8_t) const override { return false; }

    CFAttrDesc m_spare;
    std::vector<CFAttrDesc> m_items;
};

class CFAttrGroup : public CBaseDataContainer {
public:
    CFAttrGroup() = default;
    CFAttrGroup(const CFAttrGroup& other);
    CFAttrGroup& operator=(const CFAttrGroup& other);
    CFAttrGroup& Assign(const CFAttrGroup& other) { return *this = other; }

    void SetDefaults() override { m_table.m_items.clear(); }
    std::uint32_t GetSize() const override { return m_table.GetSize() + 2u; }
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    // The oldest layout (attribute subset record of version 1).
    bool ReadOldestBody(std::istream& is);

    std::uint16_t GetCount() const { return static_cast<std::uint16_t>(m_table.m_items.size()); }
    std::uint16_t GetIdAt(std::size_t index) const;
    CStr GetTextAt(std::size_t index) const;
    // Index of the id, 0xFFFF when missing.
    std::uint16_t IndexOf(std::uint16_t id) const;
    CStr GetAttribute(std::uint16_t id) const;
    void SetAttribute(std::uint16_t id, const CStr& text);
    int SetAttributes(const std::vector<SFileGroupEntry>& entries);
    std::vector<SFileGroupEntry> ListAttributes() const;
    // Whether the group holds the value's attribute: any non-empty text when
    // presence only; else an empty value text matches, otherwise the texts
    // must be equal (the status, id 3, compares as its status number).
    bool Matches(const SFileGroupEntry& value, bool presenceOnly) const;
    bool HasAttribute(const SFileGroupEntry& value) const { return Matches(value, true); }
    // True when no value of the list matches (entries of id 3 skipped when asked).
    bool MatchesNone(const std::vector<SFileGroupEntry>& values, bool skipStatus) const;

private:
    void RemoveDuplicates();

    CFAttrTable m_table;
};

// The numeric value of a status attribute: for the mercury-porosimetry group,
// or a group name beginning with '9', the two-character texts "16" and "32"
// stand for 256 and 512 (older files); otherwise the leading decimal integer.
std::int32_t AttrNumber(const CStr& groupName, const CStr& statusText);

// The product group names of the data-reduction family; the mercury one
// changes how status numbers are read.
const CStr& MercuryGroupName();
const std::vector<CStr>& DataReductionGroupNames();
