// The file dialog's rules: the dialog-type table, the filter list with its
// combined entry and default type, the status table, the item filter by
// status and group, the acceptance checks and the allowed-root check.

#include "datafiles/CFileSelectorInfo.h"
#include "forms/CFileFilterList.h"
#include "forms/CFileSelectRules.h"
#include "forms/SFileSelectParams.h"
#include "foundation/COptionKeyNotify.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Builds the parameters for a sample of the type numbers and compares each field with a literal
// row, so a shifted or swapped table entry fails under its own type number. Flags, patterns and
// templates are checked first, titles and OK labels afterwards.
TEST(FileSelectParams, TypeTableRows)
{
    struct Row {
        int type;
        int formTemplate;
        const char16_t* pattern;
        bool destination, status, multi, mustExist, overwrite;
    };
    const Row rows[] = {
        {1, 0, u"*.*", false, false, true, false, false},
        {2, 0, u"*.*", false, false, false, false, true},
        {5, 1076, u"*.SMP", true, true, true, true, false},
        {6, 1077, u"*.RPT", true, false, true, true, false},
        {10, 1079, u"*.SMP", false, false, true, true, false},
        {13, 0, u"*.*", false, false, false, false, false},
        {16, 1225, u"*.STB", false, false, false, false, true},
    };
    for (const Row& r : rows) {
        // Adds the type number to any failure message in this pass, since the expectations
        // themselves don't say which row was under test.
        SCOPED_TRACE(r.type);
        SFileSelectParams p(r.type);
        EXPECT_EQ(p.type, r.type);
        EXPECT_EQ(p.formTemplate, r.formTemplate);
        EXPECT_EQ(p.filePattern, CStr(r.pattern));
        EXPECT_EQ(p.destination, r.destination);
        EXPECT_EQ(p.statusField, r.status);
        EXPECT_EQ(p.multiSelect, r.multi);
        EXPECT_EQ(p.mustExist, r.mustExist);
        EXPECT_EQ(p.allowOverwrite, r.overwrite);
        // These two have the same value in all the sampled rows, so they are checked here and have
        // no column in Row.
        EXPECT_FALSE(p.column1);
        EXPECT_EQ(p.acceptAnyGroup, 0);
    }
    // Type 10 hands "*.MGD" to the destination; the others "*.RPT".
    EXPECT_EQ(SFileSelectParams(10).extraPattern, u"*.MGD"_s);
    EXPECT_EQ(SFileSelectParams(3).extraPattern, u"*.RPT"_s);
    // The shared OK label of the destination and list types.
    EXPECT_EQ(SFileSelectParams(7).okLabel, SFileSelectParams(11).okLabel);

    // The titles and OK labels the dialogs open with, by their text numbers.
    struct STexts {
        int type;
        int title;
        int okLabel;
        // The wording expected for the title number. Checking both catches a right number whose
        // text has changed as well as a wrong number.
        const char16_t* shown;
    };
    const STexts texts[] = {
        {4, 2662, 2421, u"Select Sample Tube File"},           {6, 2663, kSharedOkLabelText, u"Select Report Files"},
        {8, 2663, kSharedOkLabelText, u"Select Report Files"}, {15, 2664, 2661, u"Save Sample File As"},
        {16, 2665, 2661, u"Save Sample Tube File As"},
    };
    for (const STexts& t : texts) {
        SCOPED_TRACE(t.type);
        const SFileSelectParams p(t.type);
        EXPECT_EQ(p.title, CStr(t.title));
        EXPECT_EQ(p.title, CStr(t.shown));
        EXPECT_EQ(p.okLabel, CStr(t.okLabel));
    }
    // The ampersand is part of the stored label, so the comparison must include it.
    EXPECT_EQ(SFileSelectParams(15).okLabel, u"&Save"_s);
}

TEST(FileSelectParams, UnknownTypeTakesTheFirstRow)
{
    // 14 lies between valid numbers such as 13 and 15, so a plain range check would not catch it.
    // The object also reports type 1 afterwards, not the number asked for.
    for (int type : {14, 0, 99, -3}) {
        SFileSelectParams p(type);
        EXPECT_EQ(p.type, 1);
        EXPECT_TRUE(p.multiSelect);
    }
}

