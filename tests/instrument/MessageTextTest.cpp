#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/MessageTextExpansion.h"

#include <gtest/gtest.h>

namespace {

using namespace CFmtNum;

class MessageText : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetExpansionTables();
        RegisterReadingExpansions();
    }
    void TearDown() override { ResetExpansionTables(); }
};

TEST_F(MessageText, MessageNumbersToTextNumbers)
{
    const struct {
        std::int32_t message;
        std::int32_t text;
    } cases[] = {
        {0, 30281},    {28, 30309},   {29, 0},      {200, 30329}, {244, 30373}, {245, 0},
        {1019, 30242}, {1020, 0},     {1126, 30276}, {1127, 0},   {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextNumberFor(c.message), c.text) << c.message;
    EXPECT_TRUE(ExpandFromValues(29, {1.0}, nullptr).GetText().IsEmpty());

    // Registering again appends ranges behind the first ones: no number changes.
    RegisterReadingExpansions();
    EXPECT_EQ(TextNumberFor(1126), 30276);

    ResetExpansionTables();
    EXPECT_EQ(TextNumberFor(1234), 1234); // without ranges the number is the text number
}

TEST_F(MessageText, SecondsAndDecimalsTags)
{
    const struct {
        const char16_t* pattern;
        std::vector<double> values;
        const char16_t* text;
        std::size_t items;
    } cases[] = {
        {u"[SEC] s", {0.2}, u"1 s", 1},
        {u"[SEC] s", {2.5}, u"3 s", 1},
        {u"[SEC] s", {0.0}, u"1 s", 1},
        {u"[sec]", {-7.0}, u"1", 1},
        {u"[2]", {3.14159}, u"3.14", 1},
        {u"[2]", {}, u"[2]", 0},
        {u"[1] and [1]", {2.0}, u"2.0 and [1]", 1},
        {u"[0", {5.4}, u"5", 1},          // no closing bracket: the rest is the tag
        {u"a [NOTATAG] b", {1.0}, u"a [NOTATAG] b", 0},
        {u"[G]", {2.0}, u"[G]", 0},       // the gas tag needs a unit
    };
    for (const auto& c : cases) {
        const SExpandedText out = ExpandTemplateFromValues(CStr(c.pattern), c.values, nullptr);
        EXPECT_EQ(out.GetText(), CStr(c.text)) << CStr(c.pattern);
        EXPECT_EQ(out.items.size(), c.items) << CStr(c.pattern);
    }
}

TEST_F(MessageText, PressureAndUnitsTagsRecordOneItem)
{
    const CStr expected = DPressure2(12.345).GetEditText() + u" " + DPressure0().GetUnitsText();
    for (const char16_t* pattern : {u"[PR2] [PR-U]", u"[pr2] [pr-u]", u"[PR2] [PR-U][G]"}) {
        const SExpandedText out = ExpandTemplateFromValues(CStr(pattern), {12.345}, nullptr);
        EXPECT_TRUE(out.GetText().Find(expected) == 0) << out.GetText();
        ASSERT_EQ(out.items.size(), 1u);
        EXPECT_TRUE(out.items[0].IsNumber());
        EXPECT_DOUBLE_EQ(out.items[0].GetValue(), 12.345);
    }
    // A units tag takes no value, so the pressure after it takes the first one.
    const SExpandedText units = ExpandTemplateFromValues(CStr(u"[PR-U] [PR2]"), {12.345}, nullptr);
    EXPECT_EQ(units.GetText(), DPressure0().GetUnitsText() + u" " + DPressure2(12.345).GetEditText());
}

// Every reading tag writes its own quantity type: the value (given in base
// units, outside the type's limits too) as that type's edit text in the
// user's unit, a units tag as that type's units text.
TEST_F(MessageText, EveryReadingTagWritesItsQuantityType)
{
    const double value = 1234.56789; // above every type's upper limit: not clamped
    const struct {
        const char16_t* tag;
        CStr text;
        std::size_t items;
    } cases[] = {
        {u"[PR0]", DPressure0(value).GetEditText(), 1},    {u"[PR1]", DPressure1(value).GetEditText(), 1},
        {u"[PR2]", DPressure2(value).GetEditText(), 1},    {u"[PR3]", DPressure3(value).GetEditText(), 1},
        {u"[PR4]", DPressure4(value).GetEditText(), 1},    {u"[PR5]", DPressure5(value).GetEditText(), 1},
        {u"[VAS2]", DVolAdsSpec2(value).GetEditText(), 1}, {u"[VA1]", DVolAds1(value).GetEditText(), 1},
        {u"[VAC0]", DMCVacLevel(value).GetEditText(), 1},  {u"[VAC1]", DMCVacLevel1(value).GetEditText(), 1},
        {u"[TEMPC0]", DCelsius0(value).GetEditText(), 1},  {u"[PR-U]", DPressure0().GetUnitsText(), 0},
        {u"[VAS-U]", DVolAdsSpec2().GetUnitsText(), 0},    {u"[VA-U]", DVolAds1().GetUnitsText(), 0},
        {u"[VAC-U]", DMCVacLevel().GetUnitsText(), 0},     {u"[TEMPC-U]", DCelsius0().GetUnitsText(), 0},
    };
    for (const auto& c : cases) {
        const SExpandedText out = ExpandTemplateFromValues(CStr(c.tag), {value}, nullptr);
        EXPECT_EQ(out.GetText(), c.text) << CStr(c.tag);
        ASSERT_EQ(out.items.size(), c.items) << CStr(c.tag);
        if (c.items != 0)
            EXPECT_EQ(out.items[0].GetValue(), value) << CStr(c.tag);
    }
    // The decimals differ where the types differ (the default units here).
    EXPECT_NE(DMCVacLevel(value).GetEditText(), DMCVacLevel1(value).GetEditText());
    EXPECT_NE(DPressure4(value).GetEditText(), DPressure5(value).GetEditText());
    EXPECT_NE(DPressure0(value).GetEditText(), DPressure1(value).GetEditText());
}

// A tag registered before keeps its first type: registering the readings
// again, or after another module took the tag, changes nothing.
TEST_F(MessageText, FirstRegistrationOfATagWins)
{
    ResetExpansionTables();
    RegisterExpandType(u"[pr2]", TBasicConverter<DPressure5>::Instance());
    RegisterReadingExpansions();
    EXPECT_EQ(ExpandTemplateFromValues(CStr(u"[PR2]"), {1.5}, nullptr).GetText(), DPressure5(1.5).GetEditText());
    EXPECT_EQ(ExpandTemplateFromValues(CStr(u"[PR3]"), {1.5}, nullptr).GetText(), DPressure3(1.5).GetEditText());
}

TEST_F(MessageText, GasTagNamesTheUnitsInlet)
{
    CInstConfig5130 config(7);
    config.SetGasPortName(2, CStr(u"N2"));
    EXPECT_EQ(ExpandTemplateFromValues(CStr(u"inlet [G]"), {2.0}, &config).GetText(), CStr(u"inlet N2"));
    EXPECT_EQ(ExpandTemplateFromValues(CStr(u"inlet [G]"), {9.0}, &config).GetText(), CStr(u"inlet "));
}

TEST_F(MessageText, ItemsExpandAgainAndAreKept)
{
    const std::vector<SExpandItem> items{SExpandItem(0.0, CStr(u"text")), SExpandItem(3.14159)};
    const SExpandedText out = ExpandTemplateFromItems(CStr(u"[1] [2] [3]"), items, nullptr);
    EXPECT_EQ(out.GetText(), CStr(u"0.0 3.14 [3]")); // a text item counts as 0
    EXPECT_EQ(out.items.size(), 2u);
    EXPECT_EQ(out.items[0].GetText(), CStr(u"text"));
    EXPECT_EQ(out.items[0].GetValue(), 0.0);
}

TEST_F(MessageText, LinkStatusTextOfAnUnknownMessageIsEmpty)
{
    CInstConfig5130 config(7);
    const float values[4] = {1, 2, 3, 4};
    const CLinkConfig& link = config;
    EXPECT_TRUE(link.BuildStatusText(29, values).IsEmpty());
}

} // namespace
