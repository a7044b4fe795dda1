// List, check-list and combo fields over real controls: items added before
// the window exists are replayed with their data and selection, typed
// combos write the chosen data or position into their member, and user
// actions arrive as the documented events.

#include "FormTestView.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVListBoxField.h"

#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using test::CFormTestView;

ui::SDialogTemplate ListTemplate()
{
    ui::CTemplateBuilder b(9101, 0, u"Lists"_s);
    b.Add(ui::EControlKind::ListBox, 101);
    b.Add(ui::EControlKind::CheckList, 102);
    b.Add(ui::EControlKind::ComboBox, 103);
    b.Add(ui::EControlKind::ComboBox, 104);
    b.Ok().Cancel();
    return b.Get();
}

struct SEventLog {
    std::vector<std::pair<int, int>> events;  // kind, parameter
    void Watch(CEventServer& server, int kind)
    {
        server.AddCallback(kind, this, [this, kind](zEvent* e) {
            events.emplace_back(kind, e->param);
            return 1;
        });
    }
};

// An empty text is found like any other: among the waiting items before
// the control exists, in the control after (where the waiting items are
// gone), so SelectString("") chooses a listed empty entry.
TEST(ListBoxField, AnEmptyEntryIsFoundBeforeAndAfterAttach)
{
    CFormTestView view;
    auto* list = new CKVListBoxField(101); // sorted: the empty text first
    view.AddField(list);
    list->AddItem(u"pear"_s, 30, false);
    list->AddItem(CStr(), 5, false);
    EXPECT_EQ(list->FindString(CStr()), 1);
    ASSERT_TRUE(view.Open(ListTemplate()));
    ASSERT_TRUE(view.InitializeFields());
    EXPECT_EQ(list->FindString(CStr()), 0);
    EXPECT_EQ(list->GetItemData(0), 5);
    EXPECT_EQ(list->SelectString(CStr(), true), 0);
    EXPECT_EQ(view.GetWnd()->FindControl(101)->GetCurSel(), 0);
}

TEST(ListBoxField, PendingItemsReplaySortedWithDataAndSelection)
{
    CFormTestView view;
    auto* list = new CKVListBoxField(101);  // default style: sorted
    view.AddField(list);
    EXPECT_EQ(list->AddItem(u"pear"_s, 30, false), 0);
    EXPECT_EQ(list->AddItem(u"apple"_s, 10, true), 1);
    EXPECT_EQ(list->AddItem(u"fig"_s, 20, false), 2);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetSelection(), -1) << "no control yet";

    ASSERT_TRUE(view.Open(ListTemplate()));
    ASSERT_TRUE(view.InitializeFields());
    ui::IControl* c = view.GetWnd()->FindControl(101);
    ASSERT_EQ(c->GetItemCount(), 3);
    const char16_t* order[] = {u"apple", u"fig", u"pear"};
    const std::int32_t data[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c->GetItemText(i), CStr(order[i]));
        EXPECT_EQ(list->GetItemData(i), data[i]);
    }
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(c->GetCurSel(), 0);
    EXPECT_EQ(list->GetValueMode(), CKVListBoxBase::vmData);

    // Added after attach: goes straight to the control in sorted place.
    EXPECT_EQ(list->AddString(u"banana"_s), 1);
    EXPECT_EQ(list->GetItemData(1), CKVListBoxBase::kNoData);
    EXPECT_EQ(list->FindString(u"FIG"_s), 2);

    SEventLog log;
    log.Watch(*list, evSelChanged);
    log.Watch(*list, evDoubleClicked);
    c->ChooseItem(3);
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_TRUE(view.IsModified()) << "a user choice commits";
    // Inactive: the window stays enabled, the user's actions are ignored.
    list->Enable(false);
    EXPECT_TRUE(c->IsEnabled());
    c->ChooseItem(0);
    EXPECT_EQ(list->GetSelection(), 3);
    EXPECT_EQ(list->SetSelection(1, true), -1);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], std::make_pair(int(evSelChanged), 3));
    EXPECT_EQ(log.events[1], std::make_pair(int(evSelChanged), -1));

    list->ResetContent();
    EXPECT_EQ(c->GetItemCount(), 0);
    EXPECT_EQ(list->GetSelection(), -1);
}