TEST(FileSelectParams, SecureAccountModeChangesSavingTypes)
{
    // Key 8 and the restricted account are process-wide switches that the constructor consults, so
    // each check below builds a new object. Both must be undone before the test ends, or later
    // tests would see other values than the table's.
    SetOptionKey(8);
    SetRestrictedAccount(true);
    EXPECT_TRUE(SFileSelectParams(4).mustExist);
    EXPECT_TRUE(SFileSelectParams(16).mustExist);
    EXPECT_FALSE(SFileSelectParams(15).allowOverwrite);
    EXPECT_FALSE(SFileSelectParams(16).allowOverwrite);
    EXPECT_TRUE(SFileSelectParams(2).allowOverwrite);  // not one of the guarded types
    // Key 8 is still set here: dropping the restricted account alone is enough to give type 16 its
    // table value for mustExist again.
    SetRestrictedAccount(false);
    EXPECT_FALSE(SFileSelectParams(16).mustExist);
    ClearOptionKey(8);
    EXPECT_TRUE(SFileSelectParams(16).allowOverwrite);
}

TEST(FileFilterList, CombinedEntryAndDefaultType)
{
    CFileFilterList list;
    list.Add(u"Samples"_s, u"*.SMP"_s);
    // With a single entry a combined one would only repeat it, so the call leaves the list alone.
    // The same call further down, with two entries, does add one.
    list.AddCombined(u"All"_s);
    EXPECT_EQ(list.GetCount(), 1u) << "one entry gets no combined entry";

    list.Add(u"Methods"_s, u"*.MTH"_s);
    list.Add(u"Methods"_s, u"*.MTH"_s);  // duplicates are dropped
    ASSERT_EQ(list.GetCount(), 2u);
    list.AddCombined(u"All"_s);
    ASSERT_EQ(list.GetCount(), 3u);
    // The combined entry goes to the front and joins the patterns in the order they were added.
    // This moves the single entries back by one place, which the indexes below depend on.
    EXPECT_EQ(list.GetEntries()[0].pattern, u"*.SMP; *.MTH"_s);

    // Type indexes count from 1: combined is 1, Samples 2, Methods 3. The extension is matched
    // without regard to case, and one that no entry has, such as *.XYZ, falls back to 1.
    list.SetDefaultExtension(u"*.MTH"_s);
    EXPECT_EQ(list.GetDefaultTypeIndex(), 3);
    list.SetDefaultExtension(u"*.smp"_s);
    EXPECT_EQ(list.GetDefaultTypeIndex(), 2);
    list.SetDefaultExtension(u"*.XYZ"_s);
    EXPECT_EQ(list.GetDefaultTypeIndex(), 1);

    // The single entry is found for a path, never the combined one.
    const SFileFilterEntry* e = list.FindEntryFor(CFileSpec(u"/data/a.mth"_s));
    // Must stop the test on null, because the next line dereferences the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->description, u"Methods"_s);
    EXPECT_TRUE(list.Matches(CFileSpec(u"/data/b.SMP"_s)));
    EXPECT_FALSE(list.Matches(CFileSpec(u"/data/b.txt"_s)));
    // Added only now, since *.* matches every name and would have made the b.txt refusal above
    // impossible to check.
    list.Add(u"All files"_s, u"*.*"_s);
    EXPECT_TRUE(list.Matches(CFileSpec(u"/data/b.txt"_s)));
}

TEST(FileFilterList, FileKindsOutsideTheTableAddNothing)
{
    CFileFilterList list;
    list.AddFileKind(0);
    list.AddFileKind(63);
    EXPECT_EQ(list.GetCount(), 0u);
    list.AddFileKind(1);
    EXPECT_EQ(list.GetCount(), 1u);
}

TEST(StatusTable, ApplicationListAndTranslation)
{
    // Two old values move to new bits, 256 to 16 and 512 to 32. Others, here 1024 and 128, pass
    // through unchanged.
    EXPECT_EQ(TranslateStatus(256), 16);
    EXPECT_EQ(TranslateStatus(512), 32);
    EXPECT_EQ(TranslateStatus(1024), 1024);
    EXPECT_EQ(TranslateStatus(128), 128);

    // The pair with value -1 ends the list and is not stored, so eight pairs give seven rows.
    // Value 16 is left out on purpose for the empty-text check below.
    SetStatusList({{1505, 0}, {1506, 1}, {1507, 2}, {1508, 4}, {1510, 32}, {1511, 64}, {1509, 8}, {0, -1}});
    EXPECT_TRUE(GetStatusText(16).IsEmpty());
    EXPECT_EQ(GetStatusTable().size(), 7u);
    EXPECT_EQ(GetStatusTable()[0].value, 0);
    EXPECT_EQ(GetStatusText(8), CStr(1509));
}

