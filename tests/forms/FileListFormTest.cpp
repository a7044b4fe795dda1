// The file dialog's own file-list form over real widgets: the list follows
// the status choice and typed patterns, OK takes listed or typed files and
// refuses wildcards, a missing folder, an invalid destination and, in
// secure-account mode, paths outside the data folders.

#include "support/QtTestApp.h"
#include "datafiles/CFileSelectorInfo.h"
#include "forms/CFileListForm.h"
#include "forms/CFileSelector.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVDirSelectEditField.h"
#include "forms/CKVListCtrlField.h"
#include "forms/CKVTextEditField.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/ui/DialogTemplate.h"
#include "support/TempDir.h"

#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

constexpr unsigned kDestEdit = 1471;

// A destination whose editor is one required text field (empty: error).
class CFakeDestination : public IFileDestination {
public:
    std::unique_ptr<IFileDestination> Clone() const override { return std::make_unique<CFakeDestination>(*this); }
    void SetPath(const CStr& path) override { m_path = path; }
    CStr GetPath() const override { return m_path; }
    bool RunDialog(bool, bool) override
    {
        ++dialogRuns;
        return true;
    }
    void AddFormControls(ui::CTemplateBuilder& b, bool) override { b.Static(1470, 0, u"Printer"_s).Edit(kDestEdit); }
    CSubEditor* CreateSubEditor(CKVBaseView* view, bool) override
    {
        auto* editor = new CSubEditor(view);
        editor->AddField(new CKVTextEditField(kDestEdit, &printer, 0, 0, 0, 0x20));
        return editor;
    }
    CStr m_path = u"report.RPT"_s;
    CStr printer;
    int dialogRuns = 0;
};

class FileListForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureQtApp();
        folder = ProgramFolder() + u"lists/"_s;
        std::filesystem::create_directories(folder.ToUtf8());
        for (const char* name : {"a.SMP", "b.SMP", "c.MTH", "d.SMP"})
            test::WriteFileBytes(folder.ToUtf8() + name, "x");
        SetStatusList({{1505, 0}, {1506, 1}, {1507, 2}, {1508, 4}, {1509, 8}, {0, -1}});
        CFileListForm::SetRowLister([this](const CFileSpec& f, std::vector<SFileAttributeRow>& rows,
                                           const std::vector<SFileGroupEntry>&,
                                           const std::vector<SFileGroupEntry>&) {
            listedFolders.push_back(f.GetFolder());
            if (f.GetFolder() != folder)
                return;
            auto row = [](const char16_t* name, const char16_t* desc, std::int64_t time, std::uint16_t status) {
                SFileAttributeRow r;
                r.fileName = CStr(name);
                r.description = CStr(desc);
                r.lastWriteTime = time;
                r.status = status;
                return r;
            };
            rows = {row(u"b.SMP", u"Beta", 1'700'000'000, 2), row(u"a.SMP", u"Alpha", 1'700'100'000, 4),
                    row(u"c.MTH", u"Gamma", 1'700'200'000, 4), row(u"d.SMP", u"Delta", 1'700'300'000, 128)};
            if (fileAddedSince)
                rows.push_back(row(u"e.SMP", u"Epsilon", 1'700'400'000, 4));
        });
        params = SFileSelectParams(11);
        params.nameField = true;
    }
    void TearDown() override
    {
        CFileListForm::SetRowLister(nullptr);
        ClearOptionKey(8);
    }

    // Runs the selector's form; the script acts on it while it is shown and
    // the form is cancelled afterwards if the script left it open.
    bool RunForm(CFileSelector& sel, const std::function<void(CFileListForm&)>& script)
    {
        QTimer::singleShot(0, [&]() {
            CFileListForm* form = sel.GetActiveForm();
            ASSERT_NE(form, nullptr);
            script(*form);
            if (form->IsCancelled() && form->GetWnd())  // not yet ended with OK
                form->GetWnd()->FindControl(ui::kIdCancel)->Click();
        });
        return sel.Run();
    }

    static std::vector<CStr> Listed(CFileListForm& form)
    {
        std::vector<CStr> names;
        for (int i = 0; i < form.GetList()->GetItemCount(); ++i)
            names.push_back(form.GetList()->GetItemText(i, 0));
        return names;
    }
    static ui::IControl* Control(CFileListForm& form, unsigned id) { return form.GetWnd()->FindControl(id); }
    static void TypeAndLeave(CFileListForm& form, unsigned id, const CStr& text)
    {
        ui::IControl* c = Control(form, id);
        c->SendFocus(true);
        c->ReplaceTextAsUser(text);
        c->SendFocus(false);
    }
    static int StatusItem(CFileListForm& form, std::int32_t value)
    {
        for (int i = 0; i < form.GetStatusField()->GetItemCount(); ++i)
            if (form.GetStatusField()->GetItemData(i) == value)
                return i;
        return -1;
    }

    CStr folder;
    SFileSelectParams params;
    std::vector<CStr> listedFolders;
    bool fileAddedSince = false;
};

