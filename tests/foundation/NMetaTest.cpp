// The reflection layer: registry, member tables and the text tree they build.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CDataContainer.h"
#include "foundation/CKVPoint.h"
#include "foundation/Describers.h"
#include "foundation/NMeta.h"
#include "foundation/QuantityTypes.h"
#include "foundation/TDynamicTable.h"

using NMeta::STypeValue;

namespace {

// A quantity-like value type with the two operations the quantity serializer uses.
struct SFakeQuantity {
    double value = 1.0 / 3.0;
    double GetValue() const { return value; }
    // Gives a text for number 0 only, so the expected "0.333 u" in the tree also shows that the
    // serializer asks for text 0.
    CStr GetTextWithLabel(int textNumber) const { return textNumber == 0 ? u"0.333 u"_s : CStr(); }
};

// Unknown has no text in KindText, which makes it the case for the fallback text.
enum class EKind : std::int32_t { First = 0, Second = 1, Unknown = 7 };

// A plain structure, described in value form.
struct SInner {
    std::int16_t count = 3;
    double ratio = 0.5;
};

// A nested data container, described in group form.
class CNested : public CDataContainer {
public:
    // The container functions are stubs: describing an object goes through its registered member
    // table and needs no stored form.
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
    CStr name = u"inside"_s;
};

class CDerived : public CNested {
public:
    std::int16_t extra = 9;
};

// Has one member for each kind of serializer under test. Their order in the table registered below
// sets the order of the nodes in the tree.
class COuter : public CDataContainer {
public:
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }

    CStr text = u"abc"_s;
    double number = 0.1;
    SInner inner;
    std::int16_t small = -4;
    CNested nested;
    EKind kind = EKind::Second;
    SFakeQuantity quantity;
    std::int16_t flags[2] = {1, 0};
};

// Members with nothing registered behind them or nothing to point at.
struct SUnregistered {
    // Must stay without a table, since MissingAndUnregisteredMembers expects an empty node for it.
    int unused = 0;
};

// The two pointer members differ in ownership only: owned frees its object, while borrowed needs
// one that outlives the description.
struct SHolder {
    SUnregistered plain;
    std::unique_ptr<CNested> owned;
    const CNested* borrowed = nullptr;
    std::vector<CKVPoint> points;
};

// An empty result means that the value has no text of its own; the enum serializer then shows text
// 3433.
CStr KindText(std::int32_t value)
{
    return value == 0 ? u"first"_s : value == 1 ? u"second"_s : CStr();
}

NMeta::LabelFn L(const char16_t* text)
{
    return DescriberFromText(CStr(text));
}

// Runs during static initialisation, before the test bodies, so the tests find the tables whatever
// their order. The first registration of a type wins, so a second table for one of these types
// would be refused.
const bool s_nMetaTestRegistered = [] {
    using namespace NMeta;
    RegisterType(typeid(SInner), MakeStructDesc({}, {
        MakeMemberEntry(&SInner::count, L(u"C"), MakeValueSerializerA()),
        MakeMemberEntry(&SInner::ratio, L(u"R"), MakeValueSerializerB()),
    }));
    // The type gets a label of its own so that the tree test can show that the member's label "G"
    // replaces it.
    RegisterType(typeid(CNested), MakeStructDesc(L(u"nested type label"), {
        MakeMemberEntry(&CNested::name, L(u"Name"), MakeValueSerializerC()),
    }));
    // The base entry keeps the inherited members together under "Base" instead of mixing them with
    // extra.
    RegisterType(typeid(CDerived), MakeStructDesc({}, {
        MakeBaseEntry<CDerived, CNested>(L(u"Base")),
        MakeMemberEntry(&CDerived::extra, L(u"Extra"), MakeValueSerializerA()),
    }));
    RegisterType(typeid(COuter), MakeStructDesc({}, {
        MakeMemberEntry(&COuter::text, L(u"T"), MakeValueSerializerC()),
        MakeMemberEntry(&COuter::number, L(u"D"), MakeValueSerializerB()),
        MakeMemberEntry(&COuter::inner, L(u"I"), MakeValueRecordSerializer<SInner>()),
        MakeMemberEntry(&COuter::small, L(u"N"), MakeValueSerializerA()),
        MakeMemberEntry(&COuter::nested, L(u"G"), MakeGroupSerializer<CNested>()),
        MakeMemberEntry(&COuter::kind, L(u"K"), MakeEnumSerializer<EKind>(KindText)),
        MakeMemberEntry(&COuter::quantity, L(u"Q"), MakeQuantitySerializer<SFakeQuantity>()),
        MakeMemberEntry(&COuter::flags, L(u"F"), MakeArraySerializer<std::int16_t, 2>(MakeFlagSerializer<std::int16_t>())),
    }));
    RegisterType(typeid(SHolder), MakeStructDesc({}, {
        MakeMemberEntry(&SHolder::plain, L(u"Plain"), MakeValueRecordSerializer<SUnregistered>()),
        MakeMemberEntry(&SHolder::owned, L(u"Owned"), MakePointerSerializer<std::unique_ptr<CNested>>()),
        MakeMemberEntry(&SHolder::borrowed, L(u"Borrowed"), MakePointerSerializer<const CNested*>()),
        MakeMemberEntry(&SHolder::points, L(u"Points"), MakeIterableSerializer<std::vector<CKVPoint>>(MakeElementSerializer<CKVPoint>())),
    }));
    return true;
}();

