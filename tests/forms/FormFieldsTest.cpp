// Fields and dialogs on real widgets (offscreen).
#include "support/QtTestApp.h"

#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CUnitText.h"
#include "FormTestView.h"
#include "foundation/UnitCategories.h"
#include "foundation/CFormat.h"
#include "foundation/CLogger.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/Windows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QSize>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kFieldsTemplate = 9101;
constexpr unsigned kNum = 101, kNumUnit = 102, kText = 110, kCheck = 120, kRadio0 = 130, kRadio2 = 132, kTarget = 140,
                   kTarget2 = 141;

void RegisterTemplate()
{
    ui::CTemplateBuilder(kFieldsTemplate, 0, u"Test %s"_s)
        .Static(100, 0, u"&Count"_s)
        .Edit(kNum)
        .Unit(kNumUnit)
        .Static(109, 0, u"Name"_s)
        .Edit(kText)
        .Check(kCheck, 0, u"Enable"_s)
        .Radio(kRadio0, 0, u"One"_s)
        .Radio(131, 0, u"Two"_s)
        .Radio(kRadio2, 0, u"Three"_s)
        .Static(139, 0, u"Target"_s)
        .Edit(kTarget)
        .Edit(kTarget2, false)
        .Ok()
        .Cancel()
        .Register();
}

struct SData {
    unsigned short count = 5;
    CStr name = u"abc"_s;
    unsigned short check = 0;
    int choice = 0;
    CStr target;
    CStr target2;
};

class CTestDialog : public CMessageFormDlg {
public:
    explicit CTestDialog(SData& d, const CStr& caption = CStr())
        : CMessageFormDlg(nullptr, kFieldsTemplate, false, caption), data(d)
    {
        count = new CKVNumericEditField<unsigned short>(kNum, &data.count, 5, 0, 0, kNumUnit);
        count->SetLimits(1, 10);
        AddField(count);
        name = new CKVTextEditField(kText, &data.name, 20, 0, 0, 0x20); // printable, required
        AddField(name);
        check = new CKVCheckField(kCheck, &data.check);
        AddField(check);
        radio = new CKVRadioField(kRadio0, kRadio2, &data.choice);
        AddField(radio);
        target = new CKVTextEditField(kTarget, &data.target);
        AddField(target);
        target2 = new CKVTextEditField(kTarget2, &data.target2);
        AddField(target2);
    }
    ui::IControl* Control(unsigned id) const { return GetWnd() ? GetWnd()->FindControl(id) : nullptr; }

    SData& data;
    CKVNumericEditField<unsigned short>* count;
    CKVTextEditField* name;
    CKVCheckField* check;
    CKVRadioField* radio;
    CKVTextEditField* target;
    CKVTextEditField* target2;
};

class FormFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        RegisterTemplate();
    }
    void TearDown() override { ui::ProcessEvents(); }
};

// Counts the events a field fires.
struct SEventCounter {
    int committed = 0, changing = 0, clicked = 0;
    std::uint32_t lastClickId = 0;
    void Watch(CEventServer& s)
    {
        s.AddCallback(evValueCommitted, this, [this](zEvent*) { return ++committed, 0; });
        s.AddCallback(evTextChanging, this, [this](zEvent*) { return ++changing, 0; });
        s.AddCallback(evClicked, this, [this](zEvent* e) { return ++clicked, lastClickId = e->id, 0; });
    }
};

TEST_F(FormFields, StateSetBeforeTheControlExistsIsAppliedAtAttach)
{
    SData d;
    auto* dlg = new CTestDialog(d);
    dlg->target->Disable();
    dlg->target2->Hide();
    EXPECT_FALSE(dlg->target->IsEnabled()); // remembered state answers before attach
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_FALSE(dlg->Control(kTarget)->IsEnabled());
    EXPECT_FALSE(dlg->Control(kTarget2)->IsVisible());
    EXPECT_TRUE(dlg->Control(kText)->IsEnabled());
    dlg->DestroyWindow();
}

