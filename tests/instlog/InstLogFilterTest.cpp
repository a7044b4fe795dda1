// The instrument log window's logic without the window: the category
// pattern, the filter of the check boxes, the row list and the settings
// record.
#include "instlog/CInstLogSettings.h"
#include "instlog/InstLogFilter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using NInstLogView::BuildFilter;
using NInstLogView::PatternToExpression;
using NInstLogView::SSelection;

std::vector<NInstLog::EventDescPtr> Descs(std::initializer_list<std::pair<int, int>> categoryAndKind)
{
    std::vector<NInstLog::EventDescPtr> list;
    for (const auto& [category, kind] : categoryAndKind) {
        auto d = std::make_shared<NInstLog::SEventDesc>();
        d->category = category;
        d->kind = kind;
        list.push_back(d);
    }
    return list;
}

SSelection Checked(std::initializer_list<int> categories, const char16_t* pattern = u"")
{
    SSelection s;
    s.offered.fill(true);
    for (int c : categories)
        s.checked[static_cast<std::size_t>(c)] = 1;
    s.pattern = CStr(pattern);
    return s;
}

std::vector<int> Passing(const NInstLog::SFilter& filter, int upTo = 60)
{
    std::vector<int> passed;
    const CTimeStamp any(1700000000);
    for (int c = 0; c <= upTo; ++c)
        if (NInstLog::Accepts(c, any, filter))
            passed.push_back(c);
    return passed;
}

TEST(InstLogFilter, PatternsBecomeAnchoredAlternations)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"3, 5*", "(^3$)|(^5.*$)"},
        {u"3,5", "(^3$)|(^5$)"},
        {u"7", "(^7$)"},
        {u"regex:^1[0-9]$", "^1[0-9]$"},
        {u"regex:", ""},
        {u"3-5", ""}, // a range gives no expression
        {u"2, 3-5", ""},
        {u"", ""},
        {u" ", ""},           // nothing left after the blank is removed
        {u"a b, 4", "(^4$)"}, // with a blank, letters go
    };
    for (const auto& [pattern, expression] : cases)
        EXPECT_EQ(PatternToExpression(CStr(pattern)), expression) << CStr(pattern).ToUtf8();
}

TEST(InstLogFilter, CheckedCategoriesAndDescriptorsDecideTheRows)
{
    CStr error;
    // Category 5 comes in through its descriptor when 2 is checked; the
    // descriptors of 3 and 4 do not bring theirs in.
    const auto descs = Descs({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {9, 2}});
    EXPECT_EQ(Passing(BuildFilter(Checked({0, 2}), descs, error)), (std::vector<int>{0, 2, 5}));
    EXPECT_TRUE(error.IsEmpty());
    // Unchecked: nothing, whatever the pattern.
    EXPECT_TRUE(Passing(BuildFilter(Checked({}, u"3, 5*"), descs, error)).empty());
    // Kind 2 descriptors count only while a pattern is in force.
    const auto filter = BuildFilter(Checked({5}, u"3, 5*"), descs, error);
    EXPECT_TRUE(filter.useExpression);
    EXPECT_EQ(Passing(filter), (std::vector<int>{3, 5, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59}));
    // The pattern is not in force while category 5 is not offered.
    SSelection notOffered = Checked({2, 5}, u"3");
    notOffered.offered[5] = false;
    EXPECT_FALSE(BuildFilter(notOffered, descs, error).useExpression);
}

// Each check box alone, the first and the last included: categories 0 to
// 4 stand for themselves; 2 and 5 also bring the descriptors' categories
// above 4 (not those of kind 2 without a pattern).
TEST(InstLogFilter, EachCheckBoxAloneLetsItsOwnCategoriesThrough)
{
    CStr error;
    const auto descs = Descs({{0, 0}, {4, 0}, {5, 0}, {6, 0}, {9, 2}, {30, 0}});
    const std::pair<int, std::vector<int>> cases[] = {
        {0, {0}}, {1, {1}}, {2, {2, 5, 6, 30}}, {3, {3}}, {4, {4}}, {5, {5, 6, 30}},
    };
    for (const auto& [box, passing] : cases)
        EXPECT_EQ(Passing(BuildFilter(Checked({box}), descs, error)), passing) << "box " << box;
}

TEST(InstLogFilter, AnInvalidExpressionIsReportedAndLeftOut)
{
    CStr error;
    const auto filter = BuildFilter(Checked({2, 5}, u"regex:(5"), Descs({{5, 0}}), error);
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(filter.useExpression);
    EXPECT_EQ(Passing(filter), (std::vector<int>{2, 5}));
}

