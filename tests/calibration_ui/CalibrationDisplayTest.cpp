// The calibration display on real widgets offscreen: the rows a unit lacks
// are hidden and everything below closes up by exactly their room; option
// B and C rows; the degas side without degas ports; what the cells show.
#include "support/QtTestApp.h"

#include "calibration/CCalDat.h"
#include "calibration_ui/CDispCalDlg.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CTimeStamp.h"
#include "foundation/QuantityTypes.h"
#include "instrument/CInstConfig5130.h"
#include "platform/os/CIniFile.h"
#include "platform/os/DataRoot.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"

#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace calblock;

struct CalDisplay : ::testing::Test {
    test::TempDir root;
    test::ScopedTimeZone zone{"UTC"};
    std::string previousRoot;
    SCalBlock block = CCalDat::DefaultBlock();

    void SetUp() override
    {
        test::EnsureQtApp();
        CDispCalDlg::RegisterTemplate();
        previousRoot = os::GetDataRoot();
        os::SetDataRootOverride(root.Path());
        os::GetSettingsFile().WriteString("Unit 1", "Serial", "5130-0042");
    }
    void TearDown() override
    {
        ui::ProcessEvents();
        os::SetDataRootOverride(previousRoot);
    }

    static std::shared_ptr<CInstConfig5130> Config(int ports, bool a, bool b, bool c, bool degas)
    {
        // Units of fewer than six ports need their program option.
        SetOptionKey(16);
        auto config = std::make_shared<CInstConfig5130>(1);
        config->SetNumPorts(ports);
        ClearOptionKey(16);
        config->SetOptionA(a);
        config->SetOptionB(b);
        config->SetOptionC(c);
        config->SetHasDegasPorts(degas);
        return config;
    }

    // An open display; closed (and gone) with the owner.
    struct Shown {
        CDispCalDlg* dialog;
        std::unique_ptr<CModelessOwner> owner;
        ui::IWindow& Wnd() const { return *dialog->GetWnd(); }
        ui::IControl& Control(unsigned id) const { return *Wnd().FindControl(id); }
        int Top(unsigned id) const { return Control(id).GetRect().top; }
    };
    Shown Open(const std::shared_ptr<CInstConfig5130>& config)
    {
        auto* dialog = new CDispCalDlg(nullptr, config, &block);
        Shown s{dialog, MakeModelessOwner(dialog, nullptr)};
        ui::ProcessEvents();
        return s;
    }
    static bool RowShown(const Shown& s, int row)
    {
        for (unsigned id : CDispCalDlg::kTransducerRows[static_cast<std::size_t>(row)])
            if (!s.Control(id).IsVisible())
                return false;
        return true;
    }
    static bool RowHidden(const Shown& s, int row)
    {
        for (unsigned id : CDispCalDlg::kTransducerRows[static_cast<std::size_t>(row)])
            if (s.Control(id).IsVisible())
                return false;
        return true;
    }
};