// A field whose control the template lacks stays unattached, keeps what it
// was told, and does not stop the others from filling.
TEST_F(FormFields, AFieldWithoutItsControlStaysUnattachedAndTheOthersFill)
{
    SData d;
    auto* dlg = new CMessageFormDlg(nullptr, kFieldsTemplate, false, CStr());
    CStr ghostText = u"ghost"_s;
    auto* ghost = new CKVTextEditField(199, &ghostText);
    auto* name = new CKVTextEditField(kText, &d.name);
    dlg->AddField(ghost);
    dlg->AddField(name);
    ghost->Disable();
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_FALSE(ghost->IsSubclassed());
    EXPECT_FALSE(ghost->IsEnabled()) << "its state is remembered";
    EXPECT_TRUE(name->IsSubclassed()) << "the field after it fills";
    EXPECT_EQ(dlg->GetWnd()->FindControl(kText)->GetText(), u"abc"_s);
    dlg->DestroyWindow();
}

// A field's hint in the status strip under the buttons comes and goes as
// the focus moves: the strip keeps its room meanwhile, so neither OK nor
// the fields move when it empties.
TEST_F(FormFields, TheStatusStripComingAndGoingMovesNoButton)
{
    auto* dlg = new CMessageFormDlg(nullptr, kFieldsTemplate, false, CStr());
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    auto* top = static_cast<QWidget*>(dlg->GetWnd()->GetNativeHandle());
    auto* ok = static_cast<QWidget*>(dlg->GetWnd()->FindControl(ui::kIdOk)->GetNativeHandle());
    ASSERT_TRUE(top && ok);
    top->show();
    std::vector<QPoint> places;
    for (const CStr& text : {u"Range: 0.05 to 0.70"_s, CStr(), u"Range: 0.05 to 0.70"_s, CStr()}) {
        dlg->SetStatusText(text);
        dlg->GetWnd()->Relayout();
        ui::ProcessEvents();
        places.push_back(ok->mapTo(top, QPoint(0, 0)));
    }
    for (std::size_t i = 1; i < places.size(); ++i)
        EXPECT_EQ(places[i], places[0]) << "OK moved after status text " << i;
    dlg->DestroyWindow();
}

// A field that cannot attach to its control stops the fields after it.
class CRefusingField : public CKVTextEditField {
public:
    using CKVTextEditField::CKVTextEditField;
    bool Attach(CKVBaseView*) override { return false; }
};

TEST_F(FormFields, AFieldThatCannotAttachStopsTheOnesAfterIt)
{
    SData d;
    auto* dlg = new CMessageFormDlg(nullptr, kFieldsTemplate, false, CStr());
    auto* first = new CKVTextEditField(kText, &d.name);
    auto* refusing = new CRefusingField(kTarget, &d.target);
    auto* after = new CKVTextEditField(kTarget2, &d.target2);
    for (CKVField* f : {static_cast<CKVField*>(first), static_cast<CKVField*>(refusing), static_cast<CKVField*>(after)})
        dlg->AddField(f);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_TRUE(first->IsSubclassed());
    EXPECT_FALSE(after->IsSubclassed());
    dlg->DestroyWindow();
}

TEST_F(FormFields, FillingTheFormIsNoEdit)
{
    SData d;
    auto* dlg = new CTestDialog(d);
    SEventCounter ev;
    ev.Watch(*dlg->count);
    ev.Watch(*dlg->name);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_EQ(dlg->Control(kNum)->GetText(), u"5"_s);
    EXPECT_EQ(dlg->Control(kText)->GetText(), u"abc"_s);
    EXPECT_FALSE(dlg->IsModified());
    EXPECT_EQ(ev.committed + ev.changing + ev.clicked, 0);
    dlg->UpdateAllFields();
    EXPECT_FALSE(dlg->IsModified());
    dlg->DestroyWindow();
}

// Refilling a field with the text its control already shows (the form's
// UpdateAllFields while the user works in it) does not write the control:
// the caret stays where the user put it.
TEST_F(FormFields, RefillingTheShownTextLeavesTheCaretWhereItWas)
{
    SData d;
    auto* dlg = new CTestDialog(d);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    auto* edit = static_cast<QWidget*>(dlg->GetWnd()->GetNativeHandle())->findChild<QLineEdit*>(QString::number(kText));
    ASSERT_NE(edit, nullptr);
    edit->setCursorPosition(1);
    dlg->UpdateAllFields();
    EXPECT_EQ(edit->cursorPosition(), 1);
    dlg->name->SetText(u"abc"_s);
    EXPECT_EQ(edit->cursorPosition(), 1);
    dlg->name->SetText(u"abcd"_s);
    EXPECT_EQ(edit->text().toStdString(), "abcd");
    dlg->DestroyWindow();
}

