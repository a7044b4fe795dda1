#include "reports/poresize/AdsParameters.h"

#include "foundation/BinaryIO.h"

std::uint32_t AdsParameters::GetSize() const
{
    std::uint32_t size = 1; // the version byte
    for (const auto& e : m_entries)
        size += e.name.GetStreamSize() + 16;
    return size;
}

bool AdsParameters::ReadBody(std::istream& is)
{
    std::array<SAdsParameter, kEntries> read;
    for (auto& e : read) {
        e.name.Read(is);
        if (!is || !bin::ReadInto(is, e.value) || !bin::ReadInto(is, e.second))
            return false;
    }
    m_entries = read;
    return true;
}

bool AdsParameters::WriteBody(std::ostream& os) const
{
    for (const auto& e : m_entries) {
        e.name.Write(os);
        bin::Write(os, e.value);
        bin::Write(os, e.second);
    }
    return static_cast<bool>(os);
}

bool AdsParameters::Add(const CStr& name, double value, double second)
{
    SAdsParameter* target = nullptr;
    for (auto& e : m_entries)
        if (!e.name.IsEmpty() && e.name.CompareNoCase(name) == 0) {
            target = &e;
            break;
        }
    if (!target)
        for (auto& e : m_entries)
            if (e.name.IsEmpty()) {
                target = &e;
                break;
            }
    if (!target)
        return false;
    *target = SAdsParameter{name, value, second};
    return true;
}

const SAdsParameter& AdsParameters::Lookup(const CStr& name) const
{
    static const SAdsParameter empty;
    for (const auto& e : m_entries)
        if (!e.name.IsEmpty() && e.name.CompareNoCase(name) == 0)
            return e;
    return empty;
}
