// The schematic windows and the settings dialogs with real widgets on the
// offscreen platform.

#include "support/QtTestApp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/CUnitCategory.h"
#include "instrument/CInstConfig5130.h"
#include "manualcontrol/CMCCtrlBorderText.h"
#include "manualcontrol/CMCCtrlDegasHeater.h"
#include "manualcontrol/CMCCtrlValve.h"
#include "manualcontrol/MCSettingsDialogs.h"
#include "foundation/UnitCategories.h"
#include "link/ManualRecord.h"
#include "link/WireBytes.h"
#include "manualcontrol_ui/CAllReadingsView51xx.h"
#include "manualcontrol_ui/CManualControlView5130.h"
#include "manualcontrol_ui/MCSettingsDialogWindows.h"
#include "platform/ui/IControl.h"
#include "platform/ui/Windows.h"

namespace {

// Drives the schematic view, the all-readings view and the settings dialogs through real Qt
// widgets. Schematic tests send events straight to the native widget and read the outcome from the
// focus index, the scroll position or the pixels of a grabbed image; dialog tests build a window,
// change its controls and read the settings back. TwoPortConfig supplies a two-port instrument
// with manual control on, holding option key 16 only while the port count is set. The menu
// chooser, the heater dialog hook and the active units outlive a test, so the code that sets one
// also clears or restores it.
std::shared_ptr<CInstConfig5130> TwoPortConfig()
{
    auto config = std::make_shared<CInstConfig5130>(1);
    SetOptionKey(16);   // units with fewer than six ports
    config->SetNumPorts(2);
    ClearOptionKey(16);
    config->SetManualControlEnabled(true);
    return config;
}

TEST(ManualControlView, KeysAndMouseOfTheWindowReachTheSchematic)
{
    test::EnsureQtApp();
    CManualControlView5130 view(nullptr, nullptr, TwoPortConfig());
    // The window's native handle is its QWidget. sendEvent delivers to it before returning, so the
    // result can be checked on the next line without running the event loop.
    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    widget->resize(800, 540);
    CManualControl5130& s = view.GetSchematic();
    EXPECT_EQ(s.GetLayoutName(), "N2");
    const int first = s.GetFocusIndex();
    ASSERT_GE(first, 0) << "manual control on: the first element is selected";

    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(widget, &right);
    EXPECT_EQ(s.GetFocusIndex(), s.NextElement(first) < 0 ? first : s.GetFocusIndex());
    EXPECT_NE(s.GetFocusIndex(), first) << "Right moves to the next element";

    // A right click on valve 2 opens its menu; the chosen Open goes to it.
    std::vector<SMCMenuItem> shown;
    // The chooser is called in place of a popup menu, so nothing waits for a user. It copies the
    // offered items for the checks below and returns 0.
    CManualControlViewBase::SetMenuChooser([&](const std::vector<SMCMenuItem>& items) {
        shown = items;
        return 0u;
    });
    // Find counts from zero, so index 1 is valve 2.
    CMCCtrlBitmap* v2 = s.Find('V', 1);
    ASSERT_NE(v2, nullptr);
    // Twelve pixels in from the top left corner is the middle of the 24 by 24 area that the
    // scrolling test copies for the same valve.
    const QPointF at(v2->GetX() + 12, v2->GetY() + 12);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    // The lambda refers to the local list of items, so it must be taken out before that list goes
    // out of scope.
    CManualControlViewBase::SetMenuChooser({});
    // The right click also moves the selection to the valve, besides opening its menu.
    EXPECT_EQ(s.GetElement(s.GetFocusIndex()), v2);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].id, CMCCtrlValve::kCmdOpen);
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_FALSE(shown[1].enabled) << "Close is greyed on a closed valve";

    ui::RepaintWindow(view.GetWnd());
    ui::ProcessEvents();
    EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/manual_control_two_ports.png"));
}

