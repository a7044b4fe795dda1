#pragma once
// NMeta: the reflection layer.
//
// Every data record can describe its members as a tree of texts (label, raw
// value, display text per member; nested records as sub-trees) without code
// of its own for it. Each record class registers, during static
// initialization, a table of its members: how to reach each member from the
// object, the member's label function and the serializer that turns the
// member's value into nodes of the tree. Generic code then builds the tree of
// any registered object from its run-time type (DescribeObject).
//
// Registration happens before main and the registry is read-only afterwards;
// serializers of nested records look their class up when they run, never when
// they are made, so the order in which units register does not matter.
//
// Typical registration, in the record's own .cpp:
//
//   static const bool s_registered = NMeta::RegisterType(typeid(CFoo),
//       NMeta::MakeStructDesc({}, {
//           NMeta::MakeMemberEntry(&CFoo::m_name, DescriberFromValue(3613), NMeta::MakeValueSerializerC()),
//           NMeta::MakeMemberEntry(&CFoo::m_count, DescriberFromValue(3614), NMeta::MakeValueSerializerA()),
//           NMeta::MakeMemberEntry(&CFoo::m_table, {}, NMeta::MakeGroupSerializer<CTable>()),
//       }));

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <sstream>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/CStr.h"
#include "foundation/NMetaTags.h"

namespace NMeta {

// A function without arguments that gives a label text. An empty function
// stands for the default label function, which gives an empty text.
using LabelFn = std::function<CStr()>;

inline CStr LabelText(const LabelFn& label)
{
    return label ? label() : CStr();
}

// One node of the text tree.
struct STypeValue {
    CStr value;                      // the raw value as text; empty for a grouping node
    CStr text;                       // the display text of the value
    CStr label;                      // the member's label
    std::vector<STypeValue> values;  // member nodes (array elements, nested plain structures)
    std::vector<STypeValue> groups;  // one node per nested data-container member

    STypeValue() = default;
    STypeValue(const CStr& valueText, const CStr& displayText, const LabelFn& labelFn = {})
        : value(valueText)
        , text(displayText)
        , label(LabelText(labelFn))
    {
    }

