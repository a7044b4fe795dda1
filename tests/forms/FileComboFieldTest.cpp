// File combos list the data files of their folder by description, end with
// the browse entry, keep the path of each entry and restore the selection
// when a browse is cancelled; the multi-column list sorts by clicked column.

#include "FormTestView.h"
#include "forms/CComboAddBrowseCtrl.h"
#include "forms/CFileSelector.h"
#include "forms/CKVListCtrlField.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/IAdsorptivePart.h"
#include "platform/ui/IControl.h"
#include "platform/ui/QtText.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using test::CFormTestView;

// Both controls are made under fixed ids, and a field finds its control by the id passed to its
// constructor: file and adsorptive combos use 301, the multi-column list 302. A test needing a
// second combo has to build its own template, because 302 is a list view here.
ui::SDialogTemplate ComboTemplate()
{
    ui::CTemplateBuilder b(9301, 0, u"Files"_s);
    b.Add(ui::EControlKind::ComboBox, 301);
    b.Add(ui::EControlKind::ListView, 302);
    b.Ok().Cancel();
    return b.Get();
}

// An attribute source held in memory. It looks values up by file name and attribute id and ignores
// the folder, so files of the same name in two folders would share their values.
class CMapSource : public IFileAttributeSource {
public:
    // Accepting any group means that a row is not dropped here for its group; the group test
    // relies on the combo's own group argument instead.
    bool IsKnownGroup(const CStr&) const override { return true; }
    std::vector<SFileGroupEntry> GetFileGroups() const override { return {}; }
    // A key that was not stored gives an empty text, which is how the tests express a file without
    // a value for that attribute. No entry is created by asking, since find is used and the method
    // is const.
    CStr GetCachedAttribute(const CFileSpec& path, std::uint16_t id) const override
    {
        auto it = values.find({path.GetFileName().ToUtf8(), id});
        return it == values.end() ? CStr() : it->second;
    }
    // Keyed by (file name, attribute id). The tests store the description text again under 4, the
    // mnemonic of an adsorptive file under 6 and a flag of "0" or "1" under 12.
    std::map<std::pair<std::string, std::uint16_t>, CStr> values;
};

// The combos are fed from the rows member instead of from the folder, while the question whether a
// folder has changed is still answered by the disk. A test that wants a new file noticed by an
// unforced refill therefore has to change both the rows and the files.
struct FileComboFixture : ::testing::Test {
    FileComboFixture()
    {
        selector = CFileSelectorInfo(u"TestDirectoryInfo"_s, CStr::FromUtf8(folder.Path() + "/"), u"*.SMP"_s, 0, 0);
        // The lister is static and so serves file combos on any form. It copies rows at the time
        // of the call, which lets a test change the rows between two fillings, and it gives the
        // same rows whatever folder is asked for.
        CFileSelectComboField::SetRowLister([this](const CFileSpec&, std::vector<SFileAttributeRow>& out) {
            out = rows;
            return 0;
        });
        auto row = [](const char* name, const char* description, const char* group) {
            SFileAttributeRow r;
            r.fileName = CStr::FromUtf8(name);
            r.description = CStr::FromUtf8(description);
            r.groupName = CStr::FromUtf8(group);
            return r;
        };
        // With the pattern *.SMP and no group, three of these four rows are listed: c.MTH fails
        // the pattern, and b.SMP stays although its description is empty. Group G2 leaves d.SMP
        // alone.
        rows = {row("a.SMP", "Alumina", "G1"), row("b.SMP", "", "G1"), row("c.MTH", "A method", "G1"),
                row("d.SMP", "Zeolite", "G2")};
        source.values[{"a.SMP", 4}] = u"Alumina"_s;
        source.values[{"d.SMP", 4}] = u"Zeolite"_s;
        // Of the default files d.SMP alone has a value under 12, so a flag filter on 12 can refuse
        // it while a.SMP and b.SMP pass for having none.
        source.values[{"d.SMP", 12}] = u"1"_s;
    }
    ~FileComboFixture() override
    {
        // Both hooks are static and outlive the fixture. The lister captures this and the dialog
        // runners of some tests capture locals by reference, so they must be gone before the next
        // test could call them.
        CFileSelectComboField::SetRowLister(nullptr);
        CFileSelector::SetDialogRunner(nullptr);
    }
    // Adds a file combo on control 301 to the shared view. An empty group lists the files of any
    // group; includeCurrent 1 puts the bound text in front as an entry of its own. Tests set bound
    // and rows before InitializeFields, where the list is filled.
    CFileSelectComboField* Make(const CStr& group, std::int32_t includeCurrent = 0)
    {
        auto* combo = new CFileSelectComboField(301, &selector, &bound, u"*.SMP"_s, includeCurrent, group);
        // The source is handed over as a plain pointer, so it must live as long as the combo; as a
        // fixture member declared before the view it does.
        combo->SetAttributeSource(&source);
        view.AddField(combo);
        return combo;
    }
    test::TempDir folder;
    CFileSelectorInfo selector;
    std::vector<SFileAttributeRow> rows;
    CMapSource source;
    // The text the combos are bound to: it holds a description, not a path. A test sets it for the
    // starting choice and reads it to see what the combo has written back.
    CStr bound;
    std::shared_ptr<void> keepAlive;  // objects the view's fields use outlive the view
    // Declared last and so destroyed first: the fields it holds point at selector, source, bound
    // and the object in keepAlive, which are still there at that moment. Moving it up would break
    // this.
    CFormTestView view;
};

TEST_F(FileComboFixture, ListsFilesOfThePatternWithTheBrowseEntryLast)
{
    // No group is given, so a and b of G1 appear together with d of G2.
    CFileSelectComboField* combo = Make(CStr());
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ASSERT_EQ(combo->GetItemCount(), 4);  // a, b (empty name), d, browse
    EXPECT_EQ(combo->GetItemText(0), u"Alumina"_s);
    EXPECT_TRUE(combo->GetItemText(1).IsEmpty());
    EXPECT_EQ(combo->GetItemText(2), u"Zeolite"_s);
    // The text read from the combo is recognised as the browse entry although the marker has been
    // taken off; the marker itself is seen in the control's own text two checks below.
    EXPECT_TRUE(combo->IsBrowseEntry(combo->GetItemText(3)));
    EXPECT_EQ(combo->GetItemText(3), CStr(2840)) << "the marker is not part of the text";
    EXPECT_EQ(view.GetWnd()->FindControl(301)->GetItemText(3), CComboAddBrowseCtrl::BrowseMarker() + CStr(2840));
    // Item data of -1 marks an entry with no file path behind it. The entry of the current value
    // carries the same -1, so the data alone does not tell the two apart.
    EXPECT_EQ(combo->GetItemData(3), -1);
    EXPECT_EQ(combo->GetSelection(), 0) << "the first file is selected while nothing is bound";

    CFileSpec path;
    // Once the file has been read, bound, which was empty at the start, holds the description
    // "Alumina" and not the file name.
    ASSERT_TRUE(combo->GetSelectedFile(path));
    EXPECT_EQ(path.GetFileName(), u"a.SMP"_s);
    EXPECT_EQ(bound, u"Alumina"_s);
}

