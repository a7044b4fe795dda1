// Stored forms of the script reports and their items: every kind round
// trips, older versions read as they were written, and the data report's
// generation and verdicts for a missing or empty table.

#include "analysisscripts/CScrShowIfData.h"
#include "foundation/BinaryIO.h"
#include "reports/framework/CReportModel.h"
#include "reports/framework/CReportTableData.h"
#include "scriptreports/CScrRpt1DStat.h"
#include "scriptreports/CScrRpt2DStat.h"
#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptGraph.h"
#include "scriptreports/CScrRptHistogram.h"
#include "scriptreports/CScrRptItem.h"
#include "scriptreports/CScrRptSummary.h"
#include "scriptreports/CScrRptSummaryVar.h"
#include "scriptreports/CScrSummarySubRpt.h"
#include "scriptreports/CScrRptTable.h"
#include "scriptreports/ScrReportFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks stored records from two sides. Items and reports built in memory are written, read back
// and compared byte for byte through Bytes. Older layouts are written out by hand with bin::Write
// and read by the current classes, whose fields are then compared one by one. In those hand-built
// streams the order and width of the writes are the record layout itself, so moving or retyping
// one line changes the format under test. The last tests build reports in a CReportModel and look
// at the resulting texts, with Rows turning option tables into label and value pairs. The fixture
// holds no data; its setup registers the show-if versions before each test body runs.
class ScrReportRecords : public ::testing::Test {
protected:
    // The two choice counts met below match this list: a step's version 1 record has seven choices
    // and the current version has eight. Flavour 1 is left unregistered here, and the graph test
    // relies on it naming no condition.
    void SetUp() override { RegisterShowIfVersions(0, {0, 7, 8}); }
};

std::string Bytes(const CDataContainer& c)
{
    // EXPECT_TRUE is used because ASSERT_TRUE returns without a value and cannot stand in a
    // function that returns a string. After a failed write the test is marked failed, yet the
    // caller still gets the bytes written so far.
    std::ostringstream os;
    EXPECT_TRUE(c.Write(os));
    return os.str();
}

TEST_F(ScrReportRecords, EveryItemKindRoundTrips)
{
    // The five kinds match the five casts below, so each pass changes at least one field of its
    // own type. A new kind needs a higher bound here and a branch that sets one of its fields.
    for (std::uint16_t kind = 0; kind <= 4; ++kind) {
        std::unique_ptr<CScrRptItem> item = CreateScrRptItem(kind, 0);
        ASSERT_NE(item, nullptr);
        item->SetTitle(u"Ramp check"_s);
        // Clearing the always flag and setting one choice moves the show-if record away from its
        // defaults. A reader that skipped it would write different bytes in the second pass.
        item->GetShowIf().condition = 0;
        item->GetShowIf().choices[1] = CScrShowIfData::kNotSet;
        if (auto* g = dynamic_cast<CScrRptGraph*>(item.get())) {
            // 70000 does not fit in 16 bits: a count stored that narrowly would come back as 70000
            // - 65536 = 4464 and the byte comparison would fail.
            g->selection.firstCount = 70000;
            g->enabled[4] = 1;
            g->maximum[2] = 12.5;
        } else if (auto* s = dynamic_cast<CScrRpt1DStat*>(item.get())) {
            // Index 6 is the last of the seven one-variable statistics, and index 14 below is the
            // last of fifteen, so a loop that stops one short loses the text.
            s->Limits().upperFailMsg[6] = u"Drift"_s;
            s->Selection().windowMinutes = 7;
        } else if (auto* s2 = dynamic_cast<CScrRpt2DStat*>(item.get())) {
            s2->Limits().label[14] = u"dx"_s;
            s2->Selection().xMax = 3.25;
        } else if (auto* h = dynamic_cast<CScrRptHistogram*>(item.get())) {
            h->bins = 333;
        } else if (auto* t = dynamic_cast<CScrRptTable*>(item.get())) {
            t->kind[7] = CScrRptTable::kRecordTime;
        }
        const std::string stored = Bytes(*item);
        // GetSize must agree with what Write produces, because other tests in this file use it to
        // work out where a later item or report starts inside a stored body.
        EXPECT_EQ(stored.size(), item->GetSize()) << "kind " << kind;
        std::istringstream is(stored);
        std::unique_ptr<CScrRptItem> back = CreateScrRptItem(kind, 0);
        ASSERT_TRUE(back->Read(is)) << "kind " << kind;
        // Comparing the second writing with the first covers the whole record without naming its
        // fields. It works because the values set above differ from those of a newly created item.
        EXPECT_EQ(Bytes(*back), stored) << "kind " << kind;
        // The stored condition is 0, so once it has been kept the right-hand side is false and the
        // check holds whatever IsShown returns for a null pointer.
        EXPECT_FALSE(back->IsShown(nullptr) && back->GetShowIf().condition == 1) << "condition kept";
    }
}

