/*
 * Keeps eight named pairs of numbers, finds them by name and reads or writes them as one stream
 * record. As there is no count, reading and writing go through all eight places in order, and an
 * empty entry marks a place that Store may take. A search without a match gives one shared empty
 * entry, recognised by its address. Both types are registered with their member descriptions when
 * the program loads.
 */
#include "reports/poresize/AdsParameters.h"

#include <typeinfo>

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

constexpr std::uint8_t kEntryTag = 0xE0;
// The oldest layout's name field: eight narrow characters.
constexpr int kLegacyNameBytes = 8;

bool SameName(const CStr& a, const CStr& b) { return a.CompareNoCase(b) == 0; }

} // namespace

void AdsData::SetDefaults()
{
    name = CStr();
    value = 0.0;
    second = 0.0;
}

bool AdsData::ReadBody(std::istream& is)
{
    const int next = is.peek();
    // The bytes E0 E0 are an entry tag followed by the name's own tag. After E0 and any other
    // byte, the first E0 is put back because it belongs to the name.
    if (next == kEntryTag) {
        is.get();
        // An entry written before the entry tag was kept starts directly
        // with the name record (its own 0xE0 just consumed): both read.
        if (is.peek() != kEntryTag)
            is.unget();
        name.Read(is);
    } else {
        name.ReadLegacy(is, kLegacyNameBytes); // cut at the first NUL
    }
    // A name cut short ends the read here, before the two numbers are touched.
    if (!is)
        return false;
    return bin::ReadInto(is, value) && bin::ReadInto(is, second);
}

bool AdsData::WriteBody(std::ostream& os) const
{
    // The tag is written for any entry, so one read in the oldest layout is stored in the tagged
    // one. With the two doubles it makes the 17 bytes GetSize adds to the name.
    bin::Write(os, kEntryTag);
    name.Write(os);
    bin::Write(os, value);
    bin::Write(os, second);
    return static_cast<bool>(os);
}

bool AdsData::IsEqual(const AdsData& other) const
{
    // The numbers are compared exactly, without a tolerance.
    return SameName(name, other.name) && value == other.value && second == other.second;
}

bool AdsData::IsEmpty() const { return name.IsEmpty() && value == 0.0 && second == 0.0; }

AdsData& AdsData::Assign(const AdsData& other)
{
    name = other.name;
    value = other.value;
    second = other.second;
    return *this;
}

const AdsData& AdsParameters::EmptyEntry()
{
    static const AdsData empty;
    return empty;
}

void AdsParameters::SetDefaults()
{
    for (AdsData& e : m_entries)
        e.SetDefaults();
}

std::uint32_t AdsParameters::GetSize() const
{
    std::uint32_t size = 1; // the version byte
    for (const auto& e : m_entries)
        size += e.GetSize();
    return size;
}

bool AdsParameters::ReadBody(std::istream& is)
{
    // Stops at the first failing entry; those before it already hold the new values.
    for (AdsData& e : m_entries)
        if (!e.Read(is))
            return false;
    return static_cast<bool>(is);
}

bool AdsParameters::WriteBody(std::ostream& os) const
{
    for (const auto& e : m_entries)
        if (!e.Write(os))
            return false;
    return static_cast<bool>(os);
}

const AdsData& AdsParameters::Find(const CStr& name) const
{
    for (const auto& e : m_entries)
        if (SameName(e.name, name))
            return e;
    return EmptyEntry();
}

std::uint16_t AdsParameters::IndexOf(const CStr& name) const
{
    for (std::size_t i = 0; i < kEntries; ++i)
        if (SameName(m_entries[i].name, name))
            return static_cast<std::uint16_t>(i);
    // This is 9, not kEntries, so callers should compare with the constant.
    return kNotFound;
}

const AdsData& AdsParameters::Store(const CStr& name, double first, double second)
{
    AdsData* target = nullptr;
    AdsData* firstFree = nullptr;
    for (AdsData& e : m_entries) {
        if (e.IsEmpty()) {
            // The search goes on past a free place, as the name may stand further down. With entry
            // 0 free and "Ar" in entry 3, storing "AR" writes entry 3 and not entry 0.
            if (firstFree == nullptr)
                firstFree = &e;
            continue;
        }
        if (SameName(e.name, name)) {
            target = &e;
            break;
        }
    }
    if (target == nullptr)
        target = firstFree;
    if (target == nullptr)
        return EmptyEntry();
    target->name = name;
    target->value = first;
    target->second = second;
    return *target;
}

namespace {

const bool s_adsRegistered = [] {
    const bool entry = NMeta::RegisterType(
        typeid(AdsData),
        NMeta::MakeStructDesc({}, {
                                      NMeta::MakeMemberEntry(&AdsData::name, DescriberFromValue(3464),
                                                             NMeta::MakeValueSerializerC()),
                                      NMeta::MakeMemberEntry(&AdsData::value, DescriberFromValue(8781),
                                                             NMeta::MakeValueSerializerB()),
                                      // The second value is edited and stored but never listed.
                                      NMeta::MakeMemberEntry(&AdsData::second, {}, NMeta::MakeHiddenSerializer()),
                                  }));
    const NMeta::MemberAccessor entries = [](const void* object) -> const void* {
        // The array serializer starts from the address of entry 0, which relies on the entries
        // lying next to each other in the std::array.
        return &static_cast<const AdsParameters*>(object)->GetAt(0);
    };
    const bool set = NMeta::RegisterType(
        typeid(AdsParameters),
        NMeta::MakeStructDesc({}, {NMeta::MakeMemberEntry(entries, DescriberFromValue(3475),
                                                          NMeta::MakeArraySerializer<AdsData, AdsParameters::kEntries>(
                                                              NMeta::MakeValueRecordSerializer<AdsData>()))}));
    return entry && set;
}();

} // namespace