TEST_F(FileComboFixture, GroupAndAttributeFiltersAndCurrentEntry)
{
    bound = u"Current"_s;
    CFileSelectComboField* combo = Make(u"G2"_s, 1);
    // The group leaves d.SMP alone and the flag filter then refuses it, as it stores "1" under 12.
    // What remains is the entry of the current value and the browse entry, hence the count of 2.
    combo->AddFlagFilter(12, false);  // d.SMP stores 1: refused
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ASSERT_EQ(combo->GetItemCount(), 2);
    EXPECT_EQ(combo->GetItemText(0), u"Current"_s);
    EXPECT_EQ(combo->GetItemData(0), -1);
    CFileSpec path;
    EXPECT_FALSE(combo->GetSelectedFile(path)) << "the current-value entry is no file";
}

// A file the user picked and the form has not read yet stays picked when the
// list is filled again behind it (the drop-down opened again, a file added
// to the folder, the owner bringing the list up to date), with or without
// the entry of the current value; a program refresh shows the bound value.
TEST_F(FileComboFixture, APickNotYetReadSurvivesTheListFilledAgain)
{
    // No group name is set, which is enough here because the combo is made with an empty group.
    auto row = [](const char* name, const char* description) {
        SFileAttributeRow r;
        r.fileName = CStr::FromUtf8(name);
        r.description = CStr::FromUtf8(description);
        return r;
    };
    // With the current entry in front each file sits one place further down, so the test picks and
    // compares by text instead of by index.
    for (const std::int32_t includeCurrent : {0, 1}) {
        // Both have to be set anew for the second round: the first one leaves the "Extra" row in
        // rows and "Zeolite" in bound.
        rows = {row("a.SMP", "Alumina"), row("d.SMP", "Zeolite")};
        bound = u"Alumina"_s;
        CFormTestView form;
        auto* combo = new CFileSelectComboField(301, &selector, &bound, u"*.SMP"_s, includeCurrent, CStr());
        combo->SetAttributeSource(&source);
        form.AddField(combo);
        ASSERT_TRUE(form.Open(ComboTemplate()));
        form.InitializeFields();
        ui::IControl* control = form.GetWnd()->FindControl(301);
        // Plays the user's choice in two parts: the control's selection is set, then the field is
        // told by hand. Without the second call the field would not learn of the pick. If a text
        // occurred twice, each match would be picked in turn and the last would stay.
        auto pick = [&](const char* text) {
            for (int i = 0; i < combo->GetItemCount(); ++i)
                if (combo->GetItemText(i).ToUtf8() == text) {
                    control->SetCurSel(i);
                    combo->OnControlSelChanged(i);
                }
        };
        auto shown = [&] {
            // With nothing selected the index is negative, and an empty text is returned instead
            // of asking for an item that does not exist.
            const int at = combo->GetSelection();
            return at < 0 ? std::string() : combo->GetItemText(at).ToUtf8();
        };
        pick("Zeolite");
        // The steps run in this order on the same list, so the pick has to survive three fillings
        // in a row, the last two with "Extra" already in the rows.
        const struct {
            const char* what;
            std::function<void()> refill;
        } steps[] = {
            {"the drop-down opened again", [&] { combo->OnControlDropDown(); }},
            {"a file added to the folder",
             [&] {
                 // The row alone would supply the text, but the file has to appear in the folder
                 // as well for the change to exist on the disk. A failed ASSERT_TRUE leaves this
                 // lambda only; the test itself goes on.
                 rows.push_back(row("e.SMP", "Extra"));
                 ASSERT_TRUE(test::WriteFileBytes(folder.Path() + "/e.SMP", "e"));
                 combo->OnControlDropDown();
             }},
            {"the owner bringing the list up to date", [&] { combo->AddBrowseEntry(); }},
        };
        // shown() reads the entry at the selected index again after each filling, so the check
        // holds even if the entry has moved.
        for (const auto& step : steps) {
            step.refill();
            EXPECT_EQ(shown(), "Zeolite") << step.what << ", current entry " << includeCurrent;
        }
        EXPECT_EQ(bound, u"Alumina"_s) << "nothing read yet";
        CFileSpec path;
        // Reading the file is what carries the pick over to bound. From here bound is "Zeolite",
        // and so the unread pick of "Extra" gives way to "Zeolite" when UpdateControl runs.
        ASSERT_TRUE(combo->GetSelectedFile(path));
        EXPECT_EQ(path.GetFileName(), u"d.SMP"_s);
        pick("Extra");
        combo->UpdateControl();
        EXPECT_EQ(shown(), "Zeolite") << "a refresh from the data shows the bound value";
        // The second round adds the same file again; it must be absent by then, or writing it
        // would not add a file to the folder.
        std::filesystem::remove(folder.Path() + "/e.SMP");
    }
}

// A file passes a filter when its attribute equals the filter's text as
// the filter asks, and always when it has no value for that attribute.
TEST_F(FileComboFixture, AttributeFiltersPassFilesWithoutTheAttribute)
{
    // This gives the three possible states under 12: b.SMP "0", d.SMP "1", a.SMP no value.
    source.values[{"b.SMP", 12}] = u"0"_s; // d.SMP stores 1, a.SMP nothing
    // The filter text is "1". When it must be equal, d passes and b ("0") is refused; when it must
    // differ, b passes, shown by its empty description, and d is refused. a.SMP is listed in both
    // cases because it has no value to compare.
    const struct {
        bool mustEqual;
        std::vector<std::string> listed;
    } cases[] = {
        {true, {"Alumina", "Zeolite"}},
        {false, {"Alumina", ""}},
    };
    for (const auto& k : cases) {
        // A new form and combo for each case keep the filter of the first case from acting on the
        // second.
        CFormTestView fresh;
        auto* combo = new CFileSelectComboField(301, &selector, &bound, u"*.SMP"_s, 0, CStr());
        combo->SetAttributeSource(&source);
        combo->AddAttributeFilter(12, u"1"_s, k.mustEqual);
        fresh.AddField(combo);
        ASSERT_TRUE(fresh.Open(ComboTemplate()));
        fresh.InitializeFields();
        std::vector<std::string> listed;
        // The bound i + 1 stops before the last item, which is the browse entry, so that only
        // files are compared.
        for (int i = 0; i + 1 < combo->GetItemCount(); ++i)
            listed.push_back(combo->GetItemText(i).ToUtf8());
        EXPECT_EQ(listed, k.listed) << "must equal: " << k.mustEqual;
    }
}