// Callers may pass GetWide() of a temporary CStr: the temporary lives to the end of the full
// expression, by which time the node is built.
STypeValue Node(const char16_t* value, const char16_t* text, const char16_t* label)
{
    STypeValue node{CStr(value), CStr(text)};
    node.label = CStr(label);
    return node;
}

// A parent node has empty value and text and carries its children in values. Whether it stands
// among the parent's values or groups is up to the caller.
STypeValue Group(const char16_t* label, std::vector<STypeValue> values)
{
    STypeValue node = Node(u"", u"", label);
    node.values = std::move(values);
    return node;
}

TEST(NMeta, TreeOfRecordWithNestedStructureAndContainer)
{
    ASSERT_TRUE(s_nMetaTestRegistered);
    COuter outer;
    const STypeValue tree = NMeta::DescribeObject(outer);

    STypeValue expected;
    // Seven of the eight members stand here in table order; nested is left out because containers
    // go to groups. Value and text may differ: kind has "1" and "second". Array elements are
    // labelled from 1.
    expected.values = {
        Node(u"abc", u"\"abc\"", u"T"),
        Node(u"0.1", u"0.1", u"D"),
        Group(u"I", {Node(u"3", u"3", u"C"), Node(u"0.5", u"0.5", u"R")}),
        Node(u"-4", u"-4", u"N"),
        Node(u"1", u"second", u"K"),
        Node(u"0.333333", u"0.333 u", u"Q"),
        Group(u"F", {Node(u"1", CStr(1480).GetWide(), u"1"), Node(u"0", CStr(1481).GetWide(), u"2")}),
    };
    // The nested container's node carries the member's label, not its class's.
    expected.groups = {Group(u"G", {Node(u"inside", u"\"inside\"", u"Name")})};
    EXPECT_EQ(tree, expected);
}

TEST(NMeta, TreeFollowsRunTimeType)
{
    CDerived derived;
    derived.name = u"d"_s;
    // The reference has the base type, but the class is polymorphic, so its run-time type is still
    // CDerived and that table is used.
    const CNested& asBase = derived;
    const STypeValue tree = NMeta::DescribeObject(asBase);

    // The base part is described through the base's own table as one group.
    ASSERT_EQ(tree.groups.size(), 1u);
    EXPECT_EQ(tree.groups[0], Group(u"Base", {Node(u"d", u"\"d\"", u"Name")}));
    // Only extra stands at the top level; name is not repeated outside the base group.
    ASSERT_EQ(tree.values.size(), 1u);
    EXPECT_EQ(tree.values[0], Node(u"9", u"9", u"Extra"));
}

TEST(NMeta, MissingAndUnregisteredMembers)
{
    SHolder holder;
    holder.points = {CKVPoint(1, 2)};
    STypeValue tree = NMeta::DescribeObject(holder);

    const CStr none(3433);
    // All four members land in values, the null pointers included. Once the pointers are set,
    // further down, their nodes move to groups.
    ASSERT_EQ(tree.values.size(), 4u);
    // An unregistered plain structure is an empty node where it stands.
    EXPECT_EQ(tree.values[0], Node(u"", u"", u"Plain"));
    // Null pointers give the fallback node.
    EXPECT_EQ(tree.values[1], Node(none.GetWide(), none.GetWide(), u"Owned"));
    EXPECT_EQ(tree.values[2], Node(none.GetWide(), none.GetWide(), u"Borrowed"));
    // A table lists each row's own nodes, prefixed with the row's index
    // and a blank.
    ASSERT_EQ(tree.values[3].values.size(), 1u);
    EXPECT_EQ(tree.values[3].values[0].label, u"1 "_s + CStr(3565));
    // The two coordinates of the point, one level below the row's node.
    EXPECT_EQ(tree.values[3].values[0].values.size(), 2u);
    EXPECT_TRUE(tree.groups.empty());

    // A pointer to a derived object is described by the derived class's table.
    CDerived derived;
    holder.borrowed = &derived;
    holder.owned = std::make_unique<CNested>();
    tree = NMeta::DescribeObject(holder);
    // Both pointers now lead to containers, so each gives a group, in table order: Owned, then
    // Borrowed.
    ASSERT_EQ(tree.groups.size(), 2u);
    EXPECT_EQ(tree.groups[0], Group(u"Owned", {Node(u"inside", u"\"inside\"", u"Name")}));
    EXPECT_EQ(tree.groups[1].label, u"Borrowed"_s);
    EXPECT_EQ(tree.groups[1].values.size(), 1u); // Extra
    EXPECT_EQ(tree.groups[1].groups.size(), 1u); // Base
}

