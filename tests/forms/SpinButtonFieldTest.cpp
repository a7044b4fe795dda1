// The spin-button field on real widgets (offscreen) with the stepped clock:
// typed values are limited to the range, typing commits once 500 ms after
// the last change, leaving the edit commits at once, and a bound value
// outside the range at attach moves only the control; enabling and showing
// take the edit along.
#include "FormTestView.h"

#include "forms/CKVSpinButtonField.h"
#include "platform/os/Clock.h"
#include "platform/os/EventLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QToolButton>
#include <QWidget>

namespace {

constexpr unsigned kSpin = 150, kBuddy = 151;

ui::SDialogTemplate Template()
{
    return ui::CTemplateBuilder(9150)
        .Static(100, 0, u"Repetitions"_s)
        .Edit(kBuddy)
        .Add(ui::EControlKind::Spin, kSpin, 0, CStr(), true)
        .Get();
}

struct SpinField : ::testing::Test {
    os::CSteppedClock clock{0};
    os::CTestEventLoop loop{clock};
    test::CFormTestView view;
    std::uint16_t value = 3;
    CKVSpinButtonField* field = nullptr;
    int commits = 0;

    void Open(std::uint16_t lower, std::uint16_t upper)
    {
        ASSERT_TRUE(view.Open(Template()));
        field = new CKVSpinButtonField(kSpin, kBuddy, &value);
        field->SetRange(lower, upper);
        view.AddField(field);
        field->AddCallback(evValueCommitted, this, [this](zEvent* e) {
            EXPECT_EQ(e->id, kSpin);
            ++commits;
            return 1;
        });
        ASSERT_TRUE(view.InitializeFields());
    }
    ui::IControl* Edit() { return view.GetWnd()->FindControl(kBuddy); }
    void Type(const char* text) { Edit()->ReplaceTextAsUser(CStr::FromUtf8(text)); }
};

TEST_F(SpinField, ATypedValueIsHeldToTheRangeAndShownSo)
{
    struct Case {
        const char* typed;
        std::uint16_t stored;
    } cases[] = {{"12", 9},
                 {"0", 1},
                 {"9", 9},
                 {"1", 1},
                 {"5", 5},
                 // Past the range after a value inside it: held to the
                 // limit, not dropped in favour of the last position.
                 {"65535", 9},
                 {"5", 5},
                 {"0", 1}};
    Open(1, 9);
    for (const Case& c : cases) {
        Type(c.typed);
        loop.Advance(600);
        EXPECT_EQ(value, c.stored) << c.typed;
        EXPECT_EQ(Edit()->GetText(), CStr::FromUtf8(std::to_string(c.stored))) << c.typed;
    }
}

// Numbers past the 16 bits of the value (the volume calibration's "runs
// averaged" could take 65540 as 4, or drop it for the last value): held to
// the upper bound, never wrapped, whether the commit comes from the timer or
// from leaving the edit.
TEST_F(SpinField, ANumberPastSixteenBitsIsHeldToTheUpperBoundNotWrapped)
{
    Open(1, 40000);
    for (const char* typed : {"99999", "65540", "65536", "4000000000"}) {
        Type("5");
        loop.Advance(600);
        Type(typed);
        loop.Advance(600);
        EXPECT_EQ(value, 40000) << typed;
        std::string shown = Edit()->GetText().ToUtf8();
        std::erase_if(shown, [](char ch) { return ch < '0' || ch > '9'; }); // the user's thousands separator
        EXPECT_EQ(shown, "40000") << typed;
        Type(typed);
        Edit()->SendFocus(false);
        EXPECT_EQ(value, 40000) << typed << " and the edit left";
    }
}

TEST_F(SpinField, DigitsTypedWithinHalfASecondCommitOnceAfterTheLast)
{
    Open(1, 1000);
    Type("1");
    loop.Advance(300);
    Type("12");
    loop.Advance(300);
    Type("125");
    loop.Advance(400);
    EXPECT_EQ(commits, 0) << "nothing commits while the user types";
    EXPECT_EQ(value, 3);
    loop.Advance(200);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(value, 125);
    loop.Advance(2000);
    EXPECT_EQ(commits, 1) << "the timer does not fire again";
}

TEST_F(SpinField, LeavingTheEditCommitsAtOnce)
{
    Open(1, 9);
    Type("7");
    Edit()->SendFocus(false);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(field->IsCommitPending());
}

TEST_F(SpinField, ABoundValueOutsideTheRangeStartsTheControlAtTheLowerBound)
{
    value = 40;
    Open(2, 9);
    EXPECT_EQ(field->GetPosition(), 2);
    EXPECT_EQ(Edit()->GetText(), u"2"_s);
    EXPECT_EQ(value, 40) << "the value waits for the next commit";
    field->Commit();
    EXPECT_EQ(value, 2);
}

TEST_F(SpinField, TheArrowsStepWithinTheRange)
{
    value = 8;
    Open(1, 9);
    auto* spin = static_cast<QWidget*>(view.GetWnd()->FindControl(kSpin)->GetNativeHandle());
    QToolButton* up = spin->findChild<QToolButton*>(QStringLiteral("up"));
    QToolButton* down = spin->findChild<QToolButton*>(QStringLiteral("down"));
    ASSERT_TRUE(up && down);
    up->click();
    up->click();   // at the upper bound: stays
    loop.Advance(600);
    EXPECT_EQ(value, 9);
    down->click();
    loop.Advance(600);
    EXPECT_EQ(value, 8);
    EXPECT_EQ(commits, 2);
}

// The field is the arrows and their edit together: disabling, hiding or
// showing it does the same to both, and the form counts both as its own.
TEST_F(SpinField, EnableAndShowTakeTheEditAlong)
{
    Open(1, 9);
    ui::IControl* spin = view.GetWnd()->FindControl(kSpin);
    const std::vector<ui::IControl*> controls = field->GetControls();
    EXPECT_EQ(controls, (std::vector<ui::IControl*>{spin, Edit()}));
    struct SCase {
        const char* name;
        std::function<void()> act;
        bool enabled, visible;
    };
    const SCase cases[] = {
        {"disabled", [&] { field->Enable(false); }, false, true},
        {"enabled", [&] { field->Enable(true); }, true, true},
        {"hidden", [&] { field->Hide(); }, true, false},
        {"shown", [&] { field->Show(true); }, true, true},
        {"shown false", [&] { field->Show(false); }, true, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        for (ui::IControl* control : {spin, Edit()}) {
            EXPECT_EQ(control->IsEnabled(), c.enabled);
            EXPECT_EQ(control->IsVisible(), c.visible);
        }
    }
}

} // namespace