// The current-value entry is no file, but read by its text it is the file
// whose description is the bound text: of two such files the later one.
// Without the browse entry the list ends with the files.
TEST_F(FileComboFixture, TheCurrentEntryReadByTextIsTheLaterFileOfThatDescription)
{
    // Row 3 is d.SMP. Its description is changed in the row and in the attribute source alike, so
    // both places agree that a.SMP and d.SMP are called "Alumina".
    rows[3].description = u"Alumina"_s;
    source.values[{"d.SMP", 4}] = u"Alumina"_s;
    bound = u"Alumina"_s;
    CFileSelectComboField* combo = Make(CStr(), 1);
    // Set before the form is opened, so the list is already filled without the browse entry. Item
    // 3 is then d.SMP, where a browse entry would otherwise follow it at index 4.
    combo->SetShowBrowseEntry(false);
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ASSERT_EQ(combo->GetItemCount(), 4); // the current entry, a, b, d
    EXPECT_FALSE(combo->IsBrowseEntry(combo->GetItemText(3)));
    // The bound text matches the current entry at 0 as well as two files, and the entry at 0 is
    // the one selected. It has no path, so GetSelectedFile fails; the reading by text searches the
    // files called "Alumina", a.SMP and d.SMP, and gives the later.
    ASSERT_EQ(combo->GetSelection(), 0);
    CFileSpec path;
    EXPECT_FALSE(combo->GetSelectedFile(path));
    ASSERT_TRUE(combo->GetSelectedFileByText(path));
    EXPECT_EQ(path.GetFileName(), u"d.SMP"_s);
    EXPECT_EQ(bound, u"Alumina"_s);
}

TEST_F(FileComboFixture, CancelledBrowseRestoresTheSelection)
{
    CFileSelectComboField* combo = Make(CStr());
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ui::IControl* c = view.GetWnd()->FindControl(301);
    // Index 2 is "Zeolite". The combo remembers this choice as the last selection, which is the
    // place a cancelled browse has to return to.
    c->ChooseItem(2);
    EXPECT_EQ(combo->GetLastSelection(), 2);
    const CStr before = bound;

    // The runner takes the place of the file dialog, so no window opens and the result is known at
    // once.
    CFileSelector::SetDialogRunner([](CFileSelector&, std::vector<CStr>&) { return CFileSelector::kCancelled; });
    c->ChooseItem(3);  // the browse entry
    EXPECT_EQ(c->GetCurSel(), 2);
    EXPECT_EQ(bound, before);

    // A browsed file is added before the browse entry, even when listed already.
    const std::string chosen = folder.File("a.SMP");
    // A chosen file is reported by putting its full path into out and returning kChosen; the path
    // is turned from UTF-8 into the program's text type first.
    CFileSelector::SetDialogRunner([&](CFileSelector&, std::vector<CStr>& out) {
        out = {CStr::FromUtf8(chosen)};
        return CFileSelector::kChosen;
    });
    c->ChooseItem(3);
    // The list held 4 items with the browse entry at 3. The browsed file takes index 3 and is
    // selected, and the browse entry moves on to 4, although a.SMP is also listed at 0.
    ASSERT_EQ(combo->GetItemCount(), 5);
    EXPECT_EQ(c->GetCurSel(), 3);
    EXPECT_EQ(bound, u"Alumina"_s);
    EXPECT_TRUE(combo->IsBrowseEntry(combo->GetItemText(4)));
}

TEST_F(FileComboFixture, ACancelledBrowseFromAnEmptyListLeavesNoBrowseChoiceBehindAndOpensInTheListedFolder)
{
    // A fresh folder: the list holds the browse entry alone, which is what
    // the combo shows first.
    rows.clear();
    // A bound text that belongs to no listed file. includeCurrent is 0, so it gets no entry either
    // and the list is left with the browse entry alone.
    bound = u"Nitrogen BET"_s;
    CFileSelectComboField* combo = Make(CStr());
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ui::IControl* c = view.GetWnd()->FindControl(301);
    ASSERT_EQ(combo->GetItemCount(), 1);
    EXPECT_EQ(c->GetCurSel(), -1) << "Browse alone is not shown as the choice";
    int dialogs = 0;
    CStr openedIn;
    // The runner counts its calls and notes the folder the dialog was given. The count is needed
    // later to show that reading the choice opens no further dialog.
    CFileSelector::SetDialogRunner([&](CFileSelector& dialog, std::vector<CStr>&) {
        ++dialogs;
        openedIn = dialog.GetFolder();
        return CFileSelector::kCancelled;
    });
    c->ChooseItem(0);
    EXPECT_EQ(dialogs, 1);
    // Both folders go through CFileSpec before they are compared, so the check is on the resulting
    // paths and not on how the two texts were written.
    EXPECT_EQ(CFileSpec(openedIn).GetFullPath(), CFileSpec(selector.GetFolder()).GetFullPath())
        << "Browse opens in the folder the list shows";
    EXPECT_NE(c->GetCurSel(), 0) << "Cancel does not leave Browse chosen";
    EXPECT_EQ(bound, u"Nitrogen BET"_s);
    // The frame's Save reads the choice: no second dialog, no file.
    CFileSpec path;
    EXPECT_FALSE(combo->GetSelectedFile(path));
    EXPECT_EQ(dialogs, 1) << "reading the choice after a Cancel opened the dialog again";
}

// The browse entry opens the dialog without the other products' file
// groups of the active document (and with none left out while no document
// of a product is active): what the dialog lists and accepts.
TEST_F(FileComboFixture, BrowsingLeavesTheOtherProductsGroupsOutOfTheDialog)
{
    CFileSubsystem files(u"5135"_s);
    // The subsystem is reached through a global pointer to this local object, so it is set back to
    // null at the end of the test, before the object goes away.
    SetFileSubsystem(&files);
    // The last number of a group is the value the runner collects below. Giving the groups 1, 2,
    // 4, 5 and 6 makes it visible which one is missing from the exclusion.
    files.GetFileManager()->SetFileGroups({SFileGroupEntry(0, u"P1", 1), SFileGroupEntry(0, u"P2", 2),
                                           SFileGroupEntry(0, u"P4", 4), SFileGroupEntry(0, u"P5", 5),
                                           SFileGroupEntry(0, u"P6", 6)});
    Make(CStr());
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ui::IControl* c = view.GetWnd()->FindControl(301);
    std::vector<std::int32_t> excluded;
    int dialogs = 0;
    CFileSelector::SetDialogRunner([&](CFileSelector& dialog, std::vector<CStr>&) {
        ++dialogs;
        excluded.clear();
        // The exclusion is read from the rules of the dialog, at the moment the combo has prepared
        // it and before a file could be chosen.
        for (const SFileGroupEntry& group : dialog.GetRules().GetExclusion())
            excluded.push_back(group.value);
        return CFileSelector::kCancelled;
    });
    // The type of the active document decides which group stays: 300 keeps group 2, 501 keeps 1
    // and 1401 keeps 6, and the others are left out. The order is compared as well; it follows 2,
    // 1, 5, 4, 6 with the kept group taken out. With 0 nothing is excluded.
    const struct {
        int activeType; // 0: no document of a product
        std::vector<std::int32_t> left;
    } cases[] = {
        {300, {1, 5, 4, 6}},
        {501, {2, 5, 4, 6}},
        {1401, {2, 1, 5, 4}},
        {0, {}},
    };
    for (const auto& k : cases) {
        // The combo asks this function whether the active document is of a given type. The lambda
        // holds k by reference, so it is replaced in the next round and removed after the loop,
        // when k no longer exists.
        CComboAddBrowseCtrl::SetActiveDocumentTypeTest(
            [&k](std::uint16_t type) { return k.activeType != 0 && type == k.activeType; });
        // The call count proves that the dialog ran in this round. Without it, excluded could
        // still hold the result of the round before and the comparison would say nothing.
        const int before = dialogs;
        // The browse entry can be chosen again in each round because the runner cancels, which
        // adds no file: it stays at index 3.
        c->ChooseItem(3); // the browse entry
        EXPECT_EQ(dialogs, before + 1) << k.activeType;
        EXPECT_EQ(excluded, k.left) << "active document type " << k.activeType;
    }
    CComboAddBrowseCtrl::SetActiveDocumentTypeTest(nullptr);
    SetFileSubsystem(nullptr);
}