// The frame moves the keyboard focus into a schematic at its first or last
// element that can take it (valve 18 of the layout is hidden outside service
// mode); while the focus is not shown (manual control off) the selection stays.
TEST(ManualControlView, TheFrameEntersAtTheFirstOrLastElementOnlyWhileTheFocusIsShown)
{
    test::EnsureQtApp();
    // With the key left set by other code valve 18 could be visible, and the set of focusable
    // elements would differ.
    ClearOptionKey(kServiceModeOptionKey);
    const struct {
        bool manualControl, last;
    } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const auto& c : cases) {
        auto config = TwoPortConfig();
        config->SetManualControlEnabled(c.manualControl);
        CManualControlView5130 view(nullptr, nullptr, config);
        CManualControl5130& s = view.GetSchematic();
        std::vector<int> focusable;
        // The elements are collected in focus order, which need not be the order of their indices.
        // The inner loop turns each pointer into its index, because SelectElement and
        // GetFocusIndex work with indices. The front and back of the list are therefore the first
        // and last stops of the keyboard, not the lowest and highest index.
        for (CMCControl* e : s.GetFocusOrder())
            if (e->IsVisible() && e->IsClickable())
                for (int i = 0; i < s.GetElementCount(); ++i)
                    if (s.GetElement(i) == e)
                        focusable.push_back(i);
        // With three or more entries the middle one differs from both ends: for three, 3 / 2 gives
        // position 1. A move to either end can then be told from no move at all.
        ASSERT_GE(focusable.size(), 3u);
        const int middle = focusable[focusable.size() / 2];
        s.SelectElement(middle);
        if (c.last)
            view.FocusLast();
        else
            view.FocusFirst();
        // With manual control off both calls must leave the selection on the middle element; with
        // it on, the wanted end is expected.
        const int expected = !c.manualControl ? middle : (c.last ? focusable.back() : focusable.front());
        EXPECT_EQ(s.GetFocusIndex(), expected) << (c.manualControl ? "on " : "off ") << (c.last ? "last" : "first");
    }
}