TEST_F(FileListForm, StatusChoiceAndTypedPatternFilterTheListAndOkTakesTheChosenFile)
{
    CFileSelectorInfo settings(u"SampleDirectoryInfo"_s, u"lists"_s, u"*.SMP"_s, 0, 0);
    settings.SetSortAscending(1);
    CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s), &settings);
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        // All statuses: status 128 is never listed; sorted by name, ascending.
        EXPECT_EQ(Listed(form), (std::vector<CStr>{u"a.SMP"_s, u"b.SMP"_s}));
        EXPECT_EQ(form.GetList()->GetItemText(0, 1), u"Alpha"_s);
        EXPECT_EQ(form.GetList()->GetItemText(0, 3), GetStatusText(4));
        EXPECT_FALSE(form.GetList()->GetItemText(0, 2).IsEmpty());

        // A status choice lists the files whose status shares a bit with it.
        const int four = StatusItem(form, 4);
        ASSERT_GE(four, 0);
        Control(form, CFileListForm::kIdStatus)->ChooseItem(four);
        EXPECT_EQ(form.GetStatusChoice(), 4);
        EXPECT_EQ(Listed(form), std::vector<CStr>{u"a.SMP"_s});
        EXPECT_EQ(settings.GetStatus(), 4);
        Control(form, CFileListForm::kIdStatus)->ChooseItem(StatusItem(form, 0));

        // Sorting by the date column: the newer file counts as greater.
        form.GetList()->SetSortColumn(2);
        form.GetList()->SetAscending(false);
        form.FillFileList();
        EXPECT_EQ(Listed(form), (std::vector<CStr>{u"a.SMP"_s, u"b.SMP"_s}));
        form.GetList()->SetAscending(true);
        form.FillFileList();
        EXPECT_EQ(Listed(form), (std::vector<CStr>{u"b.SMP"_s, u"a.SMP"_s}));

        // A typed pattern is a prefix rule without regard to case: a name
        // shorter than the prefix that agrees as far as it goes is listed.
        TypeAndLeave(form, CFileListForm::kIdName, u"ax*.smp"_s);
        EXPECT_EQ(Listed(form), std::vector<CStr>{u"a.SMP"_s});

        // A typed pattern refills the list; OK with the wildcard is refused.
        TypeAndLeave(form, CFileListForm::kIdName, u"*.MTH"_s);
        EXPECT_EQ(sel.GetPattern(), u"*.MTH"_s);
        EXPECT_EQ(Listed(form), std::vector<CStr>{u"c.MTH"_s});
        form.OnOK();
        ASSERT_NE(form.GetWnd(), nullptr) << "a wildcard is no choice";

        // Choosing the listed file names it; OK takes it.
        form.GetList()->SetItemSelected(0, true);
        form.OnListSelectionChanged(nullptr);
        EXPECT_EQ(Control(form, CFileListForm::kIdName)->GetText(), u"c.MTH"_s);
        Control(form, kAltOkId)->Click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(sel.GetResults(), std::vector<CStr>{folder + u"c.MTH"_s});
    EXPECT_EQ(settings.GetSortColumn(), 2);
    EXPECT_EQ(settings.GetSortAscending(), 1);
    EXPECT_EQ(settings.GetFolder(), folder);
}

