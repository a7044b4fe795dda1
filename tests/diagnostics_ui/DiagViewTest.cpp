// The diagnostics window: the tiles' flow and wrap, the records drawn on
// them (counts, outgas lamp elements, rounded corners, the Po statistics in the user's pressure unit
// and the tiles' fonts), a redraw told by the records, and a window whose
// records are gone drawing only its background.

#include "support/FakeMessagePresenter.h"
#include "support/QtTestApp.h"
#include "support/TempDir.h"

#include "diagnostics_ui/CDiagView5130.h"
#include "foundation/CStr.h"
#include "foundation/CUnitCategory.h"
#include "foundation/QuantityTypes.h"
#include "foundation/TFormatter.h"
#include "foundation/UnitCategories.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "instrument/CDiagData5130.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "link/CCommDataLink.h"
#include "link/CCommPhysicalLocal.h"
#include "platform/os/CIniFile.h"
#include "platform/os/Clock.h"
#include "platform/os/DataRoot.h"
#include "platform/os/EventLoop.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windows.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Keeps what the view draws as text: the box, the text and the font it
// was drawn in. A text is 7 pixels per character wide.
class CTextRecorder final : public ui::IPainter {
public:
    struct SText {
        ui::SRect box;
        std::string text;
        int height = 0;
        bool bold = false;
        ui::SColour colour;
        unsigned flags = 0;
    };
    std::vector<SText> texts;

    void Save() override {}
    void Restore() override {}
    void FillRect(const ui::SRect&, ui::SColour) override {}
    void SetPen(ui::SColour) override {}
    void DrawLine(int, int, int, int) override {}
    void SetTextColour(ui::SColour colour) override { m_colour = colour; }
    void SetTransparentBackground(bool) override {}
    void DrawText(const ui::SRect& rect, const CStr& text, unsigned flags) override
    {
        texts.push_back(SText{rect, text.ToUtf8(), m_height, m_bold, m_colour, flags});
    }
    void SetFont(int pixelHeight, bool bold) override
    {
        m_height = pixelHeight;
        m_bold = bold;
    }
    int MeasureTextWidth(const CStr& text) override { return 7 * static_cast<int>(text.GetLength()); }

    const SText* Find(const std::string& text) const
    {
        for (const SText& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }

private:
    int m_height = 0;
    bool m_bold = false;
    ui::SColour m_colour;
};

TEST(DiagView, FourTilesFlowAndWrapInA300PixelClient)
{
    const std::vector<ui::SRect> tiles = CDiagView5130::LayoutTiles(300);
    ASSERT_EQ(tiles.size(), 4u);
    const std::pair<int, int> corners[] = {{15, 15}, {170, 15}, {15, 120}, {15, 225}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(tiles[i].left, corners[i].first) << i;
        EXPECT_EQ(tiles[i].top, corners[i].second) << i;
        EXPECT_EQ(tiles[i].Height(), 90) << i;
    }
    EXPECT_EQ(tiles[1].right, 310) << "the row test leaves out the gap";
    EXPECT_EQ(tiles[3].Width(), 220);
    // Wide enough, all four stand in one row.
    EXPECT_EQ(CDiagView5130::LayoutTiles(800)[3].top, 15);
}

class DiagViewData : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        m_previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(m_dir.Path());
        os::GetSettingsFile().WriteString("Unit 7", "Serial", "DEM100");
        config = std::make_shared<CInstConfig5130>(7);
        instrument = std::make_unique<CInstrument>(link, config);
    }
    void TearDown() override
    {
        instrument.reset();
        os::SetDataRootOverride(m_previousRoot);
    }

    test::TempDir m_dir{"porosa-diagview"};
    std::string m_previousRoot;
    os::CSteppedClock clock{1000, 1772892309};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    CCommDataLink link{physical};
    std::shared_ptr<CInstConfig5130> config;
    std::unique_ptr<CInstrument> instrument;
};