// Group names and attributes served from memory.
class CFakeSource : public IFileAttributeSource {
public:
    bool IsKnownGroup(const CStr& group) const override { return group.CompareNoCase(u"Porosa"_s) == 0; }
    std::vector<SFileGroupEntry> GetFileGroups() const override
    {
        // Beta and Gamma share group number 2, so excluding that number has to remove two names
        // while Alpha, number 1, stays.
        return {SFileGroupEntry(0, u"Alpha"_s, 1), SFileGroupEntry(0, u"Beta"_s, 2), SFileGroupEntry(0, u"Gamma"_s, 2)};
    }
    CStr GetCachedAttribute(const CFileSpec& path, std::uint16_t id) const override
    {
        // The key is the file name without its folder plus the attribute id. A missing attribute
        // comes back as an empty string, which the acceptance checks treat as acceptable.
        auto it = attributes.find({path.GetFileName().ToUtf8(), id});
        return it == attributes.end() ? CStr() : it->second;
    }
    std::map<std::pair<std::string, std::uint16_t>, CStr> attributes;
};

// The framework builds a new fixture for each test, so masks, exclusions and attributes set in one
// test don't reach the next.
class ItemFilter : public ::testing::Test {
protected:
    ItemFilter()
    {
        rules.SetSource(&source);
        rules.GetFilters().Add(u"Samples"_s, u"*.SMP"_s);
    }
    // An empty optional stands for a file whose properties could not be read.
    SListedItem File(const char16_t* name, std::optional<std::int32_t> status, const char16_t* group)
    {
        SListedItem item;
        item.path = CFileSpec(CStr(u"/data/") + CStr(name));
        item.status = status;
        item.group = CStr(group);
        return item;
    }
    // Declared before the rules, which are given its address, so that it is destroyed after them.
    CFakeSource source;
    CFileSelectRules rules;
};

// With mask 0 a file is shown unless its status has bit 0x80. With another mask the status must
// share a bit with it: 256 becomes 16 and passes mask 16, but mask 256 needs the untranslated
// value, as 16 & 256 is 0.
TEST_F(ItemFilter, StatusAgainstMask)
{
    struct Case {
        std::uint32_t mask;
        std::optional<std::int32_t> status;
        bool shown;
    };
    const Case cases[] = {
        {0, std::nullopt, false},  // unreadable properties: 255 has bit 0x80
        {0, 1, true},
        {0, 128, false},
        {16, 256, true},           // an older file's 256 is today's 16
        {256, 256, true},          // a large mask tests the stored value
        {32, 512, true},
        {16, 2, false},
        {1 | 2, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " status " << c.status.value_or(-1));
        rules.SetStatusMask(c.mask);
        // The name matches the filter and the empty group is accepted, so only the status can
        // decide the result.
        EXPECT_EQ(rules.IncludeItem(File(u"a.SMP", c.status, u"")), c.shown);
    }
}

TEST_F(ItemFilter, FoldersShortcutsTypesAndGroups)
{
    SListedItem folder;
    folder.isFolder = true;
    folder.path = CFileSpec(u"/data/sub"_s);
    EXPECT_TRUE(rules.IncludeItem(folder));
    // A shortcut passes although its name misses the *.SMP filter and its status is unreadable,
    // which would hide an ordinary file under mask 0.
    EXPECT_TRUE(rules.IncludeItem(File(u"link.lnk", std::nullopt, u"")));
    // Status 1 and the empty group would both pass, so the refusal comes from the name alone.
    EXPECT_FALSE(rules.IncludeItem(File(u"notes.txt", 1, u"")));

    EXPECT_TRUE(rules.IncludeItem(File(u"a.SMP", 1, u"")));        // empty group
    EXPECT_TRUE(rules.IncludeItem(File(u"a.SMP", 1, u"porosa")));  // known group
    EXPECT_TRUE(rules.IncludeItem(File(u"a.SMP", 1, u"Beta")));    // one of the file groups
    EXPECT_FALSE(rules.IncludeItem(File(u"a.SMP", 1, u"Other")));
    rules.IncludeGroupName(u"other"_s);
    EXPECT_TRUE(rules.IncludeItem(File(u"a.SMP", 1, u"Other")));

    // Exclusion wins over a known group and over a file group.
    rules.ExcludeGroupName(u"Porosa"_s);
    EXPECT_FALSE(rules.IncludeItem(File(u"a.SMP", 1, u"POROSA")));
    rules.ExcludeFileGroup(2);
    // Porosa from the exclusion by name, plus Beta and Gamma from group number 2.
    EXPECT_EQ(rules.GetExclusion().size(), 3u);
    EXPECT_FALSE(rules.IncludeItem(File(u"a.SMP", 1, u"Gamma")));
    EXPECT_TRUE(rules.IncludeItem(File(u"a.SMP", 1, u"Alpha")));
    // Group number 0 adds no names, so the set keeps its three entries.
    rules.ExcludeFileGroup(0);
    EXPECT_EQ(rules.GetExclusion().size(), 3u);
}

