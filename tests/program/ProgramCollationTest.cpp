// Lists in the user's order: started where the environment names an English
// locale, the file list sorts names and descriptions as a dictionary does
// (case and accents do not split the alphabet), not by character codes.

#include "ProgramTestSupport.h"

#include "datafiles/CAttributeCache.h"
#include "forms/FileListRules.h"
#include "foundation/CStr.h"
#include "foundation/UserLocale.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// LC_ALL names the locale for the scope (it outranks LC_COLLATE and LANG).
class CCollationLocale {
public:
    explicit CCollationLocale(const char* name)
    {
        if (const char* old = std::getenv("LC_ALL"))
            m_old = old;
        setenv("LC_ALL", name, 1);
    }
    ~CCollationLocale()
    {
        if (m_old)
            setenv("LC_ALL", m_old->c_str(), 1);
        else
            unsetenv("LC_ALL");
        // What the next program in this process starts with anyway.
        SetUserCollation({});
        SetUserDateTimeText({});
        SetUserNumberSeparators(u',', u'.');
    }
    CCollationLocale(const CCollationLocale&) = delete;
    CCollationLocale& operator=(const CCollationLocale&) = delete;

private:
    std::optional<std::string> m_old;
};

std::vector<std::string> SortedBy(int column, std::vector<SFileAttributeRow> rows)
{
    std::stable_sort(rows.begin(), rows.end(), [column](const SFileAttributeRow& a, const SFileAttributeRow& b) {
        return CompareFileRows(a, b, column) == 1;
    });
    std::vector<std::string> names;
    for (const SFileAttributeRow& row : rows)
        names.push_back((std::abs(column) == 1 ? row.fileName : row.description).ToUtf8());
    return names;
}

TEST(ProgramCollation, TheFileListSortsNamesAndDescriptionsInTheUsersOrder)
{
    CCollationLocale english("en_US.UTF-8");
    bool ran = false;
    const int code = progtest::RunProgram([&](os::CTestEventLoop& loop) {
        ASSERT_NE(progtest::ShowMainFrame(loop), nullptr);
        std::vector<SFileAttributeRow> rows(5);
        const char16_t* names[] = {u"beta.SMP", u"Zeta.SMP", u"\u00e9clair.SMP", u"Alpha.SMP", u"zinc.SMP"};
        const char16_t* descriptions[] = {u"silica", u"Alumina", u"\u00c4rosil", u"zeolite", u"carbon"};
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].fileName = CStr(names[i]);
            rows[i].description = CStr(descriptions[i]);
        }
        EXPECT_EQ(SortedBy(1, rows),
                  (std::vector<std::string>{"Alpha.SMP", "beta.SMP", "\u00e9clair.SMP", "Zeta.SMP", "zinc.SMP"}));
        EXPECT_EQ(SortedBy(2, rows),
                  (std::vector<std::string>{"Alumina", "\u00c4rosil", "carbon", "silica", "zeolite"}));
        // The other direction is the same order turned round.
        EXPECT_EQ(SortedBy(-1, rows).front(), "zinc.SMP");
        ran = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
}

} // namespace
