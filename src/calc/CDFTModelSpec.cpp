/*
 * Gives the model descriptor its stored-record form and registers its fields for reflection.
 * Reading and writing pass straight to the header routines of CDFTModelSpecBase, so a record and a
 * model file header share one layout. GetSize restates that layout as a byte count and has to
 * change together with WriteHeader. The reflection table reaches the fields through untyped object
 * pointers and turns the three codes into texts.
 */
#include "calc/CDFTModelSpec.h"

#include "foundation/Describers.h"
#include "foundation/NMeta.h"

// Copies both bases but not m_editor: the chooser is tied to one particular record, so the target
// keeps its own link.
CDFTModelSpec& CDFTModelSpec::operator=(const CDFTModelSpec& other)
{
    if (this != &other) {
        CDataContainer::operator=(other);
        CDFTModelSpecBase::operator=(other);
    }
    return *this;
}

// Replaces the descriptor fields alone; the CDataContainer part and the editor link stay as they
// were.
CDFTModelSpec& CDFTModelSpec::operator=(const CDFTModelSpecBase& other)
{
    CDFTModelSpecBase::operator=(other);
    return *this;
}

std::uint32_t CDFTModelSpec::GetSize() const
{
    // Version byte, three u16 codes and the f64 bath temperature: 15 bytes.
    return 15 + gas.GetStreamSize() + identifier.GetStreamSize() + type.GetStreamSize() + description.GetStreamSize();
}

// The version selects how the texts are read: above 1 they are tagged, otherwise they have the old
// fixed lengths.
bool CDFTModelSpec::ReadBody(std::istream& is)
{
    return ReadHeader(is, GetVersionByte());
}

// WriteHeader emits tagged texts, which is the form that the 2 from GetVersion announces. The
// version byte counted in GetSize is not written here.
bool CDFTModelSpec::WriteBody(std::ostream& os) const
{
    return WriteHeader(os);
}

CStr CDFTModelSpec::GetCategoryText() const
{
    return CStr(category == kDFTPorosity ? 3340 : 3341);
}

// ---- reflection -----------------------------------------------------------

namespace {

// The pointer must be the address of a whole CDFTModelSpec. A cast from void makes no base-class
// adjustment, so the address of its CDFTModelSpecBase part, which is the second base, would give
// wrong field addresses.
const CDFTModelSpec* Spec(const void* object)
{
    return static_cast<const CDFTModelSpec*>(object);
}

// Each known value names itself; a value no model has (a damaged or newer
// file) reads "Unknown" rather than passing for the other kind.
constexpr std::int32_t kUnknownValueText = 3433;

// For a geometry, kDFTSlit gives text 3344 and kDFTCylinder 3345; a code that is neither gives
// 3433. Such codes can arrive here because ReadHeader casts them without a range check.
CStr KnownValueText(std::int32_t v, std::int32_t first, std::int32_t firstText, std::int32_t second,
                    std::int32_t secondText)
{
    return CStr(v == first ? firstText : (v == second ? secondText : kUnknownValueText));
}

CStr CategoryText(std::int32_t v)
{
    return KnownValueText(v, kDFTPorosity, 3340, kDFTSurfaceEnergy, 3341);
}
CStr TypeText(std::int32_t v)
{
    return KnownValueText(v, kDFTTypeDFT, 3343, kDFTTypeClassical, 3342);
}
CStr GeometryText(std::int32_t v)
{
    return KnownValueText(v, kDFTSlit, 3344, kDFTCylinder, 3345);
}

// The variable exists for its initializer, which performs the registration during static
// initialization. Each accessor returns the address of a field inside the given object, so the
// result is valid no longer than that object.
[[maybe_unused]] const bool s_specRegistered = NMeta::RegisterType(
    typeid(CDFTModelSpec),
    NMeta::MakeStructDesc(
        {},
        {
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Spec(o)->category; },
                                   DescriberFromValue(3617), NMeta::MakeEnumSerializer<EDFTCategory>(CategoryText)),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Spec(o)->dfttype; },
                                   DescriberFromValue(3465), NMeta::MakeEnumSerializer<EDFTType>(TypeText)),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Spec(o)->geometry; },
                                   DescriberFromValue(3618), NMeta::MakeEnumSerializer<EDFTGeometry>(GeometryText)),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Spec(o)->gas; }, DescriberFromValue(3469),
                                   NMeta::MakeValueSerializerC()),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Spec(o)->identifier; },
                                   DescriberFromValue(3464), NMeta::MakeValueSerializerC()),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Spec(o)->type; }, DescriberFromValue(3465),
                                   NMeta::MakeValueSerializerC()),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Spec(o)->description; },
                                   DescriberFromValue(3531), NMeta::MakeValueSerializerC()),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Spec(o)->bathTemperature; },
                                   ComposeDescribers(DescriberFromValue(3619), DescriberFromValue(3509)),
                                   NMeta::MakeValueSerializerB()),
        }));

} // namespace