TEST_F(FileComboFixture, MnemonicsOnceEachInTextOrder)
{
    auto adp = [](const char* name, const char* description) {
        SFileAttributeRow r;
        r.fileName = CStr::FromUtf8(name);
        r.description = CStr::FromUtf8(description);
        return r;
    };
    // Two files share the mnemonic N2 and have to give one entry. x.SMP is no .ADP file and adds
    // nothing, not even an empty mnemonic.
    rows = {adp("n2.ADP", "Nitrogen"), adp("ar.ADP", "Argon"), adp("n2b.ADP", "Nitrogen 2"), adp("x.SMP", "")};
    source.values[{"n2.ADP", 6}] = u"N2"_s;
    source.values[{"ar.ADP", 6}] = u"Ar"_s;
    source.values[{"n2b.ADP", 6}] = u"N2"_s;
    // CO2 comes from the list passed here and has no file behind it. The current mnemonic is given
    // as "ar" while the file stores "Ar", to show that case does not matter when it is looked up.
    auto* combo = new CGasMnemonicComboBox(301, {u"CO2"_s}, u"ar"_s);
    combo->SetAttributeSource(&source);
    view.AddField(combo);
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ASSERT_EQ(combo->GetItemCount(), 3);
    EXPECT_EQ(combo->GetItemText(0), u"Ar"_s);
    EXPECT_EQ(combo->GetItemText(1), u"CO2"_s);
    EXPECT_EQ(combo->GetItemText(2), u"N2"_s);
    EXPECT_EQ(combo->GetSelection(), 0) << "the current mnemonic, in any case";
    // The returned index is that of the entry already there, and it becomes the selection, which
    // was 0 before.
    EXPECT_EQ(combo->AddItem(u"N2"_s, -1, false), 2);
    EXPECT_EQ(combo->GetItemCount(), 3) << "an existing mnemonic is selected, not listed twice";
    EXPECT_EQ(combo->GetSelection(), 2);
}

// An adsorptive file without a mnemonic offers the empty mnemonic, first in
// text order and once however many such files there are; it is the choice
// when the current mnemonic is empty.
TEST_F(FileComboFixture, AFileWithoutAMnemonicOffersTheEmptyOneOnce)
{
    auto adp = [](const char* name) {
        SFileAttributeRow r;
        r.fileName = CStr::FromUtf8(name);
        return r;
    };
    rows = {adp("n2.ADP"), adp("plain.ADP"), adp("other.ADP")};
    // Only n2.ADP gets a mnemonic; plain.ADP and other.ADP both have none and must share a single
    // empty entry, which makes 2 items in the list.
    source.values[{"n2.ADP", 6}] = u"N2"_s;
    // The adsorptive list is kept between calls, and true has it read again. Without this the
    // combo could be filled from a list read before these rows were set.
    GetLocalAdsorptives(true, source);
    auto* combo = new CGasMnemonicComboBox(301, CStr());
    combo->SetAttributeSource(&source);
    view.AddField(combo);
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ASSERT_EQ(combo->GetItemCount(), 2);
    EXPECT_EQ(combo->GetItemText(0), CStr());
    EXPECT_EQ(combo->GetItemText(1), u"N2"_s);
    EXPECT_EQ(combo->GetSelection(), 0);
    // The selection is moved away from 0 first; otherwise the check after AddItem would pass even
    // if AddItem selected nothing.
    combo->SetSelection(1, true);
    EXPECT_EQ(combo->AddItem(CStr(), -1, false), 0) << "listed already: chosen, not listed twice";
    EXPECT_EQ(combo->GetItemCount(), 2);
    EXPECT_EQ(combo->GetSelection(), 0);
}

// The mnemonics offered are those of the adsorptive files that pass the
// combo's attribute filters; added by hand, the browse text gets its marker
// (and reads without it) and two blanks stay as they are.
TEST_F(FileComboFixture, MnemonicsFollowTheFiltersAndTheBrowseTextGetsItsMarker)
{
    auto adp = [](const char* name) {
        SFileAttributeRow r;
        r.fileName = CStr::FromUtf8(name);
        return r;
    };
    rows = {adp("n2.ADP"), adp("kr.ADP")};
    source.values[{"n2.ADP", 6}] = u"N2"_s;
    source.values[{"kr.ADP", 6}] = u"Kr"_s;
    // Only kr.ADP has the flag. The filter with false refuses a stored "1", and n2.ADP passes
    // because it has no value under 12.
    source.values[{"kr.ADP", 12}] = u"1"_s;
    GetLocalAdsorptives(true, source);
    auto* combo = new CGasMnemonicComboBox(301, u"N2"_s);
    combo->SetAttributeSource(&source);
    combo->AddFlagFilter(12, false);
    view.AddField(combo);
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ASSERT_EQ(combo->GetItemCount(), 1) << "Kr's flag is set: filtered out";
    EXPECT_EQ(combo->GetItemText(0), u"N2"_s);
    EXPECT_EQ(combo->GetSelection(), 0);

    const CStr browse(2840);
    const int at = combo->AddItem(browse, -1, false);
    // The native box is asked directly, since GetItemText of the combo takes the marker off and
    // could not show that it was added.
    auto* box = static_cast<QComboBox*>(view.GetWnd()->FindControl(301)->GetNativeHandle());
    EXPECT_EQ(ui::FromQ(box->itemText(at)), CComboAddBrowseCtrl::BrowseMarker() + browse);
    EXPECT_EQ(combo->GetItemText(at), browse);
    EXPECT_TRUE(combo->IsBrowseEntry(ui::FromQ(box->itemText(at))));
    // A text of blanks must not be trimmed or taken for the empty mnemonic. With N2, the browse
    // entry and this one the list has 3 items.
    const int blanks = combo->AddItem(u"  "_s, -1, false);
    EXPECT_EQ(ui::FromQ(box->itemText(blanks)), u"  "_s);
    EXPECT_EQ(combo->GetItemCount(), 3);
}

