// Dates in the user's locale: started where the environment names a German
// locale, the program shows a sample log's stamps as that locale writes a
// date and a time; the program log keeps its fixed form.

#include "ProgramTestSupport.h"

#include "foundation/CTimeStamp.h"
#include "foundation/UserLocale.h"
#include "sample/CSampleLog.h"
#include "support/ScopedTimeZone.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// LC_ALL names the locale for the scope (it outranks LC_TIME and LANG).
class CTimeLocale {
public:
    explicit CTimeLocale(const char* name)
    {
        if (const char* old = std::getenv("LC_ALL"))
            m_old = old;
        setenv("LC_ALL", name, 1);
    }
    ~CTimeLocale()
    {
        if (m_old)
            setenv("LC_ALL", m_old->c_str(), 1);
        else
            unsetenv("LC_ALL");
        // What the next program in this process starts with anyway.
        SetUserDateTimeText({});
        SetUserCollation({});
        SetUserNumberSeparators(u',', u'.');
    }
    CTimeLocale(const CTimeLocale&) = delete;
    CTimeLocale& operator=(const CTimeLocale&) = delete;

private:
    std::optional<std::string> m_old;
};

constexpr std::int64_t kExample = 1772892309; // 2026-03-07 14:05:09 UTC

TEST(ProgramDateLocale, AGermanUserReadsTheSampleLogsDatesTheGermanWay)
{
    test::ScopedTimeZone utc("UTC");
    CTimeLocale german("de_DE.UTF-8");
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        CSampleLog log(nullptr);
        log.AddEntry(CTimeStamp(kExample), CStr(u"Degassed"));
        const auto rows = log.GetReportRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0][0].ToUtf8(), "07.03.26");
        EXPECT_EQ(rows[0][1].ToUtf8(), "14:05:09");
        CTimeStamp stamp(kExample);
        EXPECT_EQ(stamp.GetText().ToUtf8(), "03/07/26 14:05:09") << "the program log's form is fixed";
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
