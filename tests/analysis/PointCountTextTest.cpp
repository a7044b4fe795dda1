// The analysis texts that count points read "1 point" for one point and
// "N points" otherwise.

#include "analysis/PointCountText.h"
#include "foundation/CFormat.h"
#include "foundation/CStr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The plural text with its count phrase made singular.
std::string Singular(std::string text)
{
    for (const auto& [plural, singular] :
         {std::pair<std::string, std::string>{"%d points measured are", "%d point measured is"},
          {"%d points", "%d point"}}) {
        const std::size_t at = text.find(plural);
        if (at != std::string::npos)
            return text.replace(at, plural.size(), singular);
    }
    return "<no count phrase in: " + text + ">";
}

TEST(PointCountText, OnePointIsSingularZeroAndTwoArePlural)
{
    // The notices of a run cut short or of a lost unit say that no point
    // was measured instead of "0 points measured are kept".
    const std::vector<int> sayNone{41950, 41993, 44404};
    // The port row (running, held, ended, finished, cut short, stopped,
    // cancelled), the last-point strip, the cut notices, the log entries
    // and the sample file written again.
    for (int text :
         {39506, 39507, 39508, 39509, 39514, 41950, 41951, 41952, 41970, 41993, 41994, 41995, 44404, 53402}) {
        const std::string plural = CStr(text).ToUtf8();
        SCOPED_TRACE(plural);
        ASSERT_FALSE(plural.empty());
        for (int points : {0, 1, 2}) {
            SCOPED_TRACE(points);
            const std::string shown = CStr(PointCountText(text, points)).ToUtf8();
            if (points == 0 && std::find(sayNone.begin(), sayNone.end(), text) != sayNone.end())
                EXPECT_NE(shown.find("No point had been measured"), std::string::npos) << shown;
            else
                EXPECT_EQ(shown, points == 1 ? Singular(plural) : plural);
        }
    }
    EXPECT_EQ(PointCountText(39505, 1), 39505) << "a text without a count is kept";
    EXPECT_EQ((FormatFromResource(PointCountText(39509, 1)) % 1 % u"A.SMP"_s % 1).Str().ToUtf8(),
              "Port 1: A.SMP, finished, 1 point");
    // The same arguments as the counted text, the count left out.
    EXPECT_EQ((FormatFromResource(PointCountText(41993, 0)) % 2 % 0 % u"/d/A.SMP"_s).Str().ToUtf8(),
              "The analysis on port 2 was cut short: the analyzer restarted while it ran, and it no longer holds the "
              "run.\nNo point had been measured: /d/A.SMP is as it was before the start. Next in the analysis "
              "window measures it again.");
    EXPECT_EQ((FormatFromResource(PointCountText(44010, 0)) % u"Unit 1"_s % 3 % u"/d/B.SMP"_s % 0).Str().ToUtf8(),
              "Unit 1 stopped answering during the analysis on port 3.\nNo point had been measured yet in /d/B.SMP. "
              "When the unit runs again, the analysis goes on if the analyzer still holds the run.");
}

// A run that measured no point is told with the counted notice's own first
// line (what happened, on which port): each notice has its own twin, which
// takes the counted text's arguments.
TEST(PointCountText, ANoticeOfNoPointsTellsWhatHappenedAsItsCountedTextDoes)
{
    const struct {
        int text;
        const char* unit; // the unit's name comes first in a notice of a lost unit
    } cases[] = {{41950, nullptr}, {41993, nullptr}, {44404, nullptr}, {44010, "Unit 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto shown = [&c](int text) {
            CFormat f = FormatFromResource(text);
            if (c.unit)
                f % CStr::FromUtf8(c.unit) % 3 % u"/d/A.SMP"_s % 0;
            else
                f % 3 % 0 % u"/d/A.SMP"_s;
            const std::string s = f.Str().ToUtf8();
            return std::make_pair(s.substr(0, s.find('\n')), s.substr(s.find('\n') + 1));
        };
        const int none = PointCountText(c.text, 0);
        ASSERT_NE(none, c.text);
        EXPECT_EQ(shown(none).first, shown(c.text).first);
        EXPECT_NE(shown(none).second.find("/d/A.SMP"), std::string::npos);
    }
}

} // namespace