// An adsorptive part reduced to its name. It records which files were loaded and how often the
// table was reset, and its snapshots are a stack of earlier names, so a test can follow what the
// combo does to the part.
class CFakeAdsorptive : public IAdsorptivePart {
public:
    CStr GetDescription() const override { return name; }
    void SetDescription(const CStr& n) override { name = n; }
    // No file is read: the new name follows from the file name, "Argon" for ar.ADP and "Nitrogen"
    // for any other. This matches the descriptions in the rows of the test that chooses a file.
    void CopyValuesFromFile(const CFileSpec& path) override
    {
        loaded.push_back(path.GetFileName());
        name = path.GetFileName() == u"ar.ADP"_s ? u"Argon"_s : u"Nitrogen"_s;
    }
    void ResetCompressibilityTable() override { ++resets; }
    void PushSnapshot() override { snapshots.push_back(name); }
    // Dropping with no snapshot left is allowed and does nothing.
    void DropSnapshot() override
    {
        if (!snapshots.empty())
            snapshots.pop_back();
    }
    bool HasSnapshot() const override { return !snapshots.empty(); }
    // Needs at least one snapshot, as back() of an empty vector is undefined. The snapshot stays
    // on the stack, so HasSnapshot is still true afterwards and the same name can be restored
    // again.
    void RestoreSnapshot() override { name = snapshots.back(); }
    CStr name = u"N2"_s;
    std::vector<CStr> loaded;
    std::vector<CStr> snapshots;
    int resets = 0;
};

TEST_F(FileComboFixture, LocalAdsorptiveLoadsTheChosenFileAndUndoes)
{
    auto adp = [](const char* name, const char* description) {
        SFileAttributeRow r;
        r.fileName = CStr::FromUtf8(name);
        r.description = CStr::FromUtf8(description);
        return r;
    };
    rows = {adp("ar.ADP", "Argon"), adp("n2.ADP", "Nitrogen")};
    GetLocalAdsorptives(true, source);
    auto owned = std::make_shared<CFakeAdsorptive>();
    // The combo holds a plain pointer to the part and lives on in the view after the test body has
    // ended. keepAlive keeps the part until the view is gone.
    keepAlive = owned;
    CFakeAdsorptive& part = *owned;
    {
        auto* combo = new CLocalAdsorptiveCombo(301, &part);
        combo->SetAttributeSource(&source);
        // This setting is what makes a loaded file reset the compressibility table; the resets
        // counter below checks it.
        combo->SetClearCompressibility(true);
        view.AddField(combo);
        // The snapshot exists before the form is opened, so it holds the name from before any
        // choice, "N2".
        EXPECT_TRUE(part.HasSnapshot());
        ASSERT_TRUE(view.Open(ComboTemplate()));
        view.InitializeFields();
        // The part's own name comes first, then Argon, Nitrogen and the browse entry.
        ASSERT_EQ(combo->GetItemCount(), 4);
        EXPECT_EQ(combo->GetItemText(0), u"N2"_s);
        EXPECT_EQ(combo->GetSelection(), 0);

        // Choosing Argon loads ar.ADP into the part, which changes its name. Entry 0 shows the
        // part's own name, so the list has to be rebuilt and now starts with "Argon" instead of
        // "N2".
        view.GetWnd()->FindControl(301)->ChooseItem(1);
        ASSERT_EQ(part.loaded.size(), 1u);
        EXPECT_EQ(part.loaded[0], u"ar.ADP"_s);
        EXPECT_EQ(part.resets, 1);
        EXPECT_EQ(combo->GetItemText(0), u"Argon"_s) << "the list is rebuilt around the new name";

        view.GetWnd()->FindControl(301)->ChooseItem(0);
        EXPECT_EQ(part.loaded.size(), 1u) << "the current entry has no file";
        // The undo goes back to the snapshot taken at the start, not to the choice before the last
        // one.
        combo->RestoreAdsorptive();
        EXPECT_EQ(part.name, u"N2"_s);
    }
}

// The adsorptive choice's browse entry opens the file dialog in the
// adsorptive folder, where the files it offers live.
TEST_F(FileComboFixture, TheAdsorptiveBrowseOpensInTheAdsorptiveFolder)
{
    CFileSubsystem files(u"5135"_s);
    files.InitDirectoryKinds();
    SetFileSubsystem(&files);
    // Empty rows followed by a forced reading clear out adsorptives kept from before. That leaves
    // the part's own name at 0 and the browse entry at 1.
    rows.clear();
    GetLocalAdsorptives(true, source);
    auto owned = std::make_shared<CFakeAdsorptive>();
    keepAlive = owned;
    auto* combo = new CLocalAdsorptiveCombo(301, owned.get());
    combo->SetAttributeSource(&source);
    view.AddField(combo);
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    ASSERT_EQ(combo->GetItemCount(), 2); // the part's own name, browse
    CStr openedIn;
    CFileSelector::SetDialogRunner([&](CFileSelector& dialog, std::vector<CStr>&) {
        openedIn = dialog.GetFolder();
        return CFileSelector::kCancelled;
    });
    view.GetWnd()->FindControl(301)->ChooseItem(1);
    // Kind 0 is the adsorptive folder; the dialog must open there and not in the fixture's sample
    // folder.
    EXPECT_EQ(CFileSpec(openedIn).GetFullPath(), CFileSpec(files.GetFolderForKind(0)).GetFullPath());
    EXPECT_EQ(combo->GetSelection(), 0) << "a cancel keeps the part's own entry";
    SetFileSubsystem(nullptr);
}