TEST(InstLogFilter, LiveEntriesAndTheRowLimit)
{
    NInstLog::SFilter filter;
    filter.categories = {0, NInstLog::kCategoryMessagesAndOthers};
    auto entry = [](int category, int kind) {
        NInstLog::SEntry e;
        auto d = std::make_shared<NInstLog::SEventDesc>();
        d->category = category;
        d->kind = kind;
        e.desc = d;
        return e;
    };
    EXPECT_TRUE(NInstLogView::AcceptsLiveEntry(filter, entry(0, 0)));
    EXPECT_TRUE(NInstLogView::AcceptsLiveEntry(filter, entry(2, 0)));
    EXPECT_TRUE(NInstLogView::AcceptsLiveEntry(filter, entry(8, 0)));
    EXPECT_FALSE(NInstLogView::AcceptsLiveEntry(filter, entry(6, 0)));
    EXPECT_FALSE(NInstLogView::AcceptsLiveEntry(filter, entry(5, 2)));
    EXPECT_FALSE(NInstLogView::AcceptsLiveEntry(filter, entry(1, 0)));

    NInstLogView::CRowList rows;
    for (int i = 0; i < 1000; ++i)
        rows.AddRow(CStr::FromUtf8(std::to_string(i)), true);
    rows.AddRow(u"past the limit"_s, true);
    EXPECT_EQ(rows.GetCount(), 1000u);
    EXPECT_EQ(rows.GetRow(999), u"999"_s);
    rows.AddRow(u"new"_s, false);
    EXPECT_EQ(rows.GetCount(), 1000u);
    EXPECT_EQ(rows.GetRow(0), u"new"_s);
    EXPECT_EQ(rows.GetRow(999), u"998"_s);
}

TEST(InstLogFilter, RowsShowStampCategoryAndText)
{
    NInstLog::SEntry e;
    auto d = std::make_shared<NInstLog::SEventDesc>();
    d->category = 2;
    e.desc = d;
    e.text = u"Filter changed"_s;
    e.stamp = CTimeStamp(1700000000);
    const CStr row = NInstLogView::FormatRow(e, false);
    const std::u16string text = row.Str();
    ASSERT_EQ(text.size(), 24u + 1u + 14u + 1u + 14u);
    EXPECT_EQ(text[24], u'\t');
    EXPECT_EQ(CStr(text.substr(25, 14)), (CStr(2241) + CStr(std::u16string(14 - CStr(2241).GetLength(), u' '))));
    EXPECT_EQ(CStr(text.substr(40)), u"Filter changed"_s);
    EXPECT_EQ(NInstLogView::CategoryName(6), CStr(2245));
    EXPECT_EQ(NInstLogView::CategoryName(7), CStr(2241));
    EXPECT_EQ(NInstLogView::CategoryName(12), CStr(2241));
}

TEST(InstLogFilter, TheSettingsRecordReadsEveryVersion)
{
    CInstLogSettings saved;
    saved.checked = {1, 0, 1, 0, 0, 1};
    saved.pattern = u"3, 5*"_s;
    std::stringstream stream;
    ASSERT_TRUE(saved.Write(stream));
    EXPECT_EQ(stream.str().size(), saved.GetSize());
    CInstLogSettings read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.checked, saved.checked);
    EXPECT_EQ(read.pattern, saved.pattern);

    // Version 2: four states; the other two 0 and the pattern empty.
    std::stringstream older;
    older.put(2);
    CReportDest dest;
    dest.Write(older);
    for (std::uint16_t state : {1, 1, 0, 1})
        older.write(reinterpret_cast<const char*>(&state), 2);
    CInstLogSettings v2;
    v2.pattern = u"x"_s;
    ASSERT_TRUE(v2.Read(older));
    EXPECT_EQ(v2.checked, (std::array<std::uint16_t, 6>{1, 1, 0, 1, 0, 0}));
    EXPECT_TRUE(v2.pattern.IsEmpty());
    // Version 5 is not read: the defaults hold.
    std::stringstream newer;
    newer.put(5);
    CInstLogSettings v5;
    EXPECT_FALSE(v5.Read(newer));
    EXPECT_EQ(v5.checked, (std::array<std::uint16_t, 6>{1, 1, 1, 1, 1, 1}));
}

} // namespace
