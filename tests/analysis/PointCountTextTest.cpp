// The analysis texts that count points read "1 point" for one point and
// "N points" otherwise.

#include "analysis/PointCountText.h"
#include "foundation/CFormat.h"
#include "foundation/CStr.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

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
            EXPECT_EQ(shown, points == 1 ? Singular(plural) : plural);
        }
    }
    EXPECT_EQ(PointCountText(39505, 1), 39505) << "a text without a count is kept";
    EXPECT_EQ((FormatFromResource(PointCountText(39509, 1)) % 1 % u"A.SMP"_s % 1).Str().ToUtf8(),
              "Port 1: A.SMP, finished, 1 point");
}

} // namespace
