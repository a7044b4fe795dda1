// The file selector: start folder, pattern and filters from the initial
// path, accumulated results, the checks of a chosen path (typed names get
// the default extension; in secure-account mode no returned path may lie
// outside the data folders) and the toolkit dialog it configures.

#include "support/QtTestApp.h"
#include "datafiles/CFileManager.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "datafiles/CFileTypeData.h"
#include "datafiles/CSubsetFile.h"
#include "forms/CFileSelectRules.h"
#include "forms/CFileSelector.h"
#include "foundation/CFormat.h"
#include "foundation/COptionKeyNotify.h"
#include "platform/os/DataRoot.h"
#include "support/FakeMessagePresenter.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

CStr Inside(const char* relative) { return ProgramFolder() + CStr::FromUtf8(relative); }

struct ScopedRunner {
    explicit ScopedRunner(CFileSelector::FDialogRunner r) { CFileSelector::SetDialogRunner(std::move(r)); }
    ~ScopedRunner() { CFileSelector::SetDialogRunner(nullptr); }
};

TEST(FileSelector, InitialPathGivesPatternNameAndOnlyItsType)
{
    std::filesystem::create_directories(ProgramFolder().ToUtf8() + "data");
    SFileSelectParams params(3);
    CFileSelector sel(params, CFileSpec(Inside("data/x.SMP")));
    EXPECT_EQ(sel.GetPattern(), u"*.SMP"_s);
    EXPECT_EQ(sel.GetFileName(), u"x.SMP"_s);
    ASSERT_EQ(sel.GetFilters().GetCount(), 1u);
    EXPECT_EQ(sel.GetFilters().GetEntries()[0].pattern.CompareNoCase(u"*.SMP"_s), 0);
    EXPECT_EQ(sel.GetFolder(), Inside("data/"));

    // The first added kind empties the list even when it adds nothing.
    sel.AddFileTypeFilter(0);
    EXPECT_EQ(sel.GetFilters().GetCount(), 0u);
    sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.MTH"_s).kind);
    sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.SMP"_s).kind);
    sel.AddCombinedFilter(u"Documents"_s);
    EXPECT_EQ(sel.GetFilters().GetCount(), 3u);
}

TEST(FileSelector, MissingStartFolderFallsBackToTheDataRoot)
{
    SFileSelectParams params(1);
    CFileSelector sel(params, CFileSpec(Inside("no/such/folder/a.SMP")));
    EXPECT_EQ(sel.GetFolder(), ProgramFolder());
}

TEST(FileSelector, RunsAccumulateResultsAndCancelKeepsThem)
{
    SFileSelectParams params(1);
    CFileSelector sel(params, CFileSpec(Inside("a.SMP")));
    std::vector<std::vector<CStr>> answers = {{Inside("a.SMP"), Inside("b.SMP")}, {Inside("c.SMP")}, {}};
    std::size_t call = 0;
    ScopedRunner runner([&](CFileSelector&, std::vector<CStr>& chosen) {
        chosen = answers[call++];
        return chosen.empty() ? CFileSelector::kCancelled : CFileSelector::kChosen;
    });
    EXPECT_TRUE(sel.Run());
    EXPECT_TRUE(sel.Run());
    EXPECT_EQ(sel.GetResults().size(), 3u);
    EXPECT_EQ(sel.GetSelectedFile(), Inside("a.SMP"));
    EXPECT_FALSE(sel.Run());
    EXPECT_TRUE(sel.IsCancelled());
    EXPECT_EQ(sel.GetResults().size(), 3u);
}

TEST(FileSelector, SecureModeRefusesEveryPathOutsideTheDataFolders)
{
    test::TempDir elsewhere("porosa-outside");
    const CStr outside = CStr::FromUtf8(elsewhere.File("typed.SMP"));
    SFileSelectParams params(2);  // save: no group or status checks
    CFileSelector sel(params, CFileSpec(Inside("a.SMP")));
    EXPECT_TRUE(sel.CheckChoice(CFileSpec(outside))) << "outside secure mode any folder will do";

    SetOptionKey(8);
    EXPECT_FALSE(sel.CheckChoice(CFileSpec(outside))) << "a full path typed into the name box";
    EXPECT_TRUE(sel.CheckChoice(CFileSpec(Inside("a.SMP"))));
    {
        ScopedRunner runner([&](CFileSelector&, std::vector<CStr>& chosen) {
            chosen = {Inside("a.SMP"), outside};
            return CFileSelector::kChosen;
        });
        EXPECT_FALSE(sel.Run());
        EXPECT_TRUE(sel.IsCancelled());
        EXPECT_TRUE(sel.GetResults().empty());
    }
    ClearOptionKey(8);
}

