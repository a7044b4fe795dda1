// The data-file layer's error reports held for a caller that tells the
// failure itself: a logged report reaches only the program log, one the
// caller did not log is still shown, and nested holders pass on what the
// inner one left.
#include "datafiles/CHeldFileReports.h"

#include "datafiles/CFileSpec.h"
#include "datafiles/DataFileFormat.h"
#include "datafiles/DataFileMessages.h"
#include "TestParts.h"

#include "foundation/CUserMessage.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct SHoldCase {
    const char* name;
    bool held;         // a holder lives while the layer reports
    bool nested;       // inside a second holder
    bool innerLogs;    // the innermost caller logs what it holds
    bool outerLogs;    // the outer caller logs what it holds
    EMessageKind kind; // how the report reaches the channel
};

TEST(CHeldFileReports, AReportIsShownUnlessTheCallerWhoHeldItLoggedIt)
{
    const CFileSpec path(u"/data/DAMAGED.SMP"_s);
    const CStr report = CUserMessage::ErrnoReportText(datafile::kErrSegmentHeader, path.GetFullPath());
    ASSERT_FALSE(report.IsEmpty());
    const SHoldCase cases[] = {
        {"no holder", false, false, false, false, EMessageKind::Error},
        {"held and logged", true, false, true, false, EMessageKind::LogOnly},
        {"held, not logged", true, false, false, false, EMessageKind::Error},
        {"inner left it, outer logs", true, true, false, true, EMessageKind::LogOnly},
        {"inner logs", true, true, true, false, EMessageKind::LogOnly},
        {"neither logs", true, true, false, false, EMessageKind::Error},
    };
    for (const SHoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TakeMessages();
        {
            std::optional<CHeldFileReports> outer;
            if (c.nested)
                outer.emplace();
            {
                std::optional<CHeldFileReports> inner;
                if (c.held)
                    inner.emplace();
                ReportErrnoPath(datafile::kErrSegmentHeader, path);
                if (inner) {
                    EXPECT_TRUE(test::TakeMessages().empty()) << "held, not yet delivered";
                    if (c.innerLogs)
                        inner->Log();
                }
            }
            if (outer && c.outerLogs)
                outer->Log();
        }
        const auto messages = test::TakeMessages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, report);
        EXPECT_EQ(messages[0].kind, c.kind);
    }
}

} // namespace