TEST(ListBoxField, ResetBeforeAttachEmptiesPendingItems)
{
    CFormTestView view;
    auto* list = new CKVListBoxField(101, CKVListBoxField::kStyleMultiple);
    view.AddField(list);
    list->AddString(u"one"_s);
    list->AddString(u"two"_s);
    list->ResetContent();
    EXPECT_EQ(list->GetItemCount(), 0);
    ASSERT_TRUE(view.Open(ListTemplate()));
    view.InitializeFields();
    EXPECT_EQ(view.GetWnd()->FindControl(101)->GetItemCount(), 0);
    // Unsorted multiple-selection list: items stay in order, several selected.
    list->AddItem(u"b"_s, 1, true);
    list->AddItem(u"a"_s, 2, true);
    list->AddItem(u"c"_s, 3, false);
    EXPECT_EQ(list->GetItemText(0), u"b"_s);
    EXPECT_EQ(list->GetSelectedIndexes(), (std::vector<int>{0, 1}));
}

// An item wider than the list box can still be read whole: the list scrolls
// sideways as far as its widest item, and no further once that item goes.
TEST(ListBoxField, ALongItemScrollsTheListSideways)
{
    CFormTestView view;
    auto* list = new CKVListBoxField(101);
    view.AddField(list);
    ASSERT_TRUE(view.Open(ListTemplate()));
    ASSERT_TRUE(view.InitializeFields());
    ui::IControl* c = view.GetWnd()->FindControl(101);
    auto* native = static_cast<QListWidget*>(c->GetNativeHandle());
    native->window()->show();
    c->SetRect(ui::SRect{0, 0, 80, 120});
    list->AddString(u"short"_s);
    const CStr wide(u"A sample description far wider than the list box that shows it"_s);
    list->AddString(wide);
    ui::ProcessEvents();
    EXPECT_GE(native->horizontalScrollBar()->maximum() + native->viewport()->width(), c->MeasureText(wide));
    list->DeleteString(list->FindString(wide));
    ui::ProcessEvents();
    EXPECT_EQ(native->horizontalScrollBar()->maximum(), 0);
}

TEST(CheckListBoxField, CheckTogglesCommitAndFireSeven)
{
    CFormTestView view;
    auto* checks = new CKVCheckListBoxField(102);
    view.AddField(checks);
    for (const char16_t* t : {u"a", u"b", u"c", u"d", u"e"})
        checks->AddString(CStr(t));
    SEventLog log;
    log.Watch(*checks, evSelChanged);
    log.Watch(*checks, evItemChecked);
    ASSERT_TRUE(view.Open(ListTemplate()));
    view.InitializeFields();
    EXPECT_TRUE(log.events.empty()) << "selecting item 0 at attach fires nothing";
    EXPECT_EQ(checks->GetSelection(), 0);
    EXPECT_FALSE(view.IsModified());

    ui::IControl* c = view.GetWnd()->FindControl(102);
    c->SetItemCheck(4, 1);
    checks->OnControlItemChecked(4);  // the user's toggle of item 4
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], std::make_pair(int(evItemChecked), 4));
    EXPECT_TRUE(view.IsModified());
    EXPECT_TRUE(checks->IsItemChecked(4));
    EXPECT_EQ(checks->GetSelection(), 4);

    EXPECT_EQ(checks->SelectString(u"B"_s, true), 1);
    EXPECT_TRUE(checks->IsItemChecked(1));
    checks->SetCheckAndNotify(2, true);
    EXPECT_EQ(log.events.back(), std::make_pair(int(evItemChecked), 2));
}