// The outgas lamps' pictures against the limit: green lamps from 30, 60
// and 90 %, the amber one from 90 to below 110 %, the red one from 110 %.
TEST(DiagView, TheOutgasLampsFollowTheRateAgainstItsLimit)
{
    const float limit = CDiagData5130::OutgasLimit();
    struct SCase {
        double share;
        std::array<std::uint16_t, 5> pictures;
    };
    const SCase cases[] = {
        {0.0, {2031, 2031, 2031, 2032, 2034}}, {0.2, {2031, 2031, 2031, 2032, 2034}},
        {0.5, {2030, 2031, 2031, 2032, 2034}}, {0.75, {2030, 2030, 2031, 2032, 2034}},
        {1.0, {2030, 2030, 2030, 2033, 2034}}, {1.1, {2030, 2030, 2030, 2032, 2035}},
        {2.0, {2030, 2030, 2030, 2032, 2035}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CDiagView5130::LampPictures(static_cast<float>(c.share * limit), limit), c.pictures) << c.share;
}

TEST_F(DiagViewData, TilesShowTheRecordsAndAChangeRedraws)
{
    auto data = std::make_shared<CDiagData5130>(*instrument);
    CDiagView5130 view(nullptr, data);
    EXPECT_EQ(view.GetRepaints(), 1) << "told at once when it registers";
    data->CountAnalysisStarted();
    data->CountAnalysisStarted();
    data->CountAnalysisCompleted();
    data->OnDiagValue(0.5F * CDiagData5130::OutgasLimit());
    for (const float p0 : {760.1F, 759.8F, 760.4F})
        data->AddNitrogenP0(p0);
    loop.Advance(150);
    EXPECT_EQ(view.GetRepaints(), 2) << "several changes, one redraw";

    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    widget->resize(700, 260);
    ui::RepaintWindow(view.GetWnd());
    ui::ProcessEvents();
    EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/diagnostics_tiles.png"));

    std::unique_ptr<ui::IImage> image = ui::CreateImage(700, 260);
    ASSERT_TRUE(image);
    view.Draw(image->GetPainter(), 700, 260);
    const std::vector<ui::SRect> tiles = CDiagView5130::LayoutTiles(700);
    const ui::SRect outgas = tiles[CDiagData5130::kRecordOutgas];
    // The lamps are lamp elements cloned onto the tile, 24 pixels apart
    // from (left + 10, top + 7), their pictures following the rate.
    for (int i = 0; i < CDiagView5130::kLampCount; ++i) {
        const CMCCtrlLED* lamp = view.GetLamp(i);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->GetX(), outgas.left + 10 + 24 * i);
        EXPECT_EQ(lamp->GetY(), outgas.top + 7);
        EXPECT_EQ(lamp->GetKeyChar(), static_cast<char>('a' + i));
    }
    EXPECT_EQ(view.GetLamp(0)->GetPictureId(), 2030) << "half the limit lights lamp 1";
    EXPECT_EQ(view.GetLamp(1)->GetPictureId(), 2031) << "but not lamp 2";
    // The glass of each lamp, right of its reflection.
    const auto glass = [&](int i) { return image->GetPixel(outgas.left + 10 + 24 * i + 14, outgas.top + 7 + 22); };
    EXPECT_EQ(glass(0), (ui::SColour{0, 205, 0}));
    EXPECT_EQ(glass(1), (ui::SColour{35, 80, 35}));
    EXPECT_EQ(glass(4), (ui::SColour{95, 35, 35}));
    EXPECT_EQ(image->GetPixel(5, 5), CDiagView5130::kBackground);
    // Rounded corners: the grey border shows inside the face's corner, the
    // background outside the border's; inside the face it is white.
    for (const ui::SRect& t : tiles) {
        EXPECT_EQ(image->GetPixel(t.left + 1, t.top + 1), (ui::SColour{180, 180, 180}));
        EXPECT_EQ(image->GetPixel(t.right - 2, t.bottom - 2), (ui::SColour{180, 180, 180}));
        EXPECT_EQ(image->GetPixel(t.left - 2, t.top - 2), CDiagView5130::kBackground);
        EXPECT_EQ(image->GetPixel(t.left + 8, t.top + 8), (ui::SColour{255, 255, 255}));
    }
    EXPECT_TRUE(image->SavePng(std::string(POROSA_BUILD_DIR) + "/diagnostics_tiles_drawn.png"));

    // The records gone: the background alone.
    data.reset();
    std::unique_ptr<ui::IImage> empty = ui::CreateImage(300, 200);
    view.Draw(empty->GetPainter(), 300, 200);
    EXPECT_EQ(empty->GetPixel(40, 60), CDiagView5130::kBackground);
}

