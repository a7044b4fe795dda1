/*
 * Describes CImportedPoreDataSet to the reflection layer as a table of members. Each entry joins
 * an accessor, which takes an untyped object pointer to the member's address, with a describer and
 * a serializer. The table is then registered under the class's typeid.
 */
#include "reports/framework/ImportedPoreDataSetReflection.h"

#include "calc/CImportedPoreDataSet.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

namespace {

// The cast is unchecked: the pointer must be to a CImportedPoreDataSet, the type the table is
// registered under.
const CImportedPoreDataSet& Set(const void* object)
{
    return *static_cast<const CImportedPoreDataSet*>(object);
}

} // namespace

bool RegisterImportedPoreDataSetType()
{
    // The lambda runs when this static is first initialised, which C++ does once even with
    // concurrent callers; later calls just return the stored true.
    static const bool registered = [] {
        const NMeta::Serializer numbers =
            NMeta::MakeIterableSerializer<CNumVector<double>>(NMeta::MakeNumberSerializer<double>());
        // Both cumulative members compose a describer of their own with 3532, the one the interval
        // values use.
        NMeta::MemberTable members = {
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).description; },
                                   DescriberFromValue(3531), NMeta::MakeValueSerializerC()),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).boundaries; },
                                   DescriberFromValue(3527), numbers),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).values; },
                                   DescriberFromValue(3532), numbers),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).leadingCumulative; },
                                   ComposeDescribers2(DescriberFromValue(3529), DescriberFromValue(3532)),
                                   NMeta::MakeValueSerializerB()),
            NMeta::MakeMemberEntry([](const void* o) -> const void* { return &Set(o).trailingCumulative; },
                                   ComposeDescribers2(DescriberFromValue(3530), DescriberFromValue(3532)),
                                   NMeta::MakeValueSerializerB()),
        };
        NMeta::RegisterType(typeid(CImportedPoreDataSet),
                            NMeta::MakeStructDesc(DescriberFromValue(3528), std::move(members)));
        return true;
    }();
    return registered;
}

namespace {
// Exists for its initialiser, which makes the call; nothing reads the value.
[[maybe_unused]] const bool s_importedPoreDataSetReflectionRegistered = RegisterImportedPoreDataSetType();
}
