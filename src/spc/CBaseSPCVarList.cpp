/*
 * Keeps an ordered table of SPC variables with unique ids and reads it from two stored layouts,
 * while writing only the newer one. New items are cloned from a prototype, so the table creates
 * the right derived type without knowing it. Reading, defaults and AddId all insert through Add,
 * which is what keeps the ids unique.
 */
#include "spc/CBaseSPCVarList.h"

#include <algorithm>

#include "foundation/BinaryIO.h"

CSPCVarTable::CSPCVarTable(std::unique_ptr<CBaseSPCVariable> prototype) : m_prototype(std::move(prototype)) {}

// Size in the newer layout; four of the 5 fixed bytes are the count that WriteBody writes.
std::uint32_t CSPCVarTable::GetSize() const
{
    return 5 + CBaseSPCVariable::kRecordSize * static_cast<std::uint32_t>(m_items.size());
}

// Stores a clone, so the caller keeps its own object. When the id is already present the first
// entry stays and the new one is dropped without notice.
void CSPCVarTable::Add(const CBaseSPCVariable& variable)
{
    const auto same = [&variable](const auto& item) { return item->GetId() == variable.GetId(); };
    if (std::any_of(m_items.begin(), m_items.end(), same))
        return;
    m_items.push_back(variable.Clone());
}

bool CSPCVarTable::ReadBody(std::istream& is)
{
    m_items.clear();
    // Measured before the count is read, hence the 4 or 2 bytes taken off below. A negative value
    // switches the check off.
    const std::int64_t left = bin::BytesLeft(is);
    if (GetVersionByte() >= 2) {
        const auto count = bin::Read<std::uint32_t>(is);
        // Rejects a count that the remaining data cannot hold before looping over it: with room
        // for two records, a count of 3 fails. The product is 64 bits wide, so a huge count cannot
        // wrap around.
        if (!is || (left >= 0 && static_cast<std::int64_t>(count) * CBaseSPCVariable::kRecordSize > left - 4)) {
            is.setstate(std::ios::failbit);
            return false;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<CBaseSPCVariable> item = m_prototype->Clone();
            if (!item->Read(is))
                return false;
            Add(*item);
        }
        return static_cast<bool>(is);
    }
    const auto count = bin::Read<std::uint16_t>(is);
    // Here an entry takes at least its 2-byte marker, so ten entries need 20 bytes or more.
    if (!is || (left >= 0 && static_cast<std::int64_t>(count) * 2 > left - 2)) {
        is.setstate(std::ios::failbit);
        return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        const auto marker = bin::Read<std::uint16_t>(is);
        if (!is)
            return false;
        std::unique_ptr<CBaseSPCVariable> item = m_prototype->Clone();
        item->SetDefaults();
        // Only a zero marker is followed by a record; otherwise the entry keeps its defaults.
        if (marker == 0 && !item->Read(is))
            return false;
        Add(*item);
    }
    return static_cast<bool>(is);
}

bool CSPCVarTable::WriteBody(std::ostream& os) const
{
    bin::Write(os, static_cast<std::uint32_t>(m_items.size()));
    for (const auto& item : m_items)
        if (!item->Write(os))
            return false;
    return static_cast<bool>(os);
}

CBaseSPCVarList::CBaseSPCVarList(std::unique_ptr<CBaseSPCVariable> prototype) : m_table(std::move(prototype))
{
    SetDefaults();
}

// Ensures that a list starts with at least one entry, a prototype clone in its default state.
void CBaseSPCVarList::SetDefaults()
{
    m_table.SetDefaults();
    std::unique_ptr<CBaseSPCVariable> none = m_table.GetPrototype().Clone();
    none->SetDefaults();
    m_table.Add(*none);
}

bool CBaseSPCVarList::ReadBody(std::istream& is)
{
    return m_table.Read(is);
}

// For an id already in the table the old values stay: after (7, 1, 2), adding (7, 3, 4) changes
// nothing.
void CBaseSPCVarList::AddId(std::uint16_t id, double first, double second)
{
    std::unique_ptr<CBaseSPCVariable> item = m_table.GetPrototype().Clone();
    item->SetId(id);
    item->SetValues(first, second);
    m_table.Add(*item);
}

// The table still owns the result, which is invalid once the table is read again.
const CBaseSPCVariable* CBaseSPCVarList::FindVariable(std::uint16_t id) const
{
    for (const auto& item : m_table.GetItems())
        if (item->GetId() == id)
            return item.get();
    return nullptr;
}

std::vector<std::uint16_t> CBaseSPCVarList::GetIds() const
{
    std::vector<std::uint16_t> ids;
    for (const auto& item : m_table.GetItems())
        ids.push_back(item->GetId());
    return ids;
}

namespace {
CGasLibSPCVarList::Editor g_varEditor = nullptr;
}

CGasLibSPCVarList::CGasLibSPCVarList() : CBaseSPCVarList(std::make_unique<CGasLibSPCVariable>()) {}

// Returns false when no editor has been installed; one editor serves all lists.
bool CGasLibSPCVarList::EditVariables()
{
    return g_varEditor ? g_varEditor(*this) : false;
}

void CGasLibSPCVarList::SetEditor(Editor editor)
{
    g_varEditor = editor;
}