// A window smaller than its schematic scrolls over it: scroll bars for both
// directions reach exactly the schematic's far corner, the elements are
// drawn where the scrolled window shows them, and a click there reaches the
// element under it; a window that holds the schematic has no bars.
TEST(ManualControlView, ASmallWindowScrollsOverTheSchematicAndClicksFollow)
{
    test::EnsureQtApp();
    CManualControlView5130 view(nullptr, nullptr, TwoPortConfig());
    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    const ui::SSize need = view.GetSchematicSize();
    // findChildren returns hidden bars too, so they are filtered out. isHidden asks about the
    // bar's own state and does not depend on whether its parent is on the screen.
    const auto bars = [widget] {
        std::vector<QScrollBar*> shown;
        for (QScrollBar* bar : widget->findChildren<QScrollBar*>())
            if (!bar->isHidden())
                shown.push_back(bar);
        return shown;
    };
    widget->show();
    widget->resize(need.cx + 10, need.cy + 10);
    EXPECT_TRUE(bars().empty());
    CManualControl5130& s = view.GetSchematic();
    CMCCtrlBitmap* valve = s.Find('V', 1);
    ASSERT_NE(valve, nullptr);
    // The reference picture of the valve, taken while the window is larger than the schematic and
    // nothing is scrolled. The scrolled drawing is compared with it pixel by pixel.
    const QImage whole = widget->grab().toImage().copy(valve->GetX(), valve->GetY(), 24, 24);

    widget->resize(need.cx / 2, need.cy / 2);
    const std::vector<QScrollBar*> shown = bars();
    ASSERT_EQ(shown.size(), 2u);
    for (QScrollBar* bar : shown) {
        const bool sideways = bar->orientation() == Qt::Horizontal;
        // A scroll bar's maximum is the last start position, and the page step is the length seen
        // from there, so their sum is the full length covered. A schematic 600 wide seen through a
        // page of 290 would need a maximum of 310.
        EXPECT_EQ(bar->maximum() + bar->pageStep(), sideways ? need.cx : need.cy) << "the far corner and no further";
    }

    view.ScrollTo(valve->GetX() - 20, valve->GetY() - 20);
    // ScrollTo could stop short at the end of the range. These two checks make sure that the
    // valve's corner really lies at (20, 20) in the window, which the copy and the click below
    // rely on.
    ASSERT_EQ(view.GetScrollX(), valve->GetX() - 20);
    ASSERT_EQ(view.GetScrollY(), valve->GetY() - 20);
    EXPECT_EQ(widget->grab().toImage().copy(20, 20, 24, 24), whole)
        << "the valve is drawn where the scrolled window shows it";

    CManualControlViewBase::SetMenuChooser([](const std::vector<SMCMenuItem>&) { return 0u; });
    // The valve's corner is at (20, 20) in the window, so (32, 32) is again 12 pixels inside it.
    // The view has to add the scroll position to find the valve there.
    const QPointF at(32, 32);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    CManualControlViewBase::SetMenuChooser({});
    EXPECT_EQ(s.GetElement(s.GetFocusIndex()), valve) << "the click reaches the valve under it";

    // The wheel scrolls down, with Shift sideways.
    view.ScrollTo(0, 0);
    // A vertical turn of 120 units is one wheel notch, and a negative one scrolls down. The second
    // pass sends the same turn with Shift held, which must move the view sideways; the position is
    // not reset in between, so both offsets can be checked after the loop.
    for (const bool shift : {false, true}) {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }
    EXPECT_GT(view.GetScrollY(), 0);
    EXPECT_GT(view.GetScrollX(), 0);

    // A key that moves the selection out of view scrolls it in.
    for (int i = 0; i < 40; ++i) {
        // The check runs after each single key press, so an element left outside the window on the
        // way fails even if a later press would bring the view right again.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(widget, &down);
        const SMCRect r = s.GetElement(s.GetFocusIndex())->GetPaintRect();
        int viewW = widget->width(), viewH = widget->height();
        // The bars cover part of the widget: the horizontal one takes its height from the visible
        // height, the vertical one its width from the visible width.
        for (QScrollBar* bar : shown)
            (bar->orientation() == Qt::Horizontal ? viewH : viewW) -= bar->orientation() == Qt::Horizontal
                                                                          ? bar->height()
                                                                          : bar->width();
        // The paint rectangle is in schematic coordinates, so it is compared with the scroll
        // position plus the visible size. The whole element has to be in view, not just a part of
        // it.
        EXPECT_TRUE(r.left >= view.GetScrollX() && r.right <= view.GetScrollX() + viewW && r.top >= view.GetScrollY() &&
                    r.bottom <= view.GetScrollY() + viewH)
            << "element " << s.GetFocusIndex();
    }
    widget->resize(need.cx / 2, need.cy / 2);
    EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/manual_control_scrolled.png"));
}

