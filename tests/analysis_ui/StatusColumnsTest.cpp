// The status window's caption and value columns in a window of any width:
// every column at least as wide as its widest text, in their order, in one
// band when the window is wide and in further bands below when it is not
// (a tiled status window no longer runs "Pressure (mmHg)" into "P/Po").

#include "support/QtTestApp.h"

#include "analysis_ui/StatusColumns.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

TEST(StatusColumns, EveryColumnHoldsItsTextsInOneBandOrInFurtherBandsBelow)
{
    test::EnsureQtApp();
    const std::vector<std::vector<CStr>> columns = {{u"State"_s, u"Measuring Po"_s},
                                                    {u"Points"_s, u"21 / 30"_s},
                                                    {u"Pressure (mmHg)"_s, u"561.000000"_s},
                                                    {u"P/Po"_s, u"0.887000000"_s},
                                                    {u"Quantity (cm\u00b3/g STP)"_s, u"34.0000"_s},
                                                    {u"Po (mmHg)"_s, u"771.000"_s},
                                                    {u"Time"_s, u"4:13"_s}};
    const int gap = 8;
    int all = 0;
    std::vector<int> widest;
    for (const auto& texts : columns) {
        int w = 0;
        for (const CStr& text : texts)
            w = std::max(w, ui::GetDialogTextWidth(text));
        widest.push_back(w);
        all += w + gap;
    }
    struct SCase {
        const char* name;
        int room;
        bool oneBand;
    };
    const SCase cases[] = {{"maximised", all + 200, true},
                           {"just wide enough", all, true},
                           {"tiled beside another", all * 2 / 3, false},
                           {"a third", all / 3, false},
                           {"narrower than the widest column", widest[4] / 2, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SStatusColumnBand> bands = StatusColumnBands(10, 10 + c.room, gap, columns);
        EXPECT_EQ(bands.size() == 1, c.oneBand);
        std::size_t next = 0;
        for (const SStatusColumnBand& band : bands) {
            ASSERT_GE(band.edges.size(), 2u);
            EXPECT_EQ(band.first, next) << "the columns keep their order";
            EXPECT_EQ(band.edges.front(), 10);
            EXPECT_EQ(band.edges.back(), 10 + c.room);
            for (std::size_t k = 0; k + 1 < band.edges.size(); ++k) {
                const std::size_t column = band.first + k;
                const int width = band.edges[k + 1] - band.edges[k];
                // A column alone in its band has the whole room, which is
                // all there is.
                if (band.edges.size() > 2 || c.room >= widest[column])
                    EXPECT_GE(width, widest[column])
                        << "column " << column << " in a band of " << band.edges.size() - 1;
            }
            next += band.edges.size() - 1;
        }
        EXPECT_EQ(next, columns.size());
    }
}

} // namespace
