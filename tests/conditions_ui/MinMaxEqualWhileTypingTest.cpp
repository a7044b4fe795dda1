// A minimum and maximum pair while the user types: a minimum equal to the
// maximum (or a maximum equal to the minimum) is a valid range at every
// keystroke, not only when the form opens, and typing an equal value clears
// the mark an out-of-order value left.

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "forms/CContainer.h"
#include "forms/CKVNumericEditField.h"
#include "forms/Editor.h"
#include "platform/ui/DialogTemplate.h"

#include "support/QtTestApp.h"

#include <gtest/gtest.h>

namespace {

constexpr int kEqualRangeForm = 9933;

class CEqualRangeForm : public Editor {
public:
    CEqualRangeForm(CContainer* host, double minimum, double maximum)
        : Editor(Register(), host, nullptr), values{minimum, maximum}
    {
        for (int i = 0; i < 2; ++i) {
            fields[i] = new CKVNumericEditField<double>(static_cast<unsigned>(i + 1), &values[i], 8, 2);
            fields[i]->SetLimits(0.0, 100.0);
            AddField(fields[i]);
            // An observer of the form registered before the pair.
            fields[i]->AddCallback(evTextChanging, this, [this, i](zEvent*) {
                ++keystrokesSeen[i];
                return 0;
            });
        }
        pair = new CKVMinMaxSubEditor<double>(this, fields[0], fields[1], 0.0);
        InitializeFields();
    }
    static int Register()
    {
        ui::CTemplateBuilder b(kEqualRangeForm, 0, u"Range"_s);
        b.Edit(1, false);
        b.Edit(2, false);
        b.Register();
        return kEqualRangeForm;
    }
    double values[2];
    int keystrokesSeen[2] = {};
    CKVNumericEditField<double>* fields[2] = {};
    CKVMinMaxSubEditor<double>* pair = nullptr;
};

// Focus in and type; each valid keystroke notifies. The focus stays, so
// nothing is committed.
void TypeKeeping(ui::IWindow* w, unsigned id, const char16_t* text)
{
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    ASSERT_NE(c, nullptr) << id;
    c->SendFocus(true);
    c->ReplaceTextAsUser(CStr(text));
}

} // namespace

TEST(MinMaxEqualWhileTyping, EqualEndsAreNeverMarked)
{
    test::EnsureQtApp();
    CContainer host(u"Range"_s);
    const struct {
        const char* name;
        double minimum, maximum;  // stored when the form opens
        unsigned field;           // 1 minimum, 2 maximum
        const char16_t* typed;
        int minimumError, maximumError;
    } cases[] = {
        {"minimum typed equal to the maximum", 4.0, 10.0, 1, u"10", feNone, feNone},
        {"minimum typed equal, trailing zeros", 4.0, 10.0, 1, u"10.00", feNone, feNone},
        {"minimum typed one digit above", 4.0, 10.0, 1, u"10.01", feWarning, feNone},
        {"maximum typed equal to the minimum", 4.0, 10.0, 2, u"4", feNone, feNone},
        {"maximum typed one digit below", 4.0, 10.0, 2, u"3.99", feNone, feWarning},
        {"maximum typed equal at zero", 0.0, 10.0, 2, u"0", feNone, feNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEqualRangeForm form(&host, c.minimum, c.maximum);
        TypeKeeping(form.GetWnd(), c.field, c.typed);
        EXPECT_EQ(form.fields[0]->GetErrorKind(), c.minimumError);
        EXPECT_EQ(form.fields[1]->GetErrorKind(), c.maximumError);
        EXPECT_DOUBLE_EQ(form.values[0], c.minimum) << "typing commits nothing";
        EXPECT_DOUBLE_EQ(form.values[1], c.maximum);
    }
}

TEST(MinMaxEqualWhileTyping, TypingOnToTheOtherEndClearsTheMark)
{
    test::EnsureQtApp();
    CContainer host(u"Range"_s);
    const struct {
        unsigned field;
        const char16_t* outOfOrder;
        const char16_t* equal;
    } cases[] = {{1, u"12", u"10"}, {2, u"3", u"4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        CEqualRangeForm form(&host, 4.0, 10.0);
        CKVNumericEditField<double>* typedField = form.fields[c.field - 1];
        TypeKeeping(form.GetWnd(), c.field, c.outOfOrder);
        EXPECT_EQ(typedField->GetErrorKind(), feWarning);
        TypeKeeping(form.GetWnd(), c.field, c.equal);
        EXPECT_EQ(typedField->GetErrorKind(), feNone);
        EXPECT_FALSE(form.pair->HasAnyError());
    }
}

// Clearing the order mark repaints only the end the user is not typing in:
// the other end shows its stored value again, the typed text stays.
TEST(MinMaxEqualWhileTyping, ClearingRepaintsOnlyTheOtherEnd)
{
    test::EnsureQtApp();
    CContainer host(u"Range"_s);
    const struct {
        unsigned typedField;
        const char16_t* outOfOrder;
        const char16_t* inOrder;
        const char* storedOther;
    } cases[] = {{2, u"3", u"6", "4.00"}, {1, u"12", u"9", "10.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedField);
        CEqualRangeForm form(&host, 4.0, 10.0);
        ui::IWindow* w = form.GetWnd();
        const unsigned otherField = 3 - c.typedField;
        CKVNumericEditField<double>* other = form.fields[otherField - 1];
        // The other end holds the order mark left by its own uncommitted text.
        TypeKeeping(w, otherField, otherField == 1 ? u"11" : u"3.5");
        ASSERT_EQ(other->GetErrorKind(), feWarning);
        TypeKeeping(w, c.typedField, c.outOfOrder);
        ASSERT_EQ(form.fields[c.typedField - 1]->GetErrorKind(), feWarning);
        TypeKeeping(w, c.typedField, c.inOrder);
        EXPECT_EQ(other->GetErrorKind(), feNone);
        EXPECT_EQ(w->FindControl(otherField)->GetText().ToUtf8(), c.storedOther) << "the other end is repainted";
        EXPECT_EQ(w->FindControl(c.typedField)->GetText(), CStr(c.inOrder)) << "the typed text stays";
        // The pair never takes an event for itself: the form's own earlier
        // observer saw every keystroke on both ends.
        EXPECT_EQ(form.keystrokesSeen[0], c.typedField == 1 ? 2 : 1);
        EXPECT_EQ(form.keystrokesSeen[1], c.typedField == 2 ? 2 : 1);
    }
}
