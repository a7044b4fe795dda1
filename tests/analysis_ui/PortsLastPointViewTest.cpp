// The strip under the instrument window's schematic before any port has
// started: a caption row of the port, sample and message captions, and a
// line per port, every text whole in its cell and the cells in the strip's
// band. (The running layout is checked on the demonstration unit's window.)

#include "support/QtTestApp.h"

#include "analysis/CGasAdsStatusData.h"
#include "analysis_ui/CPortsLastPointView.h"
#include "forms/CKVViewFrame.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// The strip with its data set by the test, as the operation channel sets it.
class CFedLastPointView : public CPortsLastPointView {
public:
    using CPortsLastPointView::CPortsLastPointView;
    using CPortsLastPointView::MutableData;
};

// Once a port has started, each of its values stands under its own caption,
// and an idle port beside it does not turn the strip back to messages.
TEST(PortsLastPointView, AStartedPortsValuesStandUnderTheirOwnCaptionsWhateverTheOtherPortDoes)
{
    test::EnsureQtApp();
    CKVViewFrame frame(u"Instrument"_s, 900, 300);
    CFedLastPointView view(&frame, nullptr, 2);
    CGasAdsStatusData& data = view.MutableData();
    data.SetSampleName(0, u"RUNNING"_s);
    data.SetPortState(0, 2, false, 0);
    data.SetPointCounts(0, true, 3, 0);
    data.SetPressure(0, true, 111.0);
    data.SetRelativePressure(0, true, 0.25);
    data.SetQuantityAdsorbed(0, true, 42.5);
    data.SetSaturationPressure(0, true, 760.0);
    data.SetElapsedTime(0, true, 95);
    data.SetSampleName(1, u"WAITING"_s);
    data.SetMessage(1, u"idle"_s);
    const std::vector<CPortsLastPointView::SCell> cells = view.LayOut(900);
    ASSERT_EQ(cells.size(), 8u * 3u) << "port, sample and six value columns on each of three lines";
    const std::array<CStr, 7> captions = CGasAdsStatusData::GetCaptions();
    const CGasAdsStatusData::SPortData& port = *data.GetPort(0);
    const CStr values[] = {port.countsText,   port.pressureText, port.relativeText,
                           port.quantityText, port.poText,       port.timeText};
    for (std::size_t c = 0; c < 6; ++c) {
        EXPECT_EQ(cells[2 + c].text, captions[1 + c]) << "caption of column " << c;
        EXPECT_EQ(cells[8 + 2 + c].text, values[c]) << "under " << captions[1 + c].ToUtf8();
        EXPECT_EQ(cells[8 + 2 + c].rect.left, cells[2 + c].rect.left) << captions[1 + c].ToUtf8();
    }
    EXPECT_EQ(cells[9].text, u"RUNNING"_s);
    EXPECT_EQ(cells[17].text, u"WAITING"_s);
}

TEST(PortsLastPointView, BeforeAnyPortStartsItsLinesShowTheSampleAndTheMessage)
{
    test::EnsureQtApp();
    for (const int ports : {2, 6}) {
        SCOPED_TRACE(ports);
        CKVViewFrame frame(u"Instrument"_s, 600, 300);
        CPortsLastPointView view(&frame, nullptr, ports);
        const ui::STextMetrics m = ui::GetDialogTextMetrics();
        const int band = CPortsLastPointView::LinesFor(ports) * (m.height + m.externalLeading) +
                         CPortsLastPointView::kMarginPixels;
        const std::vector<CPortsLastPointView::SCell> cells = view.LayOut(600);
        ASSERT_EQ(cells.size(), 3u * static_cast<std::size_t>(ports + 1)) << "port, sample and message columns";
        EXPECT_EQ(cells[0].text, CStr(8206));
        EXPECT_EQ(cells[1].text, CStr(8208));
        EXPECT_EQ(cells[2].text, CStr(8209));
        EXPECT_EQ(cells[3].text, u"1"_s);
        for (const CPortsLastPointView::SCell& cell : cells) {
            EXPECT_LE(ui::GetDialogTextWidth(cell.text), cell.rect.Width()) << cell.text.ToUtf8();
            EXPECT_TRUE(cell.rect.left >= 0 && cell.rect.right <= 600 && cell.rect.top >= 0 && cell.rect.bottom <= band)
                << cell.text.ToUtf8() << " leaves the band of " << band << " pixels";
        }
    }
}

} // namespace