TEST(FileSelector, TypedNamesGetTheDefaultExtension)
{
    SFileSelectParams params(2);
    CFileSelector sel(params, CFileSpec(Inside("x.SMP")));
    struct Case {
        const char* typed;
        const char* result;
    };
    for (const Case& c : {Case{"a", "a.SMP"}, Case{"a.txt", "a.txt.SMP"}, Case{"b.SMP", "b.SMP"}}) {
        const CFileSpec out = sel.ApplyDefaultExtension(CFileSpec(Inside(c.typed)));
        EXPECT_EQ(out.GetFileName(), CStr::FromUtf8(c.result)) << c.typed;
    }
}

TEST(FileSelector, ToolkitDialogCarriesFiltersLabelsAndChecks)
{
    test::EnsureQtApp();
    SFileSelectParams params(3);
    CFileSelector sel(params, CFileSpec(Inside("x.SMP")));
    sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.SMP"_s).kind);
    sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.MTH"_s).kind);
    sel.AddCombinedFilter(u"Documents"_s);
    std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->testOption(QFileDialog::DontUseNativeDialog));
    ASSERT_EQ(dlg->nameFilters().size(), 3);
    EXPECT_TRUE(dlg->nameFilters()[0].startsWith(QStringLiteral("Documents")));
    EXPECT_TRUE(dlg->nameFilters()[0].contains(QStringLiteral("*.SMP *.MTH")));
    EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dlg->labelText(QFileDialog::Accept).toStdString(), CStr(2421).ToUtf8());
    EXPECT_NE(dlg->proxyModel(), nullptr) << "type 3 lists through the item filter";

    // OK with an existing file typed as a full path: taken normally, but in
    // secure-account mode a folder outside the data folders keeps the dialog open.
    test::TempDir elsewhere("porosa-outside");
    ASSERT_TRUE(test::WriteFileBytes(elsewhere.File("x.SMP"), "data"));
    const QString typed = QString::fromStdString(elsewhere.File("x.SMP"));
    std::unique_ptr<QFileDialog> plain(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
    plain->selectFile(typed);
    static_cast<QDialog*>(plain.get())->accept();  // the OK button
    EXPECT_EQ(plain->result(), QDialog::Accepted);

    SetOptionKey(8);
    dlg->selectFile(typed);
    static_cast<QDialog*>(dlg.get())->accept();
    EXPECT_NE(dlg->result(), QDialog::Accepted);
    ClearOptionKey(8);

    SFileSelectParams folderParams(13);
    CFileSelector folderSel(folderParams, CFileSpec(Inside("")));
    std::unique_ptr<QFileDialog> folderDlg(static_cast<QFileDialog*>(folderSel.CreateToolkitDialog()));
    EXPECT_EQ(folderDlg->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(folderDlg->proxyModel(), nullptr);
}

// An open dialog whose file need not exist (the SPC files' dialog, which
// lets several files be picked) takes a new name once the user agreed to
// create it, and its Open button takes the typed name as Return does;
// Cancel to the question keeps the dialog open. A dialog of existing files
// (a sample to degas) never offers to create one: it names the missing
// file and stays open.
TEST(FileSelector, ANewNameIsTakenOnceTheUserAgreesToCreateIt)
{
    test::EnsureQtApp();
    test::CFakeMessagePresenter presenter;
    test::TempDir dir("porosa-new-name");
    const QString typed = QString::fromStdString(dir.File("new.SPC"));
    struct Case {
        bool mustExist;
        int answer;
        bool accepted;
        bool asked; // the create question came
    };
    for (const Case& c : {Case{false, kAnswerYes, true, true}, Case{false, kAnswerCancel, false, true},
                          Case{true, kAnswerYes, false, false}}) {
        SCOPED_TRACE(testing::Message() << "must exist " << c.mustExist << ", answer " << c.answer);
        SFileSelectParams params(1);
        params.SetFilePattern(u"*.SPC"_s);
        params.SetMustExist(c.mustExist);
        CFileSelector sel(params, CFileSpec(CStr::FromUtf8(dir.File("*.SPC"))));
        std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
        ASSERT_NE(dlg, nullptr);
        presenter.boxes.clear();
        presenter.defaultAnswer = c.answer;
        dlg->show();
        dlg->selectFile(typed);
        if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(QStringLiteral("new.SPC"));
        auto* buttons = dlg->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        ASSERT_NE(buttons, nullptr);
        QPushButton* open = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(open, nullptr);
        if (!c.mustExist)
            EXPECT_TRUE(open->isEnabled()) << "a new name is welcome: the Open button takes it";
        // A refusal by the toolkit itself would come as a box of its own:
        // it is closed and counts as the dialog staying open.
        int toolkitBoxes = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&toolkitBoxes]() {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++toolkitBoxes;
                box->reject();
            }
        });
        closer.start(5);
        static_cast<QDialog*>(dlg.get())->accept(); // the OK button
        EXPECT_EQ(dlg->result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(toolkitBoxes, 0);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        const CStr asked = (CFormat(CStr(1501)) % CStr(u"new.SPC")).Str();
        EXPECT_EQ(presenter.boxes.front().text == asked, c.asked) << presenter.boxes.front().text.ToUtf8();
        if (!c.asked)
            EXPECT_EQ(presenter.boxes.front().text.ToUtf8(),
                      (CFormat(CStr(1504)) % CStr::FromUtf8(dir.File("new.SPC"))).Str().ToUtf8());
        dlg->hide();
    }
}

