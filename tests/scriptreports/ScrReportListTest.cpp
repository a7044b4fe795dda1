// The report list of a script test's report options: its record (a list
// that cannot be read whole reads as empty), moves and copies.

#include "scriptreports/CScrRptData.h"
#include "scriptreports/CScrRptList.h"
#include "scriptreports/CScrRptSummary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Gives the titles in list order, so one comparison checks both which reports are there and their
// sequence.
std::vector<std::string> Titles(const CScrRptList& list)
{
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < list.GetCount(); ++i)
        titles.push_back(list.GetAt(i)->GetTitle().ToUtf8());
    return titles;
}

// Returned as the base type, ready for InsertAt, which takes over the ownership.
std::unique_ptr<CScrRpt> Data(const char16_t* title)
{
    auto report = std::make_unique<CScrRptData>(0);
    report->SetTitle(CStr(title));
    return report;
}

TEST(ScrReportList, RoundTripAndUnreadableKindGivesAnEmptyList)
{
    CScrRptList list(0);
    ASSERT_TRUE(list.InsertAt(Data(u"A"), 0));
    ASSERT_TRUE(list.InsertAt(list.NewReport(CScrRpt::kSummary), 1));
    ASSERT_TRUE(list.InsertAt(list.NewReport(CScrRpt::kLog), 2));
    // With three reports, index 3 would still append; 4 would leave a gap and is refused.
    EXPECT_FALSE(list.InsertAt(Data(u"late"), 4)) << "past the end";
    list.GetAt(2)->SetSelected(false);
    // Reports start out selected, so clearing one of three leaves two.
    EXPECT_EQ(list.CountSelected(), 2);

    std::stringstream ss;
    ASSERT_TRUE(list.Write(ss));
    EXPECT_EQ(ss.str().size(), list.GetSize());
    CScrRptList back(0);
    ASSERT_TRUE(back.Read(ss));
    ASSERT_EQ(back.GetCount(), 3u);
    EXPECT_EQ(back.GetAt(1)->GetKind(), CScrRpt::kSummary);
    EXPECT_EQ(back.CountSelected(), 2);

    // The last report's kind code turned into 3: nothing is kept.
    std::string bytes = ss.str();
    std::stringstream one;
    list.GetAt(0)->Write(one);
    std::stringstream two;
    list.GetAt(1)->Write(two);
    // Steps over the version byte, the 2-byte count, and the 2-byte kind and body of each of the
    // first two reports. The ASSERT below confirms the place before the byte is changed.
    const std::size_t kindAt = 1 + 2 + 2 + one.str().size() + 2 + two.str().size();
    ASSERT_EQ(bytes[kindAt], static_cast<char>(CScrRpt::kLog));
    bytes[kindAt] = 3;
    std::stringstream damaged(bytes);
    EXPECT_FALSE(back.Read(damaged));
    // back still held three reports from the good read, so a failed read also drops what was there
    // before.
    EXPECT_EQ(back.GetCount(), 0u);
}

TEST(ScrReportList, MovesAndCopiesKeepOrder)
{
    CScrRptList list(0);
    for (const char16_t* t : {u"A", u"B", u"C"})
        list.InsertAt(Data(t), list.GetCount());
    // The first report cannot go up nor the last down; both calls leave the order as it was.
    EXPECT_FALSE(list.MoveUp(0));
    EXPECT_FALSE(list.MoveDown(2));
    EXPECT_TRUE(list.MoveDown(0));
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_TRUE(list.MoveUp(2));
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"B", "C", "A"}));

    CScrRptList other(0);
    for (const char16_t* t : {u"X", u"Y", u"Z"})
        other.InsertAt(Data(t), other.GetCount());
    // The copies go in as a block before the report at index 1, keeping their own order, and the
    // result is the number inserted.
    EXPECT_EQ(list.InsertCopiesFrom(other, 1), 3u);
    EXPECT_EQ(Titles(list), (std::vector<std::string>{"B", "X", "Y", "Z", "C", "A"}));
    EXPECT_NE(list.GetAt(1), other.GetAt(0)) << "copies, not the other list's reports";
}

} // namespace
