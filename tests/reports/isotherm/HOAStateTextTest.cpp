// The heat-of-adsorption state text, the quantity files and the quantity
// list's grid rules, without windows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/UnitCategories.h"
#include "reports/isotherm/HOAQuantityList.h"
#include "reports/isotherm/HOAStateText.h"

namespace {

// Checks the state text, the quantity files and the list rules on plain strings and vectors, with
// no window open. A state goes out through WriteHOAText and returns through ReadHOAText, so layout
// and values are both checked, while hand-written texts cover odd and damaged input. The list
// tests edit a vector in place through the hoaquantities functions, whose result says whether the
// edit was accepted. The display test switches the shared gas-adsorbed unit and puts it back at
// its end.
SHOAState WorkedState()
{
    SHOAState s;
    s.quantities = {0.5, 1.0, 2.0};
    // The last argument holds one character per quantity, so "111" ticks all three quantities set
    // above.
    AddHOASample(s, CStr(u"/data/a77.SMP"), 77.3, "111");
    AddHOASample(s, CStr(u"/data/b87.SMP"), 87.3, "111");
    s.logoPath = CStr(u"/root/zullogo.emf");
    return s;
}

const char kWorkedText[] = "3\r\n0.5\r\n1\r\n2\r\n2\r\n"
                           "/data/a77.SMP\r\n77.3 1 1 1\r\n"
                           "/data/b87.SMP\r\n87.3 1 1 1\r\n"
                           "1\r\nHeat of adsorption\r\n1 2 0.25\r\n/root/zullogo.emf\r\n1 1 1\r\n1 0\r\n0 0 0\r\n";

std::string WithoutCR(std::string text)
{
    std::erase(text, '\r');
    return text;
}

TEST(HOAStateText, WorkedFileIsWrittenLineForLineAndReadsBackToTheSameText)
{
    const CStr title(u"Heat of adsorption");
    // WorkedState sets no title, so the title passed here is written. It does set a logo, so the
    // fallback "x" must not appear in the text.
    const std::string written = WriteHOAText(WorkedState(), title, CStr(u"x"));
    EXPECT_EQ(written, kWorkedText);

    for (const std::string& text : {written, WithoutCR(written)}) {
        // A new state for each pass, so the second reading cannot succeed on values left by the
        // first.
        SHOAState back;
        ASSERT_EQ(ReadHOAText(text, back), EHOARead::kOk);
        EXPECT_EQ(back.quantities, (std::vector<double>{0.5, 1.0, 2.0}));
        ASSERT_EQ(back.sampleFiles.size(), 2u);
        EXPECT_EQ(back.sampleFiles[1].ToUtf8(), "/data/b87.SMP");
        EXPECT_EQ(back.temperatures, (std::vector<double>{77.3, 87.3}));
        EXPECT_EQ(back.selections, (std::vector<std::string>{"111", "111"}));
        EXPECT_EQ(back.logoPath.ToUtf8(), "/root/zullogo.emf");
        // Holds for the text without carriage returns too: either line ending is read, but CR LF
        // is written.
        EXPECT_EQ(WriteHOAText(back, title, CStr(u"x")), written);
    }
}

TEST(HOAStateText, EmptyTitleAndLogoAreWrittenAsTheirDefaults)
{
    SHOAState s;
    s.quantities = {1.0};
    const std::string text = WriteHOAText(s, CStr(u"T"), CStr(u"/root/zullogo.emf"));
    EXPECT_NE(text.find("\r\nT\r\n1 2 0.25\r\n/root/zullogo.emf\r\n"), std::string::npos) << text;
}

TEST(HOAStateText, SamplesAreOrderedByTemperatureAndListedOnce)
{
    SHOAState s;
    // The second /b, at 20, is dropped and the first keeps its 87.3. Sorting then puts /a at 77.3
    // ahead of it, although the file lists /b first.
    ASSERT_EQ(ReadHOAText("0\n3\n/b\n87.3\n/a\n77.3\n/b\n20\n1\nT\n1 2 0.25\nL\n1 1 1\n1 0\n0 0 0\n", s),
              EHOARead::kOk);
    // Nq = 0: the list holds the placeholder, sample lines hold only T.
    EXPECT_EQ(s.quantities, (std::vector<double>{0.0001}));
    ASSERT_EQ(s.sampleFiles.size(), 2u);
    EXPECT_EQ(s.sampleFiles[0].ToUtf8(), "/a");
    EXPECT_EQ(s.sampleFiles[1].ToUtf8(), "/b");
    EXPECT_EQ(s.temperatures[1], 87.3);

    // Same temperature: after the one already there.
    EXPECT_EQ(AddHOASample(s, CStr(u"/c"), 77.3, ""), 1);
    // The result is the index of the new sample, or -1 when its path is already listed. The
    // different temperature, 10, does not make /c a new sample.
    EXPECT_EQ(AddHOASample(s, CStr(u"/c"), 10.0, ""), -1);
}

TEST(HOAStateText, DamagedFilesStopWithTheReadErrorKeepingWhatWasRead)
{
    struct Case {
        const char* name;
        std::string text;
        EHOARead result;
        // The numbers of quantities and samples still in the state after the reading stops.
        std::size_t quantities, samples;
    };
    const std::string longPath(255, 'p');
    // A sample count larger than the remaining lines can hold is refused before any sample is
    // read: with 7 announced, even the complete /a is not kept. With a believable count, the
    // samples before the bad line stay, and a sample whose temperature fails is not added.
    const Case cases[] = {
        {"empty", "", EHOARead::kUnreadable, 0, 0},
        {"words", "hello\n", EHOARead::kUnreadable, 0, 0},
        {"Nq above the list maximum", "1001\n1\n", EHOARead::kReadError, 0, 0},
        {"Nq beyond the file's lines", "4000000000\n1\n2\n", EHOARead::kReadError, 0, 0},
        {"Ns beyond the file's lines", "1\n1\n7\n/a\n77 1\n", EHOARead::kReadError, 1, 0},
        {"path line too long", "1\n1\n2\n/a\n77 1\n" + longPath + "\n87 1\n", EHOARead::kReadError, 1, 1},
        {"temperature not a number", "1\n1\n1\n/a\nx 1\n", EHOARead::kReadError, 1, 0},
    };
    for (const Case& c : cases) {
        SHOAState s;
        EXPECT_EQ(ReadHOAText(c.text, s), c.result) << c.name;
        EXPECT_EQ(s.quantities.size(), c.quantities) << c.name;
        EXPECT_EQ(s.sampleFiles.size(), c.samples) << c.name;
    }
    // A path of 254 characters is still read.
    SHOAState s;
    // The text ends after its sample, so the title, logo and later lines may be absent without an
    // error.
    EXPECT_EQ(ReadHOAText("1\n1\n1\n" + std::string(254, 'p') + "\n77 1\n", s), EHOARead::kOk);
    EXPECT_EQ(s.sampleFiles.size(), 1u);
    // So is one of 254 characters of an older file in Windows-1252, which
    // takes twice the bytes once saved as UTF-8 and still reads back.
    SHOAState older;
    // The 254 characters become 508 bytes in UTF-8, so the path limit has to count characters, not
    // bytes.
    ASSERT_EQ(ReadHOAText("1\n1\n1\n" + std::string(254, '\xE9') + "\n77 1\n", older), EHOARead::kOk);
    SHOAState saved;
    EXPECT_EQ(ReadHOAText(WriteHOAText(older, CStr(u"T"), CStr(u"L")), saved), EHOARead::kOk);
    ASSERT_EQ(saved.sampleFiles.size(), 1u);
    EXPECT_EQ(saved.sampleFiles[0], older.sampleFiles[0]);
}

TEST(HOAStateText, PathsAreUtf8WithAWindows1252Fallback)
{
    EXPECT_EQ(DecodePathLine("/d\xC3\xA9p\xC3\xB4t").ToUtf8(), "/d\xC3\xA9p\xC3\xB4t");
    // E9 followed by "p" is not valid UTF-8, so the line is decoded as Windows-1252 and gives the
    // same text as above.
    EXPECT_EQ(DecodePathLine("/d\xE9p\xF4t").ToUtf8(), "/d\xC3\xA9p\xC3\xB4t");
    SHOAState s;
    s.quantities = {1.0};
    // The literal is split because "d" and "e" are hex digits and would otherwise be taken into
    // the \xBC escape.
    AddHOASample(s, CStr::FromUtf8("/m\xC3\xBC" "de.SMP"), 77.3, "1");
    SHOAState back;
    ASSERT_EQ(ReadHOAText(WriteHOAText(s, CStr(u"T"), CStr(u"L")), back), EHOARead::kOk);
    EXPECT_EQ(back.sampleFiles[0].ToUtf8(), "/m\xC3\xBC" "de.SMP");
}

TEST(HOAStateText, QuantityUsableOnceTwoSamplesTickIt)
{
    SHOAState s = WorkedState();
    // The arguments are the sample, then the quantity, both from 0. Clearing this tick leaves
    // quantity 2 with only the first sample's.
    s.SetSelected(1, 2, false);
    EXPECT_FALSE(s.IsQuantityUsable(2));
    EXPECT_TRUE(s.IsQuantityUsable(1));
    s.SetSelected(1, 2, true);
    EXPECT_TRUE(s.IsQuantityUsable(2));
}

TEST(HOAQuantityFile, ReadsInOrderAndWritesOnePerLine)
{
    // Starts as true, so the check below shows that a good reading clears it.
    bool error = true;
    const auto list = hoaquantities::FromFileValues(ReadQuantityText("0.2\r\n0.1\n0.3\r\n", error));
    EXPECT_FALSE(error);
    EXPECT_EQ(list, (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(WriteQuantityText(list), "0.1\r\n0.2\r\n0.3\r\n");

    // An empty file gives the placeholder 0.0001, not an empty list.
    EXPECT_EQ(hoaquantities::FromFileValues(ReadQuantityText("", error)), (std::vector<double>{0.0001}));
    // A file of 1001 quantities: the first 1000 are taken.
    std::string longFile;
    for (int k = 1; k <= 1001; ++k)
        longFile += std::to_string(k / 10.0) + "\r\n";
    // The values run from 0.1 to 100.1. The 1000th is 100.0 and 100.1 is left out.
    const auto capped = hoaquantities::FromFileValues(ReadQuantityText(longFile, error));
    ASSERT_EQ(capped.size(), 1000u);
    EXPECT_NEAR(capped.back(), 100.0, 1e-9);
    // Reading stops at the first line that is no number: 1 and 2 are kept, and the 3 after it is
    // not reached.
    EXPECT_EQ(ReadQuantityText("1\n2\nnot\n3\n", error), (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE(error);
}

TEST(HOAQuantityList, RowCommands)
{
    using V = std::vector<double>;
    V l{1, 2, 4};
    // Before the first row the new value is halfway from 0, here 0.5. Between two rows it is their
    // midpoint, so 2 and 4 give 3.
    EXPECT_TRUE(hoaquantities::InsertAt(l, 0));
    EXPECT_EQ(l, (V{0.5, 1, 2, 4}));
    l = {1, 2, 4};
    EXPECT_TRUE(hoaquantities::InsertAt(l, 2));
    EXPECT_EQ(l, (V{1, 2, 3, 4}));
    l = {1, 2, 4};
    // Repeats the last step: 4 + (4 - 2) = 6. A single value steps from 0, so 3 gives 6.
    EXPECT_TRUE(hoaquantities::Append(l));
    EXPECT_EQ(l, (V{1, 2, 4, 6}));
    l = {3};
    EXPECT_TRUE(hoaquantities::Append(l));
    EXPECT_EQ(l, (V{3, 6}));
    l = {0.0001};
    // Twice the starting value is no quantity anybody chose either.
    EXPECT_FALSE(hoaquantities::Append(l));
    EXPECT_FALSE(hoaquantities::InsertAt(l, 0));
    EXPECT_FALSE(hoaquantities::DeleteAt(l, 0));
    EXPECT_EQ(l, (V{0.0001}));
}

// Append stops at the most quantities the list holds.
TEST(HOAQuantityList, AppendStopsAtTheMostQuantities)
{
    std::vector<double> l;
    // Starting at 1 leaves exactly one free place, so the first Append fits and the second is
    // refused.
    for (std::size_t i = 1; i < hoaquantities::kMaxCount; ++i)
        l.push_back(static_cast<double>(i));
    EXPECT_TRUE(hoaquantities::Append(l));
    EXPECT_EQ(l.size(), hoaquantities::kMaxCount);
    EXPECT_FALSE(hoaquantities::Append(l));
    EXPECT_EQ(l.size(), hoaquantities::kMaxCount);
}

// A quantity above 0 reads above 0 in every unit, with no more decimals
// than it needs: the starting value, 0.0001 cm3/g STP, in mmol/g too.
TEST(HOAQuantityList, AQuantityAboveZeroNeverReadsZero)
{
    // The active unit is shared by the whole program, so it is remembered here for the tests that
    // follow.
    const std::int16_t before = units::GasAdsorbed.GetActiveUnit();
    const struct {
        std::int16_t unit;
        double quantity;
        const char* shown;
    } cases[] = {
        {27, 0.0001, "0.0001"},
        {26, 0.0001, "0.000004"},
        {26, 40.0, "1.78459"},
        {27, 0.0, "0.0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << " " << c.quantity);
        ASSERT_TRUE(units::GasAdsorbed.SetActiveUnit(c.unit));
        // In unit 26 the value 0.0001 is about 0.0000045, which four decimals would show as
        // 0.0000. Decimals are added until a digit other than 0 appears.
        EXPECT_EQ(hoaquantities::ShownText(c.quantity).ToUtf8(), c.shown);
    }
    units::GasAdsorbed.SetActiveUnit(before);
}

TEST(HOAQuantityList, TypedValuesKeepTheListRising)
{
    const std::vector<double> l{1, 2, 4};
    // A middle row must stay between its neighbours, here 1 and 4, so 5 is refused and 3 fits.
    EXPECT_FALSE(hoaquantities::IsValidAt(l, 1, 5));
    EXPECT_TRUE(hoaquantities::IsValidAt(l, 1, 3));
    // No later row limits the last one, yet 10000 is refused: quantities also have an upper limit.
    EXPECT_FALSE(hoaquantities::IsValidAt(l, 2, 10000));
    // The first row takes any quantity above 0, never 0: a heat of
    // adsorption at no loading means nothing.
    EXPECT_TRUE(hoaquantities::IsValidAt(l, 0, 0.5));
    EXPECT_FALSE(hoaquantities::IsValidAt(l, 0, 0));
}

TEST(HOAQuantityList, RangesFillInWithoutRepeats)
{
    using V = std::vector<double>;
    V l{0.0001};
    // Three points from 1 to 2 are 0.5 apart, and they replace the placeholder instead of joining
    // it.
    hoaquantities::AddRange(l, 1, 2, 3);
    EXPECT_EQ(l, (V{1, 1.5, 2}));
    l = {1, 1.5, 2, 5};
    hoaquantities::AddRange(l, 1, 2, 3);
    EXPECT_EQ(l, (V{1, 1.5, 2, 5}));
    l = {1.2, 5};
    // Existing values stay, and the new points are merged around them in rising order.
    hoaquantities::AddRange(l, 1, 2, 3);
    EXPECT_EQ(l, (V{1, 1.2, 1.5, 2, 5}));
    l = {4};
    // Both points of a range without width are 3, so 3 is added once.
    hoaquantities::AddRange(l, 3, 3, 2);
    EXPECT_EQ(l, (V{3, 4}));
}

} // namespace
