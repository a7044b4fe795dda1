// The status views' sink: a view made while a port runs shows it at once;
// states, the error flag and the absolute-pressure mode kept per port.

#include "analysis/CGasAdsStatusData.h"
#include "analysis/CStatusViewSnk.h"
#include "link/CCommDataLink.h"
#include "link/CCommOperation.h"
#include "link/CCommPhysicalLocal.h"
#include "link/LinkTestSupport.h"
#include "link/OperationRecord.h"
#include "link/WireBytes.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"
#include "foundation/CFormat.h"
#include "foundation/QuantityTypes.h"
#include "foundation/UnitCategories.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

using namespace oprec;

class StatusSink : public ::testing::Test {
protected:
    void Deliver(const std::vector<std::uint8_t>& status)
    {
        m_keep.push_back(status);
        peer.Send(kMsgStatus, m_keep.back().data(), kStatusSize);
        loop.RunPending();
    }
    static std::vector<std::uint8_t> Running(int port, std::int8_t phase, std::uint8_t percent, double relative)
    {
        std::vector<std::uint8_t> s(kStatusSize, 0);
        std::uint8_t* b = s.data() + Block(port);
        b[kBPhase] = static_cast<std::uint8_t>(phase);
        b[kBPhaseValue] = percent;
        b[kBValidFlag] = 1;
        wire::Put<double>(b, kBPressure, 380.0);
        wire::Put<double>(b, kBPressure2, relative);
        wire::Put<double>(b, kBQuantity, 12.5);
        wire::Put<double>(b, kBPo, 760.0);
        wire::Put<std::uint32_t>(b, kBPoValid, 1);
        return s;
    }

    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    CCommPhysicalLocal physical;
    CCommDataLink link{physical};
    linktest::CRecordingChannel peer{physical.GetAnalyzerLink(), 3};
    CCommOperation channel{link, nullptr};
    std::vector<std::vector<std::uint8_t>> m_keep;
};

TEST_F(StatusSink, AViewMadeWhileAPortRunsShowsItAtOnceWithAnEmptyMessage)
{
    channel.SetPortSample(1, u"RUN"_s, u"first"_s, 0);
    Deliver(Running(1, 3, 40, 0.25));
    CGasAdsStatusData data(6);
    CStatusViewSnk sink(&channel, data);
    const CGasAdsStatusData::SPortData* port = data.GetPort(1);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->sampleName, u"RUN"_s);
    EXPECT_EQ(port->state, CGasAdsStatusData::kStateAnalysis);
    EXPECT_EQ(port->percent, 40);
    EXPECT_FALSE(port->relativeText.IsEmpty());
    EXPECT_TRUE(port->message.IsEmpty());
}

// A new sample on a port starts it with an empty message; the same
// sample's details updated leave the message the analyzer last sent.
TEST_F(StatusSink, ANewSampleClearsThePortsMessageAnUpdatedOneKeepsIt)
{
    CGasAdsStatusData data(6);
    CStatusViewSnk sink(&channel, data);
    data.SetMessage(2, u"Evacuating"_s);
    channel.UpdatePortSample(2, u"RUN"_s, u"second"_s, 0);
    EXPECT_EQ(data.GetPort(2)->sampleName, u"RUN"_s);
    EXPECT_EQ(data.GetPort(2)->message, u"Evacuating"_s);
    channel.SetPortSample(2, u"NEXT"_s, CStr(), 0);
    EXPECT_EQ(data.GetPort(2)->sampleName, u"NEXT"_s);
    EXPECT_TRUE(data.GetPort(2)->message.IsEmpty());
}

TEST_F(StatusSink, MeasuredValuesShowWithoutTheirSinglePrecisionNoise)
{
    CGasAdsStatusData data(2);
    CStatusViewSnk sink(&channel, data);
    Deliver(Running(1, 3, 40, static_cast<double>(0.3f)));
    const CGasAdsStatusData::SPortData* port = data.GetPort(1);
    ASSERT_NE(port, nullptr);
    CStr expected = DPressureRel(0.3).GetDisplayText();
    EXPECT_EQ(port->relativeText, expected.Trim()) << port->relativeText.ToUtf8();
}