// A unit label built on three unit choices shows the text of the choice of
// the category's current unit between its prefix and suffix, follows every
// later choice of that unit, and shows no unit for a unit it has no text for.
TEST_F(FormFields, AUnitLabelFollowsTheCategorysUnit)
{
    const std::int16_t before = units::SatPressureLabel.GetActiveUnit();
    units::SatPressureLabel.SetActiveUnit(38);
    {
        test::CFormTestView view;
        const std::array<CUnitText::SUnitChoice, 3> choices{{{38, 10114}, {39, 10118}, {CUnitText::kNoUnit, 0}}};
        view.AddField(new CUnitText(150, &units::SatPressureLabel, choices, u"Po ("_s, u")"_s));
        ui::CTemplateBuilder b(9151, 0, u"Units"_s);
        b.Static(150, 0, CStr());
        ASSERT_TRUE(view.Open(b.Get()));
        view.InitializeFields();
        ui::IControl* label = view.GetWnd()->FindControl(150);
        ASSERT_NE(label, nullptr);
        const struct {
            std::int16_t unit;
            CStr shown;
        } cases[] = {
            {38, u"Po ("_s + CStr(10114) + u")"_s},
            {39, u"Po ("_s + CStr(10118) + u")"_s},
            {40, u"Po ()"_s},
        };
        for (const auto& k : cases) {
            units::SatPressureLabel.SetActiveUnit(k.unit);
            EXPECT_EQ(label->GetText(), k.shown) << "unit " << k.unit;
        }
    }
    units::SatPressureLabel.SetActiveUnit(before);
}

TEST_F(FormFields, NumericFieldRejectsOutOfRangeAndCommitsValidValue)
{
    SData d;
    auto* dlg = new CTestDialog(d);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    SEventCounter ev;
    ev.Watch(*dlg->count);
    ui::IControl* c = dlg->Control(kNum);
    c->SendFocus(true);
    c->ReplaceTextAsUser(u"12"_s);
    EXPECT_EQ(dlg->count->GetErrorKind(), feRange);
    EXPECT_EQ(dlg->count->GetErrorText(), CStr(CFormat(CStr(kTextFieldRangeLimits)) % u"1"_s % u"10"_s));
    EXPECT_EQ(c->GetColour(), ui::EControlColour::Error);
    EXPECT_FALSE(dlg->GetOkField()->IsEnabled());
    c->SendFocus(false);
    EXPECT_EQ(d.count, 5);
    EXPECT_EQ(ev.committed, 0);

    c->SendFocus(true);
    c->ReplaceTextAsUser(u"7"_s);
    EXPECT_EQ(dlg->count->GetErrorKind(), feNone);
    EXPECT_TRUE(dlg->GetOkField()->IsEnabled());
    c->SendFocus(false);
    EXPECT_EQ(d.count, 7);
    EXPECT_EQ(ev.committed, 1);
    EXPECT_TRUE(dlg->IsModified());
    dlg->DestroyWindow();
}

TEST_F(FormFields, NumericFieldTakesItsLimitsAndRefusesJustPastThem)
{
    SData d;
    auto* dlg = new CTestDialog(d);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    ui::IControl* c = dlg->Control(kNum);
    const struct {
        const char16_t* typed;
        bool taken;
    } cases[] = {{u"1", true}, {u"10", true}, {u"2", true}, {u"9", true}, {u"0", false}, {u"11", false}};
    int expected = d.count;
    for (const auto& k : cases) {
        c->SendFocus(true);
        c->ReplaceTextAsUser(CStr(k.typed));
        EXPECT_EQ(dlg->count->GetErrorKind(), k.taken ? feNone : feRange) << CStr(k.typed).ToUtf8();
        c->SendFocus(false);
        if (k.taken)
            expected = std::stoi(CStr(k.typed).ToUtf8());
        EXPECT_EQ(d.count, expected) << CStr(k.typed).ToUtf8();
    }
    dlg->DestroyWindow();
}