// A file refused for its group names the group; the note that it belongs to
// the other instrument family is added only when the program knows both
// families' sample kinds by a group name (this program names neither).
TEST(FileSelector, ARefusedGroupIsNamedAndTheFamilyNoteNeedsBothFamiliesNamed)
{
    test::EnsureQtApp();
    test::CFakeMessagePresenter presenter;
    test::TempDir dir("porosa-refused-group");
    for (const bool bothNamed : {false, true}) {
        SCOPED_TRACE(bothNamed ? "both families named" : "as this program runs");
        CFileSubsystem files(u"5135"_s);
        SetFileSubsystem(&files);
        CFileManager* manager = files.GetFileManager();
        ASSERT_NE(manager, nullptr);
        manager->SetFileGroups({SFileGroupEntry(0, u"5135", 2), SFileGroupEntry(0, u"5130", 2)});
        if (bothNamed) {
            manager->AddGroupName(300, u"5135"_s);
            manager->AddGroupName(501, u"5130"_s);
        }
        const CFileSpec path(CStr::FromUtf8(dir.File(bothNamed ? "named.SMP" : "plain.SMP")));
        {
            CSubsetFile file(nullptr, path, SHubKey(), 2);
            file.SetAttribute(kAttrGroupName, u"5130"_s);
            ASSERT_TRUE(file.CreateFile());
            ASSERT_TRUE(file.Commit().committed);
        }
        ASSERT_TRUE(files.IsFileOfGroup2(path));

        SFileSelectParams params(1);
        params.SetFilePattern(u"*.SMP"_s);
        CFileSelector sel(params, CFileSpec(CStr::FromUtf8(dir.File("*.SMP"))));
        sel.ExcludeFileGroup(2);
        std::unique_ptr<QFileDialog> dlg(static_cast<QFileDialog*>(sel.CreateToolkitDialog()));
        ASSERT_NE(dlg, nullptr);
        presenter.boxes.clear();
        dlg->selectFile(QString::fromStdString(path.GetFullPath().ToUtf8()));
        static_cast<QDialog*>(dlg.get())->accept(); // the OK button
        EXPECT_NE(dlg->result(), QDialog::Accepted);
        ASSERT_EQ(presenter.boxes.size(), 1u);
        const CStr group = bothNamed ? u"5130"_s + CStr(1383) : u"5130"_s;
        EXPECT_EQ(presenter.boxes.front().text.ToUtf8(),
                  (CFormat(CStr(1418)) % path.GetFileName() % group).Str().ToUtf8());
        SetFileSubsystem(nullptr);
    }
}

} // namespace