TEST_F(ItemFilter, AcceptanceOfTheChosenFile)
{
    const CFileSpec path(u"/data/x.SMP"_s);
    // No attributes: empty group and empty status are accepted.
    rules.SetStatusMask(4);
    EXPECT_TRUE(rules.AcceptsGroup(path));
    EXPECT_TRUE(rules.AcceptsStatus(path));

    source.attributes[{"x.SMP", kAttrGroupName}] = u"Stranger"_s;
    source.attributes[{"x.SMP", kAttrStatus}] = u"2"_s;
    // Stranger is neither a known group nor a file group, and status 2 shares no bit with mask 4.
    // The two switches set next override both refusals.
    EXPECT_FALSE(rules.AcceptsGroup(path));
    EXPECT_FALSE(rules.AcceptsStatus(path));
    rules.SetAcceptAnyGroup(1);
    rules.SetAcceptAnyStatus(true);
    EXPECT_TRUE(rules.AcceptsGroup(path));
    EXPECT_TRUE(rules.AcceptsStatus(path));

    rules.SetAcceptAnyGroup(0);
    rules.SetAcceptAnyStatus(false);
    source.attributes[{"x.SMP", kAttrGroupName}] = u"Alpha"_s;
    EXPECT_TRUE(rules.AcceptsGroup(path));
    rules.ExcludeGroupName(u"alpha"_s);
    EXPECT_FALSE(rules.AcceptsGroup(path));

    // Status is cut to 16 bits, not translated: 65540 is 4.
    source.attributes[{"x.SMP", kAttrStatus}] = u"65540"_s;
    // 65540 - 65536 leaves 4, which meets the mask 4 set at the start of the test.
    EXPECT_TRUE(rules.AcceptsStatus(path));
    source.attributes[{"x.SMP", kAttrStatus}] = u"256"_s;
    rules.SetStatusMask(16);
    // Here 256 & 16 is 0. The item filter shows the same file under mask 16, because it translates
    // 256 to 16 first.
    EXPECT_FALSE(rules.AcceptsStatus(path));
    rules.SetStatusMask(0);
    EXPECT_TRUE(rules.AcceptsStatus(path));
}

TEST(FolderRules, EveryReturnedPathIsCheckedInSecureMode)
{
    const CStr inside = ProgramFolder() + u"data/a.SMP"_s;
    // One path inside and one outside: a single outside path is enough to refuse the whole list.
    const std::vector<CStr> paths = {inside, u"/etc/elsewhere/b.SMP"_s};
    EXPECT_TRUE(CFileSelectRules::CheckAllowedPaths(paths)) << "outside secure mode every folder is allowed";
    SetOptionKey(8);
    EXPECT_FALSE(CFileSelectRules::CheckAllowedPaths(paths));
    EXPECT_TRUE(CFileSelectRules::CheckAllowedPaths({inside}));
    ClearOptionKey(8);
}

} // namespace

#include "forms/FileListRules.h"

namespace {

TEST(FileListRules, StatusChoiceOfTheList)
{
    struct Case {
        std::uint16_t status;
        std::int32_t choice;
        bool listed;
    };
    const Case cases[] = {
        {128, 0, false},  // never listed while all statuses are chosen
        {1, 0, true},
        {4, 4, true},
        {6, 4, true},     // shares the bit
        {2, 4, false},
        {128, 128, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowPassesStatusChoice(c.status, c.choice, 0), c.listed) << c.status << " / " << c.choice;
    // A large mask asks the file itself.
    EXPECT_TRUE(RowPassesStatusChoice(2, 4, 256, [] { return 4; }));
}

// The result is 1 when the first row sorts before the second, else 0. The sign of the column
// number gives the direction; the names and times run in opposite orders, so a mix-up of columns 1
// and 3 would show.
TEST(FileListRules, RowOrderByColumn)
{
    SFileAttributeRow older, newer;
    older.fileName = u"b.SMP"_s;
    newer.fileName = u"a.SMP"_s;
    older.lastWriteTime = 100;
    newer.lastWriteTime = 200;
    EXPECT_EQ(CompareFileRows(older, newer, 3), 1) << "the older time is less";
    // A negative column inverts the answer: the older row is less by time, so 1 turns into 0.
    EXPECT_EQ(CompareFileRows(older, newer, -3), 0);
    EXPECT_EQ(CompareFileRows(newer, older, 1), 1) << "file names by collation";
    EXPECT_EQ(CompareFileRows(older, older, -1), 1) << "not less counts for the other direction";
}

} // namespace