TEST_F(FormFields, NumericFieldFiltersCharactersAndClampsAtOpen)
{
    SData d;
    d.count = 0; // below the limits: the data becomes 1 when the form opens
    auto* dlg = new CTestDialog(d);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_EQ(d.count, 1);
    ui::IControl* c = dlg->Control(kNum);
    c->ReplaceTextAsUser(CStr());
    c->Type(u"3x4"_s); // the letter is refused while typing
    EXPECT_EQ(c->GetText(), u"34"_s);
    c->Paste(u"a"_s); // a paste with a letter sets kind 4, and the text is pasted
    EXPECT_EQ(dlg->count->GetErrorKind(), feBadChar);
    EXPECT_EQ(c->GetText(), u"34a"_s);
    dlg->DestroyWindow();
}

TEST_F(FormFields, RequiredTextStaysInvalidWhileEmpty)
{
    SData d;
    auto* dlg = new CTestDialog(d);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    ui::IControl* c = dlg->Control(kText);
    c->SendFocus(true);
    c->ReplaceTextAsUser(CStr());
    EXPECT_EQ(dlg->name->GetErrorKind(), feRequired);
    c->SendFocus(false); // already showing kind 1: must not commit the empty text
    EXPECT_EQ(dlg->name->GetErrorKind(), feRequired);
    EXPECT_EQ(d.name, u"abc"_s);
    c->SendFocus(true);
    c->Type(u"z"_s);
    c->SendFocus(false);
    EXPECT_EQ(d.name, u"z"_s);
    EXPECT_FALSE(dlg->name->HasError());
    dlg->DestroyWindow();
}

TEST_F(FormFields, RadioGroupNormalisesChoosesAndDrivesRules)
{
    SData d;
    d.choice = 7; // beyond three buttons: becomes 0
    auto* dlg = new CTestDialog(d);
    dlg->radio->EnableWhenSelected(dlg->target, kRadio0);
    dlg->radio->EnableWhenSelected(dlg->target, kRadio2);
    SEventCounter ev;
    ev.Watch(*dlg->radio);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_EQ(d.choice, 0);
    EXPECT_EQ(dlg->Control(kRadio0)->GetCheck(), 1);
    EXPECT_TRUE(dlg->target->IsEnabled());

    const struct {
        unsigned button;
        int value;
        bool targetEnabled;
    } steps[] = {{131, 1, false}, {kRadio2, 2, true}, {kRadio0, 0, true}};
    for (const auto& s : steps) {
        dlg->Control(s.button)->Click();
        EXPECT_EQ(d.choice, s.value);
        EXPECT_EQ(dlg->target->IsEnabled(), s.targetEnabled) << s.button;
        for (unsigned id = kRadio0; id <= kRadio2; ++id)
            EXPECT_EQ(dlg->Control(id)->GetCheck(), id == s.button ? 1 : 0);
        EXPECT_EQ(ev.lastClickId, kRadio0); // the group reports with its first id
    }
    EXPECT_EQ(ev.clicked, 3);
    dlg->DestroyWindow();
}

TEST_F(FormFields, CheckBoxRulesFollowTheBoxAndDisableWithIt)
{
    SData d;
    auto* dlg = new CTestDialog(d);
    dlg->check->EnableWhenChecked(dlg->target);
    dlg->check->EnableWhenChecked(dlg->target2, true);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_FALSE(dlg->target->IsEnabled());
    dlg->Control(kCheck)->Click();
    EXPECT_EQ(d.check, 1);
    EXPECT_TRUE(dlg->target->IsEnabled());
    EXPECT_TRUE(dlg->target2->IsEnabled());
    dlg->check->Disable(); // only the disable-with-me target follows
    EXPECT_TRUE(dlg->target->IsEnabled());
    EXPECT_FALSE(dlg->target2->IsEnabled());
    dlg->DestroyWindow();
}

// Without tab fields the focus enters a form at its first active field and,
// going backwards, at its last active one (the dialog's buttons included).
TEST_F(FormFields, FocusEntersAtTheFirstAndLastActiveField)
{
    SData d;
    auto* dlg = new CTestDialog(d);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    EXPECT_EQ(dlg->FirstFocusableField(), dlg->count);
    ASSERT_NE(dlg->LastFocusableField(), nullptr);
    EXPECT_EQ(dlg->LastFocusableField()->GetControlId(), ui::kIdCancel);
    dlg->count->Disable();
    for (unsigned id : {ui::kIdOk, ui::kIdCancel})
        dlg->FindField(id)->Hide();
    dlg->target2->Hide();
    dlg->target->Disable();
    EXPECT_EQ(dlg->FirstFocusableField(), dlg->name);
    EXPECT_EQ(dlg->LastFocusableField(), dlg->radio);
    dlg->DestroyWindow();
}