TEST(NMeta, TableMemberListsEachRowsEntries)
{
    using CPointTable = TDynamicTableDC<CKVPoint, 0, 1>;
    // The result is not checked: if the type is already registered, the call returns false and the
    // first table stays. The index function replaces the plain "1 " prefix of a row with "#1 ".
    NMeta::RegisterType(typeid(CPointTable),
                        NMeta::MakeIterableDesc<CPointTable>({}, NMeta::MakeElementSerializer<CKVPoint>(),
                                                             [](std::size_t i) { return (u"#"_s + NMeta::OneBasedIndexText(i)) + u" "; }));
    struct SWithTable {
        CPointTable table;
    } record;
    record.table.Append(CKVPoint(1, 2));
    record.table.Append(CKVPoint(3, 4));

    STypeValue tree;
    // Calls the serializer directly with an address and a label, so SWithTable needs no table of
    // its own. The node is appended to the tree passed in.
    NMeta::MakeGroupSerializer<CPointTable>()(NMeta::SMemberDesc{&record.table, L(u"Table")}, tree);
    ASSERT_EQ(tree.groups.size(), 1u);
    const STypeValue& table = tree.groups[0];
    EXPECT_EQ(table.label, u"Table"_s);
    ASSERT_EQ(table.values.size(), 2u);
    const CStr point(3565);
    // The row prefix is joined to the label of the point's own node, text 3565, giving "#1 " and
    // that text; the coordinates below keep their labels 1 and 2.
    EXPECT_EQ(table.values[0], Group((u"#1 "_s + point).GetWide(), {Node(u"1", u"1", u"1"), Node(u"2", u"2", u"2")}));
    EXPECT_EQ(table.values[1].label, u"#2 "_s + point);
    EXPECT_EQ(table.values[1].values[1].value, u"4"_s);
}

TEST(NMeta, ValueSerializers)
{
    // Each call appends one node, so the indexes checked below follow the order of the calls.
    STypeValue parent;
    double third = 1.0 / 3.0;
    NMeta::MakeValueSerializerB()(NMeta::SMemberDesc{&third, L(u"x")}, parent);
    // Has more digits than the 14 significant ones shown: 1.2345678901234567 is rounded up to
    // 1.2345678901235, with exponent 16.
    double big = 12345678901234567.0;
    NMeta::MakeValueSerializerB()(NMeta::SMemberDesc{&big, {}}, parent);
    EKind unknown = EKind::Unknown;
    NMeta::MakeEnumSerializer<EKind>(KindText)(NMeta::SMemberDesc{&unknown, {}}, parent);
    CStr text = u"t"_s;
    NMeta::MakeValueSerializerC([](const CStr& s) { return s + u"!"; })(NMeta::SMemberDesc{&text, {}}, parent);
    // A null address still gives a node: value and text fall back to text 3433, while the label is
    // kept so that the reader sees which member is missing.
    NMeta::MakeValueSerializerA()(NMeta::SMemberDesc{nullptr, L(u"gone")}, parent);

    ASSERT_EQ(parent.values.size(), 5u);
    EXPECT_EQ(parent.values[0], Node(u"0.33333333333333", u"0.33333333333333", u"x"));
    EXPECT_EQ(parent.values[1].value, u"1.2345678901235e+16"_s);
    // An enumeration value without a text of its own shows text 3433.
    EXPECT_EQ(parent.values[2].value, u"7"_s);
    EXPECT_EQ(parent.values[2].text, CStr(3433));
    EXPECT_EQ(parent.values[3].text, u"t!"_s);
    EXPECT_EQ(parent.values[4], Node(CStr(3433).GetWide(), CStr(3433).GetWide(), u"gone"));
}