// Before the first nitrogen analysis the saturation-pressure tile says so
// in one line instead of showing 0.00 as if measured: its spread and range
// places stay empty until a value arrives.
TEST_F(DiagViewData, TheNitrogenTileShowsNoPressureBeforeTheFirstAnalysis)
{
    auto data = std::make_shared<CDiagData5130>(*instrument);
    CDiagView5130 view(nullptr, data);
    const ui::SRect tile = CDiagView5130::LayoutTiles(700)[CDiagData5130::kRecordNitrogenP0];
    // Inked pixels of the range line (minimum/maximum), below the first.
    const auto rangeInk = [&]() {
        std::unique_ptr<ui::IImage> image = ui::CreateImage(700, 260);
        view.Draw(image->GetPainter(), 700, 260);
        int inked = 0;
        for (int y = tile.top + 40; y < tile.top + 58 && y < tile.bottom; ++y)
            for (int x = tile.left + 5; x < tile.right - 3; ++x)
                inked += image->GetPixel(x, y) == ui::SColour{255, 255, 255} ? 0 : 1;
        return inked;
    };
    EXPECT_EQ(rangeInk(), 0) << "no range before any value";
    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    widget->resize(700, 260);
    ui::RepaintWindow(view.GetWnd());
    ui::ProcessEvents();
    EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/diagnostics_tiles_fresh.png"));
    data->AddNitrogenP0(760.1F);
    EXPECT_GT(rangeInk(), 0) << "a measured value shows its range";
}

TEST_F(DiagViewData, ARightClickOffersTheTilesResetAndGreysTheServiceOutsideServiceMode)
{
    auto data = std::make_shared<CDiagData5130>(*instrument);
    data->CountAnalysisStarted();
    CDiagView5130 view(nullptr, data);
    std::vector<std::pair<int, bool>> offered;
    CDiagView5130::SetMenuChooser([&offered](int record, bool enabled) {
        offered.emplace_back(record, enabled);
        return true;
    });
    CDiagView5130::SetServiceModeQuery([] { return false; });
    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    widget->resize(300, 330);
    const auto rightClick = [widget](int x, int y) {
        const QPointF at(x, y);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
    };
    rightClick(160, 50);    // the gap between the first two tiles
    rightClick(20, 20);     // the counts
    rightClick(200, 50);    // the service countdown
    rightClick(20, 240);    // the Po statistics (third row in 300 pixels)
    CDiagView5130::SetMenuChooser({});
    CDiagView5130::SetServiceModeQuery({});
    EXPECT_EQ(offered, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {3, true}}));
    // Without a user to answer, the question is declined: nothing is reset.
    EXPECT_EQ(data->GetStarted(), 1);
}