// An adsorptive file saved in place (its folder's time unchanged) is listed
// with its new description the next time a combo asks; with nothing changed
// on the disk the list is not read again.
TEST_F(FileComboFixture, AnAdsorptiveFileSavedInPlaceIsListedAnew)
{
    CFileSubsystem files(u"5135"_s);
    files.InitDirectoryKinds();
    SetFileSubsystem(&files);
    const std::string adsorptives = files.GetFolderForKind(0).ToUtf8();
    std::filesystem::create_directories(adsorptives);
    // Real files are needed because the decision to read the list again is taken from the disk,
    // while the descriptions still come from rows.
    ASSERT_TRUE(test::WriteFileBytes(adsorptives + "/ar.ADP", "argon"));
    ASSERT_TRUE(test::WriteFileBytes(adsorptives + "/n2.ADP", "nitrogen"));
    auto adp = [](const char* name, const char* description) {
        SFileAttributeRow r;
        r.fileName = CStr::FromUtf8(name);
        r.description = CStr::FromUtf8(description);
        return r;
    };
    // Asks with false, so the kept list is returned unless something on the disk has changed.
    auto descriptions = [this] {
        std::vector<std::string> listed;
        for (const SLocalAdsorptive& a : GetLocalAdsorptives(false, source))
            listed.push_back(a.name.ToUtf8());
        return listed;
    };
    rows = {adp("ar.ADP", "Argon"), adp("n2.ADP", "Nitrogen")};
    GetLocalAdsorptives(true, source);
    // The row changes and the disk does not. Getting the old "Argon" back shows that the list was
    // not read again; a new reading would give "Argon 87 K".
    rows = {adp("ar.ADP", "Argon 87 K"), adp("n2.ADP", "Nitrogen")};
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Argon", "Nitrogen"})) << "nothing changed on the disk";

    const std::filesystem::path folder(adsorptives);
    // The folder's time is noted before the save so that it can be put back afterwards, leaving
    // the file's own time as the sign of the change.
    const auto folderTime = std::filesystem::last_write_time(folder);
    {
        // Opening with in and out together neither truncates nor recreates the file. "ARGON"
        // replaces "argon" with the same 5 bytes in length, so the size does not give the change
        // away either.
        std::ofstream inPlace(adsorptives + "/ar.ADP", std::ios::binary | std::ios::in | std::ios::out);
        inPlace << "ARGON";
    }
    // Two seconds are added so that the file's time differs even when it is compared in whole
    // seconds, whatever the speed of the test.
    std::filesystem::last_write_time(adsorptives + "/ar.ADP", folderTime + std::chrono::seconds(2));
    std::filesystem::last_write_time(folder, folderTime);
    EXPECT_EQ(descriptions(), (std::vector<std::string>{"Argon 87 K", "Nitrogen"}));
    std::filesystem::remove(adsorptives + "/ar.ADP");
    std::filesystem::remove(adsorptives + "/n2.ADP");
    SetFileSubsystem(nullptr);
}

// A file added to or removed from a watched folder within the second of
// the combo's last look leaves the folder's whole-second time as it was:
// the next unforced refill (a form's AddBrowseEntry, an adsorptive combo's
// drop-down) still follows it; with nothing changed on the disk the list is
// left as it is.
TEST_F(FileComboFixture, AFileAddedOrRemovedWithinTheSecondOfTheLastLookIsFollowed)
{
    CFileSubsystem files(u"5135"_s);
    files.InitDirectoryKinds();
    SetFileSubsystem(&files);
    const std::string adsorptives = files.GetFolderForKind(0).ToUtf8();
    std::filesystem::create_directories(adsorptives);
    auto row = [](const char* name, const char* description) {
        SFileAttributeRow r;
        r.fileName = CStr::FromUtf8(name);
        r.description = CStr::FromUtf8(description);
        return r;
    };
    // Browse entries are skipped by asking about each text, not by position, so the helper serves
    // both combos.
    auto listed = [](CComboAddBrowseCtrl& combo) {
        std::vector<std::string> names;
        for (int i = 0; i < combo.GetItemCount(); ++i)
            if (!combo.IsBrowseEntry(combo.GetItemText(i)))
                names.push_back(combo.GetItemText(i).ToUtf8());
        return names;
    };
    // Changes the folder's contents and puts its time back to the second it
    // had, as a change within that second leaves it.
    auto withinTheSecond = [](const std::string& dir, const std::function<void()>& change) {
        // utimes takes the access time first and the modification time second. Both are set to the
        // old second with 0 microseconds, so after the change the folder shows the same whole
        // second as before.
        struct stat st {};
        ASSERT_EQ(::stat(dir.c_str(), &st), 0);
        change();
        const timeval times[2] = {{st.st_mtime, 0}, {st.st_mtime, 0}};
        ::utimes(dir.c_str(), times);
    };
    using Names = std::vector<std::string>;

    const std::string samples = folder.Path();
    // The sample files exist on the disk as well as in the rows, because files are really added
    // and removed further down.
    ASSERT_TRUE(test::WriteFileBytes(samples + "/a.SMP", "a"));
    ASSERT_TRUE(test::WriteFileBytes(samples + "/d.SMP", "d"));
    rows = {row("a.SMP", "Alumina"), row("d.SMP", "Zeolite")};
    CFileSelectComboField* combo = Make(CStr());

    ASSERT_TRUE(test::WriteFileBytes(adsorptives + "/n2.ADP", "n2"));
    auto owned = std::make_shared<CFakeAdsorptive>();
    keepAlive = owned;
    auto* gases = new CLocalAdsorptiveCombo(302, owned.get());
    gases->SetAttributeSource(&source);
    view.AddField(gases);
    // Two combos are needed side by side, the file combo at 301 and the adsorptive combo at 302,
    // so the shared template with its list view at 302 does not fit.
    ui::CTemplateBuilder b(9302, 0, u"Files"_s);
    b.Add(ui::EControlKind::ComboBox, 301);
    b.Add(ui::EControlKind::ComboBox, 302);
    ASSERT_TRUE(view.Open(b.Get()));
    // Both kinds of file share one set of rows. The file combo takes the .SMP rows by its pattern,
    // and the adsorptive combo takes the .ADP rows.
    rows = {row("a.SMP", "Alumina"), row("d.SMP", "Zeolite"), row("n2.ADP", "Nitrogen")};
    GetLocalAdsorptives(true, source);
    view.InitializeFields();
    ASSERT_EQ(listed(*combo), (Names{"Alumina", "Zeolite"}));
    // "N2" is the part's own name and "Nitrogen" the description of the file n2.ADP; they are two
    // entries.
    ASSERT_EQ(listed(*gases), (Names{"N2", "Nitrogen"}));

    // New rows without new files: if either combo listed again here, "Extra" or "Argon" would show
    // up. This makes sure that the later checks are passed by noticing the disk and not by
    // refilling every time.
    rows.push_back(row("e.SMP", "Extra"));
    rows.push_back(row("ar.ADP", "Argon"));
    combo->AddBrowseEntry();
    gases->OnControlDropDown();
    EXPECT_EQ(listed(*combo), (Names{"Alumina", "Zeolite"})) << "nothing changed on the disk: not listed again";
    EXPECT_EQ(listed(*gases), (Names{"N2", "Nitrogen"})) << "nothing changed on the disk: not listed again";

    // Now the files for the rows added above are really written. The folder's second is unchanged,
    // so its time alone cannot tell the combos of the new files.
    withinTheSecond(samples, [&] { ASSERT_TRUE(test::WriteFileBytes(samples + "/e.SMP", "e")); });
    withinTheSecond(adsorptives, [&] { ASSERT_TRUE(test::WriteFileBytes(adsorptives + "/ar.ADP", "ar")); });
    combo->AddBrowseEntry();
    gases->OnControlDropDown();
    EXPECT_EQ(listed(*combo), (Names{"Alumina", "Zeolite", "Extra"})) << "a file added within the second";
    EXPECT_EQ(listed(*gases), (Names{"N2", "Nitrogen", "Argon"})) << "a file added within the second";

    // Another adsorptive file in place of one, copied with its time kept:
    // as many files as before and the same newest time.
    rows = {row("a.SMP", "Alumina"), row("d.SMP", "Zeolite"), row("e.SMP", "Extra"), row("n2.ADP", "Nitrogen"),
            row("kr.ADP", "Krypton")};
    // The time is read before the rename and written back afterwards. The folder's second, the
    // number of files and the newest time are then the same as at the last look, and the changed
    // file name is what remains to be noticed.
    withinTheSecond(adsorptives, [&] {
        const auto written = std::filesystem::last_write_time(adsorptives + "/ar.ADP");
        std::filesystem::rename(adsorptives + "/ar.ADP", adsorptives + "/kr.ADP");
        std::filesystem::last_write_time(adsorptives + "/kr.ADP", written);
    });
    gases->OnControlDropDown();
    EXPECT_EQ(listed(*gases), (Names{"N2", "Nitrogen", "Krypton"})) << "a file put in place of another";

    // The rows drop a.SMP and kr.ADP, and the same two files are then removed from the disk, so
    // rows and folders agree again at the next refill.
    rows = {row("d.SMP", "Zeolite"), row("e.SMP", "Extra"), row("n2.ADP", "Nitrogen")};
    withinTheSecond(samples, [&] { std::filesystem::remove(samples + "/a.SMP"); });
    withinTheSecond(adsorptives, [&] { std::filesystem::remove(adsorptives + "/kr.ADP"); });
    combo->AddBrowseEntry();
    gases->OnControlDropDown();
    EXPECT_EQ(listed(*combo), (Names{"Zeolite", "Extra"})) << "a file removed within the second";
    EXPECT_EQ(listed(*gases), (Names{"N2", "Nitrogen"})) << "a file removed within the second";

    std::filesystem::remove(adsorptives + "/n2.ADP");
    SetFileSubsystem(nullptr);
}