TEST_F(CalDisplay, AThreePortUnitHidesPortsFourToSixAndClosesUp)
{
    // Dates and values in the cells, so the rows have their real widths.
    for (int p = 1; p <= 6; ++p) {
        block.Set<std::int64_t>(SampleEntry(p) + kZeroTime, 1700000000 + p * 86400);
        block.Set<std::int64_t>(PoEntry(p) + kScaleTime, 1700000000);
        block.Set<float>(SampleEntry(p) + kPercent, 99.95f);
    }
    block.Set<std::int64_t>(kAnalServo, 1700000000);
    block.Set<std::int64_t>(kVolumeTime, 1700000000);

    Shown six = Open(Config(6, true, true, false, true));
    Shown three = Open(Config(3, true, true, false, true));

    // Rows 9 to 14 are Sample and Po of ports 4 to 6.
    int room = 0;
    for (int r = 9; r <= 14; ++r) {
        EXPECT_TRUE(RowShown(six, r)) << r;
        EXPECT_TRUE(RowHidden(three, r)) << r;
        room += six.Top(CDispCalDlg::kTransducerRows[static_cast<std::size_t>(r)][0]) -
                six.Top(CDispCalDlg::kTransducerRows[static_cast<std::size_t>(r - 1)][0]);
    }
    ASSERT_GT(room, 0);
    for (int r : {0, 3, 8, 15})
        EXPECT_TRUE(RowShown(three, r)) << r;
    // The degas row takes the place of port 4's Sample row.
    EXPECT_EQ(three.Top(CDispCalDlg::kTransducerRows[15][2]), six.Top(CDispCalDlg::kTransducerRows[9][2]));
    // Everything below moves up by the room the hidden rows took.
    EXPECT_EQ(three.Top(ui::kIdOk), six.Top(ui::kIdOk) - room);
    for (unsigned id : {588u, 521u, 590u, 592u, 624u, 628u})
        EXPECT_EQ(three.Top(id), six.Top(id) - room) << id;
    EXPECT_EQ(three.Control(CDispCalDlg::kFrame).GetRect().Height(),
              six.Control(CDispCalDlg::kFrame).GetRect().Height() - room);
    EXPECT_EQ(three.Wnd().GetClientRect().Height(), six.Wnd().GetClientRect().Height() - room);
    // Nothing overlaps: the OK button is below the last date row.
    EXPECT_GT(three.Top(ui::kIdOk), three.Control(638).GetRect().bottom);
    // The window as it is (the window layer's picture would fit it to its
    // layout first, which the dialog no longer follows).
    auto* window = static_cast<QWidget*>(six.Control(ui::kIdOk).GetNativeHandle())->window();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/calibration_display.png")));
    window = static_cast<QWidget*>(three.Control(ui::kIdOk).GetNativeHandle())->window();
    EXPECT_TRUE(window->grab().save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/calibration_display_3ports.png")));
}

TEST_F(CalDisplay, TheLowRangeRowFollowsOptionsAAndBOrC)
{
    block.Set<float>(kManifoldLow + kOffset, 0.0123456f);
    block.Set<std::int64_t>(kManifoldLow + kZeroTime, 1700000000);
    struct Case {
        bool a, b, c;
        bool row1, row2;
        const char16_t* label;
        const char16_t* offset;
    } cases[] = {
        {false, false, false, false, false, u"", u""},
        {true, false, false, true, false, u"", u""},
        {false, true, false, false, true, u"Manifold(1)", u"0.01235"},
        {false, false, true, false, true, u"Manifold(0.1)", u"0.012346"},
    };
    for (const Case& c : cases) {
        Shown s = Open(Config(6, c.a, c.b, c.c, true));
        EXPECT_EQ(RowShown(s, 1), c.row1) << c.a << c.b << c.c;
        EXPECT_EQ(RowShown(s, 2), c.row2) << c.a << c.b << c.c;
        EXPECT_EQ(RowHidden(s, 2), !c.row2);
        if (c.row2) {
            EXPECT_EQ(s.Control(602).GetText(), CStr(c.label));
            EXPECT_EQ(s.Control(533).GetText().Find(CStr(c.offset)), 0) << s.Control(533).GetText().ToUtf8();
        }
    }
}

TEST_F(CalDisplay, WithoutDegasPortsTheDegasDatesAndTransducerGo)
{
    Shown with = Open(Config(6, true, true, false, true));
    Shown without = Open(Config(6, true, true, false, false));
    EXPECT_TRUE(RowShown(with, 15));
    EXPECT_TRUE(RowHidden(without, 15));
    for (unsigned id : {621u, 589u, 622u, 599u, 637u, 638u}) {
        EXPECT_TRUE(with.Control(id).IsVisible()) << id;
        EXPECT_FALSE(without.Control(id).IsVisible()) << id;
    }
    // The analysis side's dates stay; the OK button closes up on them.
    EXPECT_TRUE(without.Control(598).IsVisible());
    const int rowRoom = with.Top(CDispCalDlg::kTransducerRows[15][0]) - with.Top(CDispCalDlg::kTransducerRows[14][0]);
    const int dateRoom = with.Top(638) - with.Top(598);
    EXPECT_EQ(without.Top(ui::kIdOk), with.Top(ui::kIdOk) - rowRoom - dateRoom);
    EXPECT_GT(without.Top(ui::kIdOk), without.Control(598).GetRect().bottom);
}

TEST_F(CalDisplay, CellsShowDatesOffsetsAndPercents)
{
    constexpr std::int64_t kDay = 86400, t0 = 1700000000;
    // Port 2 never zeroed: the oldest zero of the ports that were is shown.
    block.Set<std::int64_t>(SampleEntry(1) + kZeroTime, t0 + 2 * kDay);
    block.Set<std::int64_t>(SampleEntry(2) + kZeroTime, 0);
    block.Set<std::int64_t>(SampleEntry(3) + kZeroTime, t0 + kDay);
    block.Set<std::int64_t>(SampleEntry(4) + kZeroTime, t0);  // beyond the port count
    block.Set<float>(kDegasTransducer + kOffset, 325.78946f);
    block.Set<std::int64_t>(kDegasTransducer + kZeroTime, t0);
    block.Set<float>(PoEntry(1) + kPercent, 100.04f);
    block.Set<std::int64_t>(PoEntry(1) + kScaleTime, t0);
    block.Set<float>(SampleEntry(1) + kOffset, 10.5f);
    block.Set<float>(kTempOffset, 20.0f);
    EXPECT_EQ(CDispCalDlg::OldestSampleZero(block, 3), t0 + kDay);
    EXPECT_EQ(CDispCalDlg::OldestSampleZero(block, 4), t0);
    EXPECT_EQ(CDispCalDlg::OldestSampleZero(CCalDat::DefaultBlock(), 6), 0);
    EXPECT_TRUE(CDispCalDlg::FormatDate(0).IsEmpty());
    EXPECT_TRUE(CDispCalDlg::FormatDate(-1).IsEmpty());

    Shown s = Open(Config(3, false, false, false, true));
    EXPECT_EQ(s.Control(598).GetText(), CDispCalDlg::FormatDate(t0 + kDay));
    EXPECT_FALSE(s.Control(598).GetText().IsEmpty());
    EXPECT_EQ(s.Control(528 + 8).GetText(), CDispCalDlg::FormatDate(t0 + 2 * kDay));  // Sample 1 zero date
    EXPECT_TRUE(s.Control(544).GetText().IsEmpty());                                    // Sample 2: never
    EXPECT_EQ(s.Control(537).GetText().Find(u"10.50"_s), 0);                            // stored offset
    EXPECT_EQ(s.Control(595).GetText().Find(u"10.00"_s), 0);                            // degas: minus the bias
    EXPECT_EQ(s.Control(543).GetText(), u"100.0%"_s);
    // A transducer never zeroed or scaled shows no value, as the report
    // says None: the cleared record's numbers are no calibration (the
    // degas row read "-315.79 mmHg", the percents "100.0%").
    EXPECT_TRUE(s.Control(545).GetText().IsEmpty()) << s.Control(545).GetText().ToUtf8(); // Sample 2 offset
    EXPECT_TRUE(s.Control(547).GetText().IsEmpty()) << s.Control(547).GetText().ToUtf8(); // Sample 2 percent
    block = CCalDat::DefaultBlock();
    Shown fresh = Open(Config(3, false, false, false, true));
    EXPECT_TRUE(fresh.Control(595).GetText().IsEmpty()) << fresh.Control(595).GetText().ToUtf8();
    EXPECT_EQ(s.Control(603).GetText().Find(u"Po 1 ("_s), 0);
    EXPECT_EQ(s.Control(612).GetText(), u"Sample 1"_s);
    // Never calibrated: no date, and the volumes' defaults still show.
    EXPECT_TRUE(s.Control(585).GetText().IsEmpty());
    EXPECT_TRUE(s.Control(588).GetText().IsEmpty());
    // The manifold temperature is kept as its offset from 0 degrees Celsius
    // and shown as that offset, a temperature difference: 20 above, not the
    // absolute 293.15 K.
    EXPECT_EQ(s.Control(521).GetText(), DRelTemp2(20.0).GetTextWithLabel(0));
    EXPECT_EQ(s.Control(521).GetText().Find(u"20.00"_s), 0);
}

TEST_F(CalDisplay, EachDateRowShowsTheDateOfItsOwnCalibration)
{
    // A distinct day per calibration item, so that two rows reading each
    // other's item show up.
    constexpr std::int64_t kDay = 86400, t0 = 1700000000;
    struct Case {
        int item;
        unsigned control;
    };
    const Case cases[] = {
        {6, 588},  // analysis servo valve
        {0, 597},  // analysis vacuum gauge, low point
        {41, 636}, // analysis vacuum gauge, high point
        {13, 589}, // degas servo valve
        {10, 599}, // degas vacuum gauge, low point
        {42, 638}, // degas vacuum gauge, high point
        {7, 520},  // manifold temperature
        {8, 585},  // volumes: high
        {8, 587},  // volumes: low
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::size_t at = 0;
        ASSERT_TRUE(CCalDat::ItemTimeOffset(cases[i].item, at)) << cases[i].item;
        block.Set<std::int64_t>(at, t0 + static_cast<std::int64_t>(cases[i].item) * kDay);
    }
    Shown s = Open(Config(6, true, true, false, true));
    for (const Case& c : cases)
        EXPECT_EQ(s.Control(c.control).GetText(), CDispCalDlg::FormatDate(t0 + c.item * kDay))
            << "item " << c.item << ", control " << c.control;
    // The Po labels carry the port and the unit of the pressure labels.
    EXPECT_EQ(s.Control(608).GetText().Find(u"Po 6 ("_s), 0) << s.Control(608).GetText().ToUtf8();
    EXPECT_GT(s.Control(608).GetText().GetLength(), CStr(u"Po 6 ()"_s).GetLength());
}

} // namespace