// A dialog whose fields were added out of the tab order still starts the
// focus at the first tab stop, skipping one that is disabled.
TEST_F(FormFields, DialogFocusStartsAtTheFirstTabStopField)
{
    for (bool disableFirst : {false, true}) {
        SData d;
        auto* dlg = new CMessageFormDlg(nullptr, kFieldsTemplate, false, CStr());
        auto* target = new CKVTextEditField(kTarget, &d.target);
        auto* name = new CKVTextEditField(kText, &d.name);
        auto* count = new CKVNumericEditField<unsigned short>(kNum, &d.count, 5, 0, 0, kNumUnit);
        dlg->AddField(target);
        dlg->AddField(name);
        dlg->AddField(count);
        if (disableFirst)
            count->Disable();
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        EXPECT_EQ(dlg->GetFocusedField(), disableFirst ? static_cast<CKVField*>(name) : count) << disableFirst;
        dlg->DestroyWindow();
    }
}

TEST_F(FormFields, SetErrorKeepsTheFirstKind)
{
    CKVTextEditField f(1, nullptr);
    f.SetError(false, feBadChar, false);
    f.SetError(false, feRange, false);
    EXPECT_EQ(f.GetErrorKind(), feBadChar);
    f.SetError(true, 0, false);
    EXPECT_FALSE(f.HasError());
}

TEST_F(FormFields, RetypingTheShownValueStoresNothingButReportsTheCommit)
{
    struct CDoubleDialog : CKVFormDialog {
        double value = 5.04; // shown as 5.0
        CKVNumericEditField<double>* field;
        CDoubleDialog() : CKVFormDialog(nullptr, kFieldsTemplate)
        {
            field = new CKVNumericEditField<double>(kNum, &value, 5, 1);
            AddField(field);
        }
    };
    auto* dlg = new CDoubleDialog;
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    SEventCounter ev;
    ev.Watch(*dlg->field);
    ui::IControl* c = dlg->GetWnd()->FindControl(kNum);
    EXPECT_EQ(c->GetText(), u"5.0"_s);
    c->SendFocus(true);
    c->ReplaceTextAsUser(u"5"_s);
    EXPECT_TRUE(dlg->IsModified()); // the typing itself marked the form
    c->SendFocus(false);
    EXPECT_EQ(dlg->value, 5.04);
    EXPECT_FALSE(dlg->field->IsModified());
    EXPECT_EQ(ev.committed, 1);
    dlg->DestroyWindow();
}

// A number format without a width (the edit format of most quantities) puts
// no limit on the text: the value is shown with all its digits and a longer
// number can be typed. A format with a width keeps room for a sign and
// separators beyond it, and for the numbers inside the field's limits, and
// no more.
TEST_F(FormFields, ANumberIsShownWholeAndTypedWithinItsFormatsWidthOnly)
{
    struct SCase {
        int width, digits;
        double value;
        const char16_t* shown;
        const char16_t* typed;
        const char16_t* kept; // the text the field holds after typing
        double stored;        // rounded to the format's digits
        double limit = 0.0;   // the field's limits -limit to limit; 0: none set
    } const cases[] = {
        {0, 9, 0.05, u"0.050000000", u"0.0755", u"0.0755", 0.0755},
        {0, 4, 1.0, u"1.0000", u"150.2500", u"150.2500", 150.25},
        {5, 2, 1.5, u"1.50", u"1234.567891", u"1234.567", 1234.57},
        {5, 4, 10000.0, u"10,000.0000", u"-99999.000012", u"-99999.00001", -99999.0, 99999.0},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.width * 100 + k.digits);
        struct CDoubleDialog : CKVFormDialog {
            double value;
            CDoubleDialog(const SCase& k) : CKVFormDialog(nullptr, kFieldsTemplate), value(k.value)
            {
                auto* field = new CKVNumericEditField<double>(kNum, &value, k.width, k.digits);
                if (k.limit > 0.0)
                    field->SetLimits(-k.limit, k.limit);
                AddField(field);
            }
        };
        auto* dlg = new CDoubleDialog(k);
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        ui::IControl* c = dlg->GetWnd()->FindControl(kNum);
        EXPECT_EQ(c->GetText().ToUtf8(), CStr(k.shown).ToUtf8());
        c->SendFocus(true);
        c->ReplaceTextAsUser(CStr(k.typed));
        EXPECT_EQ(c->GetText().ToUtf8(), CStr(k.kept).ToUtf8());
        c->SendFocus(false);
        EXPECT_DOUBLE_EQ(dlg->value, k.stored);
        dlg->DestroyWindow();
    }
}