// A graph record of version 5, 2 or 1 written field by field (version 1
// holds three positions and one enabled flag, for position 2).
std::string OldGraph(std::uint8_t version, std::uint32_t condition, std::uint16_t oldX)
{
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, version);
    if (version == 5)
        bin::Write<std::uint32_t>(os, condition);
    SScrRecordSelection selection;
    selection.Write(os, false);
    bin::Write<std::uint16_t>(os, 0);  // symbols
    bin::Write<std::uint16_t>(os, 1);  // lines
    // This count drives the four per-position loops below, so a version 1 record is shorter in
    // each of those blocks and not just at its end.
    const std::size_t positions = version <= 1 ? 3 : 7;
    const std::uint16_t ids[7] = {3, 4, 5, 5, 5, 5, 5};
    for (std::size_t i = 0; i < positions; ++i)
        bin::Write<std::uint16_t>(os, ids[i]);
    for (std::size_t i = 0; i < positions; ++i)
        bin::Write<std::uint16_t>(os, 0); // logarithmic
    for (std::size_t i = 0; i < positions; ++i)
        bin::Write<std::uint16_t>(os, 1);
    // One run of doubles covers both the minimum and the maximum of each position: 6 values for
    // three positions, 14 for seven. All are 2.0, so the tests can tell a value that was read from
    // the default 0.0.
    for (std::size_t i = 0; i < 2 * positions; ++i)
        bin::Write<double>(os, 2.0);
    // Up to version 2 the x axis is one 16-bit value, later two. The old value is translated on
    // reading: the tests expect 0 to give xMode 2 and 1 to give xMode 0.
    if (version <= 2) {
        bin::Write<std::uint16_t>(os, oldX);
    } else {
        bin::Write<std::uint16_t>(os, 1);
        bin::Write<std::uint16_t>(os, 1);
    }
    if (version <= 3) {
        std::string title(64, '\0');
        // Replacing as many zero bytes as the text has characters keeps the string at 64 bytes,
        // which the write below relies on. \"Legacy\" leaves 58 zero bytes after it.
        title.replace(0, 6, "Legacy");
        os.write(title.data(), 64);
    } else {
        CStr(u"Five"_s).Write(os);
    }
    // A version 1 record ends after this single flag. Returning here keeps the seven flags of
    // later versions out, which would otherwise be left unread and break the end-of-stream check.
    if (version <= 1) {
        bin::Write<std::uint16_t>(os, 1); // position 2 on
        return os.str();
    }
    for (int i = 0; i < 7; ++i)
        bin::Write<std::uint16_t>(os, i < 2 ? 1 : 0);
    return os.str();
}

TEST_F(ScrReportRecords, OlderGraphRecords)
{
    {
        CScrRptGraph graph(0);
        // Number 2 is counted from 1, so it must set choices[1]; 0 is kept for \"always\", as the
        // next block checks.
        std::istringstream is(OldGraph(5, 2, 0));
        ASSERT_TRUE(graph.Read(is));
        EXPECT_EQ(graph.GetShowIf().condition, 0) << "a condition number clears the always flag";
        EXPECT_EQ(graph.GetShowIf().choices[1], CScrShowIfData::kSet) << "and requires condition n - 1";
        EXPECT_EQ(graph.GetTitle(), u"Five"_s);
        EXPECT_EQ(graph.variable[1], 4);
    }
    {
        CScrRptGraph graph(0);
        std::istringstream is(OldGraph(5, 0, 0));
        ASSERT_TRUE(graph.Read(is));
        EXPECT_EQ(graph.GetShowIf().condition, 1) << "0 means always shown";
    }
    {
        // A number naming no condition of the flavour (eight in flavour 0,
        // none in flavour 1) clears the always flag and sets nothing; the
        // item is still shown and the rest of the record reads.
        const struct {
            std::int32_t flavour;
            std::uint32_t number;
            // 99 is larger than any index reached in the loop below, so the comparison with setAt
            // fails for each choice and kEither is expected throughout. Number 8 maps to index 7,
            // the last of eight, while 9 would map to index 8, just past the end. 0xFFFFFFFF is -1
            // when taken as a signed 32-bit value, so a check against the upper bound alone would
            // not be enough.
            std::size_t setAt; // 99: none
        } cases[] = {{0, 8, 7}, {0, 9, 99}, {0, 0xFFFFFFFFu, 99}, {1, 1, 99}};
        for (const auto& c : cases) {
            CScrRptGraph graph(c.flavour);
            std::istringstream is(OldGraph(5, c.number, 0));
            ASSERT_TRUE(graph.Read(is)) << c.number;
            EXPECT_EQ(graph.GetShowIf().condition, 0) << c.number;
            const std::vector<std::int32_t>& choices = graph.GetShowIf().choices;
            for (std::size_t i = 0; i < choices.size(); ++i)
                EXPECT_EQ(choices[i], i == c.setAt ? CScrShowIfData::kSet : CScrShowIfData::kEither) << c.number;
            // With no condition set in the run, an item that requires one is hidden and an item
            // whose choices are all kEither is shown. Of the four cases, only number 8 has a
            // requirement, so it is the only one expected to be hidden.
            const ScrRunConditions noneSet;
            EXPECT_EQ(graph.IsShown(&noneSet), c.setAt == 99) << c.number;
            // The title lies well after the condition number, so reading it correctly shows that
            // an unknown number did not move the stream position.
            EXPECT_EQ(graph.GetTitle(), u"Five"_s) << c.number;
        }
    }
    {
        CScrRptGraph graph(0);
        std::istringstream is(OldGraph(2, 0, 0));
        ASSERT_TRUE(graph.Read(is));
        EXPECT_EQ(graph.xMode, 2) << "old x value 0: the x variable";
        EXPECT_EQ(graph.selection.relative, 0);
        EXPECT_EQ(graph.GetTitle(), u"Legacy"_s);
    }
    {
        // Version 1: the three positions it holds are read, the fields after
        // them land where they belong, and positions 3 to 6 take the
        // defaults of a record without them.
        CScrRptGraph graph(0);
        std::istringstream is(OldGraph(1, 0, 1));
        ASSERT_TRUE(graph.Read(is));
        // If seven positions were read where three are stored, the reader would run past the end;
        // if it stopped early, bytes would remain. peek returning end of file rules out the
        // second, and the successful Read the first.
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << "the whole record is read, no more";
        EXPECT_EQ(graph.variable, (std::array<std::uint16_t, 7>{3, 4, 5, 1, 1, 1, 1}));
        EXPECT_EQ(graph.linear, (std::array<std::uint16_t, 7>{0, 0, 0, 1, 1, 1, 1}));
        EXPECT_EQ(graph.autoscale, (std::array<std::uint16_t, 7>{1, 1, 1, 1, 1, 1, 1}));
        EXPECT_EQ(graph.minimum, (std::array<double, 7>{2.0, 2.0, 2.0, 0.0, 0.0, 0.0, 0.0}));
        EXPECT_EQ(graph.maximum, (std::array<double, 7>{2.0, 2.0, 2.0, 0.0, 0.0, 0.0, 0.0}));
        EXPECT_EQ(graph.xMode, 0) << "old x value 1: the record time";
        EXPECT_EQ(graph.GetTitle(), u"Legacy"_s);
        // The stored flag accounts for position 2 alone. Positions 0 and 1 have no flag in this
        // version and must come out enabled, while positions 3 to 6 must come out disabled.
        EXPECT_EQ(graph.enabled, (std::array<std::uint16_t, 7>{1, 1, 1, 0, 0, 0, 0}));
    }
}

