#pragma once
// The member description of a table's column choices (the six columns a
// pore-size report's table shows, each a value of the report's column
// enumeration), as the option listings and the user reports read it.

#include <typeinfo>

#include "foundation/CFormat.h"
#include "foundation/CStr.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"

// Registers the choice array `Array` and its base `Base` (which has kColumns
// and GetColumn(position)): the base is one member, labelled "3589", with one
// child per position ("0", "1", ...) valued by the text of its choice;
// `Array` is described by its base. True when both registrations took.
template <typename Array, typename Base>
bool RegisterColumnChoices(NMeta::EnumFormatter choiceText)
{
    NMeta::Serializer columns = [choiceText = std::move(choiceText)](const NMeta::SMemberDesc& desc,
                                                                     NMeta::STypeValue& parent) -> NMeta::STypeValue& {
        if (desc.data == nullptr)
            return NMeta::AppendEmptyTypeValue(desc, parent);
        const auto* base = static_cast<const Base*>(desc.data);
        NMeta::STypeValue array(CStr(), CStr(), desc.label);
        for (unsigned i = 0; i < Base::kColumns; ++i) {
            CStr label = (CFormat(u"%u") % i).Str();
            NMeta::SerializeEnumValue(base->GetColumn(i), choiceText,
                                      NMeta::SMemberDesc{desc.data, [label] { return label; }}, array);
        }
        parent.values.push_back(std::move(array));
        return parent;
    };
    const bool baseType = NMeta::RegisterType(
        typeid(Base),
        NMeta::MakeStructDesc(
            {}, {NMeta::MakeMemberEntry(NMeta::MemberAccessor{}, DescriberFromValue(3589), std::move(columns))}));
    const bool arrayType = NMeta::RegisterType(typeid(Array),
                                               NMeta::MakeStructDesc({}, {NMeta::MakeBaseEntry<Array, Base>()}));
    return baseType && arrayType;
}