// In a folder of many files the file the form starts with is chosen and in
// sight, whichever way the list is sorted.
TEST_F(FileListForm, TheFileItStartsWithIsInSightInALongFolder)
{
    CFileListForm::SetRowLister([](const CFileSpec&, std::vector<SFileAttributeRow>& rows,
                                   const std::vector<SFileGroupEntry>&, const std::vector<SFileGroupEntry>&) {
        for (int i = 0; i < 200; ++i) {
            SFileAttributeRow r;
            r.fileName = CStr::FromUtf8((i < 10 ? "s00" : i < 100 ? "s0" : "s") + std::to_string(i) + ".SMP");
            r.status = 4;
            rows.push_back(r);
        }
    });
    for (const int ascending : {1, 0}) {
        SCOPED_TRACE(ascending);
        CFileSelectorInfo settings(u"SampleDirectoryInfo"_s, u"lists"_s, u"*.SMP"_s, 0, 0);
        settings.SetSortAscending(ascending);
        CFileSelector sel(params, CFileSpec(folder + (ascending ? u"s180.SMP"_s : u"s020.SMP"_s)), &settings);
        RunForm(sel, [&](CFileListForm& form) {
            auto* table = static_cast<QTableWidget*>(Control(form, CFileListForm::kIdList)->GetNativeHandle());
            ASSERT_NE(table, nullptr);
            const std::vector<int> selected = form.GetList()->GetSelectedRows();
            ASSERT_EQ(selected.size(), 1u);
            EXPECT_EQ(form.GetList()->GetItemText(selected.front(), 0), ascending ? u"s180.SMP"_s : u"s020.SMP"_s);
            const QRect row = table->visualItemRect(table->item(selected.front(), 0));
            EXPECT_TRUE(table->viewport()->rect().contains(row.center())) << "row at " << row.y();
        });
    }
}

TEST_F(FileListForm, StartsWithTheKindsStatusAndSortAndCancelTakesNothing)
{
    CFileSelectorInfo settings(u"SampleDirectoryInfo"_s, u"lists"_s, u"*.SMP"_s, 2, 0);
    settings.SetSortColumn(1);
    settings.SetSortAscending(0);
    params.column1 = true;
    CFileSelector sel(params, CFileSpec(folder + u"b.SMP"_s), &settings);
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        EXPECT_EQ(form.GetStatusChoice(), 2);
        EXPECT_EQ(Listed(form), std::vector<CStr>{u"b.SMP"_s});
        EXPECT_EQ(form.GetList()->GetSelectedRows(), std::vector<int>{0}) << "the initial file is selected";
        Control(form, CFileListForm::kIdStatus)->ChooseItem(StatusItem(form, 0));
        EXPECT_EQ(Listed(form), (std::vector<CStr>{u"b.SMP"_s, u"a.SMP"_s})) << "descriptions, descending";
        EXPECT_EQ(form.GetList()->GetSelectedRows(), std::vector<int>{0}) << "the selection follows its file";
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(sel.IsCancelled());
    EXPECT_TRUE(sel.GetResults().empty());
}

// Each run lists what the folder holds then: a file saved there after one
// run is offered by the next run of the same selector.
TEST_F(FileListForm, EachRunListsTheFolderAsItIsThen)
{
    CFileSelectorInfo settings(u"SampleDirectoryInfo"_s, u"lists"_s, u"*.SMP"_s, 0, 0);
    CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s), &settings);
    std::vector<std::vector<CStr>> runs;
    for (int run = 0; run < 2; ++run) {
        RunForm(sel, [&](CFileListForm& form) { runs.push_back(Listed(form)); });
        fileAddedSince = true;
    }
    ASSERT_EQ(runs.size(), 2u);
    const auto lists = [](const std::vector<CStr>& names, const CStr& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    EXPECT_TRUE(lists(runs[0], u"a.SMP"_s));
    EXPECT_FALSE(lists(runs[0], u"e.SMP"_s));
    EXPECT_TRUE(lists(runs[1], u"a.SMP"_s));
    EXPECT_TRUE(lists(runs[1], u"e.SMP"_s));
}

TEST_F(FileListForm, TypedFullPathMovesTheFolderAndATypedNameIsTaken)
{
    const CStr other = ProgramFolder() + u"other/"_s;
    std::filesystem::create_directories(other.ToUtf8());
    CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s));
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        TypeAndLeave(form, CFileListForm::kIdName, other + u"new.SMP"_s);
        EXPECT_EQ(sel.GetFolder(), other);
        EXPECT_EQ(Control(form, CFileListForm::kIdFolder)->GetText(), other);
        EXPECT_EQ(Control(form, CFileListForm::kIdName)->GetText(), u"new.SMP"_s);
        EXPECT_EQ(listedFolders.back(), other);
        EXPECT_TRUE(Listed(form).empty());
        Control(form, kAltOkId)->Click();  // a new file: types 11 and 12 take it
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(sel.GetResults(), std::vector<CStr>{other + u"new.SMP"_s});
}