TEST_F(ScrReportRecords, OlderStatisticsAndTableRecords)
{
    {
        // One-variable statistics, version 1: five show flags, narrow title.
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, 1);
        bin::Write<std::uint16_t>(os, 3);
        for (int i = 0; i < 5; ++i)
            bin::Write<std::uint16_t>(os, 1);
        std::string title(64, '\0');
        title.replace(0, 3, "Old");
        os.write(title.data(), 64);
        CScrRpt1DStat item(0);
        std::istringstream is(os.str());
        ASSERT_TRUE(item.Read(is));
        EXPECT_EQ(item.Selection().variable, 3);
        // The record supplies five flags, but the item keeps seven. The last two must be filled
        // with 0, so the vector has its full length for code that indexes all seven statistics.
        EXPECT_EQ(item.Limits().show, (std::vector<std::uint16_t>{1, 1, 1, 1, 1, 0, 0}));
        EXPECT_EQ(item.GetTitle(), u"Old"_s);
    }
    {
        // Table, version 1: 16-bit counts, narrow title, no relative flag.
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, 1);
        SScrRecordSelection selection;
        selection.firstCount = 500;
        selection.Write(os, false);
        for (int i = 0; i < 8; ++i)
            bin::Write<std::uint16_t>(os, 2);
        for (int i = 0; i < 8; ++i)
            bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(i));
        std::string title(64, '\0');
        title.replace(0, 4, "Rows");
        os.write(title.data(), 64);
        CScrRptTable item(0);
        std::istringstream is(os.str());
        ASSERT_TRUE(item.Read(is));
        EXPECT_EQ(item.selection.firstCount, 500u);
        EXPECT_EQ(item.selection.relative, 0);
        EXPECT_EQ(item.GetTitle(), u"Rows"_s);
    }
    {
        // Two-variable statistics, version 5: the old flag 1 gives x mode 0.
        CScrRpt2DStat fresh(0);
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, 5);
        bin::Write<std::uint16_t>(os, 1);
        for (int i = 0; i < 3; ++i)
            bin::Write<std::uint16_t>(os, 0);
        bin::Write<double>(os, 0.0);
        bin::Write<double>(os, 1.0);
        for (int i = 0; i < 15; ++i)
            bin::Write<std::uint16_t>(os, 0);
        // The temporary string lives until the end of the full expression, so its data pointer is
        // still valid while write copies the 64 zero bytes of the empty title.
        os.write(std::string(64, '\0').data(), 64);
        for (int i = 0; i < 30; ++i)
            bin::Write<std::uint16_t>(os, 0);
        for (int i = 0; i < 30; ++i)
            bin::Write<double>(os, 0.0);
        // Two 16-bit values stand between the two groups of limits here, where the one-variable
        // records in the later tests have a single unit. Leaving one out would shift everything
        // after it by two bytes.
        bin::Write<std::uint16_t>(os, 0);
        bin::Write<std::uint16_t>(os, 0);
        for (int i = 0; i < 30; ++i)
            bin::Write<std::uint16_t>(os, 0);
        for (int i = 0; i < 30; ++i)
            bin::Write<double>(os, 0.0);
        // The fixed-width fields take 15 * 2 bytes for the decimals and 15 * 16 for the labels,
        // 270 bytes in all.
        os.write(std::string(15 * 2 + 15 * 16, '\0').data(), 15 * 2 + 15 * 16);
        for (int i = 0; i < 60; ++i)
            CStr().Write(os);
        std::istringstream is(os.str());
        ASSERT_TRUE(fresh.Read(is));
        EXPECT_EQ(fresh.Selection().xMode, 0);
    }
}

