/*
 * Checks a global registry of named option sets: how registrations merge, how one set becomes
 * current, what the model tables put in, and which set a root section takes from the group name in
 * its file. The registry outlives a single test, so the fixture empties it around each one. The
 * first two tests register small handmade sets, while the last two fill the registry from the
 * model tables. In the last test, constructing a root runs the loading path, and a child built on
 * it shows which options are in effect.
 */
#include "datafiles/CSubsetOptions.h"

#include "TestParts.h"
#include "datafiles/CCoordSubset.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CSubsetFile.h"
#include "datafiles/ModelOptionTables.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Flags and values share one id space but are stored apart: an id given only a value reads as flag
// false, and an id given only a flag reads as value 0.
std::shared_ptr<CSubsetOptions> MakeSet(std::vector<std::pair<int, bool>> flags,
                                        std::vector<std::pair<int, int>> values = {})
{
    auto set = std::make_shared<CSubsetOptions>();
    for (const auto& [id, flag] : flags)
        set->SetFieldFlag(id, flag);
    for (const auto& [id, value] : values)
        set->SetFieldValue(id, value);
    return set;
}

class CSubsetOptionsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearSubsetOptionsRegistry(); }
    void TearDown() override { ClearSubsetOptionsRegistry(); }
};

TEST_F(CSubsetOptionsTest, RegistrationsUnderOneNameMergeFirstWins)
{
    auto first = MakeSet({{5, true}, {6, false}}, {{7, 70}});
    RegisterSubsetOptions(u"G"_s, first);
    first->SetFieldFlag(5, false); // the registry holds a copy, not the caller's set
    // Fields 5 and 7 are already present and keep true and 70; only 8 and 9 are added. The null
    // registration that follows must leave all of this untouched.
    RegisterSubsetOptions(u"G"_s, MakeSet({{5, false}, {8, true}}, {{7, 71}, {9, 90}}));
    RegisterSubsetOptions(u"G"_s, nullptr);

    const auto set = FindSubsetOptions(u"G"_s);
    struct SCase {
        int id;
        bool flag;
        int value;
    };
    const SCase cases[] = {{5, true, 0}, {6, false, 0}, {7, false, 70}, {8, true, 0}, {9, false, 90}, {1, false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(set->GetFieldFlag(c.id), c.flag) << c.id;
        EXPECT_EQ(set->GetFieldValue(c.id), c.value) << c.id;
    }
    EXPECT_EQ(set->GetNames(), std::vector<CStr>{u"G"_s});
    EXPECT_FALSE(HasSubsetOptions(u"g"_s)); // names compare with case
}

TEST_F(CSubsetOptionsTest, CurrentSetFollowsOnlyRegisteredNames)
{
    RegisterSubsetOptions(u"A"_s, MakeSet({{1, true}}));
    // Registering A does not select it, so the current set is still a non-null, empty one.
    const auto empty = GetCurrentSubsetOptions();
    EXPECT_TRUE(empty->GetFlags().empty());
    SelectSubsetOptions(u"missing"_s);
    EXPECT_EQ(GetCurrentSubsetOptions(), empty);
    EXPECT_EQ(FindSubsetOptions(u"missing"_s), empty); // unregistered: the current set
    SelectSubsetOptions(u"A"_s);
    EXPECT_TRUE(GetCurrentSubsetOptions()->GetFieldFlag(1));
    // A failed selection keeps A current instead of going back to the empty set.
    SelectSubsetOptions(u"missing"_s);
    EXPECT_TRUE(GetCurrentSubsetOptions()->GetFieldFlag(1));
}

TEST_F(CSubsetOptionsTest, ModelTablesGiveEachModelItsFeatures)
{
    BuildModelOptionTableA();
    // Taken by value, because the later tables merge into the registered set and a reference would
    // end up being compared with itself.
    const CSubsetOptions flagsOnly = *FindSubsetOptions(u"5160"_s);
    BuildModelOptionTableB();
    BuildModelOptionTableC();
    BuildModelOptionTableD();

    struct SCase {
        const char16_t* model;
        int field;
        bool flag;
    };
    // Flags of the two model groups; 0x2011 is the one they differ in.
    const int yes[] = {0x2000, 0x2003, 0x2004, 0x2006, 0x2009, 0x200A, 0x200D, 0x200F};
    for (const char16_t* model : {u"5130", u"5135", u"5160"}) {
        const auto set = FindSubsetOptions(CStr(model));
        // Needed because a lookup of an unregistered name returns the current set, so a usable
        // result does not prove the model is registered.
        ASSERT_TRUE(HasSubsetOptions(CStr(model)));
        for (int field = modelopt::kFirstFlagField; field <= modelopt::kLastFlagField; ++field) {
            const bool expected = std::find(std::begin(yes), std::end(yes), field) != std::end(yes)
                                  || (field == 0x2011 && CStr(model) != u"5160"_s);
            EXPECT_EQ(set->GetFieldFlag(field), expected) << CStr(model).ToUtf8() << " " << field;
        }
        // Outside the tables' fields: false and 0.
        for (const int field : {0x1FFF, 0x2013, 1028, 1049})
            EXPECT_FALSE(set->GetFieldFlag(field) || set->GetFieldValue(field) != 0) << field;
    }
    EXPECT_EQ(FindSubsetOptions(u"5135"_s)->GetFieldValue(modelopt::kValueField), 0);
    EXPECT_EQ(FindSubsetOptions(u"5160"_s)->GetFieldValue(modelopt::kValueField), 6);
    EXPECT_TRUE(FindSubsetOptions(u"5130"_s)->SameFields(*FindSubsetOptions(u"5135"_s)));
    // The value table only added its field.
    EXPECT_EQ(FindSubsetOptions(u"5160"_s)->GetFlags(), flagsOnly.GetFlags());

    // Building again changes nothing.
    const CSubsetOptions before = *FindSubsetOptions(u"5160"_s);
    BuildModelOptionTables();
    EXPECT_TRUE(FindSubsetOptions(u"5160"_s)->SameFields(before));
}

// A root section of type 300 that reads nothing of interest.
class CPlainRoot : public CCoordSubset {
public:
    // Loading starts in this constructor's body, where virtual calls already reach the overrides
    // below; from the base constructor they would not.
    CPlainRoot(CFileManager* manager, const CFileSpec& path) : CCoordSubset(manager, path, 4, 0) { InitFromFile(); }
    CPlainRoot(CCoordSubset* parent) : CCoordSubset(parent) { InitFromFile(); }
    std::uint16_t GetSubsetType() const override { return 300; }
    void SetDefaults() override {}
    std::uint32_t GetSize() const override { return 1; }
    bool ReadBody(std::istream&) override { return true; }
    bool WriteBody(std::ostream&) const override { return true; }
};

TEST_F(CSubsetOptionsTest, RootTakesTheSetOfItsFilesGroup)
{
    test::TempDir dir;
    CFileManager manager(u"5135"_s, true);
    BuildModelOptionTables();
    manager.AddGroupName(300, u"5160"_s);
    struct SCase {
        const char* file;
        const char16_t* group; // attribute 0; null: a new file
        bool hasOwn;
        bool flag2011;
    };
    const SCase cases[] = {
        {"m5160.SMP", u"5160", true, false},
        {"m5130.SMP", u"5130", true, true}, // registered, though the manager does not know it: kind 0's set
        {"other.SMP", u"Unregistered", false, false},
        {"new.SMP", nullptr, true, true}, // the current set (selected for 5135)
    };
    // Must precede the roots, since the new file takes whatever is current when its root is
    // constructed.
    SelectSubsetOptions(u"5135"_s);
    for (const auto& c : cases) {
        const CFileSpec path(CStr::FromUtf8(dir.File(c.file)));
        if (c.group) {
            // The inner scope destroys the writer before the root opens the same path.
            CSubsetFile file(nullptr, path, SHubKey(), 2);
            test::CBytesPart section(nullptr, 302, "x");
            ASSERT_TRUE(file.WriteSubset(section));
            file.SetAttribute(0, CStr(c.group));
            file.Commit();
        }
        CPlainRoot root(&manager, path);
        CPlainRoot child(&root);
        ASSERT_TRUE(root.IsAttached()) << c.file;
        EXPECT_EQ(root.GetOwnSubsetOptions() != nullptr, c.hasOwn) << c.file;
        EXPECT_EQ(child.GetSubsetOptions().GetFieldFlag(0x2011), c.flag2011) << c.file;
        // Field 0x2000 is on for every model, so it separates the 5160 set (0x2011 off, 0x2000 on)
        // from having no set (both off).
        EXPECT_EQ(child.GetSubsetOptions().GetFieldFlag(0x2000), c.hasOwn) << c.file;
    }

    // A root without a file has no set; choosing one by name replaces the copy.
    CPlainRoot detached(&manager, CFileSpec(CStr::FromUtf8(dir.File("no/such.SMP"))));
    // The missing directory matters: new.SMP did not exist either, yet its root attached.
    EXPECT_EQ(detached.GetOwnSubsetOptions(), nullptr);
    detached.UseSubsetOptions(u"5160"_s);
    EXPECT_EQ(detached.GetSubsetOptions().GetFieldValue(modelopt::kValueField), 6);
    detached.UseSubsetOptions(u"Unregistered"_s);
    // 5135 is still current and has value 0 here, so reading 6 shows that an unregistered name
    // keeps the 5160 copy rather than taking the current set.
    EXPECT_EQ(detached.GetSubsetOptions().GetFieldValue(modelopt::kValueField), 6);
}

} // namespace