// A dialog's minimum size holds against dragging it smaller (the toolkit's
// minimum) and against the program's own resizing.
TEST_F(FormFields, ADialogsMinimumSizeHolds)
{
    auto* dlg = new CKVFormDialog(nullptr, kFieldsTemplate);
    dlg->SetMinimumSize(ui::SSize{300, 200});
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    ui::IWindow* w = dlg->GetWnd();
    ASSERT_NE(w, nullptr);
    w->Resize(100, 100);
    ui::ProcessEvents();
    EXPECT_GE(w->GetClientRect().Width(), 300);
    EXPECT_GE(w->GetClientRect().Height(), 200);
    const QSize least = static_cast<QWidget*>(w->GetNativeHandle())->minimumSize();
    EXPECT_GE(least.width(), 300);
    EXPECT_GE(least.height(), 200);
    dlg->DestroyWindow();
}

TEST_F(FormFields, PostErrorDialogShowsTheMessageWithOneOrTwoButtons)
{
    for (bool two : {true, false}) {
        auto* dlg = new CKVPostErrorDlg(nullptr, u"Disk full"_s, true, two, u"Retry"_s);
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        ui::IWindow* w = dlg->GetWnd();
        EXPECT_EQ(w->FindControl(CKVPostErrorDlg::kMessageId)->GetText(), u"Disk full"_s);
        EXPECT_EQ(w->FindControl(ui::kIdOk)->GetText(), u"Retry"_s);
        EXPECT_EQ(w->FindControl(ui::kIdCancel)->IsVisible(), two);
        dlg->DestroyWindow();
    }
}

// A box with one button shows it in the middle of its foot, as a message box
// does; with two, the row keeps its place at the right.
TEST_F(FormFields, PostErrorDialogCentresItsOneButton)
{
    for (bool two : {false, true}) {
        auto* dlg = new CKVPostErrorDlg(nullptr, u"The sample file could not be read."_s, true, two);
        ASSERT_TRUE(dlg->CreateModeless(nullptr));
        auto* box = static_cast<QWidget*>(dlg->GetWnd()->GetNativeHandle());
        ui::ProcessEvents();
        dlg->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) +
                                 (two ? "/post_error_two_buttons.png" : "/post_error_one_button.png"));
        ui::ProcessEvents();
        auto* ok = box->findChild<QWidget*>(QString::number(ui::kIdOk));
        ASSERT_NE(ok, nullptr);
        const int okCentre = ok->mapTo(box, ok->rect().center()).x();
        const int boxCentre = box->rect().center().x();
        if (two) {
            auto* cancel = box->findChild<QWidget*>(QString::number(ui::kIdCancel));
            ASSERT_NE(cancel, nullptr);
            EXPECT_LT(ok->geometry().right(), cancel->geometry().left());
            EXPECT_GT(cancel->mapTo(box, cancel->rect().center()).x(), boxCentre + ok->width() / 2);
        } else {
            EXPECT_NEAR(okCentre, boxCentre, 3) << "box width " << box->width();
        }
        dlg->DestroyWindow();
    }
}

// The dialog base itself, without the status line's own check at OK.
class CPlainFieldsDialog : public CKVFormDialog {
public:
    explicit CPlainFieldsDialog(SData& d) : CKVFormDialog(nullptr, kFieldsTemplate)
    {
        auto* count = new CKVNumericEditField<unsigned short>(kNum, &d.count, 5, 0, 0, kNumUnit);
        count->SetLimits(1, 10);
        AddField(count);
        AddField(new CKVTextEditField(kText, &d.name, 20, 0, 0, 0x20));
    }
    ui::IControl* Control(unsigned id) const { return GetWnd() ? GetWnd()->FindControl(id) : nullptr; }
};