TEST_F(ScrReportRecords, StatisticsLimitsReadInTheirStoredOrder)
{
    // A one-variable statistics record of version 5 written field by field,
    // every limit value its own, with the unit between the fail and the
    // warning limits; the current version stores the same parts in the same
    // order, so the record written back reads as the same item.
    constexpr int n = 7;
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 5);
    bin::Write<std::uint16_t>(os, 4); // variable
    for (int i = 0; i < n; ++i)
        bin::Write<std::uint16_t>(os, 1); // shown
    CStr(u"Drift"_s).Write(os);
    bin::Write<std::uint16_t>(os, 9); // window, minutes
    // Writes seven flags with just one set. The four calls below set a different index each time,
    // so a reader that swapped two of the flag arrays would find 0 where 1 is expected.
    const auto flags = [&](int on) {
        for (int i = 0; i < n; ++i)
            bin::Write<std::uint16_t>(os, i == on ? 1 : 0);
    };
    // Each value is its base plus its index, so no two limits share a number. At index 6 the four
    // bases 10, 20, 30 and 40 give 16, 26, 36 and 46, the values compared below, and a swapped or
    // shifted block shows at once.
    const auto values = [&](double base) {
        for (int i = 0; i < n; ++i)
            bin::Write<double>(os, base + i);
    };
    flags(0);
    flags(1);
    values(10.0);
    values(20.0);
    bin::Write<std::uint16_t>(os, 3); // unit
    flags(2);
    flags(3);
    values(30.0);
    values(40.0);
    // In version 5 the decimals and label of one statistic stand side by side, statistic by
    // statistic. Version 4, in the next test, stores all decimals first and then all labels, so
    // the two loops cannot be merged.
    for (int i = 0; i < n; ++i) {
        CStr(i == 0 ? u"2"_s : CStr()).Write(os);
        CStr(i == 0 ? u"mean"_s : CStr()).Write(os);
    }
    // The messages are grouped by limit and not by statistic: seven texts for the lower fail
    // limit, then seven for each of the others. One text per group, at index 1, is enough to show
    // that the groups are told apart.
    for (const char16_t* message : {u"low fail", u"high fail", u"low warn", u"high warn"})
        for (int i = 0; i < n; ++i)
            CStr(i == 1 ? CStr(message) : CStr()).Write(os);
    CScrRpt1DStat item(0);
    std::istringstream is(os.str());
    ASSERT_TRUE(item.Read(is));
    const SScrStatLimits& l = item.Limits();
    EXPECT_EQ(item.Selection().windowMinutes, 9);
    EXPECT_EQ(item.Selection().unit, 3);
    EXPECT_EQ((std::vector<std::uint16_t>{l.lowerFailOn[0], l.upperFailOn[1], l.lowerWarnOn[2], l.upperWarnOn[3]}),
              (std::vector<std::uint16_t>{1, 1, 1, 1}));
    EXPECT_EQ((std::vector<double>{l.lowerFail[6], l.upperFail[6], l.lowerWarn[6], l.upperWarn[6]}),
              (std::vector<double>{16.0, 26.0, 36.0, 46.0}));
    EXPECT_EQ(l.decimals[0], u"2"_s);
    EXPECT_EQ(l.label[0], u"mean"_s);
    EXPECT_EQ((std::vector<CStr>{l.lowerFailMsg[1], l.upperFailMsg[1], l.lowerWarnMsg[1], l.upperWarnMsg[1]}),
              (std::vector<CStr>{u"low fail"_s, u"high fail"_s, u"low warn"_s, u"high warn"_s}));
    CScrRpt1DStat back(0);
    // The second item is filled from the first one's current-version bytes, not from the version 5
    // stream. This links the old reader to the present writer: a part stored in another order than
    // it is read would differ here.
    std::istringstream again(Bytes(item));
    ASSERT_TRUE(back.Read(again));
    EXPECT_EQ(Bytes(back), Bytes(item));
    EXPECT_EQ(back.Limits().upperWarn, l.upperWarn);
    EXPECT_EQ(back.Limits().lowerWarnMsg, l.lowerWarnMsg);
}