// Rows chosen in the list as the user chooses them (the table's own
// selection, no call of the form's handler) let OK go at once, with the
// comment left empty (the SPC sample chooser kept OK disabled until a
// comment was typed); a double click on a row takes it.
TEST_F(FileListForm, RowsChosenInTheListLetOkGoWithoutAComment)
{
    params = SFileSelectParams(11);
    CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s));
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        auto* table = static_cast<QTableWidget*>(Control(form, CFileListForm::kIdList)->GetNativeHandle());
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(Control(form, kAltOkId)->IsEnabled()) << "nothing chosen yet";
        table->selectRow(0);
        EXPECT_TRUE(Control(form, kAltOkId)->IsEnabled()) << "a file chosen";
        EXPECT_TRUE(Control(form, CFileListForm::kIdComment)->GetText().IsEmpty());
        // A double click: the row under the mouse is chosen, then taken.
        table->selectRow(1);
        table->cellDoubleClicked(1, 0);
    });
    ASSERT_TRUE(ok) << "the double click took the row";
    ASSERT_EQ(sel.GetResults().size(), 1u);
}

// A choice of several starts from the files given: they show selected in
// their folder, OK takes them as they stand, and a file added to them joins.
TEST_F(FileListForm, AChoiceOfSeveralStartsFromTheFilesGiven)
{
    params = SFileSelectParams(11);
    ASSERT_TRUE(params.multiSelect);
    // (gone.SMP is not in the folder any more.)
    const std::vector<CFileSpec> given = {CFileSpec(folder + u"gone.SMP"_s), CFileSpec(folder + u"b.SMP"_s)};
    for (const bool addOne : {false, true}) {
        SCOPED_TRACE(addOne ? "one added" : "as given");
        CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s));
        sel.SetInitialSelection(given);
        const bool ok = RunForm(sel, [&](CFileListForm& form) {
            std::vector<CStr> selected;
            for (const int row : form.GetList()->GetSelectedRows())
                selected.push_back(form.GetList()->GetItemText(row, 0));
            std::sort(selected.begin(), selected.end());
            EXPECT_EQ(selected, std::vector<CStr>{u"b.SMP"_s});
            if (addOne)
                form.GetList()->SetItemSelected(form.FindListedFile(u"a.SMP"_s), true);
            ASSERT_TRUE(Control(form, kAltOkId)->IsEnabled());
            Control(form, kAltOkId)->Click();
        });
        ASSERT_TRUE(ok);
        std::vector<CStr> results = sel.GetResults();
        std::sort(results.begin(), results.end());
        std::vector<CStr> expected = {folder + u"b.SMP"_s};
        if (addOne)
            expected.insert(expected.begin(), folder + u"a.SMP"_s);
        EXPECT_EQ(results, expected);
    }
}

// A caller's whole-folder switch is the form's check box: unticked the
// list chooses as ever; ticked the list waits, OK needs no file and takes
// the folder shown (with the pattern), and the switch is the caller's.
TEST_F(FileListForm, TheWholeFolderSwitchTakesTheFolderShown)
{
    params = SFileSelectParams(11);
    std::uint16_t whole = 0;
    CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s));
    sel.SetFolderSwitch(48701, &whole);
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        ui::IControl* box = Control(form, CFileListForm::kIdFolderSwitch);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsVisible());
        EXPECT_EQ(box->GetText(), CStr(48701));
        EXPECT_TRUE(Control(form, CFileListForm::kIdList)->IsEnabled());
        EXPECT_FALSE(Control(form, kAltOkId)->IsEnabled()) << "nothing chosen yet";
        box->Click();
        EXPECT_FALSE(Control(form, CFileListForm::kIdList)->IsEnabled()) << "the list waits";
        EXPECT_TRUE(Control(form, kAltOkId)->IsEnabled()) << "the folder is the choice";
        EXPECT_TRUE(form.GetWnd()->SaveImage(std::string(POROSA_BUILD_DIR) + "/file_list_whole_folder.png"));
        Control(form, kAltOkId)->Click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(whole, 1);
    EXPECT_EQ(sel.GetResults(), std::vector<CStr>{folder + u"*.SMP"_s});
    EXPECT_EQ(sel.GetFolder(), folder);
}