// The wheel scrolls by what it turned, however finely: a touchpad's small
// parts of a notch add up (none is rounded away), and a delta in pixels
// scrolls by those pixels.
TEST(ManualControlView, SmallWheelStepsAddUpAndPixelStepsScrollByThePixel)
{
    test::EnsureQtApp();
    CManualControlView5130 view(nullptr, nullptr, TwoPortConfig());
    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    const ui::SSize need = view.GetSchematicSize();
    widget->show();
    widget->resize(need.cx / 2, need.cy / 2);
    // A notch of 120 units is worth 40 pixels, three units to a pixel. A step of 20 units is thus
    // 6 2/3 pixels: six of them must reach 40, while dropping the fraction at each step would end
    // at 36. Each row ends on a whole pixel, so no remainder is carried into the next one.
    const struct {
        const char* what;
        QPoint pixels, angle;
        Qt::KeyboardModifiers modifiers;
        int times;
        int dx, dy;
    } cases[] = {
        {"a notch", {}, {0, -120}, Qt::NoModifier, 1, 0, 40},
        {"sixths of a notch", {}, {0, -20}, Qt::NoModifier, 6, 0, 40},
        {"a tenth of a notch, ten times", {}, {0, -12}, Qt::NoModifier, 10, 0, 40},
        {"sideways in small parts", {}, {-15, 0}, Qt::NoModifier, 8, 40, 0},
        {"small parts with Shift", {}, {0, -30}, Qt::ShiftModifier, 4, 40, 0},
        {"pixels", {0, -7}, {0, -21}, Qt::NoModifier, 3, 0, 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from the corner makes the expected dx and dy plain scroll positions. It also
        // leaves room for the movement, since the rows scroll only down or to the right.
        view.ScrollTo(0, 0);
        for (int i = 0; i < c.times; ++i) {
            const QPointF at(10, 10);
            QWheelEvent wheel(at, widget->mapToGlobal(at), c.pixels, c.angle, Qt::NoButton, c.modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(widget, &wheel);
        }
        EXPECT_EQ(view.GetScrollX(), c.dx);
        EXPECT_EQ(view.GetScrollY(), c.dy);
    }
}

// A port's reading box is right-aligned: a reading broken over its two
// lines (number, then unit) ends both lines at the box's right edge, as a
// one-line reading does.
TEST(ManualControlView, AReadingOverTwoLinesEndsEachLineAtTheRightEdge)
{
    test::EnsureQtApp();
    CManualControlView5130 view(nullptr, nullptr, TwoPortConfig());
    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    widget->resize(800, 540);
    CManualControl5130& s = view.GetSchematic();
    CMCCtrlBorderText* box = s.FindText('W', 0);
    ASSERT_NE(box, nullptr);
    // The text is put into the box directly, so no status record is needed to get a reading on the
    // screen.
    box->SetText(u"760.00 mmHg"_s);
    const QImage shot = widget->grab().toImage();
    const SMCRect r = box->GetRect();
    // The right end of each run of rows holding ink inside the frame.
    std::vector<int> lineEnds;
    bool inLine = false;
    // The margins at each side keep the frame's own dark pixels out of the scan.
    for (int y = r.top + 4; y < r.bottom - 3; ++y) {
        int end = -1;
        // The row is scanned to its end without a break, so the last dark pixel wins; -1 stands
        // for a row with no ink.
        for (int x = r.left + 4; x < r.right - 4; ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                end = x;
        // The first inked row after an empty one opens a new text line, and the following inked
        // rows only push its end further right. Rows ending at -1, 90, 92, -1, 88 give two lines
        // that end at 92 and 88.
        if (end >= 0 && !inLine)
            lineEnds.push_back(end);
        else if (end >= 0)
            lineEnds.back() = std::max(lineEnds.back(), end);
        inLine = end >= 0;
    }
    ASSERT_EQ(lineEnds.size(), 2u) << "the number and the unit on a line each";
    // The two lines end in different characters, 0 and g, whose ink may stop a pixel apart.
    EXPECT_LE(std::abs(lineEnds[0] - lineEnds[1]), 1) << lineEnds[0] << " " << lineEnds[1];
    EXPECT_GE(lineEnds[1], r.right - 9) << "at the right edge";
    shot.copy(r.left, r.top, r.right - r.left, r.bottom - r.top)
        .scaled(4 * (r.right - r.left), 4 * (r.bottom - r.top))
        .save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/manual_control_reading_box.png"));
}

// A Po box's reading whose number is wider than the box (a Po in mbar)
// keeps its leading digits: no ink touches the frame's inner left edge.
TEST(ManualControlView, APoReadingWiderThanItsBoxKeepsItsLeadingDigits)
{
    test::EnsureQtApp();
    CManualControlView5130 view(nullptr, nullptr, TwoPortConfig());
    auto* widget = static_cast<QWidget*>(view.GetWnd()->GetNativeHandle());
    ASSERT_NE(widget, nullptr);
    widget->resize(800, 540);
    CManualControl5130& s = view.GetSchematic();
    CMCCtrlBorderText* box = s.FindText('W', 0);
    ASSERT_NE(box, nullptr);
    for (const char16_t* reading : {u"1013.25 mbar", u"760.00 mmHg"}) {
        SCOPED_TRACE(CStr(reading).ToUtf8());
        box->SetText(CStr(reading));
        const QImage shot = widget->grab().toImage();
        const SMCRect r = box->GetRect();
        // The frame is two pixels; its inside starts one further in.
        int firstInk = r.right;
        // firstInk starts at the right edge, which the scan never reaches, so that value still
        // standing afterwards means no ink was found.
        for (int y = r.top + 4; y < r.bottom - 3; ++y)
            for (int x = r.left + 3; x < r.right - 4; ++x)
                if (qGray(shot.pixel(x, y)) < 128) {
                    // The scan runs from the left, so the first dark pixel is the leftmost of its
                    // row and the rest of the row can be skipped.
                    firstInk = std::min(firstInk, x);
                    break;
                }
        EXPECT_LT(firstInk, r.right) << "the reading is drawn";
        // The scan begins at r.left + 3. Ink in that column or the next would mean a digit running
        // into the frame, so the first ink allowed is at r.left + 5.
        EXPECT_GT(firstInk, r.left + 4) << "a digit cut at the left edge";
        if (std::u16string_view(reading).starts_with(u"1013"))
            shot.copy(r.left, r.top, r.right - r.left, r.bottom - r.top)
                .scaled(4 * (r.right - r.left), 4 * (r.bottom - r.top))
                .save(QString::fromStdString(std::string(POROSA_BUILD_DIR) + "/manual_control_po_mbar_box.png"));
    }
}

TEST(ManualControlView, HeaterDialogStartsWithinItsLimitsAndRefusesValuesOutside)
{
    test::EnsureQtApp();
    CMCCtrlDegasHeater heater(nullptr, 'F');
    heater.SetReadings(500, 0.12, 25);
    SMCHeaterSettings start;
    // The hook receives the settings that OpenSettings made from the heater's readings. It keeps a
    // copy and returns false, so the test gets the starting values without a dialog on the screen.
    SetMCHeaterDialog([&](SMCHeaterSettings& s) {
        start = s;
        return false;
    });
    heater.OpenSettings();
    SetMCHeaterDialog({});
    // The port number goes into the window's title, which is compared with the formatted resource
    // text below.
    start.port = 3;
    auto window = mcdialogs::MakeHeaterWindow(start, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetTitle(), (FormatFromResource(39002) % 3).Str());
    SMCHeaterSettings read;
    CStr error;
    ASSERT_TRUE(mcdialogs::ReadHeaterWindow(*window, read, error)) << error.ToUtf8();
    // Shown in the user's temperature unit to whole degrees; the heater
    // takes the target rounded to whole degrees Celsius.
    EXPECT_EQ(std::lround(read.target), 450) << "a stored 500 starts at the limit 450";
    EXPECT_DOUBLE_EQ(read.ramp, 10.0) << "a stored 0.12 starts at 10.0";
    EXPECT_TRUE(window->SaveImage(std::string(POROSA_BUILD_DIR) + "/manual_control_heater_dialog.png"));

    // 25 is above the highest ramp of 10.0 and must be refused with a message. The later text abc
    // is refused because it is not a number.
    window->FindControl(mcdialogs::kHeaterRamp)->SetText(CStr(u"25"));
    EXPECT_FALSE(mcdialogs::ReadHeaterWindow(*window, read, error));
    EXPECT_FALSE(error.IsEmpty());
    window->FindControl(mcdialogs::kHeaterRamp)->SetText(CStr(u"abc"));
    EXPECT_FALSE(mcdialogs::ReadHeaterWindow(*window, read, error));
}

} // namespace

namespace {

// One status record is fed in, and after that only the active units change. Every later difference
// in the texts must therefore come from the view reacting to the unit change by itself.
TEST(AllReadingsView, FourPortsAndAUnitChangeReformatsAtOnce)
{
    test::EnsureQtApp();
    auto config = std::make_shared<CInstConfig5130>(1);
    SetOptionKey(16);   // units with fewer than six ports
    config->SetNumPorts(4);
    ClearOptionKey(16);
    CAllReadingsView51xx view(nullptr, nullptr, *config);
    ASSERT_NE(view.GetWnd(), nullptr);
    EXPECT_EQ(view.GetRows().GetTemplate(), 30087);
    EXPECT_EQ(view.GetWnd()->FindControl(15204), nullptr) << "the 4-port form has no fifth port";

    std::vector<std::uint8_t> record(manrec::kStatusSize, 0);
    // PortA(0) is the place of the first port's value within the raw record; all other bytes stay
    // zero.
    wire::Put<float>(record.data(), manrec::PortA(0), 760.0f);
    view.OnManualRecord(record.data());
    const CStr before = view.GetControlText(15200);
    const CStr unitBefore = view.GetControlText(15206);
    EXPECT_FALSE(before.IsEmpty());

    // Another pressure unit: every value and unit text changes at once,
    // without a new status.
    const std::int16_t previous = units::GasPressure.GetActiveUnit();
    std::int16_t other = previous;
    // Rows with a factor of 1 are passed over so that the number changes and not just the unit's
    // name. With 760 stored, a unit that differed in name alone would leave the value's text as it
    // was and the check below would fail. The table ends at the row whose code is kUnitTableEnd.
    for (const SUnitRow* row = units::GasPressure.GetTable(); row && row->code != kUnitTableEnd; ++row)
        if (row->code != previous && row->factor != 1.0) {
            other = row->code;
            break;
        }
    ASSERT_NE(other, previous);
    units::GasPressure.SetActiveUnit(other);
    EXPECT_NE(view.GetControlText(15200), before);
    EXPECT_NE(view.GetControlText(15206), unitBefore);
    units::GasPressure.SetActiveUnit(previous);
    // Back in the first unit the text must be identical, with no rounding left over from the unit
    // shown in between.
    EXPECT_EQ(view.GetControlText(15200), before);
    EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/all_readings_four_ports.png"));

    // Each port's caption names the saturation-pressure symbol the user
    // chose: P° (38) or Po (39), none for other choices.
    const std::int16_t symbol = units::SatPressureLabel.GetActiveUnit();
    struct SCase {
        std::int16_t unit;
        const char* caption;
    };
    for (const SCase& c : {SCase{38, "Port 2 P\u00b0"}, SCase{39, "Port 2 Po"}}) {
        ASSERT_TRUE(units::SatPressureLabel.SetActiveUnit(c.unit));
        // The captions are numbered from zero, so kPortCaption + 1 belongs to port 2.
        EXPECT_EQ(view.GetControlText(CAllReadingsRows::kPortCaption + 1).ToUtf8(), c.caption);
    }
    units::SatPressureLabel.SetActiveUnit(symbol);
    EXPECT_TRUE(view.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/all_readings_port_captions.png"));
}

} // namespace

namespace {

TEST(ServoDialog, ReadsTargetAndModeAndRefusesATargetOutsideItsLimits)
{
    test::EnsureQtApp();
    SMCServoSettings settings;
    settings.target = 500.0;
    settings.mode = 1;
    auto window = mcdialogs::MakeServoWindow(settings, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->FindControl(mcdialogs::kServoModeFollow), nullptr);
    // Mode 1 is the follow control and mode 0 the hold control, as the second reading below
    // confirms.
    EXPECT_EQ(window->FindControl(mcdialogs::kServoModeFollow)->GetCheck(), 1);
    SMCServoSettings read;
    CStr error;
    ASSERT_TRUE(mcdialogs::ReadServoWindow(*window, read, error)) << error.ToUtf8();
    // The target passes through the text of an edit field, which holds a limited number of digits,
    // so it comes back close to 500 and not necessarily equal to it.
    EXPECT_NEAR(read.target, 500.0, 0.05);
    EXPECT_EQ(read.mode, 1);
    // Both controls of the pair are set by hand, so the result does not depend on one clearing the
    // other.
    window->FindControl(mcdialogs::kServoModeFollow)->SetCheck(0);
    window->FindControl(mcdialogs::kServoModeHold)->SetCheck(1);
    ASSERT_TRUE(mcdialogs::ReadServoWindow(*window, read, error));
    EXPECT_EQ(read.mode, 0);
    window->FindControl(mcdialogs::kServoTarget)->SetText(CStr(u"2000"));
    EXPECT_FALSE(mcdialogs::ReadServoWindow(*window, read, error)) << "above 925";
    EXPECT_FALSE(error.IsEmpty());

    // The degas servo's dialog has no mode pair.
    settings.degas = true;
    auto degas = mcdialogs::MakeServoWindow(settings, nullptr);
    ASSERT_NE(degas, nullptr);
    EXPECT_EQ(degas->FindControl(mcdialogs::kServoModeFollow), nullptr);
}

// A value just past a limit by less than the shown precision passes as that
// limit and is sent as the limit, never beyond it.
TEST(ServoDialog, AValueThatShowsAsTheLimitIsSentAsTheLimit)
{
    test::EnsureQtApp();
    const std::int16_t previous = units::GasPressure.GetActiveUnit();
    // The typed values and limits below are meant in the unit whose factor is 1. In another unit
    // the text 925.04 would be a different pressure and not lie just past the limit.
    for (const SUnitRow* row = units::GasPressure.GetTable(); row && row->code != kUnitTableEnd; ++row)
        if (row->factor == 1.0)
            units::GasPressure.SetActiveUnit(row->code);
    // Each text rounds to the limit at the precision of its field: 925.04 to 925.0 with one
    // decimal, 925.4 to 925 with none, 10.04 to 10.0 and 0.09 to 0.1 with one. The last row
    // approaches a lower limit from below, the others an upper limit from above.
    const struct {
        const char* dialog;
        bool degas, heater;
        const char16_t* text;
        double expected;
    } cases[] = {
        {"analysis servo", false, false, u"925.04", 925.0},
        {"degas servo", true, false, u"925.4", 925.0},
        {"heater ramp", false, true, u"10.04", 10.0},
        {"heater ramp", false, true, u"0.09", 0.1},
    };
    for (const auto& c : cases) {
        CStr error;
        double read = -1.0;
        if (c.heater) {
            SMCHeaterSettings s;
            // The port and target are ordinary values, so the outcome depends on the ramp text
            // alone.
            s.port = 1;
            s.target = 200.0;
            s.ramp = 5.0;
            auto w = mcdialogs::MakeHeaterWindow(s, nullptr);
            ASSERT_NE(w, nullptr);
            w->FindControl(mcdialogs::kHeaterRamp)->SetText(CStr(c.text));
            EXPECT_TRUE(mcdialogs::ReadHeaterWindow(*w, s, error)) << c.dialog << ": " << error.ToUtf8();
            read = s.ramp;
        } else {
            SMCServoSettings s;
            s.target = 500.0;
            s.degas = c.degas;
            auto w = mcdialogs::MakeServoWindow(s, nullptr);
            ASSERT_NE(w, nullptr);
            w->FindControl(mcdialogs::kServoTarget)->SetText(CStr(c.text));
            EXPECT_TRUE(mcdialogs::ReadServoWindow(*w, s, error)) << c.dialog << ": " << error.ToUtf8();
            read = s.target;
        }
        // Accepting the text is not enough: the value read must be the limit itself, so 925.04
        // passed on unchanged would fail here.
        EXPECT_DOUBLE_EQ(read, c.expected) << c.dialog << " " << CStr(c.text).ToUtf8();
    }
    units::GasPressure.SetActiveUnit(previous);
}

} // namespace