// A one-variable statistics record of version 4: narrow title, decimals
// and labels in fixed-width fields, the unit after the fail limits, the
// messages as texts.
TEST_F(ScrReportRecords, AVersionFourOneVariableRecordReadsItsNarrowFields)
{
    constexpr int n = 7;
    std::ostringstream os;
    bin::Write<std::uint8_t>(os, 4);
    bin::Write<std::uint16_t>(os, 2); // variable
    for (int i = 0; i < n; ++i)
        bin::Write<std::uint16_t>(os, i == 0 ? 1 : 0);
    // Writes exactly width bytes, with the text at the front and zeros behind it. An empty text
    // gives a field of zeros, which keeps the place of the statistics that have no decimals or
    // label.
    const auto narrow = [&](const std::string& text, std::size_t width) {
        std::string field(width, '\0');
        field.replace(0, text.size(), text);
        os.write(field.data(), static_cast<std::streamsize>(width));
    };
    narrow("Leak", 64);
    bin::Write<std::uint16_t>(os, 15); // window, minutes
    // The outer index picks the limit, 0 for lower and 1 for upper. The flag set at k = 1, i = 0
    // is therefore upperFailOn[0], and the 0.25 in the next loop lands in upperFail[0].
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < n; ++i)
            bin::Write<std::uint16_t>(os, i == 0 && k == 1 ? 1 : 0);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < n; ++i)
            bin::Write<double>(os, k == 1 && i == 0 ? 0.25 : 0.0);
    bin::Write<std::uint16_t>(os, 1); // unit
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < n; ++i)
            bin::Write<std::uint16_t>(os, 0);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < n; ++i)
            bin::Write<double>(os, 0.0);
    for (int i = 0; i < n; ++i)
        narrow(i == 0 ? "3" : "", 2);
    for (int i = 0; i < n; ++i)
        narrow(i == 0 ? "Mean rise" : "", 16);
    // The 28 messages are four groups of seven, so i == n, the eighth text, is the first of the
    // second group: the upper fail message of statistic 0.
    for (int i = 0; i < 4 * n; ++i)
        CStr(i == n ? u"Rises too fast"_s : CStr()).Write(os);
    CScrRpt1DStat item(0);
    std::istringstream is(os.str());
    ASSERT_TRUE(item.Read(is));
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << "the whole record is read";
    const SScrStatLimits& l = item.Limits();
    EXPECT_EQ(item.GetTitle(), u"Leak"_s);
    EXPECT_EQ(item.Selection().variable, 2);
    EXPECT_EQ(item.Selection().windowMinutes, 15);
    EXPECT_EQ(item.Selection().unit, 1);
    EXPECT_EQ(l.upperFailOn[0], 1);
    EXPECT_EQ(l.upperFail[0], 0.25);
    EXPECT_EQ(l.decimals[0], u"3"_s);
    EXPECT_EQ(l.label[0], u"Mean rise"_s);
    EXPECT_EQ(l.upperFailMsg[0], u"Rises too fast"_s);
}

// Older histogram records: version 3 holds a condition number in place of
// the show-if record, version 1 no condition and a narrow title.
TEST_F(ScrReportRecords, OlderHistogramRecords)
{
    // Both versions share the field order after the optional condition, which lets one loop build
    // them. The expectations print int(version) because a std::uint8_t would be streamed as a
    // character.
    for (const std::uint8_t version : {std::uint8_t{3}, std::uint8_t{1}}) {
        std::ostringstream os;
        bin::Write<std::uint8_t>(os, version);
        if (version == 3)
            bin::Write<std::int32_t>(os, 2); // condition 1 required
        // The variables get 10 to 15, so variable[5] is 15 only if all six were read from the
        // right place; a shift of one field would give a neighbouring number.
        for (std::uint16_t i = 0; i < 6; ++i)
            bin::Write<std::uint16_t>(os, static_cast<std::uint16_t>(10 + i));
        if (version == 1) {
            std::string title(64, '\0');
            title.replace(0, 6, "Spread");
            os.write(title.data(), 64);
        } else {
            CStr(u"Spread"_s).Write(os);
        }
        for (int i = 0; i < 6; ++i)
            bin::Write<std::uint16_t>(os, i < 2 ? 1 : 0);
        bin::Write<std::uint16_t>(os, 0); // logarithmic
        bin::Write<double>(os, 0.5);
        bin::Write<double>(os, 500.0);
        bin::Write<std::uint16_t>(os, 64);
        CScrRptHistogram item(0);
        std::istringstream is(os.str());
        ASSERT_TRUE(item.Read(is)) << int(version);
        EXPECT_EQ(is.peek(), std::char_traits<char>::eof()) << int(version);
        EXPECT_EQ(item.GetTitle(), u"Spread"_s) << int(version);
        EXPECT_EQ(item.variable[5], 15) << int(version);
        EXPECT_EQ(item.enabled[1], 1) << int(version);
        EXPECT_EQ(item.enabled[2], 0) << int(version);
        EXPECT_EQ(item.linear, 0) << int(version);
        EXPECT_EQ(item.lower, 0.5) << int(version);
        EXPECT_EQ(item.upper, 500.0) << int(version);
        EXPECT_EQ(item.bins, 64) << int(version);
        if (version == 3) {
            EXPECT_EQ(item.GetShowIf().condition, 0) << "a condition number clears the always flag";
            EXPECT_EQ(item.GetShowIf().choices[1], CScrShowIfData::kSet);
        } else {
            EXPECT_EQ(item.GetShowIf().condition, 1) << "no condition: always shown";
        }
    }
}