// The user's pick in a check list is told (event 3, the caret item) without
// counting as an edit, a double click is event 5; SetSelection commits, and
// a negative index leaves the selection at 0.
TEST(CheckListBoxField, PicksAndDoubleClicksAreToldWithoutAnEdit)
{
    CFormTestView view;
    auto* checks = new CKVCheckListBoxField(102);
    view.AddField(checks);
    for (const char16_t* t : {u"a", u"b", u"c"})
        checks->AddString(CStr(t));
    ASSERT_TRUE(view.Open(ListTemplate()));
    view.InitializeFields();
    SEventLog log;
    log.Watch(*checks, evSelChanged);
    log.Watch(*checks, evDoubleClicked);
    ui::IControl* c = view.GetWnd()->FindControl(102);
    c->ChooseItem(2);
    EXPECT_EQ(checks->GetSelection(), 2);
    EXPECT_FALSE(view.IsModified()) << "choosing an item is no edit";
    checks->OnControlDoubleClicked(1);
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0], std::make_pair(int(evSelChanged), 2));
    EXPECT_EQ(log.events[1], std::make_pair(int(evDoubleClicked), 1));
    EXPECT_EQ(checks->SetSelection(-1, true), 0);
    EXPECT_EQ(log.events.back(), std::make_pair(int(evSelChanged), 0));
    EXPECT_TRUE(view.IsModified()) << "SetSelection commits";
}

TEST(ComboBoxTypedField, DataModeShowsAndWritesTheBoundValue)
{
    CFormTestView view;
    int bound = 7;
    auto* combo = new CKVComboBoxTypedField<int>(103, &bound);
    view.AddField(combo);
    combo->AddItem(u"five"_s, 5, false);
    combo->AddItem(u"seven"_s, 7, false);
    combo->AddItem(u"nine"_s, 9, false);
    ASSERT_TRUE(view.Open(ListTemplate()));
    view.InitializeFields();
    ui::IControl* c = view.GetWnd()->FindControl(103);
    EXPECT_EQ(c->GetCurSel(), 1);
    EXPECT_EQ(combo->GetSelection(), 1);

    SEventLog log;
    log.Watch(*combo, evSelChanged);
    c->ChooseItem(2);
    EXPECT_EQ(bound, 9);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0], std::make_pair(int(evSelChanged), 2));

    // Prefix selection without regard to case.
    EXPECT_EQ(combo->SelectString(u"FI"_s, true), 0);
    EXPECT_EQ(c->GetCurSel(), 0);
    EXPECT_EQ(combo->SelectString(u"zz"_s, true), -1);
}

TEST(ComboBoxTypedField, IndexModeWritesPositionsAndNoCurrentItemFails)
{
    CFormTestView view;
    short bound = 0;
    auto* combo = new CKVComboBoxTypedField<short>(104, &bound);
    view.AddField(combo);
    combo->AddIndexedItem(u"low"_s, 100, false);
    combo->AddItem(u"mid"_s, 200, false);  // the mode stays as the first add set it
    combo->AddItem(u"high"_s, 300, false);
    EXPECT_EQ(combo->GetValueMode(), CKVListBoxBase::vmIndex);
    EXPECT_EQ(combo->CommitChange(), false) << "no control, no current item";
    ASSERT_TRUE(view.Open(ListTemplate()));
    view.InitializeFields();
    ui::IControl* c = view.GetWnd()->FindControl(104);
    c->ChooseItem(2);
    EXPECT_EQ(bound, 2);
    c->ChooseItem(1);
    EXPECT_EQ(bound, 1);
    c->SetCurSel(-1);
    bound = 42;
    EXPECT_FALSE(combo->CommitChange());
    EXPECT_EQ(bound, 42);
}

TEST(ComboBoxField, DropDownEventOrHook)
{
    struct CHookCombo : CKVComboBoxField {
        using CKVComboBoxField::CKVComboBoxField;
        void OnDropDown() override { ++drops; }
        int drops = 0;
    };
    CFormTestView view;
    auto* combo = new CHookCombo(103);
    view.AddField(combo);
    ASSERT_TRUE(view.Open(ListTemplate()));
    view.InitializeFields();
    SEventLog log;
    log.Watch(*combo, evClicked);
    combo->OnControlDropDown();
    EXPECT_EQ(combo->drops, 1);
    EXPECT_TRUE(log.events.empty());
    combo->SetEventOnDropDown(true);
    combo->OnControlDropDown();
    EXPECT_EQ(combo->drops, 1);
    EXPECT_EQ(log.events.size(), 1u);
}