// Compares the numbers stored as item data, not the texts shown. The sign of param gives the
// direction and its size is the column plus one, so column 1 sorts with 2 or -2: for 1 and 3 the
// result is -1 with 2 and 1 with -2. Adding one also gives column 0 a sign.
int CompareNumbers(std::intptr_t a, std::intptr_t b, std::intptr_t param)
{
    // Standard three-way order, reversed for a negative parameter.
    const int order = a < b ? -1 : (a > b ? 1 : 0);
    return param > 0 ? order : -order;
}

TEST_F(FileComboFixture, ListColumnClicksSortAndFlipDirection)
{
    auto* list = new CKVListCtrlField(302, false, &CompareNumbers);
    view.AddField(list);
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    list->AddListColumn(0, u"Name"_s, 10);
    list->AddListColumn(1, u"Size"_s, 8);
    // An index of -1 adds the row at the end. The last argument is the item data that
    // CompareNumbers gets, so the rows sort as 1, 2, 3 and not by the alphabet.
    list->InsertItem(-1, u"two"_s, 2);
    list->InsertItem(-1, u"one"_s, 1);
    EXPECT_EQ(list->GetItemCount(), 2);
    // Setting the sort column does not sort by itself: the header's arrow section is still -1
    // afterwards.
    list->SetSortColumn(1);
    auto* header = static_cast<QTableWidget*>(list->GetWnd()->GetNativeHandle())->horizontalHeader();
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), -1) << "no heading claims a sort before one";
    list->OnColumnClick(1);
    EXPECT_EQ(list->GetItemText(0, 0), u"two"_s) << "fewer than three items never sort";
    EXPECT_EQ(header->sortIndicatorSection(), -1);

    list->InsertItem(-1, u"three"_s, 3);
    // The direction is set outright, so the next click starts from a known state whatever the
    // click on the short list did to it.
    list->SetAscending(false);
    list->OnColumnClick(1);  // flips to ascending: parameter 2
    EXPECT_TRUE(list->IsAscending());
    // SortDown goes with ascending order and SortUp with descending order, as the checks on both
    // clicks show.
    EXPECT_EQ(list->GetHeaderMark(1), CKVListCtrlField::EHeaderMark::SortDown);
    EXPECT_EQ(header->sortIndicatorSection(), 1) << "the sorted column shows its arrow";
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(list->GetItemData(0), 1);
    EXPECT_EQ(list->GetItemData(2), 3);
    list->OnColumnClick(1);  // parameter -2
    EXPECT_EQ(list->GetHeaderMark(1), CKVListCtrlField::EHeaderMark::SortUp);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list->GetItemData(0), 3);
    EXPECT_EQ(list->GetItemText(0, 0), u"three"_s);
    // A click on another column moves the sort there and takes the mark off the previous one.
    list->OnColumnClick(0);
    EXPECT_EQ(list->GetSortColumn(), 0);
    EXPECT_EQ(list->GetHeaderMark(1), CKVListCtrlField::EHeaderMark::None);

    list->SetItemSelected(1, true);
    EXPECT_EQ(list->GetSelectedRows(), std::vector<int>{1});
    // An index of -1 clears the whole selection instead of a single row.
    list->ClearListSelection(-1);
    EXPECT_TRUE(list->GetSelectedRows().empty());
}