// An item's show-if record of version 1 is the version byte and the always
// flag, nothing more. Read with the seven choices of a conditional step's
// version-1 record, the item would take its own fields as choices and the
// next item of the list would start in the middle of this one.
TEST_F(ScrReportRecords, AVersionOneShowIfRecordHoldsTheAlwaysFlagAlone)
{
    // A table item, version 6, whose show-if record is version 1, always 0.
    std::ostringstream list;
    // In a list each item is preceded by its 16-bit kind, which ReadScrRptItem uses to create the
    // right type. An item's own Read starts at the version byte that follows.
    bin::Write<std::uint16_t>(list, CScrRptItem::kTable);
    bin::Write<std::uint8_t>(list, 6);
    // One version byte and a 16-bit flag of 0. The length is passed because the bytes contain
    // zeros, at which a plain string insertion would stop.
    list.write("\x01\x00\x00", 3);
    bin::Write<std::uint16_t>(list, 3);    // step
    bin::Write<std::uint16_t>(list, 1);    // start limit on
    bin::Write<double>(list, 2.5);         // start minutes
    bin::Write<std::uint16_t>(list, 0);    // end limit off
    bin::Write<double>(list, 10000.0);     // end minutes
    bin::Write<std::uint16_t>(list, 0);    // first records
    bin::Write<std::uint32_t>(list, 40);   // first count
    bin::Write<std::uint32_t>(list, 2000); // last count
    for (std::uint16_t k = 0; k < 8; ++k)
        bin::Write<std::uint16_t>(list, k == 0 ? CScrRptTable::kRecordTime : CScrRptTable::kVariable);
    for (std::uint16_t v = 0; v < 8; ++v)
        bin::Write<std::uint16_t>(list, static_cast<std::uint16_t>(10 + v));
    CStr(u"Pressure rows"_s).Write(list);
    bin::Write<std::uint16_t>(list, 1); // relative
    // Then an item as the program writes it now.
    CScrRptHistogram next(0);
    next.SetTitle(u"Next"_s);
    next.bins = 77;
    // The second item is what makes an error in the first one visible: if the table took too many
    // or too few bytes, the kind, title or bin count read here would be wrong.
    ASSERT_TRUE(WriteScrRptItem(list, next));

    std::istringstream is(list.str());
    std::unique_ptr<CScrRptItem> first;
    ASSERT_TRUE(ReadScrRptItem(0, is, first));
    auto* table = dynamic_cast<CScrRptTable*>(first.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetShowIf().condition, 0);
    // The old record has no choices, so all eight must be kEither even though its always flag is
    // 0.
    EXPECT_EQ(table->GetShowIf().choices, std::vector<std::int32_t>(8, CScrShowIfData::kEither));
    EXPECT_EQ(table->selection.step, 3);
    EXPECT_EQ(table->selection.startOn, 1);
    EXPECT_EQ(table->selection.startMinutes, 2.5);
    EXPECT_EQ(table->selection.rangeMode, 0);
    EXPECT_EQ(table->selection.firstCount, 40u);
    EXPECT_EQ(table->kind[0], CScrRptTable::kRecordTime);
    EXPECT_EQ(table->variable[7], 17);
    EXPECT_EQ(table->GetTitle(), u"Pressure rows"_s);
    EXPECT_EQ(table->selection.relative, 1);
    std::unique_ptr<CScrRptItem> second;
    ASSERT_TRUE(ReadScrRptItem(0, is, second));
    auto* histogram = dynamic_cast<CScrRptHistogram*>(second.get());
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->GetTitle(), u"Next"_s);
    EXPECT_EQ(histogram->bins, 77);
    EXPECT_EQ(is.peek(), std::char_traits<char>::eof());

    // What the program writes now: version 2 with eight choices, read back
    // whole; the condition edited through a step's copy stays an item's.
    CScrRptTable written(0);
    CScrShowIfData edited(0);
    edited.condition = 0;
    edited.choices[0] = CScrShowIfData::kSet;
    edited.choices[7] = CScrShowIfData::kNotSet;
    // The assigned object was made on its own, not by a report item. The assignment must carry
    // over the choices but leave the holder alone, because the holder decides how a version 1
    // record is read; the second read below depends on it.
    written.GetShowIf() = edited;
    const std::string stored = Bytes(written);
    ASSERT_GT(stored.size(), 2u);
    // Bytes holds the item without its kind code, so byte 0 is the item's version and byte 1 the
    // version of its show-if record.
    EXPECT_EQ(stored[1], 2) << "show-if version";
    // 19 bytes are one for the version, two for the always flag and eight choices of two bytes
    // each.
    EXPECT_EQ(written.GetShowIf().GetSize(), 19u);
    CScrRptTable back(0);
    std::istringstream backIs(stored);
    ASSERT_TRUE(back.Read(backIs));
    EXPECT_EQ(back.GetShowIf().choices, edited.choices);
    EXPECT_EQ(Bytes(back), stored);
    // Dropping two bytes removes the kind code, which Read does not expect. The histogram after
    // the table stays unread. Reading into the item assigned to above shows that it still takes a
    // version 1 show-if record as the flag alone, since seven extra choices would garble the
    // title.
    std::istringstream again(list.str().substr(2));
    ASSERT_TRUE(written.Read(again));
    EXPECT_EQ(written.GetShowIf().GetHolder(), CScrShowIfData::EHolder::kReportItem);
    EXPECT_EQ(written.GetTitle(), u"Pressure rows"_s);
}

