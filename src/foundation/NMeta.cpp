/*
 * Keeps a process-wide table from run-time types to descriptors and walks an object through it
 * into a tree of STypeValue nodes. DescribeObjectAt looks the type up and runs its serializer on a
 * blank root; a structure's serializer then goes through its member table, works out each address
 * and hands it on, and nested records come back through the same lookup in SerializeNested. Nodes
 * are appended to the parent passed in, so their order follows table and element order. A type
 * must be registered before it is described, since a failed lookup yields no member nodes.
 */
#include "foundation/NMeta.h"

#include "foundation/CFormat.h"

namespace NMeta {

namespace {

// Value and display text of a member that is missing or has no text.
constexpr int kNoValueText = 3433;

} // namespace

// Compares whole subtrees: the vector comparisons come back to this operator for child nodes, so
// the order and number of children count as well as the texts.
bool STypeValue::operator==(const STypeValue& other) const
{
    return value == other.value && text == other.text && label == other.label && values == other.values &&
           groups == other.groups;
}

TypeRegistry& GetTypeRegistry()
{
    // Built on first use: registrations run during static initialization in
    // whatever order the units are initialised.
    static TypeRegistry registry;
    return registry;
}

bool RegisterType(const std::type_info& type, STypeDesc desc)
{
    return GetTypeRegistry().emplace(std::type_index(type), std::move(desc)).second;
}

const STypeDesc& FindTypeEntry(const std::type_info& type)
{
    // Static because a reference to it is returned. References to registered entries also stay
    // good when later registrations rehash the map.
    static const STypeDesc empty{};
    const TypeRegistry& registry = GetTypeRegistry();
    const auto it = registry.find(std::type_index(type));
    return it != registry.end() ? it->second : empty;
}

STypeValue& AppendEmptyTypeValue(const SMemberDesc& desc, STypeValue& parent)
{
    const CStr none(kNoValueText);
    parent.values.emplace_back(none, none, desc.label);
    return parent;
}

STypeValue& SerializeStruct(const MemberTable& table, const SMemberDesc& desc, STypeValue& parent)
{
    // Checked before the walk, so a missing structure gives one fallback node under its own label
    // and not one per member.
    if (desc.data == nullptr)
        return AppendEmptyTypeValue(desc, parent);
    for (const SMemberEntry& entry : table) {
        if (!entry.serializer)
            continue;
        entry.serializer(SMemberDesc{MemberAddress(entry, desc.data), entry.label}, parent);
    }
    return parent;
}

STypeValue& SerializeCStrMember(const TextFormatter& formatter, const SMemberDesc& desc, STypeValue& parent)
{
    if (desc.data == nullptr)
        return AppendEmptyTypeValue(desc, parent);
    // The accessor must have led to a CStr; the cast cannot check it.
    const CStr& value = *static_cast<const CStr*>(desc.data);
    // The value in double quotes ("\"%s\""), composed directly so no text is
    // taken through a format or a narrow conversion.
    CStr display = formatter ? formatter(value) : u"\"" + value + u"\"";
    parent.values.emplace_back(value, display, desc.label);
    return parent;
}

STypeValue& SerializeNumberMember(const NumberFormatter<double>& formatter, const SMemberDesc& desc,
                                  STypeValue& parent)
{
    // Fourteen digits hide binary rounding noise: 0.1 + 0.2 is written "0.3".
    return SerializeNumber<double>(14, formatter, desc, parent);
}

STypeValue& SerializeNumberMember2(const NumberFormatter<std::int16_t>& formatter, const SMemberDesc& desc,
                                   STypeValue& parent)
{
    // The precision has no effect on integers, so 12345 stays "12345".
    return SerializeNumber<std::int16_t>(6, formatter, desc, parent);
}

STypeValue& SerializeEnumValue(std::int32_t value, const EnumFormatter& formatter, const SMemberDesc& desc,
                               STypeValue& parent)
{
    CStr valueText = (FormatFromText(u"%d") % value).Str();
    CStr display = formatter ? formatter(value) : CStr();
    // Reached without a formatter too: a value of 7 then keeps "7" as its value and shows text
    // 3433.
    if (display.IsEmpty())
        display = CStr(kNoValueText);
    parent.values.emplace_back(valueText, display, desc.label);
    return parent;
}

CStr OneBasedIndexText(std::size_t index)
{
    return (FormatFromText(u"%u") % (index + 1)).Str();
}

namespace {

// An element's label: its index text, then its own label. A blank keeps the
// two apart, so row 37's "Pressure" reads "37 Pressure" and not "37Pressure"
// in the lines a user reads (the save's change list); a label that brings
// its own blank is taken as it is.
CStr IndexedLabel(const CStr& prefix, const CStr& own)
{
    // With either part empty there is nothing to separate, so an unlabelled element reads "1"
    // without a trailing blank.
    if (prefix.IsEmpty() || own.IsEmpty() || prefix.Right(1) == u" "_s || own.Left(1) == u" "_s)
        return prefix + own;
    return prefix + u" " + own;
}

// Serializes each element into a scratch node and moves every node it
// produced into `into`, relabelled with IndexedLabel: values to its values,
// nested containers to its groups.
void AppendElements(std::size_t count, const ElementAccessor& elementAt, const Serializer& element,
                    const IndexFormatter& indexText, const void* data, STypeValue& into)
{
    for (std::size_t i = 0; i < count; ++i) {
        // A fresh scratch node per element keeps the prefix off nodes that are already in the
        // target.
        STypeValue scratch;
        // The handle has an empty label, so a plain value's node ends up labelled with the index
        // text alone.
        if (element)
            element(SMemberDesc{elementAt(data, i), {}}, scratch);
        const CStr prefix = indexText ? indexText(i) : CStr();
        for (STypeValue& node : scratch.values) {
            // Only the element's top nodes get the prefix; their children keep their labels. This
            // must come before the move, which leaves the node without its contents.
            node.label = IndexedLabel(prefix, node.label);
            into.values.push_back(std::move(node));
        }
        for (STypeValue& node : scratch.groups) {
            node.label = IndexedLabel(prefix, node.label);
            into.groups.push_back(std::move(node));
        }
    }
}

} // namespace

STypeValue& SerializeStructArray(std::size_t count, const ElementAccessor& elementAt, const Serializer& element,
                                 const IndexFormatter& indexText, const SMemberDesc& desc, STypeValue& parent)
{
    if (desc.data == nullptr)
        return AppendEmptyTypeValue(desc, parent);
    STypeValue array(CStr(), CStr(), desc.label);
    AppendElements(count, elementAt, element, indexText, desc.data, array);
    // The array node is added even when count is 0, whereas SerializeRows then adds nothing.
    parent.values.push_back(std::move(array));
    return parent;
}

STypeValue& SerializeRows(std::size_t count, const ElementAccessor& elementAt, const Serializer& element,
                          const IndexFormatter& indexText, const SMemberDesc& desc, STypeValue& parent)
{
    if (desc.data == nullptr)
        return AppendEmptyTypeValue(desc, parent);
    AppendElements(count, elementAt, element, indexText, desc.data, parent);
    return parent;
}

STypeValue& SerializeNested(const std::type_info& type, const void* object, ENestForm form,
                            const SMemberDesc& desc, STypeValue& parent)
{
    if (object == nullptr)
        return AppendEmptyTypeValue(desc, parent);
    const STypeDesc& typeDesc = FindTypeEntry(type);
    STypeValue node(CStr(), CStr(), desc.label);
    // The nested type's own label travels only in the handle; the node was already labelled from
    // the member. An unregistered type leaves that labelled node without children.
    if (typeDesc.serializer)
        typeDesc.serializer(SMemberDesc{object, typeDesc.label}, node);
    if (form == ENestForm::Group)
        parent.groups.push_back(std::move(node));
    else
        parent.values.push_back(std::move(node));
    return parent;
}

STypeValue DescribeObjectAt(const std::type_info& type, const void* object)
{
    STypeValue root;
    // A null object gives a blank root here, not the text 3433 node that the member serializers
    // append.
    if (object == nullptr)
        return root;
    const STypeDesc& typeDesc = FindTypeEntry(type);
    if (typeDesc.serializer)
        typeDesc.serializer(SMemberDesc{object, {}}, root);
    return root;
}

SMemberEntry MakeMemberEntry(MemberAccessor position, LabelFn label, Serializer serializer)
{
    // The aggregate is filled in the order serializer, label, position, the reverse of the
    // parameters.
    return SMemberEntry{std::move(serializer), std::move(label), std::move(position)};
}

Serializer MakeMemberListSerializer(MemberTable table)
{
    // The closure owns the table, so the serializer stays usable after the caller's table is gone.
    return [table = std::move(table)](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        return SerializeStruct(table, desc, parent);
    };
}

STypeDesc MakeStructDesc(LabelFn typeLabel, MemberTable table)
{
    // The empty position makes MemberAddress give back the object's own address.
    return STypeDesc{MakeMemberListSerializer(std::move(table)), std::move(typeLabel), {}};
}

Serializer MakeValueSerializerA(NumberFormatter<std::int16_t> formatter)
{
    return [formatter = std::move(formatter)](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        return SerializeNumberMember2(formatter, desc, parent);
    };
}

Serializer MakeValueSerializerB(NumberFormatter<double> formatter)
{
    return [formatter = std::move(formatter)](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        return SerializeNumberMember(formatter, desc, parent);
    };
}

Serializer MakeValueSerializerC(TextFormatter formatter)
{
    return [formatter = std::move(formatter)](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        return SerializeCStrMember(formatter, desc, parent);
    };
}

Serializer MakeHiddenSerializer()
{
    // The handle is ignored, so even a null address adds no fallback node.
    return [](const SMemberDesc&, STypeValue& parent) -> STypeValue& { return parent; };
}

} // namespace NMeta
