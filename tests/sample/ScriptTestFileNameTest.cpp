// Names of script-test result files.

#include "datafiles/TestParts.h"
#include "sample/ScriptTestFileName.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs the name maker against a temporary folder, where Touch plants files that make a number
// count as taken. Messages are drained before and after each test, so a count taken in a test
// covers that test's own calls.
class ScriptTestFileNameTest : public ::testing::Test {
protected:
    void SetUp() override { test::TakeMessages(); }
    void TearDown() override { test::TakeMessages(); }
    void Touch(const char* name) { std::ofstream(m_dir.File(name)) << "x"; }
    CStr Folder() const { return CStr::FromUtf8(m_dir.File("")); }
    test::TempDir m_dir;
};

TEST_F(ScriptTestFileNameTest, NextFreeSequenceNumber)
{
    // The number is passed in and out: 41 is free and stays, giving ST + 1234 (the first four
    // characters of 123456) + 00041.
    std::uint16_t n = 41;
    EXPECT_EQ(MakeSvtFileName(u"ST"_s, u"123456"_s, n, Folder()).GetFileName(), u"ST123400041.SVT"_s);
    EXPECT_EQ(n, 41);
    Touch("ST123400041.SVT");
    EXPECT_EQ(MakeSvtFileName(u"ST"_s, u"123456"_s, n, Folder()).GetFileName(), u"ST123400042.SVT"_s);
    EXPECT_EQ(n, 42);
}

TEST_F(ScriptTestFileNameTest, ExhaustedNumbersKeepTheOldestResult)
{
    Touch("ST123459999.SVT");
    Touch("ST123400000.SVT");
    // 59999 is taken and the next number wraps to 0, also taken, so the name comes back empty.
    std::uint16_t n = 59999;
    EXPECT_TRUE(MakeSvtFileName(u"ST"_s, u"1234"_s, n, Folder()).IsEmpty());
    EXPECT_EQ(n, 0);
    const auto messages = test::TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find(u"ST123400000.SVT"_s), -1);
    EXPECT_TRUE(CFileSpec(CStr::FromUtf8(m_dir.File("ST123400000.SVT"))).FileExists());
}

TEST_F(ScriptTestFileNameTest, SeparatorsInTheNamePartsAreRefused)
{
    // Both slash kinds, in either part; "..\x" is four characters, so shortening to four would not
    // drop its separator.
    const std::pair<const char16_t*, const char16_t*> cases[] = {{u"../", u"1234"}, {u"ST", u"..\\x"}, {u"S/", u"1"}};
    for (const auto& [prefix, instrument] : cases) {
        std::uint16_t n = 1;
        EXPECT_TRUE(MakeSvtFileName(CStr(prefix), CStr(instrument), n, Folder()).IsEmpty()) << CStr(prefix);
        EXPECT_EQ(test::TakeMessages().size(), 1u);
    }
}

} // namespace