// The user's mouse on a list: a left or a right click on a row tells the
// form (event 1), a double click event 5, each with parameter 0; a click
// on a heading sorts by that column. An inactive list tells nothing.
TEST_F(FileComboFixture, ListClicksOfTheUserReachTheForm)
{
    auto* list = new CKVListCtrlField(302, false, &CompareNumbers);
    view.AddField(list);
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    list->AddListColumn(0, u"Name"_s, 10);
    list->AddListColumn(1, u"Size"_s, 8);
    // Three rows are the fewest that sort at all, and 2, 3, 1 is in neither order, so the heading
    // click at the end has a visible effect.
    for (int n : {2, 3, 1})
        list->InsertItem(-1, CStr::FromUtf8(std::to_string(n)), n);
    auto* table = static_cast<QTableWidget*>(list->GetWnd()->GetNativeHandle());
    // The window is shown and its events are handled first, because the rows and headings need
    // their final places before the click points are computed from them.
    table->window()->show();
    ui::ProcessEvents();
    std::vector<std::pair<int, int>> events; // kind, parameter
    for (int kind : {int(evClicked), int(evDoubleClicked)})
        list->AddCallback(kind, &events, [&events, kind](zEvent* e) {
            events.emplace_back(kind, e->param);
            return 1;
        });
    auto mouse = [](QWidget* at, QEvent::Type type, Qt::MouseButton button, QPoint point) {
        // button is the one that caused the event, buttons those still held: the pressed one
        // during a press, none at a release. sendEvent delivers at once, so the result can be
        // checked on the next line.
        QMouseEvent e(type, QPointF(point), QPointF(at->mapToGlobal(point)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QApplication::sendEvent(at, &e);
    };
    const QPoint row1 = table->visualRect(table->model()->index(1, 0)).center();
    struct SClick {
        Qt::MouseButton button;
        bool active;
        std::size_t events;
    };
    // A press and its release together count as one event, for the left and the right button. The
    // middle button and an inactive list give none.
    const SClick clicks[] = {{Qt::LeftButton, true, 1},
                             {Qt::RightButton, true, 1},
                             {Qt::MiddleButton, true, 0},
                             {Qt::LeftButton, false, 0},
                             {Qt::RightButton, false, 0}};
    for (const SClick& c : clicks) {
        events.clear();
        list->Enable(c.active);
        mouse(table->viewport(), QEvent::MouseButtonPress, c.button, row1);
        mouse(table->viewport(), QEvent::MouseButtonRelease, c.button, row1);
        ASSERT_EQ(events.size(), c.events) << "button " << int(c.button) << " active " << c.active;
        if (c.events)
            EXPECT_EQ(events[0], std::make_pair(int(evClicked), 0));
    }
    list->Enable(true);
    events.clear();
    mouse(table->viewport(), QEvent::MouseButtonDblClick, Qt::LeftButton, row1);
    ASSERT_FALSE(events.empty());
    // The last event is checked and not the number of events, so a click reported ahead of the
    // double click does no harm.
    EXPECT_EQ(events.back(), std::make_pair(int(evDoubleClicked), 0));

    // The user's click on the "Size" heading sorts by it.
    list->SetSortColumn(1);
    // Column 1 is already the sort column, so the click flips the direction. Starting from
    // descending it ends ascending, with 1 on top and 3 at the bottom.
    list->SetAscending(false);
    QHeaderView* header = table->horizontalHeader();
    // The point lies 5 pixels inside the left edge of the second heading and halfway down,
    // measured in the header's viewport, where the events are sent.
    const QPoint size(header->sectionViewportPosition(1) + 5, header->height() / 2);
    mouse(header->viewport(), QEvent::MouseButtonPress, Qt::LeftButton, size);
    mouse(header->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, size);
    EXPECT_TRUE(list->IsAscending());
    EXPECT_EQ(list->GetItemData(0), 1);
    EXPECT_EQ(list->GetItemData(2), 3);
}

// Each row the user chooses is reported once as event 3 (parameter 0); a
// row let go (Ctrl+click on a chosen row, a click beside the rows) is not.
TEST_F(FileComboFixture, ListReportsEachRowChosenAndNoRowLetGo)
{
    // true makes a list in which several rows can be chosen, which the Ctrl and Shift steps need.
    auto* list = new CKVListCtrlField(302, true, &CompareNumbers);
    view.AddField(list);
    ASSERT_TRUE(view.Open(ComboTemplate()));
    view.InitializeFields();
    list->AddListColumn(0, u"Name"_s, 10);
    for (int n : {1, 2, 3, 4})
        list->InsertItem(-1, CStr::FromUtf8(std::to_string(n)), n);
    auto* table = static_cast<QTableWidget*>(list->GetWnd()->GetNativeHandle());
    table->window()->show();
    ui::ProcessEvents();
    int chosen = 0;
    list->AddCallback(evSelChanged, &chosen, [&chosen](zEvent* e) {
        EXPECT_EQ(e->param, 0);
        ++chosen;
        return 1;
    });
    // Sends a press and a release with the same modifier keys, so Qt itself decides which rows are
    // chosen.
    auto click = [table](int row, Qt::KeyboardModifiers keys) {
        const QPoint at = table->visualRect(table->model()->index(row, 0)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), QPointF(table->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton, keys);
            QApplication::sendEvent(table->viewport(), &e);
        }
    };
    struct SStep {
        const char* what;
        int row;
        Qt::KeyboardModifiers keys;
        int reported;
        std::size_t selectedAfter;
    };
    // The chosen rows go from {0} to {0, 2}, then {2}, then {0, 1, 2}. The reported column counts
    // only rows newly chosen in that step, so the last step gives 2 while three rows are selected.
    const SStep steps[] = {
        {"first row chosen", 0, Qt::NoModifier, 1, 1},
        {"a second row added", 2, Qt::ControlModifier, 1, 2},
        {"the first row let go", 0, Qt::ControlModifier, 0, 1},
        // From the row last clicked (the one let go) to the second: both
        // become chosen again, the row added by Ctrl stays.
        {"the rows from the first to the second added", 1, Qt::ShiftModifier, 2, 3},
    };
    for (const SStep& step : steps) {
        chosen = 0;
        click(step.row, step.keys);
        EXPECT_EQ(chosen, step.reported) << step.what;
        EXPECT_EQ(list->GetSelectedRows().size(), step.selectedAfter) << step.what;
    }
    chosen = 0;
    // Rows 0 to 2 are chosen already, so row 3 alone is reported.
    table->selectAll();
    EXPECT_EQ(chosen, 1) << "the one row not chosen yet";
    chosen = 0;
    table->clearSelection();
    EXPECT_EQ(chosen, 0) << "every row let go";
    list->Enable(false);
    // The row is selected through the table itself, without a mouse event, so it is the report
    // that an inactive list holds back.
    table->selectRow(3);
    EXPECT_EQ(chosen, 0) << "inactive";
}

// A list chooses whole rows, one at a time unless it was made for several;
// a column added with a width in characters is that many "H" wide, its
// caption at the left.
TEST_F(FileComboFixture, ListRowsSelectWholeAndColumnsTakeTheirWidthInCharacters)
{
    for (const bool multiple : {false, true}) {
        SCOPED_TRACE(multiple);
        test::CFormTestView own;
        auto* list = new CKVListCtrlField(302, multiple, &CompareNumbers);
        own.AddField(list);
        ASSERT_TRUE(own.Open(ComboTemplate()));
        own.InitializeFields();
        auto* table = static_cast<QTableWidget*>(list->GetWnd()->GetNativeHandle());
        EXPECT_EQ(table->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(table->selectionMode(),
                  multiple ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
        EXPECT_TRUE(list->IsActiveList());
        // The returned value is the index at which the column was placed. Adding "Date" at 0
        // pushes "Name" to 1, and its width of 13 and its caption have to move with it.
        EXPECT_EQ(list->AddListColumn(0, u"Name"_s, 13), 0);
        EXPECT_EQ(list->AddListColumn(0, u"Date"_s, 5), 0) << "inserted before the first";
        EXPECT_EQ(table->columnWidth(0), 5 * list->GetWnd()->MeasureText(u"H"_s));
        EXPECT_EQ(table->columnWidth(1), 13 * list->GetWnd()->MeasureText(u"H"_s));
        EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Name"));
        EXPECT_TRUE(table->horizontalHeaderItem(1)->textAlignment() & Qt::AlignLeft);
        list->InsertItem(-1, u"one"_s, 1);
        list->InsertItem(-1, u"two"_s, 2);
        list->SetItemSelected(0, true);
        // In a list for one row the second choice replaces the first, which leaves 1 selected row;
        // in the other both stay.
        list->SetItemSelected(1, true);
        EXPECT_EQ(list->GetSelectedRows().size(), multiple ? 2u : 1u);
    }
}

} // namespace