// A row let go in the list is no new choice: the name field keeps the file
// chosen last, OK stays open and takes that file.
TEST_F(FileListForm, ARowLetGoKeepsTheNamedFileForOk)
{
    CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s));
    CStr named;
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        auto* table = static_cast<QTableWidget*>(Control(form, CFileListForm::kIdList)->GetNativeHandle());
        ASSERT_NE(table, nullptr);
        table->selectRow(0);
        named = Control(form, CFileListForm::kIdName)->GetText();
        EXPECT_EQ(named, form.GetList()->GetItemText(0, 0));
        table->clearSelection();
        EXPECT_TRUE(form.GetList()->GetSelectedRows().empty());
        EXPECT_EQ(Control(form, CFileListForm::kIdName)->GetText(), named);
        EXPECT_TRUE(Control(form, kAltOkId)->IsEnabled());
        Control(form, kAltOkId)->Click();
    });
    ASSERT_TRUE(ok);
    ASSERT_EQ(sel.GetResults().size(), 1u);
    EXPECT_EQ(sel.GetResults()[0], folder + named);
}

TEST_F(FileListForm, MissingFolderKeepsOkRefused)
{
    CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s));
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        ui::IControl* f = Control(form, CFileListForm::kIdFolder);
        f->SendFocus(true);
        f->ReplaceTextAsUser(folder + u"missing/"_s);
        EXPECT_EQ(f->GetColour(), ui::EControlColour::Error);
        EXPECT_FALSE(Control(form, kAltOkId)->IsEnabled());
        form.OnOK();
        EXPECT_NE(form.GetWnd(), nullptr);
        EXPECT_FALSE(form.CanAccept());
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(sel.IsCancelled());
}

TEST_F(FileListForm, InvalidDestinationKeepsOkRefusedUntilMended)
{
    params.destination = true;
    CFileSelector sel(params, CFileSpec(folder + u"a.SMP"_s));
    auto* dest = new CFakeDestination;
    sel.SetDestination(std::unique_ptr<IFileDestination>(dest));
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        ASSERT_NE(form.GetDestinationEditor(), nullptr);
        ui::IControl* d = Control(form, kDestEdit);
        d->SendFocus(true);
        d->ReplaceTextAsUser(CStr());
        d->SendFocus(false);
        EXPECT_TRUE(form.GetDestinationEditor()->HasAnyError());
        form.OnOK();
        ASSERT_NE(form.GetWnd(), nullptr);
        EXPECT_FALSE(form.CanAccept());
        d->SendFocus(true);
        d->ReplaceTextAsUser(u"Lab printer"_s);
        d->SendFocus(false);
        Control(form, kAltOkId)->Click();
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(sel.GetResults(), std::vector<CStr>{folder + u"a.SMP"_s});
    EXPECT_EQ(dest->dialogRuns, 0) << "the form edited the destination; no second dialog";
}

TEST_F(FileListForm, SecureModeRefusesAFolderOutsideTheDataFolders)
{
    test::TempDir elsewhere("porosa-outside");
    const CStr outside = CStr::FromUtf8(elsewhere.Path() + "/");
    test::WriteFileBytes(elsewhere.File("x.SMP"), "x");
    SetOptionKey(8);
    CFileSelector sel(params, CFileSpec(folder + u"*.SMP"_s));
    const bool ok = RunForm(sel, [&](CFileListForm& form) {
        TypeAndLeave(form, CFileListForm::kIdName, outside + u"x.SMP"_s);
        EXPECT_EQ(sel.GetFolder(), folder);
        EXPECT_EQ(Control(form, CFileListForm::kIdFolder)->GetText(), folder);
        EXPECT_EQ(form.ChangeFolder(CFileSpec(outside + u"x.SMP"_s)), 0);
        form.OnOK();
        EXPECT_NE(form.GetWnd(), nullptr) << "nothing valid was chosen";
        EXPECT_TRUE(form.GetChosen().empty());
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(sel.GetResults().empty());
}

} // namespace
