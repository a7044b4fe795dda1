/*
 * Keeps a named number with an in-use flag, and reads and writes it as a versioned binary record.
 * Reading accepts the old fixed-length name as well as the current form, while writing produces
 * only the current one.
 */
#include "calc/CUserParameter.h"

#include "foundation/BinaryIO.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

constexpr int kDefaultNameText = 1677;

// The bool exists only so that registration runs during static initialization.
[[maybe_unused]] const bool s_userParameterRegistered = NMeta::RegisterType(
    typeid(CUserParameter),
    NMeta::MakeStructDesc(DescriberFromValue(3439),
                          {
                              NMeta::MakeMemberEntry(&CUserParameter::Name, DescriberFromValue(3450),
                                                     NMeta::MakeValueSerializerC()),
                              NMeta::MakeMemberEntry(&CUserParameter::Value, DescriberFromValue(3451),
                                                     NMeta::MakeValueSerializerB()),
                              NMeta::MakeMemberEntry(&CUserParameter::Disabled, DescriberFromValue(3452),
                                                     NMeta::MakeFlagSerializer<std::uint16_t>()),
                          }));

} // namespace

CUserParameter::CUserParameter()
    : Name(kDefaultNameText)
{
}

// Members are copied by hand, so a new one must also be added to the assignment, SetDefaults,
// GetSize, ReadBody, WriteBody and the registration above.
CUserParameter::CUserParameter(const CUserParameter& other)
    : CDataContainer(other), Name(other.Name), Value(other.Value), Disabled(other.Disabled)
{
}

CUserParameter& CUserParameter::operator=(const CUserParameter& other)
{
    // The base assignment would drop this record's undo snapshots; an
    // editor may still hold them, so only the three members are copied.
    if (this != &other) {
        Name = other.Name;
        Value = other.Value;
        Disabled = other.Disabled;
    }
    return *this;
}

CUserParameter::~CUserParameter() = default;

void CUserParameter::SetDefaults()
{
    Name = CStr(kDefaultNameText);
    Value = 0.0;
    Disabled = 1;
}

std::uint32_t CUserParameter::GetSize() const
{
    // 11 is the version byte, 8 bytes of value and 2 of flag; it must follow any change in
    // WriteBody.
    return Name.GetStreamSize() + 11u;
}

bool CUserParameter::ReadBody(std::istream& is)
{
    // Everything is read into locals first, so a truncated stream leaves the record unchanged.
    CStr name;
    if (GetVersionByte() <= 1)
        name.ReadLegacy(is, kLegacyNameLength);
    else
        name.Read(is);
    const auto value = bin::Read<double>(is);
    const auto disabled = bin::Read<std::uint16_t>(is);
    if (!is)
        return false;
    Name = name;
    Value = value;
    Disabled = disabled;
    return true;
}

bool CUserParameter::WriteBody(std::ostream& os) const
{
    Name.Write(os);
    bin::Write<double>(os, Value);
    bin::Write<std::uint16_t>(os, Disabled);
    return static_cast<bool>(os);
}
