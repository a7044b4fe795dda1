/*
 * Keeps an ordered list of report type pointers, which may include nulls, and deletes them on
 * removal only while m_owning is set. Searches by id go through IndexOfReport, and positions are
 * checked in GetAt. CopyFrom turns the list into an owning one filled with clones, while
 * ShallowCopy gives a second list of the same pointers. A static initializer registers the list's
 * description with NMeta, which reads the rows through GetAt.
 */
#include "datafiles/CReportListBase.h"

#include <typeinfo>

#include "foundation/COptionKeyNotify.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

// One report type of the list: its own member entries, through the table
// registered for its run-time class (none for a class without one).
NMeta::STypeValue& SerializeReportType(const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent)
{
    const auto* type = static_cast<const CReportTypeBase*>(desc.data);
    if (type == nullptr)
        return NMeta::AppendEmptyTypeValue(desc, parent);
    const auto [runtime, object] = NMeta::RuntimeIdentity(type);
    const NMeta::STypeDesc& entry = NMeta::FindTypeEntry(*runtime);
    if (entry.serializer)
        entry.serializer(NMeta::SMemberDesc{object, entry.label}, parent);
    return parent;
}

// The list describes itself as its report types' entries in list order,
// each label preceded by the report type's position (counted from 1).
[[maybe_unused]] const bool s_registered = NMeta::RegisterType(
    typeid(CReportListBase),
    NMeta::MakeStructDesc(
        DescriberFromValue(3564),
        {NMeta::MakeMemberEntry([](const void* list) -> const void* { return list; }, DescriberFromValue(3564),
                                [](const NMeta::SMemberDesc& desc, NMeta::STypeValue& parent) -> NMeta::STypeValue& {
                                    const auto* list = static_cast<const CReportListBase*>(desc.data);
                                    const NMeta::ElementAccessor at = [](const void* l, std::size_t i) -> const void* {
                                        return static_cast<const CReportListBase*>(l)->GetAt(
                                            static_cast<std::uint16_t>(i));
                                    };
                                    // A null list is described as one with 0 rows.
                                    return NMeta::SerializeRows(list ? list->GetCount() : 0, at, SerializeReportType,
                                                                NMeta::OneBasedIndexText, desc, parent);
                                })}));

} // namespace

bool CReportTypeBase::IsAvailable() const
{
    return IsOptionKeySet(GetAvailabilitySwitch());
}

std::vector<std::uint16_t> CReportListBase::GetDataReductionIds() const
{
    std::vector<std::uint16_t> ids;
    // Only the first 31 matching ids in list order are returned; null entries do not use up a
    // place.
    for (CReportTypeBase* type : m_items)
        if (type && type->IsDataReduction() && ids.size() < 31)
            ids.push_back(type->GetReportId());
    return ids;
}

CReportListBase::~CReportListBase()
{
    RemoveAll();
}

CReportTypeBase* CReportListBase::GetAt(std::uint16_t position) const
{
    return position < GetCount() ? m_items[position] : nullptr;
}

CReportTypeBase* CReportListBase::FindReport(std::uint16_t reportId) const
{
    const std::int16_t index = IndexOfReport(reportId);
    // The sign is tested before the cast, since -1 would turn into position 65535.
    return index < 0 ? nullptr : GetAt(static_cast<std::uint16_t>(index));
}

std::int16_t CReportListBase::IndexOfReport(std::uint16_t reportId) const
{
    const std::uint16_t count = GetCount();
    // If two entries share an id, the one at the lower position is found.
    for (std::uint16_t i = 0; i < count; ++i)
        if (m_items[i] && m_items[i]->GetReportId() == reportId)
            return static_cast<std::int16_t>(i);
    return -1;
}

bool CReportListBase::Add(CReportTypeBase* reportType)
{
    // A null is accepted and takes up a position, which is why the loops over m_items test for it.
    // In an owning list the item now belongs to the list, so the caller must not delete it.
    m_items.push_back(reportType);
    return true;
}

bool CReportListBase::RemoveAt(std::uint16_t position)
{
    if (position >= GetCount())
        return false;
    // Taken out of the list before it is deleted, so m_items never holds a pointer to a deleted
    // item.
    CReportTypeBase* item = m_items[position];
    m_items.erase(m_items.begin() + position);
    if (m_owning)
        delete item;
    return true;
}

void CReportListBase::RemoveAll()
{
    // The swap leaves the list empty before the first item is deleted, so a destructor that looks
    // at the list finds no dead pointers. A list that does not own its items just forgets them.
    std::vector<CReportTypeBase*> items;
    items.swap(m_items);
    if (m_owning)
        for (CReportTypeBase* item : items)
            delete item;
}

void CReportListBase::CopyFrom(const CReportListBase& source, CBaseDataContainer* parent)
{
    // Without this test RemoveAll would empty the source before anything was copied.
    if (&source == this)
        return;
    RemoveAll();
    // Set only after RemoveAll, which must still go by the old value; otherwise a list that merely
    // borrowed its items would delete them.
    m_owning = true;
    for (CReportTypeBase* item : source.m_items) {
        // Nulls and items whose Clone gives nothing are left out, so positions can shift: A, null,
        // B becomes A, B, and B moves from position 2 to 1.
        if (!item)
            continue;
        if (std::unique_ptr<CReportTypeBase> copy = item->Clone(parent))
            m_items.push_back(copy.release());
    }
}

std::unique_ptr<CReportListBase> CReportListBase::ShallowCopy() const
{
    auto copy = std::make_unique<CReportListBase>();
    // Only the pointers are copied, and m_owning keeps the value a new list starts with. The copy
    // must not be used for items that their owner has since deleted.
    copy->m_items = m_items;
    return copy;
}

void CReportListBase::SetAllDefaults()
{
    for (CReportTypeBase* item : m_items)
        if (item)
            item->SetDefaults();
}