namespace {

class CFakeSelectorDestination : public IFileDestination {
public:
    explicit CFakeSelectorDestination(bool accept, int* dialogs) : m_accept(accept), m_dialogs(dialogs) {}
    std::unique_ptr<IFileDestination> Clone() const override { return std::make_unique<CFakeSelectorDestination>(*this); }
    void SetPath(const CStr& path) override { m_path = path; }
    CStr GetPath() const override { return m_path; }
    bool RunDialog(bool, bool) override
    {
        ++*m_dialogs;
        return m_accept;
    }
    CStr m_path = u"/old/report.RPT"_s;
    bool m_accept;
    int* m_dialogs;
};

TEST(FileSelector, DestinationFollowsTheChosenFiles)
{
    struct Case {
        int type;
        const char* baseName;
    };
    for (const Case& c : {Case{5, "*"}, Case{7, nullptr}}) {
        SCOPED_TRACE(c.type);
        SFileSelectParams params(c.type);
        CFileSelector sel(params, CFileSpec(Inside("a.SMP")));
        int dialogs = 0;
        sel.SetDestination(std::make_unique<CFakeSelectorDestination>(true, &dialogs));
        ScopedRunner runner([](CFileSelector&, std::vector<CStr>& chosen) {
            chosen = {Inside("a.SMP"), Inside("b.SMP")};
            return CFileSelector::kChosen;
        });
        ASSERT_TRUE(sel.Run());
        EXPECT_EQ(dialogs, 1);
        const CFileSpec dest(sel.GetDestination()->GetPath());
        EXPECT_EQ(dest.GetBaseName(), c.baseName ? CStr::FromUtf8(c.baseName) : CStr(1642));
    }
}

TEST(FileSelector, CancelledDestinationDialogKeepsThePreviousDestination)
{
    SFileSelectParams params(5);
    CFileSelector sel(params, CFileSpec(Inside("a.SMP")));
    int dialogs = 0;
    sel.SetDestination(std::make_unique<CFakeSelectorDestination>(false, &dialogs));
    ScopedRunner runner([](CFileSelector&, std::vector<CStr>& chosen) {
        chosen = {Inside("a.SMP")};
        return CFileSelector::kChosen;
    });
    EXPECT_FALSE(sel.Run());
    EXPECT_TRUE(sel.IsCancelled());
    EXPECT_EQ(sel.GetDestination()->GetPath(), u"/old/report.RPT"_s);
}

} // namespace

namespace {

TEST(FileSelector, SelectImageFileOffersPictureKinds)
{
    std::size_t filters = 0;
    CStr title;
    ScopedRunner runner([&](CFileSelector& sel, std::vector<CStr>& chosen) {
        filters = sel.GetFilters().GetCount();
        title = sel.GetParams().title;
        chosen = {Inside("logo.BMP")};
        return CFileSelector::kChosen;
    });
    EXPECT_EQ(SelectImageFile().GetFileName(), u"logo.BMP"_s);
    EXPECT_EQ(filters, 3u) << "two picture kinds and their combined entry";
    EXPECT_EQ(title, CStr(2655));
    CFileSelector::SetDialogRunner([](CFileSelector&, std::vector<CStr>&) { return CFileSelector::kCancelled; });
    EXPECT_TRUE(SelectImageFile().IsEmpty());
}

} // namespace