// Every phase shows its own text, whether the analyzer reports it (0 to 3,
// its analysis phase kept as 5) or it is set directly (Po, and 4 taken as
// the analysis); a state no phase has shows idle, and the error flag shows
// its text whatever the phase.
TEST_F(StatusSink, EveryPhaseShowsItsOwnTextAndTheErrorFlagShowsItsText)
{
    CGasAdsStatusData data(1);
    CStatusViewSnk sink(&channel, data);
    struct SCase {
        bool fromAnalyzer;
        int state;
        bool error;
        int kept;
        int text;
    };
    const SCase cases[] = {
        {true, 0, false, 0, 39520},  {true, 1, false, 1, 52630},  {true, 2, false, 2, 39521},
        {true, 3, false, 5, 39523},  {true, 4, false, 0, 39520},  {true, -1, false, 0, 39520},
        {true, 2, true, 2, 2024},    {false, 3, false, 3, 39522}, {false, 4, false, 5, 39523},
        {false, 5, false, 5, 39523}, {false, 6, false, 0, 39520}, {false, -2, false, 0, 39520},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.fromAnalyzer ? "analyzer " : "set ") << c.state);
        if (c.fromAnalyzer) {
            std::vector<std::uint8_t> status = Running(0, static_cast<std::int8_t>(c.state), 50, 0.25);
            status[Block(0) + kBPhaseFlag] = c.error ? 1 : 0;
            Deliver(status);
        } else {
            data.SetPortState(0, c.state, c.error, 50);
        }
        EXPECT_EQ(data.GetPort(0)->state, c.kept);
        EXPECT_EQ(data.GetPort(0)->stateText, CStr(c.text));
        EXPECT_FALSE(data.GetPort(0)->stateText.IsEmpty());
    }
}

// The progress boxes in each phase: those the run is past full, its own at
// the percentage (within 0 to 100), the later ones empty.
TEST_F(StatusSink, EachPhaseFillsTheBoxesBeforeItAndItsOwnAtThePercentage)
{
    struct SCase {
        int state;
        int percent;
        std::array<int, 4> fills;
    };
    const SCase cases[] = {
        {0, 40, {0, 0, 0, 0}},        {1, 40, {40, 0, 0, 0}},       {2, 40, {100, 40, 0, 0}},
        {3, 40, {100, 100, 40, 0}},   {5, 40, {100, 100, 100, 40}}, {5, 250, {100, 100, 100, 100}},
        {6, 0, {100, 100, 100, 100}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.state);
        for (int box = 0; box < 4; ++box)
            EXPECT_EQ(CGasAdsStatusData::PhaseFill(c.state, box, c.percent), c.fills[static_cast<std::size_t>(box)])
                << "box " << box;
    }
}

// The point counts and the elapsed time as the status lines show them: one
// count alone when the second is 0, minutes past the hour not wrapped.
TEST_F(StatusSink, CountsAndElapsedTimeReadAsTheStatusLinesShowThem)
{
    CGasAdsStatusData data(1);
    const struct {
        bool valid;
        std::uint16_t first, second;
        CStr shown;
    } counts[] = {{true, 3, 2, (FormatFromResource(8236) % 3 % 2).Str()},
                  {true, 7, 0, (FormatFromResource(8237) % 7).Str()},
                  {false, 7, 2, CStr()}};
    for (const auto& c : counts) {
        data.SetPointCounts(0, c.valid, c.first, c.second);
        EXPECT_EQ(data.GetPort(0)->countsText, c.shown) << c.first << "/" << c.second;
    }
    // A window's fetched points replace the analyzer's first count; the
    // points requested stay through the reports that name none (before the
    // first point, after the run) until the window holds no points again.
    const struct {
        int held; // -1: no SetHeldPoints call
        bool valid;
        std::uint16_t first, second;
        CStr shown;
    } held[] = {{0, true, 0, 0, (FormatFromResource(8237) % 0).Str()},
                {0, true, 1, 6, (FormatFromResource(8236) % 0 % 6).Str()},
                {1, true, 2, 6, (FormatFromResource(8236) % 1 % 6).Str()},
                {1, true, 0, 0, (FormatFromResource(8236) % 1 % 6).Str()},
                {1, false, 0, 0, (FormatFromResource(8236) % 1 % 6).Str()},
                {-1, true, 0, 0, (FormatFromResource(8237) % 0).Str()},
                // The next run knows nothing requested until it is named.
                {0, true, 0, 0, (FormatFromResource(8237) % 0).Str()}};
    CGasAdsStatusData fetched(1);
    for (const auto& c : held) {
        fetched.SetPointCounts(0, c.valid, c.first, c.second);
        fetched.SetHeldPoints(0, c.held);
        EXPECT_EQ(fetched.GetPort(0)->countsText, c.shown) << c.held << ": " << c.first << "/" << c.second;
    }
    const struct {
        bool valid;
        std::uint16_t seconds;
        const char16_t* shown;
    } times[] = {{true, 3725, u"62:05"}, {true, 59, u"0:59"}, {true, 60, u"1:00"}, {false, 3725, u""}};
    for (const auto& t : times) {
        data.SetElapsedTime(0, t.valid, t.seconds);
        EXPECT_EQ(data.GetPort(0)->timeText, CStr(t.shown)) << t.seconds;
    }
}

