// The Po and temperature page of the analysis conditions and what a run
// does with the same file agree: the choice the page shows for a stored
// pair (also one its form has no button for) is the Po mode the analysis
// request sends, the Po type the report names and the pair the collected
// data take over.

#include "analysis/SAnalysisRequest.h"
#include "collected/CGasCollPoAndT.h"
#include "conditions/CGasAdsAnalysisCond.h"
#include "conditions/PoAndTDC.h"
#include "conditions_ui/PageEditorFixture.h"
#include "conditions_ui/PoAndTEditors.h"
#include "datafiles/ReportRows.h"
#include "foundation/CFormat.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace NAnalysisRequest;
using test::PageEditorTest;

// The report's text for a Po type.
int PoTypeReportText(std::uint16_t poType)
{
    static constexpr int kTexts[] = {6232, 6330, 8260, 6236, 6235, 6331, 8259, 6234, 8261};
    return kTexts[poType];
}

TEST_F(PageEditorTest, PoAndTPageShowsWhatTheAnalysisRuns)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        bool absolute;
        std::uint16_t poType, tempType;
        PoAndTDC::SPair shown;
    };
    const SCase cases[] = {
        {{}, false, 8, 0, {0, 0}},     // measured over the source: no combined choice
        {{}, false, 4, 1, {0, 0}},     // over the sample with a calculated temperature
        {{}, false, 2, 0, {2, 1}},     // Psat gas with an entered temperature
        {{}, false, 1, 1, {1, 1}},     // a pair with its own choice
        {{1032}, false, 6, 0, {2, 1}}, // the short form has no "measured and adjusted"
        {{1028}, true, 4, 0, {0, 0}},  // absolute pressures: entered
        {{1044}, false, 3, 1, {0, 1}}, // separate form: port 3 shows as entered
        {{1044}, false, 7, 1, {7, 0}}, // from the temperature: the temperature is entered
        {{1044}, true, 2, 1, {0, 1}},  // separate form, absolute pressures
        {{1044}, false, 1, 0, {1, 0}}, // at an interval without its button
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.flags.empty() ? 0 : c.flags[0]) << (c.absolute ? " absolute " : " ")
                                        << c.poType << "/" << c.tempType);
        auto cond = NewConditions(c.flags);
        cond->poAndT.PoType = c.poType;
        cond->poAndT.temperatureType = c.tempType;
        cond->absolutePressure = c.absolute ? 1 : 0;
        const int form = PoAndTPageFormInUse(cond->GetSubsetOptions());
        auto page = std::unique_ptr<CPoAndTEditor>(NewPoAndTEditor(form, *cond, &host, c.absolute));
        ui::IWindow* w = page->GetWnd();
        ASSERT_NE(w, nullptr);

        // What the page shows.
        PoAndTDC::SPair shown;
        if (auto* combined = dynamic_cast<CCombinedPoAndTEditor*>(page.get())) {
            shown = {PoSelToPoType(combined->GetSelection()), PoSelToTempType(combined->GetSelection())};
        } else {
            auto* separate = dynamic_cast<CSeparatePoAndTEditor*>(page.get());
            ASSERT_NE(separate, nullptr);
            shown.poType = PoTypeFromPoOption(separate->GetOption());
            shown.temperatureType = Checked(w, 12611) ? TempCalculatedFromPo : TempEntered;
            EXPECT_NE(Checked(w, 12610), Checked(w, 12611));
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(cond->PoPairInUse(), c.shown);

        // What the analysis sends for the same file.
        SRequestInputs in;
        in.conditions = cond.get();
        in.port = 0;
        in.mass = 1.0;
        const std::vector<std::uint8_t> b = BuildAnalysisRequest(in);
        EXPECT_EQ(b[kPoMode], c.absolute ? 1 : PoModeCode(shown.poType));

        // What the report names.
        SReportTables out;
        cond->poAndT.AddReportTables(out, true, c.absolute);
        ASSERT_FALSE(out.empty());
        const auto& rows = out[0].rows;
        const CStr label = FormatFromResource(6231) % PoSymbolText();
        auto row = std::find_if(rows.begin(), rows.end(), [&](const SReportRow& r) { return r.label == label; });
        ASSERT_NE(row, rows.end());
        EXPECT_EQ(row->value, CStr(PoTypeReportText(shown.poType)));

        // What the collected data take over. The file keeps its pair, except
        // that a page opened on absolute pressures writes the entered pair it
        // shows (without counting as a change of the user's).
        CGasCollPoAndT collected(nullptr, nullptr);
        collected.ApplyAnalysisSettings(cond->poAndT, cond->PoPairInUse());
        EXPECT_EQ(collected.PoType, shown.poType);
        EXPECT_EQ(collected.temperatureType, shown.temperatureType);
        EXPECT_EQ(cond->poAndT.PoType, c.absolute ? shown.poType : c.poType);
        EXPECT_EQ(cond->poAndT.temperatureType, c.absolute ? shown.temperatureType : c.tempType);
        EXPECT_FALSE(page->IsModified());
    }
}

} // namespace