TEST_F(ScrReportRecords, DataReportRoundTripsAndRefusesUnknownItems)
{
    CScrRptData report(0);
    report.SetTitle(u"Leak rate"_s);
    report.InsertItem(CreateScrRptItem(CScrRptItem::kGraph, 0), 0);
    report.InsertItem(CreateScrRptItem(CScrRptItem::kStat1D, 0), 1);
    const std::string stored = Bytes(report);
    EXPECT_EQ(stored.size(), report.GetSize());
    std::unique_ptr<CScrRpt> copy = report.Clone();
    EXPECT_EQ(Bytes(*copy), stored);

    // Kind code 7 in place of the second item: no items are left.
    std::string broken = stored;
    // Adds up what comes before the second item's kind: one version byte, the title, the default
    // table name, four more bytes, the first item's two-byte kind and its record. A change to the
    // report's header must be repeated here, or the wrong byte is overwritten.
    const std::size_t second = 1 + report.GetTitle().GetStreamSize() + CStr(u"Continuous"_s).GetStreamSize() + 4 + 2 +
                               report.GetItem(0)->GetSize();
    broken[second] = 7;
    CScrRptData back(0);
    std::istringstream is(broken);
    // The result of Read is not examined; the rule tested is that the first item, though readable,
    // is not kept once a later one cannot be read.
    back.Read(is);
    EXPECT_EQ(back.GetItemCount(), 0u);

    // Version 1: narrow title and table name.
    std::ostringstream old;
    bin::Write<std::uint8_t>(old, 1);
    std::string title(64, '\0');
    title.replace(0, 5, "Drift");
    std::string table(64, '\0');
    table.replace(0, 5, "Fast1");
    old.write(title.data(), 64);
    old.write(table.data(), 64);
    bin::Write<std::uint16_t>(old, 0);
    bin::Write<std::uint16_t>(old, 0);
    std::istringstream oldIs(old.str());
    // The same object is reused after the broken record, so the old-version read has to replace
    // the title and table name that record left behind.
    ASSERT_TRUE(back.Read(oldIs));
    EXPECT_EQ(back.GetTitle(), u"Drift"_s);
    EXPECT_EQ(back.GetTableName(), u"Fast1"_s);
    EXPECT_FALSE(back.IsSelected());
}

TEST_F(ScrReportRecords, MissingOrEmptyTableGivesOneErrorLine)
{
    CScrRecordSetPool tables;
    tables.AddSet(u"Fast"_s)->channels = {0, 1};
    // The pool has \"Fast\" and \"Slow\" but not the report's default table \"Continuous\", and
    // the run has no records. The two calls to Generate thus meet two different failures: first a
    // table that does not exist (text 2204), then one that exists but is empty (text 2210).
    tables.AddSet(u"Slow"_s)->channels = {0};
    CScrRunRecords run;
    CScrRptData report(0);
    report.InsertItem(CreateScrRptItem(CScrRptItem::kGraph, 0), 0);

    CReportModel model;
    CReportTypeData* r = model.AddReportTypeData(u"r"_s);
    auto* text = dynamic_cast<CReportTextData*>(report.Generate(*r, model, nullptr, tables, run, nullptr));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), CStr(u"Error:"_s) + CStr(2204) + u" :  Continuous");

    report.SetTableName(u"Slow"_s);
    text = dynamic_cast<CReportTextData*>(report.Generate(*r, model, nullptr, tables, run, nullptr));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), CStr(u"Error:"_s) + CStr(2210) + u" :  Slow");
    const SStyledTextList verdicts = report.CheckLimits(tables, run);
    ASSERT_EQ(verdicts.verdicts.size(), 1u);
    EXPECT_EQ(verdicts.verdicts[0].text, u"Slow"_s);
    // An empty table still yields one verdict, named after the table, with just the last of the
    // four flags set, so the failure to evaluate is not lost from the list.
    EXPECT_EQ(verdicts.verdicts[0].flags, (std::array<std::uint8_t, 4>{0, 0, 0, 1}));
}

// A list is read whole or not at all, as its editor shows it.
TEST_F(ScrReportRecords, AReportListWithAKindItCannotReadGivesNoReports)
{
    CScrRptData data(0);
    CScrRptLog log;
    CScrRptData after(0);
    std::string body = WriteScrReportList({&data, &log, &after});
    // The third report claims the summary kind.
    const std::size_t third = 2 + 2 + data.GetSize() + 2 + log.GetSize();
    body[third] = 2;
    EXPECT_TRUE(ReadScrReportList(0, body).empty());
    // Cut short inside the last report: nothing either.
    const std::string whole = WriteScrReportList({&data, &log, &after});
    // The unchanged list must give three reports; otherwise the empty results around it would
    // prove nothing. Removing just the final byte is the smallest cut that leaves the last report
    // incomplete.
    EXPECT_EQ(ReadScrReportList(0, whole).size(), 3u);
    EXPECT_TRUE(ReadScrReportList(0, whole.substr(0, whole.size() - 1)).empty());
}

} // namespace