// OK (a click, or Enter while the OK button is greyed) keeps the dialog
// open while the field being edited is invalid, and as well while another
// field left invalid holds its error; in the dialog base and in the one
// with the status line.
TEST_F(FormFields, OkWithAnInvalidFieldStaysOpen)
{
    for (const bool focusMovedOn : {false, true})
        for (const bool plain : {false, true}) {
            SData d;
            CKVFormDialog* dlg = plain ? static_cast<CKVFormDialog*>(new CPlainFieldsDialog(d)) : new CTestDialog(d);
            ASSERT_TRUE(dlg->CreateModeless(nullptr));
            ui::IControl* c = dlg->GetWnd()->FindControl(kNum);
            c->SendFocus(true);
            c->ReplaceTextAsUser(u"99"_s);
            if (focusMovedOn) {
                c->SendFocus(false);
                dlg->GetWnd()->FindControl(kText)->SendFocus(true);
            }
            dlg->OnOK();
            ASSERT_NE(dlg->GetWnd(), nullptr) << "focus moved on: " << focusMovedOn << ", plain: " << plain;
            EXPECT_EQ(d.count, 5) << "focus moved on: " << focusMovedOn << ", plain: " << plain;
            dlg->DestroyWindow();
        }
}

// A dialog without a status line of its own still says why a typed number
// was refused: the error shows under its buttons while a field holds it and
// goes once the value is good again; a mere range hint adds no strip.
TEST_F(FormFields, PlainDialogShowsWhyANumberWasRefused)
{
    SData d;
    auto* dlg = new CPlainFieldsDialog(d);
    ASSERT_TRUE(dlg->CreateModeless(nullptr));
    ui::IControl* c = dlg->Control(kNum);
    c->SendFocus(true);
    EXPECT_TRUE(dlg->GetWnd()->GetStatusText().IsEmpty()) << "no strip for the hint";
    const struct {
        const char16_t* typed;
        CStr shown;
    } cases[] = {
        {u"99", CFormat(CStr(kTextFieldRangeLimits)) % u"1"_s % u"10"_s},
        {u"7", CStr()},
        {u"", CStr(kTextFieldRequired)},
        {u"3", CStr()},
        {u"x", CStr(kTextFieldBadChar)},
        {u"4", CStr()},
    };
    for (const auto& k : cases) {
        c->ReplaceTextAsUser(CStr(k.typed));
        EXPECT_EQ(dlg->GetWnd()->GetStatusText(), k.shown) << "typed \"" << CStr(k.typed).ToUtf8() << "\"";
    }
    c->ReplaceTextAsUser(u"99"_s);
    EXPECT_TRUE(dlg->GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/plain_dialog_refused_number.png"));
    dlg->DestroyWindow();
}

// The range a numeric field names is written in the unit the user chose,
// with that unit named, both in the hint and in the refusal.
TEST_F(FormFields, RangeTextsNameTheLimitsInTheChosenUnit)
{
    const std::int16_t before = units::GasPressure.GetActiveUnit();
    {
        double pressure = 500.0; // mmHg, the internal unit
        test::CFormTestView view;
        auto* field = new CKVNumericEditField<double>(kNum, &pressure, 8, 1, 0, kNumUnit,
                                                      CCompositeUnit::FromCategory(units::GasPressure));
        field->SetLimits(0.0, 1000.0);
        view.AddField(field);
        ui::CTemplateBuilder b(9152, 0, u"Pressure"_s);
        b.Edit(kNum).Unit(kNumUnit);
        ASSERT_TRUE(view.Open(b.Get()));
        view.InitializeFields();
        ui::IControl* c = view.GetWnd()->FindControl(kNum);
        const struct {
            std::int16_t unit;
            const char16_t* typed; // outside the range in that unit
            CStr lower, upper;
        } cases[] = {
            {34, u"1000.1", u"0.0 mmHg"_s, u"1,000.0 mmHg"_s},
            {32, u"133.4", u"0.00 kPa"_s, u"133.32 kPa"_s},
        };
        for (const auto& k : cases) {
            units::GasPressure.SetActiveUnit(k.unit);
            c->SendFocus(true);
            EXPECT_EQ(field->GetErrorText(), CStr(CFormat(CStr(kTextFieldRangeHint)) % k.lower % k.upper))
                << "unit " << k.unit;
            c->ReplaceTextAsUser(CStr(k.typed));
            EXPECT_EQ(field->GetErrorKind(), feRange) << "unit " << k.unit;
            EXPECT_EQ(field->GetErrorText(), CStr(CFormat(CStr(kTextFieldRangeLimits)) % k.lower % k.upper))
                << "unit " << k.unit;
            c->SendFocus(false);
            EXPECT_EQ(pressure, 500.0) << "unit " << k.unit;
            field->UpdateControl();
        }
    }
    units::GasPressure.SetActiveUnit(before);
}

TEST_F(FormFields, ModalOkCommitsAndCancelStoresNothing)
{
    for (bool ok : {true, false}) {
        SData d;
        CTestDialog dlg(d, u"X"_s);
        QTimer::singleShot(0, [&]() {
            EXPECT_EQ(dlg.GetWindowTitle(), u"Test X"_s); // the caption fills the template's placeholder
            ui::IControl* c = dlg.Control(kNum);
            c->SendFocus(true);
            c->ReplaceTextAsUser(u"8"_s);
            dlg.Control(ok ? ui::kIdOk : ui::kIdCancel)->Click();
        });
        EXPECT_EQ(dlg.RunModal(), ok);
        EXPECT_EQ(dlg.IsCancelled(), !ok);
        EXPECT_EQ(d.count, ok ? 8 : 5);
    }
}

// A dialog whose form cannot be made tells the user which one and answers
// as cancelled; a read-only dialog offers no OK.
TEST_F(FormFields, AMissingFormIsReportedAndAReadOnlyDialogHasNoOk)
{
    CLogger::Instance().Shutdown();
    constexpr int kNoSuchTemplate = 9199;
    CMessageFormDlg missing(nullptr, kNoSuchTemplate);
    EXPECT_FALSE(missing.RunModal());
    EXPECT_TRUE(missing.IsCancelled());
    const std::vector<CLogger::SQueued> shown = CLogger::Instance().GetQueue();
    CLogger::Instance().Shutdown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, (CFormat(CStr(kTextDialogOpenFailed)) % kNoSuchTemplate).Str());

    for (bool readOnly : {false, true}) {
        auto owner = MakeModelessOwner(new CMessageFormDlg(nullptr, kFieldsTemplate, readOnly), nullptr);
        ASSERT_NE(owner->GetDialog(), nullptr);
        ui::IControl* ok = owner->GetDialog()->GetWnd()->FindControl(ui::kIdOk);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->IsEnabled(), !readOnly);
        owner->Close();
        ui::ProcessEvents();
    }
}

