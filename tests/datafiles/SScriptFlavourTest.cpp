/*
 * Checks the script flavours with their file patterns, value formats, named items and step
 * palette, and the pool of record sets. GetScriptFlavour hands out shared objects that outlast a
 * test, and the document kind registrar is set outside any flavour, so a test that changes either
 * puts it back before it ends. The other tests work on a flavour or pool of their own.
 */
#include "datafiles/SScriptFlavour.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScriptFlavour, NumbersOtherThanOneAreTheStandardFlavour)
{
    // Compared by address: 0, 2 and -1 must give the very same object, not equal copies.
    SScriptFlavour& standard = GetScriptFlavour(0);
    EXPECT_EQ(&GetScriptFlavour(2), &standard);
    EXPECT_EQ(&GetScriptFlavour(-1), &standard);
    EXPECT_NE(&GetScriptFlavour(1), &standard);

    struct SCase {
        int number;
        const char16_t* analysis;
        int analysisKind;
        const char16_t* report;
        int reportKind;
        const char16_t* service;
        int serviceKind;
        int documentKind;
    };
    // Number 7 must match number 0 in every column, while number 1 differs in every one.
    const SCase cases[] = {
        {0, u"*.SAC", 19, u"*.SRO", 20, u"*.SVT", 18, 1050},
        {7, u"*.SAC", 19, u"*.SRO", 20, u"*.SVT", 18, 1050},
        {1, u"*.SAC-067", 24, u"*.SRO-067", 25, u"*.SVT-067", 23, 1620},
    };
    for (const SCase& c : cases) {
        const SScriptFlavour& f = GetScriptFlavour(c.number);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(f.AnalysisScriptPattern(), CStr(c.analysis));
        EXPECT_EQ(f.AnalysisScriptKind(), c.analysisKind);
        EXPECT_EQ(f.ReportScriptPattern(), CStr(c.report));
        EXPECT_EQ(f.ReportScriptKind(), c.reportKind);
        EXPECT_EQ(f.ServiceScriptPattern(), CStr(c.service));
        EXPECT_EQ(f.ServiceScriptKind(), c.serviceKind);
        EXPECT_EQ(f.ServiceDocumentKind(), c.documentKind);
    }
}

TEST(ScriptFlavour, FormatsValuesByEntryAndRefusesEntriesPastTheCount)
{
    // In each entry the second number is the width, the third the decimals, and the last picks
    // fixed (0) or exponent (1) form. So 1.5 becomes 1.500 padded to 10 characters, and 12345
    // becomes 1.23e+04 padded to 12. The table is static so that it stays valid while the shared
    // flavour is in use.
    static const SScriptVariableFormat formats[] = {{0, 10, 3, 0}, {0, 12, 2, 1}};
    SScriptFlavour& flavour = GetScriptFlavour(1);
    flavour.SetVariableFormats(2, formats, nullptr);

    const CStr fixed = FormatScriptValue(0, 1, 1.5);
    EXPECT_EQ(fixed, u"     1.500"_s);
    EXPECT_EQ(FormatScriptValue(1, 1, 12345.0), u"    1.23e+04"_s);
    EXPECT_TRUE(FormatScriptValue(2, 1, 1.0).IsEmpty());  // equal to the count
    EXPECT_TRUE(FormatScriptValue(-1, 1, 1.0).IsEmpty());
    // The other flavour has no formats of its own.
    EXPECT_TRUE(FormatScriptValue(0, 0, 1.5).IsEmpty());
    // Flavour 1 is shared, so its formats are taken out again for later tests.
    flavour.SetVariableFormats(0, nullptr, nullptr);
}

TEST(ScriptFlavour, NamedItemsKeepTheirFirstTextAndGiveEmptyPastTheEnd)
{
    SScriptFlavour flavour(0);
    flavour.AddNamedItem(5, 1344);
    flavour.AddNamedItem(1, 1343);
    flavour.AddNamedItem(5, 1347); // ignored: item 5 is present
    ASSERT_EQ(flavour.GetNamedItemCount(), 2u);
    // Item 1 was added second but comes first, and item 5 keeps 1344 rather than the later 1347.
    EXPECT_EQ(flavour.GetNamedItemText(0), CStr(1343)); // item-number order
    EXPECT_EQ(flavour.GetNamedItemText(1), CStr(1344));
    EXPECT_TRUE(flavour.GetNamedItemText(2).IsEmpty());
}

