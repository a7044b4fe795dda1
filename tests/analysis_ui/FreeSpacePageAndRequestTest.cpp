// The free-space page and the analysis request agree: what the page shows
// for the stored free-space options (kind and analysis free space) is what
// the analysis sends to the analyzer, on the classic model too, and
// opening the page still writes nothing into the file.

#include "analysis/SAnalysisRequest.h"
#include "conditions/CGasAdsFreespace.h"
#include "conditions_ui/FreespaceEditor.h"
#include "conditions_ui/PageEditorFixture.h"
#include "forms/CKVField.h"
#include "instrument/CInstConfig5130.h"
#include "link/WireBytes.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace NAnalysisRequest;
using test::PageEditorTest;

TEST_F(PageEditorTest, FreeSpacePageShowsWhatTheAnalysisSends)
{
    struct SCase {
        std::vector<std::int32_t> flags;
        std::uint16_t type;
        double analysis;
        std::uint16_t shownType;
        double shownAnalysis;
    };
    const SCase cases[] = {
        {{1031}, FreeSpaceEntered, 45.0, FreeSpaceEntered, 0.0},            // the general default on the classic model
        {{1031}, FreeSpaceEntered, -10.5, FreeSpaceEntered, 0.0},           // just outside the classic limits
        {{1031}, FreeSpaceEntered, -2.5, FreeSpaceEntered, -2.5},           // a classic correction
        {{1031}, FreeSpaceEntered, 10.0, FreeSpaceEntered, 10.0},           // at the limit
        {{1031}, FreeSpaceMeasuredAlternate, 45.0, FreeSpaceMeasured, 0.0}, // no button of its own
        {{1031}, FreeSpaceCalculatedFromBlank, 3.0, FreeSpaceMeasured, 3.0},
        {{}, FreeSpaceEntered, 45.0, FreeSpaceEntered, 45.0}, // other models keep every value
        {{}, FreeSpaceMeasuredAlternate, 45.0, FreeSpaceMeasuredAlternate, 45.0},
    };
    CInstConfig5130 config{1};
    config.SetGasPortName(0, u"N2"_s);
    config.SetGasPortName(3, u"He"_s);
    config.SetAnalysisGas(u"N2"_s);
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.flags.empty() ? "" : "classic ") << c.type << " " << c.analysis);
        auto cond = NewConditions(c.flags);
        cond->freeSpace.type = c.type;
        cond->freeSpace.enteredAnalysis.SetValue(c.analysis);
        auto page = std::make_unique<CGasAdsFreespaceEditor>(FreespaceEditorTemplate(*cond), *cond, &host);
        ui::IWindow* w = page->GetWnd();
        ASSERT_NE(w, nullptr);

        // What the page shows.
        EXPECT_EQ(page->GetShownType(), c.shownType);
        EXPECT_TRUE(Checked(w, 11521u + c.shownType));
        ui::IControl* field = Control(w, 11534);
        ASSERT_NE(field, nullptr);
        const double shown = std::stod(field->GetText().ToUtf8());
        EXPECT_DOUBLE_EQ(shown, c.shownAnalysis);

        // What the analysis sends for the same file.
        SRequestInputs in;
        in.conditions = cond.get();
        in.config = &config;
        in.port = 0;
        in.mass = 1.0;
        const std::vector<std::uint8_t> b = BuildAnalysisRequest(in);
        EXPECT_EQ(b[kMeasureFreeSpace], c.shownType == FreeSpaceMeasured ? 1 : 0);
        EXPECT_FLOAT_EQ(wire::F32(b.data(), kAnalysisFreeSpace), static_cast<float>(shown));

        // The collected data start from the same kind and value, and
        // opening the page changed nothing in the file.
        EXPECT_EQ(cond->freeSpace.TypeInUse(), c.shownType);
        EXPECT_DOUBLE_EQ(cond->freeSpace.GetAnalysisFreeSpace().GetValue(), shown);
        EXPECT_EQ(cond->freeSpace.type, c.type);
        EXPECT_EQ(cond->freeSpace.enteredAnalysis.GetValue(), c.analysis);
        EXPECT_FALSE(page->IsModified());
    }
}

// The outgas duration goes to an analyzer that reads it as signed 16-bit:
// the page refuses a longer test (the field shows its range error and the
// file keeps its value) and what it takes arrives as typed.
TEST_F(PageEditorTest, FreeSpacePageTakesOnlyOutgasDurationsTheAnalyzerReads)
{
    struct SCase {
        const char16_t* typed;
        EFieldError error;
        double stored;
    };
    const SCase cases[] = {
        {u"32767", feNone, 32767.0},
        {u"32768", feRange, 180.0},
        {u"99999", feRange, 180.0},
        {u"60", feNone, 60.0},
    };
    CInstConfig5130 config{1};
    config.SetGasPortName(0, u"N2"_s);
    config.SetAnalysisGas(u"N2"_s);
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.typed).ToUtf8());
        auto cond = NewConditions({});
        cond->freeSpace.outgasTest = 1;
        auto page = std::make_unique<CGasAdsFreespaceEditor>(FreespaceEditorTemplate(*cond), *cond, &host);
        ui::IWindow* w = page->GetWnd();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(Enabled(w, 11543));
        TypeInto(w, 11543, c.typed);
        CKVField* field = page->FindField(11543);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetErrorKind(), c.error);
        EXPECT_EQ(cond->freeSpace.outgasDuration.GetValue(), c.stored);

        SRequestInputs in;
        in.conditions = cond.get();
        in.config = &config;
        in.mass = 1.0;
        const std::vector<std::uint8_t> b = BuildAnalysisRequest(in);
        EXPECT_EQ(wire::I16(b.data(), kOutgasDuration), static_cast<std::int16_t>(c.stored));
    }
}

} // namespace