namespace {

// Label and value texts of every table of a report, in order.
std::vector<std::pair<std::string, std::string>> Rows(CReportTypeData& report)
{
    std::vector<std::pair<std::string, std::string>> rows;
    for (std::size_t i = 0; i < report.GetItemList().GetCount(); ++i)
        if (auto* table = dynamic_cast<CReportTableData*>(report.GetItemList().GetAt(i))) {
            STableColumnInfo* labels = table->GetColumn(0);
            STableColumnInfo* values = table->GetColumn(1);
            // Both columns are tested for null in the loop condition, so a table with fewer than
            // two columns adds no rows. The row count comes from the label column, and the value
            // column is read at the same indexes.
            for (std::size_t r = 0; labels && values && r < labels->GetRowCount(); ++r)
                rows.emplace_back(labels->GetCellText(r).ToUtf8(), values->GetCellText(r).ToUtf8());
        }
    return rows;
}

TEST_F(ScrReportRecords, OptionsListingNamesEveryItemsSettings)
{
    CScrRptData report(0);
    auto stat = std::make_unique<CScrRpt1DStat>(0);
    stat->Limits().show[0] = 1;
    stat->Limits().decimals[0] = u"2"_s;
    stat->Limits().upperFailOn[0] = 1;
    stat->Limits().upperFail[0] = 3.5;
    // The move leaves stat null, so its limits have to be set before this line.
    report.InsertItem(std::move(stat), 0);
    auto table = std::make_unique<CScrRptTable>(0);
    table->kind[1] = CScrRptTable::kNoColumn;
    report.InsertItem(std::move(table), 1);
    CReportModel model;
    CReportTypeData* r = model.AddReportTypeData(u"Options"_s);
    CReportDataItemBase* last = report.AddOptionsTable(r, &model, nullptr, nullptr);
    ASSERT_NE(last, nullptr);
    const auto rows = Rows(*r);
    // Both texts are matched as substrings, and an empty one matches every row. has(\"\",
    // \"3.50\") therefore looks for the value under any label, and a call with an empty value asks
    // just whether the label occurs.
    const auto has = [&](const std::string& label, const std::string& value) {
        for (const auto& row : rows)
            if (row.first.find(label) != std::string::npos && row.second.find(value) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has(CStr(2097).ToUtf8(), "Continuous"));
    EXPECT_TRUE(has(CStr(2111).ToUtf8(), CStr(1483).ToUtf8() + "2")) << "mean shown with its decimals";
    // The limit 3.5 must appear as 3.50, which shows that the two decimals set above are applied
    // to limits as well.
    EXPECT_TRUE(has("", "3.50")) << "its upper failure limit";
    EXPECT_TRUE(has(CStr(2112).ToUtf8(), CStr(1481).ToUtf8())) << "a statistic not shown";
    EXPECT_TRUE(has(CStr(2709).ToUtf8(), "")) << "the show-if row";
    EXPECT_TRUE(has("Column 1", CStr(2101).ToUtf8()));
}

// A sub-report's listing names the variables its formula uses; one whose
// formula cannot be evaluated (the logarithm of a variable, checked at 0) says so and
// lists none.
TEST_F(ScrReportRecords, SubReportListingListsItsVariablesOnlyForAnEvaluableFormula)
{
    for (const auto& [formula, listed] : {std::pair{u"a+1"_s, true}, std::pair{u"log(a)"_s, false}}) {
        CScrRptSummary summary(0);
        auto variable = summary.NewVariable();
        variable->name = u"a"_s;
        // The table name serves as the marker: it is expected as a value in the listing only when
        // the sub-report lists the variable a, so finding it shows that the formula's variables
        // were listed.
        variable->tableName = u"Chamber"_s;
        summary.Variables().push_back(std::move(variable));
        auto sub = summary.NewSubReport();
        sub->formula = formula;
        summary.SubReports().push_back(std::move(sub));
        CReportModel model;
        CReportTypeData* r = model.AddReportTypeData(u"Options"_s);
        ASSERT_NE(summary.AddOptionsTable(r, &model, nullptr, nullptr), nullptr);
        bool tableNamed = false;
        bool notEvaluable = false;
        // Both flags gather over all rows, so the order of the rows does not matter. The two
        // checks after the loop demand exactly one of them: the table name for a+1, the message
        // for log(a).
        for (const auto& [label, value] : Rows(*r)) {
            tableNamed = tableNamed || value == "Chamber";
            notEvaluable = notEvaluable || value == CStr(2686).ToUtf8();
        }
        EXPECT_EQ(tableNamed, listed) << formula.ToUtf8();
        EXPECT_EQ(notEvaluable, !listed) << formula.ToUtf8();
    }
}

} // namespace