// A tile's reset asks first: No leaves the record and the unit's file as
// they were; Yes resets the record and saves it.
TEST_F(DiagViewData, NoToTheResetQuestionKeepsTheCountsAndTheUnitsFile)
{
    test::CFakeMessagePresenter presenter;
    auto data = std::make_shared<CDiagData5130>(*instrument);
    data->CountAnalysisStarted();
    data->CountAnalysisStarted();
    const std::string file = config->GetSetupFileSpec();
    const std::string counted = test::ReadFileBytes(file);
    ASSERT_FALSE(counted.empty()) << "the counts are kept in the unit's file";
    CDiagView5130 view(nullptr, data);
    CDiagView5130::SetMenuChooser([](int, bool) { return true; });
    presenter.answers = {kAnswerNo, kAnswerYes};
    EXPECT_EQ(view.OnRightClick(20, 20, 300), CDiagData5130::kRecordCounts);
    EXPECT_EQ(presenter.boxes.size(), 1u) << "the question was asked";
    EXPECT_EQ(data->GetStarted(), 2);
    EXPECT_TRUE(test::ReadFileBytes(file) == counted) << "No saves nothing";
    EXPECT_EQ(view.OnRightClick(20, 20, 300), CDiagData5130::kRecordCounts);
    EXPECT_EQ(data->GetStarted(), 0);
    EXPECT_TRUE(test::ReadFileBytes(file) != counted) << "Yes saves the reset counts";

    // The nitrogen tile (the fourth, on the third row at 300 pixels) asks in
    // the symbol the user chose for the saturation pressure.
    const std::int16_t symbol = units::SatPressureLabel.GetActiveUnit();
    for (const std::int16_t code : {std::int16_t{38}, std::int16_t{39}}) {
        ASSERT_TRUE(units::SatPressureLabel.SetActiveUnit(code));
        presenter.boxes.clear();
        presenter.answers = {kAnswerNo};
        EXPECT_EQ(view.OnRightClick(20, 230, 300), CDiagData5130::kRecordNitrogenP0);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        EXPECT_EQ(presenter.boxes[0].text.ToUtf8(),
                  (FormatFromResource(2943) % units::SatPressureLabel.GetUnitText()).Str().ToUtf8());
        EXPECT_NE(presenter.boxes[0].text.ToUtf8().find(units::SatPressureLabel.GetUnitText().ToUtf8()),
                  std::string::npos);
    }
    units::SatPressureLabel.SetActiveUnit(symbol);
    CDiagView5130::SetMenuChooser({});
}

// The Po statistics are kept in the base pressure unit and shown in the
// user's: another pressure unit changes the numbers and the title's unit at
// once. Every tile text stands in its own font, and the spread follows the
// mean's measured width.
// A unit chosen (one category, or Options > Units as a whole) redraws the
// tiles: their values are shown in the units in force.
TEST_F(DiagViewData, AUnitChangeRedrawsTheTiles)
{
    auto data = std::make_shared<CDiagData5130>(*instrument);
    CDiagView5130 view(nullptr, data);
    const int before = view.GetRepaints();
    const std::int16_t previous = units::GasPressure.GetActiveUnit();
    units::GasPressure.SetActiveUnit(previous);
    EXPECT_EQ(view.GetRepaints(), before + 1) << "one category's unit";
    NotifyUnitsReset();
    EXPECT_EQ(view.GetRepaints(), before + 2) << "the units dialog's reset";
}