namespace {

TEST(FileSelector, TypeChangeSetsTheDefaultExtension)
{
    SFileSelectParams params(3);
    CFileSelector sel(params, CFileSpec(Inside("x.MTH")));
    sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.SMP"_s).kind);
    sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.MTH"_s).kind);
    sel.AddCombinedFilter(u"Documents"_s);
    sel.AddAllFilesFilter();
    ASSERT_EQ(sel.GetFilters().GetCount(), 4u);
    sel.OnTypeChange(1);  // the combined type: its first pattern
    EXPECT_EQ(sel.GetFilters().GetDefaultExtension().CompareNoCase(u"*.SMP"_s), 0);
    sel.OnTypeChange(3);
    EXPECT_EQ(sel.GetFilters().GetDefaultExtension().CompareNoCase(u"*.MTH"_s), 0);
    sel.OnTypeChange(4);  // all files
    EXPECT_EQ(sel.GetFilters().GetDefaultExtension(), u"*.SMP"_s);
    sel.OnTypeChange(9);  // no such type: unchanged
    EXPECT_EQ(sel.GetFilters().GetDefaultExtension(), u"*.SMP"_s);
}

// A name typed without an extension into a save dialog takes the extension
// of the file type chosen in the dialog, not that of the type it opened with.
TEST(FileSelector, ASavedNameTakesTheExtensionOfTheChosenType)
{
    test::EnsureQtApp();
    test::TempDir dir("porosa-save-type");
    struct Case {
        int type; // index in the dialog's list of types
        const char* typed;
        const char* saved;
    };
    for (const Case& c : {Case{0, "abc", "abc.SMP"}, Case{1, "abc", "abc.MTH"}, Case{1, "abc.SMP", "abc.MTH"},
                          Case{2, "abc", "abc.SMP"}}) {
        SCOPED_TRACE(testing::Message() << c.typed << " as type " << c.type);
        SFileSelectParams params(2);
        CFileSelector sel(params, CFileSpec(CStr::FromUtf8(dir.File("x.SMP"))));
        sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.SMP"_s).kind);
        sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.MTH"_s).kind);
        sel.AddAllFilesFilter();
        QTimer::singleShot(0, [&c]() {
            QFileDialog* dlg = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    dlg = d;
            ASSERT_NE(dlg, nullptr);
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            if (!name || !types) {
                ADD_FAILURE() << "the dialog has no name box or type list";
                dlg->reject();
                return;
            }
            name->setText(QString::fromUtf8(c.typed));
            // The user picks the type from the list.
            types->setCurrentIndex(c.type);
            Q_EMIT types->activated(c.type);
            Q_EMIT types->textActivated(types->itemText(c.type));
            static_cast<QDialog*>(dlg)->accept(); // the Save button
        });
        ASSERT_TRUE(sel.Run());
        EXPECT_EQ(sel.GetSelectedFile().ToUtf8(), dir.File(c.saved));
    }
}

// A save asks before it replaces the file it writes, named as the dialog
// completed it: "Carbon 1.5g" (an extension the dialog does not offer) is
// saved as "Carbon 1.5g.SMP", which the toolkit's own check of the typed
// name never saw. No keeps the dialog open; one question, never a second
// of the toolkit's; a new name asks nothing.
TEST(FileSelector, ASaveAsksBeforeReplacingTheFileItWritesUnderItsCompletedName)
{
    test::EnsureQtApp();
    test::CFakeMessagePresenter presenter;
    test::TempDir dir("porosa-save-replace");
    ASSERT_TRUE(test::WriteFileBytes(dir.File("Carbon 1.5g.SMP"), "earlier"));
    ASSERT_TRUE(test::WriteFileBytes(dir.File("abc.SMP"), "earlier"));
    struct Case {
        const char* typed;
        int answer;
        const char* asked; // the file the question names; none: no question
        bool chosen;
    };
    for (const Case& c : {Case{"Carbon 1.5g", kAnswerNo, "Carbon 1.5g.SMP", false},
                          Case{"Carbon 1.5g", kAnswerYes, "Carbon 1.5g.SMP", true},
                          Case{"abc.SMP", kAnswerYes, "abc.SMP", true}, Case{"new 2.5g", kAnswerYes, nullptr, true}}) {
        SCOPED_TRACE(testing::Message() << c.typed << ", answer " << c.answer);
        presenter.boxes.clear();
        presenter.defaultAnswer = c.answer;
        SFileSelectParams params(2);
        CFileSelector sel(params, CFileSpec(CStr::FromUtf8(dir.File("x.SMP"))));
        sel.AddFileTypeFilter(CFileTypeData::FindFileTypeDataByPattern(u"*.SMP"_s).kind);
        int toolkitBoxes = 0;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&toolkitBoxes]() {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++toolkitBoxes;
                box->reject();
            }
        });
        closer.start(5);
        QTimer::singleShot(0, [&c]() {
            QFileDialog* dlg = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                    dlg = d;
            ASSERT_NE(dlg, nullptr);
            if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QString::fromUtf8(c.typed));
            static_cast<QDialog*>(dlg)->accept(); // the Save button
            if (dlg->isVisible())
                dlg->reject(); // stayed open: the user cancels
        });
        EXPECT_EQ(sel.Run(), c.chosen);
        EXPECT_EQ(toolkitBoxes, 0);
        if (c.asked) {
            ASSERT_EQ(presenter.boxes.size(), 1u);
            EXPECT_EQ(presenter.boxes.front().text.ToUtf8(),
                      (CFormat(CStr(1502)) % CStr::FromUtf8(c.asked)).Str().ToUtf8());
        } else {
            EXPECT_TRUE(presenter.boxes.empty());
        }
        if (c.chosen)
            EXPECT_EQ(sel.GetSelectedFile().ToUtf8(), dir.File(c.asked ? c.asked : "new 2.5g.SMP"));
    }
}

} // namespace
