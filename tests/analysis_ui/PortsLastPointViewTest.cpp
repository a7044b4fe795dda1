// The strip under the instrument window's schematic before any port has
// started: a caption row of the port, sample and message captions, and a
// line per port, every text whole in its cell and the cells in the strip's
// band. (The running layout is checked on the demonstration unit's window.)

#include "support/QtTestApp.h"

#include "analysis_ui/CPortsLastPointView.h"
#include "forms/CKVViewFrame.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

namespace {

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