TEST_F(DiagViewData, TilesUseTheirFontsAndThePoStatisticsFollowTheUsersPressureUnit)
{
    auto data = std::make_shared<CDiagData5130>(*instrument);
    data->CountAnalysisStarted();
    for (const float p0 : {760.0F, 762.0F})
        data->AddNitrogenP0(p0);
    CDiagView5130 view(nullptr, data);
    const ui::SRect tile = CDiagView5130::LayoutTiles(700)[CDiagData5130::kRecordNitrogenP0];
    const TFormatter<double>& pressure = NitrogenP0DiagFormatter();
    const CDiagData5130::SP0Stats stats = data->GetNitrogenP0Stats();

    const auto draw = [&] {
        CTextRecorder recorder;
        view.Draw(recorder, 700, 260);
        return recorder;
    };
    const auto check = [&](const char* unit, std::string& mean) {
        SCOPED_TRACE(unit);
        const CTextRecorder drawn = draw();
        mean = pressure.FormatEdit(stats.mean).ToUtf8();
        const CTextRecorder::SText* value = drawn.Find(mean);
        ASSERT_NE(value, nullptr) << mean;
        EXPECT_EQ(value->height, CDiagView5130::kValueFont);
        const CTextRecorder::SText* spread = drawn.Find(" \xC2\xB1 " + pressure.FormatEdit(stats.twoSigma).ToUtf8());
        ASSERT_NE(spread, nullptr);
        EXPECT_EQ(spread->height, CDiagView5130::kSecondaryFont);
        EXPECT_EQ(spread->box.left, tile.left + 5 + 7 * static_cast<int>(mean.size()) + 3);
        const std::string range = pressure.FormatEdit(stats.minimum).ToUtf8() + "/" +
                                  pressure.FormatEdit(stats.maximum).ToUtf8();
        ASSERT_NE(drawn.Find(range), nullptr) << range;
        const std::string title =
            (FormatFromResource(2935) % units::SatPressureLabel.GetUnitText() % pressure.GetUnitsText()).Str().ToUtf8();
        const CTextRecorder::SText* heading = drawn.Find(title);
        ASSERT_NE(heading, nullptr) << title;
        EXPECT_EQ(heading->height, CDiagView5130::kTitleFont);
        const CTextRecorder::SText* counts = drawn.Find("0/1");
        ASSERT_NE(counts, nullptr);
        EXPECT_EQ(counts->height, CDiagView5130::kValueFont);
    };
    std::string inBase, inOther;
    check("base unit", inBase);

    const std::int16_t previous = units::GasPressure.GetActiveUnit();
    std::int16_t other = previous;
    for (const SUnitRow* row = units::GasPressure.GetTable(); row && row->code != kUnitTableEnd; ++row)
        if (row->code != previous && row->factor != 1.0) {
            other = row->code;
            break;
        }
    ASSERT_NE(other, previous);
    units::GasPressure.SetActiveUnit(other);
    check("another unit", inOther);
    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    widget->resize(700, 260);
    ui::RepaintWindow(view.GetWnd());
    ui::ProcessEvents();
    EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/diagnostics_tiles_other_unit.png"));
    units::GasPressure.SetActiveUnit(previous);
    EXPECT_NE(inOther, inBase);
}

// The nitrogen tile's title names the saturation pressure with the symbol
// the user chose; a title of three lines (here the overdue pump service in
// a 140-pixel tile) moves up over the value instead of being cut.
TEST_F(DiagViewData, TitlesNameTheUsersSymbolAndALongTitleMovesUp)
{
    config->WriteUnitSetting("RoughingPumpServiceCycle", u"1"_s);
    config->WriteUnitSetting("PumpServiceResetTime", u"1760000000"_s);
    auto data = std::make_shared<CDiagData5130>(*instrument);
    data->AddNitrogenP0(760.0F);
    data->ReloadServiceDue();
    ASSERT_TRUE(data->IsServiceDueKnown());
    ASSERT_LT(data->GetServiceDaysLeft(), -99) << "overdue by three digits of days";
    CDiagView5130 view(nullptr, data);
    const std::vector<ui::SRect> tiles = CDiagView5130::LayoutTiles(700);

    const std::int16_t symbol = units::SatPressureLabel.GetActiveUnit();
    for (const std::int16_t code : {std::int16_t{38}, std::int16_t{39}}) {
        ASSERT_TRUE(units::SatPressureLabel.SetActiveUnit(code));
        CTextRecorder drawn;
        view.Draw(drawn, 700, 260);
        const std::string title = (FormatFromResource(2935) % units::SatPressureLabel.GetUnitText() %
                                   NitrogenP0DiagFormatter().GetUnitsText())
                                      .Str()
                                      .ToUtf8();
        EXPECT_NE(title.find(code == 38 ? "P\u00b0" : "Po"), std::string::npos) << title;
        const CTextRecorder::SText* heading = drawn.Find(title);
        ASSERT_NE(heading, nullptr) << title;
        const ui::SRect p0 = tiles[CDiagData5130::kRecordNitrogenP0];
        EXPECT_EQ(heading->box.top, p0.top + 60) << "two lines keep their place";

        const std::string overdue = (FormatFromResource(2932) % -data->GetServiceDaysLeft()).Str().ToUtf8();
        const CTextRecorder::SText* due = drawn.Find(overdue);
        ASSERT_NE(due, nullptr) << overdue;
        const ui::SRect service = tiles[CDiagData5130::kRecordServiceDue];
        EXPECT_EQ(due->box.top, service.top + 50) << "three lines move up";
        EXPECT_EQ(due->box.bottom, service.top + 95);
        // Overdue: the tile's value is the service-due text in the overdue
        // font, bold and dark red, where the days left would stand.
        const CTextRecorder::SText* late = drawn.Find(CStr(2946).ToUtf8());
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(late->height, CDiagView5130::kOverdueFont);
        EXPECT_TRUE(late->bold);
        EXPECT_EQ(late->colour, (ui::SColour{179, 0, 0}));
        EXPECT_EQ(late->box.top, service.top + 5);
        EXPECT_EQ(late->box.bottom, service.top + 50);
        EXPECT_EQ(late->flags, ui::kTextWordBreak | ui::kTextVCentre | ui::kTextHCentre);
        const CTextRecorder::SText* counts = drawn.Find(CStr(2930).ToUtf8());
        ASSERT_NE(counts, nullptr);
        EXPECT_EQ(counts->box.top, tiles[CDiagData5130::kRecordCounts].top + 60);
        // Titles are word-broken and centred only from top to bottom.
        for (const CTextRecorder::SText* t : {due, heading, counts})
            EXPECT_EQ(t->flags, ui::kTextWordBreak | ui::kTextVCentre) << t->text;
    }
    units::SatPressureLabel.SetActiveUnit(symbol);
}