TEST_F(FormFields, ModelessOwnerForgetsAClosedDialog)
{
    SData d;
    auto owner = MakeModelessOwner(new CTestDialog(d), nullptr);
    ASSERT_NE(owner->GetDialog(), nullptr);
    ASSERT_NE(owner->GetDialog()->GetWnd(), nullptr);
    owner->GetDialog()->GetWnd()->FindControl(ui::kIdCancel)->Click(); // the user closes it
    EXPECT_EQ(owner->GetDialog(), nullptr);
    owner->Close(); // nothing left to close
    ui::ProcessEvents();
}

TEST_F(FormFields, FormBaseListKeepsTrailingTabFieldLastAndRefusesDuplicates)
{
    CKVBaseView v(0);
    auto* tab = new CKVButtonField(kTrailingTabFieldId);
    v.AddField(tab);
    auto* a = new CKVButtonField(1);
    auto* b = new CKVButtonField(2);
    v.AddField(a);
    v.AddField(b);
    ASSERT_EQ(v.GetFields().size(), 3u);
    EXPECT_EQ(v.GetFields()[0].field, a);
    EXPECT_EQ(v.GetFields()[1].field, b);
    EXPECT_EQ(v.GetFields()[2].field, tab);
    CKVButtonField dup(1);
    EXPECT_EQ(v.AddField(&dup), a); // the listed field stays; the caller keeps its own
    EXPECT_EQ(v.GetFields().size(), 3u);
    EXPECT_EQ(v.FirstFocusableField(), nullptr); // no window: nothing is active
}

} // namespace