// A user's choice in a combo fires event 3 with the new current item; it
// writes the bound value first only when the combo's hook agrees and commit
// on change is set.
TEST(ComboBoxField, AChoiceCommitsWhenTheHookAgreesAndCommitOnChangeIsSet)
{
    struct CHooked : CKVComboBoxTypedField<int> {
        CHooked(unsigned id, int* bound, bool agree) : CKVComboBoxTypedField<int>(id, bound), agree(agree) {}
        bool OnSelectionChanged() override
        {
            ++asked;
            return agree;
        }
        bool agree;
        int asked = 0;
    };
    struct SCase {
        bool agree;
        bool commitOnChange;
        int bound; // after the user chooses "nine"
    };
    const SCase cases[] = {{true, true, 9}, {false, true, 5}, {true, false, 5}};
    for (const SCase& k : cases) {
        SCOPED_TRACE(::testing::Message() << "agree " << k.agree << " commit " << k.commitOnChange);
        CFormTestView view;
        int bound = 5;
        auto* combo = new CHooked(103, &bound, k.agree);
        view.AddField(combo);
        combo->AddItem(u"five"_s, 5, false);
        combo->AddItem(u"nine"_s, 9, false);
        combo->SetCommitOnChange(k.commitOnChange);
        ASSERT_TRUE(view.Open(ListTemplate()));
        view.InitializeFields();
        SEventLog log;
        log.Watch(*combo, evSelChanged);
        const int asked = combo->asked;
        view.GetWnd()->FindControl(103)->ChooseItem(1);
        EXPECT_EQ(combo->asked, asked + 1);
        EXPECT_EQ(bound, k.bound);
        EXPECT_EQ(view.IsModified(), k.bound == 9);
        ASSERT_EQ(log.events.size(), 1u);
        EXPECT_EQ(log.events[0], std::make_pair(int(evSelChanged), 1));
        EXPECT_EQ(combo->GetSelection(), 1);
    }
}

// Text typed into a combo that takes typed text commits on every change
// (when commit on change is set) and then runs the combo's edit hook; a
// pick-only combo has no text of its own to follow.
TEST(ComboBoxField, TypedTextCommitsAndRunsTheEditHook)
{
    struct CEdited : CKVComboBoxField {
        using CKVComboBoxField::CKVComboBoxField;
        void OnEditChange() override { ++edits; }
        int edits = 0;
    };
    struct SCase {
        bool editable;
        bool commitOnChange;
        int edits;
        bool modified;
    };
    // Two keystrokes: two changes.
    const SCase cases[] = {{true, true, 2, true}, {true, false, 2, false}, {false, true, 0, false}};
    for (const SCase& k : cases) {
        SCOPED_TRACE(::testing::Message() << "editable " << k.editable << " commit " << k.commitOnChange);
        ui::CTemplateBuilder b(9102, 0, u"Typed"_s);
        b.Add(ui::EControlKind::ComboBox, 105);
        if (k.editable)
            b.Editable();
        b.Ok().Cancel();
        CFormTestView view;
        auto* combo = new CEdited(105);
        view.AddField(combo);
        combo->AddString(u"N2"_s);
        combo->SetCommitOnChange(k.commitOnChange);
        ASSERT_TRUE(view.Open(b.Get()));
        view.InitializeFields();
        EXPECT_EQ(combo->GetStyle(),
                  k.editable ? CKVComboBoxField::kStyleDropDown : CKVComboBoxField::kStyleDropDownList);
        view.GetWnd()->FindControl(105)->Type(u"Kr"_s);
        EXPECT_EQ(combo->edits, k.edits);
        EXPECT_EQ(view.IsModified(), k.modified);
    }
}

TEST(ComboBoxField, MakeIntComboCreatesItsControl)
{
    CFormTestView view;
    ASSERT_TRUE(view.Open(ListTemplate()));
    int bound = 2;
    auto* combo = MakeIntCombo(&view, ui::SRect{10, 10, 200, 30}, 0, 150, &bound);
    combo->AddItem(u"one"_s, 1, false);
    combo->AddItem(u"two"_s, 2, false);
    ASSERT_NE(view.GetWnd()->FindControl(150), nullptr);
    view.InitializeFields();
    EXPECT_EQ(view.GetWnd()->FindControl(150)->GetItemCount(), 2);
}

} // namespace