    bool operator==(const STypeValue& other) const;
};

// The handle a serializer receives for one member.
struct SMemberDesc {
    const void* data = nullptr; // where the member's data lies; null when there is no object
    LabelFn label;              // the member's label
};

// Appends the nodes of one member to the parent and gives the parent back.
using Serializer = std::function<STypeValue&(const SMemberDesc&, STypeValue&)>;

// Where a member lies: from the address of the owning object (as the
// registered class) to the address of the member's data. An empty accessor
// stands for the object itself (position 0).
using MemberAccessor = std::function<const void*(const void*)>;

// One row of a class's member table; also the registered description of a
// class (STypeDesc), whose position is always the object itself.
struct SMemberEntry {
    Serializer serializer; // an entry without one is skipped
    LabelFn label;
    MemberAccessor position;
};
using STypeDesc = SMemberEntry;
using MemberTable = std::vector<SMemberEntry>;

// An entry of the registry: a class's run-time type identity and its descriptor.
struct STypeEntry {
    std::type_index type;
    STypeDesc desc;
};

using TypeRegistry = std::unordered_map<std::type_index, STypeDesc>;

// The process-wide registry, created empty on first use.
TypeRegistry& GetTypeRegistry();
// Inserts the descriptor under the type; a type already registered keeps its
// first registration (the new one is dropped and false is given).
bool RegisterType(const std::type_info& type, STypeDesc desc);
// The registered descriptor, or a shared empty one (no serializer, default
// label) when the type is not registered.
const STypeDesc& FindTypeEntry(const std::type_info& type);

// Address of the member described by an entry inside the object at `object`.
inline const void* MemberAddress(const SMemberEntry& entry, const void* object)
{
    if (object == nullptr)
        return nullptr;
    return entry.position ? entry.position(object) : object;
}

// ---------------------------------------------------------------------------
// Serializers shared by every table

// Appends a node whose value and display text are text 3433 (no value) with
// the handle's label; the fallback of every serializer for a null address.
STypeValue& AppendEmptyTypeValue(const SMemberDesc& desc, STypeValue& parent);

// A registered structure: calls each member's serializer, in table order,
// directly on the parent (a structure makes no node of its own).
STypeValue& SerializeStruct(const MemberTable& table, const SMemberDesc& desc, STypeValue& parent);

// Text member: value = the text, display = formatter's text or the value in double quotes.
using TextFormatter = std::function<CStr(const CStr&)>;
STypeValue& SerializeCStrMember(const TextFormatter& formatter, const SMemberDesc& desc, STypeValue& parent);

// Number members: value written by the stream with the given precision in
// default notation; display = the formatter's text, else the value.
template <typename T>
using NumberFormatter = std::function<CStr(T)>;

// The value text of a number as a wide text stream writes it (default
// notation, given precision). Byte-sized integers are written as numbers.
template <typename T>
CStr NumberText(T value, int precision)
{
    std::ostringstream os;
    os.imbue(std::locale::classic());
    os << std::setprecision(precision);
    if constexpr (std::is_integral_v<T> && sizeof(T) == 1)
        os << static_cast<int>(value);
    else
        os << value;
    return CStr::FromUtf8(os.str());
}

template <typename T>
STypeValue& SerializeNumber(int precision, const NumberFormatter<T>& formatter, const SMemberDesc& desc,
                            STypeValue& parent)
{
    if (desc.data == nullptr)
        return AppendEmptyTypeValue(desc, parent);
    const T value = *static_cast<const T*>(desc.data);
    CStr valueText = NumberText(value, precision);
    CStr display = formatter ? formatter(value) : valueText;
    parent.values.emplace_back(valueText, display, desc.label);
    return parent;
}

// A double member, 14 significant digits.
STypeValue& SerializeNumberMember(const NumberFormatter<double>& formatter, const SMemberDesc& desc,
                                  STypeValue& parent);
// A 16-bit integer member, in decimal.
STypeValue& SerializeNumberMember2(const NumberFormatter<std::int16_t>& formatter, const SMemberDesc& desc,
                                   STypeValue& parent);

// A 32-bit enumeration member: value "%d", display = the enumeration's text
// of the value, or text 3433 when that is empty.
using EnumFormatter = std::function<CStr(std::int32_t)>;
STypeValue& SerializeEnumValue(std::int32_t value, const EnumFormatter& formatter, const SMemberDesc& desc,
                               STypeValue& parent);

// Fixed arrays and iterable tables. The element at index i is reached by
// elementAt(member address, i); each element is serialized into a scratch
// node, and every node it produced is relabelled "<index text><own label>"
// and moved into one array node labelled with the member's label.
using IndexFormatter = std::function<CStr(std::size_t)>;
using ElementAccessor = std::function<const void*(const void*, std::size_t)>;
// The 1-based index in decimal ("%u" of i + 1).
CStr OneBasedIndexText(std::size_t index);
STypeValue& SerializeStructArray(std::size_t count, const ElementAccessor& elementAt, const Serializer& element,
                                 const IndexFormatter& indexText, const SMemberDesc& desc, STypeValue& parent);

// The same walk without the array node: every row's nodes go straight to the
// parent, relabelled. The serializer of a registered table type uses it, so a
// table member lists each row's own entries under the member's node.
STypeValue& SerializeRows(std::size_t count, const ElementAccessor& elementAt, const Serializer& element,
                          const IndexFormatter& indexText, const SMemberDesc& desc, STypeValue& parent);

// Nested registered records. Group form: looked up by the declared class and
// appended to the parent's groups. Value form: looked up by the run-time type
// and appended to the parent's values. The node's label is the member's
// label, never the nested class's own.
enum class ENestForm { Group, Value };
STypeValue& SerializeNested(const std::type_info& type, const void* object, ENestForm form,
                            const SMemberDesc& desc, STypeValue& parent);

// The dynamic type and the complete object's address of a (possibly
// polymorphic) object.
template <typename T>
std::pair<const std::type_info*, const void*> RuntimeIdentity(const T* object)
{
    if constexpr (std::is_polymorphic_v<T>)
        return {&typeid(*object), dynamic_cast<const void*>(object)};
    else
        return {&typeid(T), static_cast<const void*>(object)};
}

// Builds the text tree of an object of a registered class from its run-time
// type; an unregistered type gives an empty node.
STypeValue DescribeObjectAt(const std::type_info& type, const void* object);
template <typename T>
STypeValue DescribeObject(const T& object)
{
    const auto [type, address] = RuntimeIdentity(&object);
    return DescribeObjectAt(*type, address);
}

// ---------------------------------------------------------------------------
// Building descriptors

// A member-table row from an accessor.
SMemberEntry MakeMemberEntry(MemberAccessor position, LabelFn label, Serializer serializer);

// A member-table row from a member pointer of the registered class.
template <typename C, typename M>
SMemberEntry MakeMemberEntry(M C::*member, LabelFn label, Serializer serializer)
{
    MemberAccessor position = [member](const void* object) -> const void* {
        return &(static_cast<const C*>(object)->*member);
    };
    return MakeMemberEntry(std::move(position), std::move(label), std::move(serializer));
}

// A row that describes the object's base-class part C -> B through B's own
// registered table, as one child node (group form for data containers,
// value form for plain structures). Looked up by the declared base, so a
// base part never recurses into the derived class's table.
template <typename C, typename B>
SMemberEntry MakeBaseEntry(LabelFn label = {})
{
    static_assert(std::is_base_of_v<B, C>);
    MemberAccessor position = [](const void* object) -> const void* {
        return static_cast<const B*>(static_cast<const C*>(object));
    };
    constexpr ENestForm form = std::is_base_of_v<IsDataContainer, B> ? ENestForm::Group : ENestForm::Value;
    Serializer serializer = [](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        return SerializeNested(typeid(B), desc.data, form, desc, parent);
    };
    return MakeMemberEntry(std::move(position), std::move(label), std::move(serializer));
}

// The structure serializer over a copy of the member table.
Serializer MakeMemberListSerializer(MemberTable table);
// A class descriptor: the structure serializer of the table and the type's label.
STypeDesc MakeStructDesc(LabelFn typeLabel, MemberTable table);

// Value serializers: 16-bit integer, double (14 significant digits), text.
Serializer MakeValueSerializerA(NumberFormatter<std::int16_t> formatter = {});
Serializer MakeValueSerializerB(NumberFormatter<double> formatter = {});
Serializer MakeValueSerializerC(TextFormatter formatter = {});

// Any other plain number type, with its precision fixed here.
template <typename T>
Serializer MakeNumberSerializer(int precision = 6, NumberFormatter<T> formatter = {})
{
    static_assert(std::is_arithmetic_v<T>);
    return [precision, formatter = std::move(formatter)](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        return SerializeNumber<T>(precision, formatter, desc, parent);
    };
}

// A flag member (bool or an integer flag): value in decimal, display text
// 1480 when set and 1481 when clear.
template <typename T>
Serializer MakeFlagSerializer()
{
    static_assert(std::is_integral_v<T>);
    return [](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        if (desc.data == nullptr)
            return AppendEmptyTypeValue(desc, parent);
        const T value = *static_cast<const T*>(desc.data);
        parent.values.emplace_back(NumberText(value, 6), CStr(value != 0 ? 1480 : 1481), desc.label);
        return parent;
    };
}

// An enumeration member (32-bit) with its text function.
template <typename E>
Serializer MakeEnumSerializer(EnumFormatter formatter)
{
    static_assert(std::is_enum_v<E> || std::is_integral_v<E>);
    static_assert(sizeof(E) <= sizeof(std::int32_t));
    return [formatter = std::move(formatter)](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        if (desc.data == nullptr)
            return AppendEmptyTypeValue(desc, parent);
        const auto value = static_cast<std::int32_t>(*static_cast<const E*>(desc.data));
        return SerializeEnumValue(value, formatter, desc, parent);
    };
}

// Quantity members. A quantity type plugs in through SQuantityAccess: its
// value in base units (GetValue()) and its text with units
// (GetTextWithLabel(0)). A type with other names specializes the template.
template <typename Q>
struct SQuantityAccess {
    static auto Value(const Q& q) { return q.GetValue(); }
    static CStr TextWithUnits(const Q& q) { return q.GetTextWithLabel(0); }
};

template <typename Q>
using QuantityFormatter = std::function<CStr(const Q&)>;

// Value = the base value as a stream writes it by default (six significant
// digits for a double, decimal for integers); display = the formatter's text,
// else the edit text, a blank and the units text.
template <typename Q>
Serializer MakeQuantitySerializer(QuantityFormatter<Q> formatter = {})
{
    return [formatter = std::move(formatter)](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        if (desc.data == nullptr)
            return AppendEmptyTypeValue(desc, parent);
        const Q& q = *static_cast<const Q*>(desc.data);
        CStr valueText = NumberText(SQuantityAccess<Q>::Value(q), 6);
        CStr display = formatter ? formatter(q) : SQuantityAccess<Q>::TextWithUnits(q);
        parent.values.emplace_back(valueText, display, desc.label);
        return parent;
    };
}

// A fixed array member of N elements of type T (T[N] or std::array<T, N>).
template <typename T, std::size_t N>
Serializer MakeArraySerializer(Serializer element, IndexFormatter indexText = OneBasedIndexText)
{
    ElementAccessor at = [](const void* array, std::size_t i) -> const void* {
        return static_cast<const T*>(array) + i;
    };
    return [element = std::move(element), indexText = std::move(indexText),
            at = std::move(at)](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        return SerializeStructArray(N, at, element, indexText, desc, parent);
    };
}

// SerializeStructArray or SerializeRows: the two forms of an element walk.
using ElementWalk = STypeValue& (*)(std::size_t, const ElementAccessor&, const Serializer&, const IndexFormatter&,
                                    const SMemberDesc&, STypeValue&);

// Serializer of a table of type C walked with begin() and end(): the rows'
// addresses are taken in order and handed to walk.
template <typename C>
Serializer MakeTableWalk(Serializer element, IndexFormatter indexText, ElementWalk walk)
{
    return [element = std::move(element), indexText = std::move(indexText), walk](const SMemberDesc& desc,
                                                                                 STypeValue& parent) -> STypeValue& {
        if (desc.data == nullptr)
            return AppendEmptyTypeValue(desc, parent);
        const C& table = *static_cast<const C*>(desc.data);
        std::vector<const void*> rows;
        for (const auto& row : table)
            rows.push_back(static_cast<const void*>(&row));
        ElementAccessor at = [&rows](const void*, std::size_t i) -> const void* { return rows[i]; };
        return walk(rows.size(), at, element, indexText, desc, parent);
    };
}

// A table member walked with begin() and end() (a class on NMeta::IsIterable
// or any standard container); each row by the element serializer.
template <typename C>
Serializer MakeIterableSerializer(Serializer element, IndexFormatter indexText = OneBasedIndexText)
{
    return MakeTableWalk<C>(std::move(element), std::move(indexText), &SerializeStructArray);
}

// The descriptor of a table type walked with begin() and end(): registered
// under the table's type, it lets members of that type be described by the
// nested-record serializers (group form for a data-container table).
template <typename C>
STypeDesc MakeIterableDesc(LabelFn typeLabel, Serializer element, IndexFormatter indexText = OneBasedIndexText)
{
    return STypeDesc{MakeTableWalk<C>(std::move(element), std::move(indexText), &SerializeRows), std::move(typeLabel),
                     {}};
}

// Serializer of an element that is itself a registered record: its members
// are added directly (no node of its own), through the table registered for
// T at the time of the call.
template <typename T>
Serializer MakeElementSerializer()
{
    return [](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        if (desc.data == nullptr)
            return AppendEmptyTypeValue(desc, parent);
        const auto [type, address] = RuntimeIdentity(static_cast<const T*>(desc.data));
        const STypeDesc& typeDesc = FindTypeEntry(*type);
        if (typeDesc.serializer)
            typeDesc.serializer(SMemberDesc{address, typeDesc.label}, parent);
        return parent;
    };
}

// A nested data container held by value (group form, declared class).
template <typename M>
Serializer MakeGroupSerializer()
{
    return [](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        return SerializeNested(typeid(M), desc.data, ENestForm::Group, desc, parent);
    };
}

// A nested plain structure, or a record held by value whose class has virtual
// operations (value form, run-time type).
template <typename M>
Serializer MakeValueRecordSerializer()
{
    return [](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        if (desc.data == nullptr)
            return AppendEmptyTypeValue(desc, parent);
        const auto [type, address] = RuntimeIdentity(static_cast<const M*>(desc.data));
        return SerializeNested(*type, address, ENestForm::Value, desc, parent);
    };
}

// A pointer member (raw or smart: anything with get() or a raw pointer),
// described by the table of the pointee's run-time type. A null pointer
// gives the fallback node.
template <typename P>
Serializer MakePointerSerializer(ENestForm form = ENestForm::Group)
{
    return [form](const SMemberDesc& desc, STypeValue& parent) -> STypeValue& {
        if (desc.data == nullptr)
            return AppendEmptyTypeValue(desc, parent);
        const P& pointer = *static_cast<const P*>(desc.data);
        const auto* pointee = [&]() {
            if constexpr (std::is_pointer_v<P>)
                return pointer;
            else
                return pointer.get();
        }();
        if (pointee == nullptr)
            return AppendEmptyTypeValue(desc, parent);
        const auto [type, address] = RuntimeIdentity(pointee);
        return SerializeNested(*type, address, form, desc, parent);
    };
}

// A hidden member: its serializer adds no node.
Serializer MakeHiddenSerializer();

} // namespace NMeta