// The pump-service tile counts the days left down to 0 in the value font
// under its "due" title; only past its day does it turn to the overdue
// title and text.
TEST_F(DiagViewData, TheServiceTileCountsDownToNoDaysLeftBeforeItIsOverdue)
{
    const std::vector<ui::SRect> tiles = CDiagView5130::LayoutTiles(700);
    const ui::SRect service = tiles[CDiagData5130::kRecordServiceDue];
    struct SCase {
        double daysAgo; // since the service, of a 30-day cycle
        int left;
    };
    for (const SCase c : {SCase{25.0, 5}, SCase{30.4, 0}, SCase{31.6, -1}}) {
        SCOPED_TRACE(c.daysAgo);
        const int left = c.left;
        config->WriteUnitSetting("RoughingPumpServiceCycle", u"30"_s);
        const auto ago = static_cast<std::int64_t>(c.daysAgo * 86400.0);
        config->WriteUnitSetting("PumpServiceResetTime",
                                 CStr::FromUtf8(std::to_string(os::GetClock().NowUnix() - ago)));
        auto data = std::make_shared<CDiagData5130>(*instrument);
        ASSERT_EQ(data->GetServiceDaysLeft(), left);
        CDiagView5130 view(nullptr, data);
        CTextRecorder drawn;
        view.Draw(drawn, 700, 260);
        const CTextRecorder::SText* dueTitle = drawn.Find(CStr(2931).ToUtf8());
        const CTextRecorder::SText* overdueTitle = drawn.Find((FormatFromResource(2932) % -left).Str().ToUtf8());
        const CTextRecorder::SText* overdueText = drawn.Find(CStr(2946).ToUtf8());
        const CTextRecorder::SText* days = drawn.Find(std::to_string(left));
        if (left >= 0) {
            ASSERT_NE(dueTitle, nullptr);
            EXPECT_EQ(dueTitle->box.top, service.top + 60);
            ASSERT_NE(days, nullptr);
            EXPECT_EQ(days->height, CDiagView5130::kValueFont);
            EXPECT_FALSE(days->bold);
            EXPECT_EQ(days->colour, (ui::SColour{0, 0, 179}));
            EXPECT_EQ(days->box.left, service.left + 5);
            EXPECT_EQ(days->box.top, service.top + 15);
            EXPECT_EQ(days->box.bottom, service.top + 60);
            EXPECT_EQ(days->flags, ui::kTextSingleLine | ui::kTextVCentre | ui::kTextHCentre);
            EXPECT_EQ(overdueTitle, nullptr);
            EXPECT_EQ(overdueText, nullptr);
        } else {
            EXPECT_EQ(dueTitle, nullptr);
            EXPECT_NE(overdueTitle, nullptr);
            EXPECT_NE(overdueText, nullptr);
            EXPECT_EQ(days, nullptr) << "no count of days below 0";
        }
    }
}

} // namespace