// A step whose activity is fixed by the test, so that the palette search has a known answer.
class CTestStep : public CScrStepPrototype {
public:
    explicit CTestStep(bool active) : m_active(active) {}
    bool IsActive() const override { return m_active; }

private:
    bool m_active;
};

TEST(ScriptFlavour, PaletteRegistersTheDocumentKindsFirstAndFindsTheFirstActiveStep)
{
    std::vector<int> registered;
    SetScriptDocumentKindRegistrar([&registered](int flavour) { registered.push_back(flavour); });
    SScriptFlavour flavour(1);
    std::vector<std::unique_ptr<CScrStepPrototype>> steps;
    steps.push_back(std::make_unique<CTestStep>(false));
    steps.push_back(std::make_unique<CTestStep>(true));
    steps.push_back(std::make_unique<CTestStep>(true));
    // Taken before the move below, which hands the steps to the flavour and leaves the local
    // vector without them.
    CScrStepPrototype* expected = steps[1].get();
    flavour.SetStepPalette(u"steps"_s, 3, std::move(steps));
    // The registrar refers to the local vector, so it must be removed before that vector goes out
    // of scope.
    SetScriptDocumentKindRegistrar(nullptr);

    EXPECT_EQ(registered, std::vector<int>{1});
    // The second and third steps are both active; the earlier one wins.
    EXPECT_EQ(flavour.FirstActiveStep(), expected);
    flavour.FreePalette();
    EXPECT_EQ(flavour.FirstActiveStep(), nullptr);
    EXPECT_TRUE(flavour.palette.empty());
}

TEST(RecordSetPool, SortsByCodeUnitsAndAnswersNoneForAMissingSet)
{
    // The 7 is passed on to the sets as their owner, as the last check shows.
    CScrRecordSetPool pool(7);
    pool.AddSet(u"a"_s);
    pool.AddSet(u"B"_s);
    pool.AddSet(u"Ba"_s);
    ASSERT_EQ(pool.GetCount(), 3);
    // 'B' (0x42) sorts before 'a' (0x61); a prefix sorts first.
    EXPECT_EQ(pool.GetAt(0)->name, u"B"_s);
    EXPECT_EQ(pool.GetAt(1)->name, u"Ba"_s);
    EXPECT_EQ(pool.GetAt(2)->name, u"a"_s);
    EXPECT_EQ(pool.IndexOfSet(u"a"_s), 2);
    EXPECT_EQ(pool.IndexOfSet(u"B"_s), 0);
    // A missing set is not mistaken for the first one.
    EXPECT_EQ(pool.IndexOfSet(u"missing"_s), CScrRecordSetPool::kNone);
    EXPECT_EQ(pool.FindSet(u"missing"_s), nullptr);
    EXPECT_EQ(pool.FindSet(u"Ba"_s)->owner, 7);
}

TEST(RecordSetPool, ReleaseRemovesASetWithItsLastReference)
{
    CScrRecordSetPool pool;
    SScrRecordSet* shared = pool.AddSet(u"shared"_s);
    // AddSet already counts one reference, so the set now has two and needs two calls of Release.
    shared->references++; // a second record step takes it
    shared->SetChannelCount(4);
    EXPECT_EQ(shared->GetChannelCount(), 4u);
    pool.AddSet(u"single"_s);

    // 0xFFFF means that the set is still referenced and stays in the pool. Any other result means
    // that the last reference is gone and the set was removed.
    EXPECT_EQ(shared->Release(), 0xFFFF);
    EXPECT_EQ(pool.FindSet(u"shared"_s), shared);
    EXPECT_EQ(shared->references, 1);

    EXPECT_NE(pool.FindSet(u"single"_s)->Release(), 0xFFFF);
    EXPECT_EQ(pool.FindSet(u"single"_s), nullptr);
    // The last reference goes here, so shared must not be used after this line.
    EXPECT_NE(shared->Release(), 0xFFFF);
    EXPECT_EQ(pool.GetCount(), 0);
}

} // namespace