TEST_F(StatusSink, TheAbsolutePressureModeIsEachPortsOwn)
{
    // Port 0 absolute, port 1 relative; port 0 is reported last.
    channel.SetPortSample(1, u"REL"_s, CStr(), 0);
    channel.SetPortSample(0, u"ABS"_s, CStr(), 1);
    auto status = Running(0, 3, 10, 0.2);
    const auto second = Running(1, 3, 10, 0.3);
    std::copy(second.begin() + static_cast<std::ptrdiff_t>(Block(1)),
              second.begin() + static_cast<std::ptrdiff_t>(Block(1) + 80), status.begin() + static_cast<std::ptrdiff_t>(Block(1)));
    Deliver(status);
    CGasAdsStatusData data(6);
    CStatusViewSnk sink(&channel, data);
    EXPECT_TRUE(data.GetPort(0)->relativeText.IsEmpty()) << "absolute mode: no relative pressure";
    EXPECT_TRUE(data.GetPort(0)->poText.IsEmpty());
    EXPECT_FALSE(data.GetPort(0)->pressureText.IsEmpty());
    EXPECT_FALSE(data.GetPort(1)->relativeText.IsEmpty()) << "the relative port keeps its relative pressure";
    EXPECT_FALSE(data.GetPort(1)->poText.IsEmpty());
}

// The values arrive in base units (mmHg, cm3/g STP) and are shown in the
// user's units; a change of the units shows the kept values and the
// captions again at once, without a new status.
TEST_F(StatusSink, ValuesAndCaptionsFollowTheUsersUnits)
{
    const std::int16_t pressure = units::GasPressure.GetActiveUnit();
    const std::int16_t adsorbed = units::GasAdsorbed.GetActiveUnit();
    const std::int16_t symbol = units::GasPressureSym.GetActiveUnit();
    CGasAdsStatusData data(1);
    int changes = 0;
    data.SetChanged([&changes] { ++changes; });
    struct SCase {
        std::int16_t pressureUnit, adsorbedUnit, symbolUnit;
        double pressureMmHg;
        const char *pressure, *po, *quantity, *pressureCaption, *relativeCaption, *quantityCaption, *poCaption;
    };
    // Seven digits in the unit shown: 553 mmHg is 737.2727 mbar, and not
    // the 737.272872 of the seven digits in mmHg converted.
    for (const SCase& c : {SCase{34, 27, 38, 380.0, "380.000000", "760.000", "12.5000", "Pressure (mmHg)", "P/P\u00b0",
                                 "Quantity (cm\u00b3/g STP)", "P\u00b0 (mmHg)"},
                           SCase{32, 26, 39, 380.0, "50.6625000", "101.3250", "0.55768", "Pressure (kPa)", "P/Po",
                                 "Quantity (mmol/g)", "Po (kPa)"},
                           SCase{33, 26, 39, 553.0, "737.272700", "1,013.250", "0.55768", "Pressure (mbar)", "P/Po",
                                 "Quantity (mmol/g)", "Po (mbar)"}}) {
        SCOPED_TRACE(c.pressure);
        units::GasPressure.SetActiveUnit(c.pressureUnit);
        units::GasAdsorbed.SetActiveUnit(c.adsorbedUnit);
        units::GasPressureSym.SetActiveUnit(c.symbolUnit);
        data.SetPressure(0, true, c.pressureMmHg);
        data.SetSaturationPressure(0, true, 760.0);
        data.SetQuantityAdsorbed(0, true, 12.5);
        data.SetRelativePressure(0, true, 0.25);
        EXPECT_EQ(data.GetPort(0)->pressureText.ToUtf8(), c.pressure);
        EXPECT_EQ(data.GetPort(0)->poText.ToUtf8(), c.po);
        EXPECT_EQ(data.GetPort(0)->quantityText.ToUtf8(), c.quantity);
        const auto captions = CGasAdsStatusData::GetCaptions();
        EXPECT_EQ(captions[2].ToUtf8(), c.pressureCaption);
        EXPECT_EQ(captions[3].ToUtf8(), c.relativeCaption);
        EXPECT_EQ(captions[4].ToUtf8(), c.quantityCaption);
        EXPECT_EQ(captions[5].ToUtf8(), c.poCaption);
    }
    // Back to mmHg: the kept values are shown again, an invalid one stays empty.
    data.SetRelativePressure(0, false, 0.0);
    data.SetPressure(0, true, 380.0);
    units::GasPressure.SetActiveUnit(34);
    const int before = changes;
    data.Reformat();
    EXPECT_EQ(changes, before + 1) << "the view repaints";
    EXPECT_EQ(data.GetPort(0)->pressureText, u"380.000000"_s);
    EXPECT_EQ(data.GetPort(0)->poText, u"760.000"_s);
    EXPECT_TRUE(data.GetPort(0)->relativeText.IsEmpty());
    units::GasPressure.SetActiveUnit(pressure);
    units::GasAdsorbed.SetActiveUnit(adsorbed);
    units::GasPressureSym.SetActiveUnit(symbol);
}

} // namespace