TEST(NMeta, QuantityMembersPlugInThroughTheirFormatter)
{
    STypeValue parent;
    const DPressureRel third(1.0 / 3.0);
    NMeta::MakeQuantitySerializer<DPressureRel>()(NMeta::SMemberDesc{&third, L(u"p")}, parent);
    const UIRampRate rate(static_cast<unsigned short>(12));
    // A text function given here replaces the default text, which is the edit text, a blank and
    // the units. The value is still the plain number.
    NMeta::MakeQuantitySerializer<UIRampRate>([](const UIRampRate& q) { return q.GetDisplayText(); })(
        NMeta::SMemberDesc{&rate, {}}, parent);

    ASSERT_EQ(parent.values.size(), 2u);
    // The value has six significant digits, unlike the 14 of a plain double; the display precision
    // of the type affects only the text.
    EXPECT_EQ(parent.values[0].value, u"0.333333"_s);
    EXPECT_EQ(parent.values[0].text, third.GetEditText() + u" " + third.GetUnitsText());
    EXPECT_EQ(parent.values[0].label, u"p"_s);
    EXPECT_EQ(parent.values[1].value, u"12"_s);
    EXPECT_EQ(parent.values[1].text, rate.GetDisplayText());
}

TEST(NMeta, RegistryKeepsFirstRegistration)
{
    struct SLocal {};
    // Looking up an unregistered type gives an entry without a serializer and with an empty label,
    // so callers must test the serializer before using it. The type is local, so no other code can
    // have registered it.
    const NMeta::STypeDesc& before = NMeta::FindTypeEntry(typeid(SLocal));
    EXPECT_FALSE(before.serializer);
    EXPECT_TRUE(NMeta::LabelText(before.label).IsEmpty());

    EXPECT_TRUE(NMeta::RegisterType(typeid(SLocal), NMeta::MakeStructDesc(L(u"first"), {})));
    // The refusal is reported by the return value alone; the entry keeps the label "first".
    EXPECT_FALSE(NMeta::RegisterType(typeid(SLocal), NMeta::MakeStructDesc(L(u"second"), {})));
    EXPECT_EQ(NMeta::LabelText(NMeta::FindTypeEntry(typeid(SLocal)).label), u"first"_s);
}

TEST(NMeta, PointTree)
{
    const STypeValue tree = NMeta::DescribeObject(CKVPoint(2.5, -1));
    STypeValue expected;
    // The point adds a level of its own: one node labelled with text 3565 that stands in values,
    // not in groups, with the coordinates inside it.
    expected.values = {Group(CStr(3565).GetWide(), {Node(u"2.5", u"2.5", u"1"), Node(u"-1", u"-1", u"2")})};
    EXPECT_EQ(tree, expected);
}

TEST(Describers, LabelCombinatorsAndTextFunctions)
{
    // The combinators take and return label functions; the extra () in the checks below evaluates
    // the result.
    const auto a = L(u"A"), b = L(u"B"), c = L(u"C");
    EXPECT_EQ(JoinDescribers3(a, b, c)(), u"A, B, C"_s);
    EXPECT_EQ(ParenDescribers(a, b)(), u"A (B)"_s);
    EXPECT_EQ(ComposeDescribers(a, ParenDescribers(b, c))(), u"A, B (C)"_s);
    EXPECT_EQ(ParenDescribers(a, JoinDescribers2(b, c))(), u"A (B, C)"_s);
    // An empty function counts as an empty text, but the separator is still written, hence the
    // leading comma.
    EXPECT_EQ(ComposeDescribers(NMeta::LabelFn{}, b)(), u", B"_s);
    EXPECT_EQ(DescriberFromValue(3565)(), CStr(3565));
    EXPECT_EQ(DescribeBool(false), CStr(1481));
    EXPECT_EQ(DescribeBool(true), CStr(1480));

    struct Case {
        std::int32_t value;
        CStr a, b, c, count;
    };
    // Values 0 and 1 have their own text in each of the three functions; 13 to 15 fall back to
    // text 3433. CountOrTextId still writes 13 as a number, gives text 3615 for 14 and falls back
    // at 15.
    const Case cases[] = {
        {0, CStr(3622), CStr(3623), CStr(3620), u"0"_s},
        {1, CStr(3627), CStr(3624), CStr(3621), u"1"_s},
        {13, CStr(3433), CStr(3433), CStr(3433), u"13"_s},
        {14, CStr(3433), CStr(3433), CStr(3433), CStr(3615)},
        {15, CStr(3433), CStr(3433), CStr(3433), CStr(3433)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        EXPECT_EQ(EnumTextA(k.value), k.a);
        EXPECT_EQ(EnumTextB(k.value), k.b);
        EXPECT_EQ(EnumTextC(k.value), k.c);
        EXPECT_EQ(CountOrTextId(k.value), k.count);
    }
}

} // namespace
